#pragma once
// The local services' own web pages (a sign-in form, a payment provider's
// consent, a refusal): one page shape with a module's own look, and the one
// escape every value written into that HTML goes through.
#include <string>

class HtmlPage {
public:
    // Text made safe inside an element or a quoted attribute.
    static std::string Escape(const std::string& text);
    // A whole page: title (escaped) in the tab, heading (escaped) on top of body
    // (already HTML), the module's style sheet in the head.
    static std::string Build(const std::string& title, const std::string& heading, const std::string& body,
                             const char* style);
};
