/*
 * Assembles the provider's pages as strings and wraps each with HtmlPage::Build under one title
 * and style. Form carries the whole authorisation request in hidden fields, so the POST that
 * follows can be checked from its own content and the server keeps nothing between the two.
 */
#include "zbd/AuthorisePage.h"

#include "html/HtmlPage.h"
#include "zbd/ZbdRoutes.h"

namespace {

constexpr const char* kTitle = "ZEBEDEE (local)";
constexpr const char* kStyle =
    "body{font-family:sans-serif;background:#1b1530;color:#fff}main{max-width:28em;margin:3em auto}"
    "button{font-size:1.2em;padding:.4em 1.2em}label{display:block;margin:.4em 0}";

// The name is written as it stands and must be a plain literal; the value comes from the request,
// and escaping keeps it inside its quotes.
std::string Hidden(const char* name, const std::string& value) {
    return std::string("<input type=\"hidden\" name=\"") + name + "\" value=\"" + AuthorisePage::Escape(value) + "\">";
}

} // namespace

const std::vector<std::string>& AuthorisePage::TestGamertags() {
    static const std::vector<std::string> tags = {"satoshi_sam", "lightning_lou", "brindle_tester"};
    return tags;
}

std::string AuthorisePage::Escape(const std::string& text) { return HtmlPage::Escape(text); }

std::string AuthorisePage::Form(const AuthorisationAsk& ask) {
    std::string page =
        "<p>Brindlewick asks to see your e-mail and gamertag.</p>"
        "<form method=\"post\" action=\"/zbd/v0/oauth2/authorize\">";
    // These names are the ones RefusalOf reads, so the submitted form meets the same checks as the
    // first request. A response_type that was left out is filled in here.
    page += Hidden("client_id", ask.clientId) + Hidden("redirect_uri", ask.redirectUri) +
            Hidden("code_challenge", ask.challenge) + Hidden("code_challenge_method", "S256") +
            Hidden("response_type", "code") + Hidden("state", ask.state);
    // One button starts checked, so Allow sends a gamertag even if the list is not touched.
    bool first = true;
    for (const auto& tag : TestGamertags()) {
        page += "<label><input type=\"radio\" name=\"gamertag\" value=\"" + tag + "\"" + (first ? " checked" : "") +
                "> " + tag + "</label>";
        first = false;
    }
    // Both buttons share the name "decision", and the browser sends only the pressed one's value.
    page +=
        "<button type=\"submit\" id=\"allow\" name=\"decision\" value=\"allow\">Allow</button> "
        "<button type=\"submit\" id=\"deny\" name=\"decision\" value=\"deny\">Deny</button></form>";
    return HtmlPage::Build(kTitle, "Link your ZEBEDEE account", page, kStyle);
}

std::string AuthorisePage::Refusal(const std::string& why) {
    return HtmlPage::Build(kTitle, "This link cannot be used", "<p>" + Escape(why) + "</p>", kStyle);
}

std::string AuthorisePage::Wallet(const std::string& gamertag, const std::vector<ZbdPayment>& payments) {
    std::string page = "<table>";
    // Whole sats, rounded down: 1999 msats show as 1, and 500 as 0.
    for (const auto& payment : payments)
        page += "<tr><td>" + std::to_string(payment.amountMsats / 1000) + " sats</td><td>" +
                Escape(payment.description) + "</td></tr>";
    page += "</table><p>" + std::to_string(payments.size()) + " payments</p>";
    return HtmlPage::Build(kTitle, gamertag, page, kStyle);
}
