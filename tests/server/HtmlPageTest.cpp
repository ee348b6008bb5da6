// The local services' web pages: one page shape, and every value from outside
// (a title, a heading, a refusal's reason) escaped on its way into the HTML.
#include <gtest/gtest.h>

#include "html/HtmlPage.h"
#include "zbd/AuthorisePage.h"

namespace {

TEST(HtmlPage, ValuesFromOutsideAreEscapedAndTheBodyIsKept) {
    const std::string page = HtmlPage::Build("<Tab> & \"co\"", "It's <b>", "<p>kept</p>", "main{margin:0}");
    EXPECT_NE(page.find("<title>&lt;Tab&gt; &amp; &quot;co&quot;</title>"), std::string::npos) << page;
    EXPECT_NE(page.find("<h1>It&#39;s &lt;b&gt;</h1><p>kept</p>"), std::string::npos) << page;
    EXPECT_NE(page.find("<style>main{margin:0}</style>"), std::string::npos) << page;
    EXPECT_EQ(page.rfind("<!doctype html>", 0), 0u);
}

TEST(HtmlPage, TheProvidersPagesGoThroughTheSameShape) {
    const std::string refusal = AuthorisePage::Refusal("bad <script>alert(1)</script>");
    EXPECT_NE(refusal.find("<h1>This link cannot be used</h1>"), std::string::npos) << refusal;
    EXPECT_EQ(refusal.find("<script>"), std::string::npos) << refusal;
    const std::string wallet = AuthorisePage::Wallet("<tag>", {{"p1", "i1", "<tag>", 5000, "<b>won</b>"}});
    EXPECT_NE(wallet.find("<h1>&lt;tag&gt;</h1>"), std::string::npos) << wallet;
    EXPECT_NE(wallet.find("5 sats"), std::string::npos);
    EXPECT_EQ(wallet.find("<b>won</b>"), std::string::npos);
}

} // namespace
