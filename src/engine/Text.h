#pragma once
// A label. The front end lays the text out in the rectangle (wrapping at its
// width when wrap is on, shrinking between minSize and maxSize when bestFit is
// on) and draws the runs that Runs() gives: with richText on, the tags <b>,
// </b>, <color=#RRGGBB(AA)>, </color>, <size=N>, </size> (and <i>, </i>, which
// change nothing) style the text; a tag that is not one of these shows as typed.
#include <string>
#include <vector>

#include "engine/Graphic.h"
#include "engine/RectTransform.h"
#include "engine/TextRun.h"

namespace engine {

class Text : public Graphic {
public:
    std::string text; // UTF-8
    float fontSize = 32;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    bool richText = true;
    bool wrap = true;
    bool bestFit = false;
    float minSize = 10;
    float maxSize = 40;
    float lineSpacing = 1;

    // The text split into runs of one style; plain text is one run, empty text none.
    std::vector<TextRun> Runs() const;
    // The text without its tags.
    std::string PlainText() const;
};

} // namespace engine
