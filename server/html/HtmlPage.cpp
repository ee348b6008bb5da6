/*
 * Escapes text for HTML and joins the parts of a page into one string. Build escapes the title and
 * heading itself but inserts body and style unchanged, so callers must escape each value they put
 * into the body.
 */
#include "html/HtmlPage.h"

std::string HtmlPage::Escape(const std::string& text) {
    std::string out;
    // One pass over the input, so the ampersand of an entity just written is not escaped again.
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string HtmlPage::Build(const std::string& title, const std::string& heading, const std::string& body,
                            const char* style) {
    return "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + Escape(title) + "</title><style>" + style +
           "</style></head><body><main><h1>" + Escape(heading) + "</h1>" + body + "</main></body></html>";
}
