#pragma once
// Lays a label's styled runs out in its rectangle: words wrapped at the width
// (when wrap is on), explicit line breaks, runs of different sizes sharing a
// baseline, lines aligned in the box by the label's alignment. With best fit the
// size shrinks until the text fits. Positions are in canvas units from the box's
// top left corner, x right, y down (the order lines are read in).
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/RectTransform.h"
#include "engine/TextRun.h"
#include "frontend/TextMetrics.h"

namespace frontend {

struct TextPiece {
    std::string text;
    engine::Color color;
    bool bold = false;
    float size = 0;
    engine::Vec2 topLeft; // from the box's top left, y down
    float width = 0;
    float height = 0; // the line height of this piece's size
};

struct TextLine {
    float x = 0, top = 0, width = 0, height = 0;
};

struct TextBlock {
    std::vector<TextPiece> pieces;
    std::vector<TextLine> lines;
    float width = 0; // of the widest line
    float height = 0;
    float size = 0; // the base size it was laid out at (best fit changes it)
    bool fits = true;
};

struct TextBox {
    float width = 0, height = 0;
    engine::TextAnchor alignment = engine::TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1;
};

class TextLayout {
public:
    explicit TextLayout(const TextMetrics& metrics) : metrics_(metrics) {}

    TextBlock Lay(const std::vector<engine::TextRun>& runs, const TextBox& box) const;
    // The largest size from maxSize down to minSize (whole units) at which the
    // text fits; the runs are scaled from baseSize. minSize if none fits.
    TextBlock LayBestFit(const std::vector<engine::TextRun>& runs, const TextBox& box, float baseSize, float minSize,
                         float maxSize) const;

private:
    struct Token {
        std::string text;
        const engine::TextRun* style;
        enum Kind { Word, Space, Break } kind;
        float width = 0;
    };
    struct Line {
        std::vector<Token> tokens;
        float width = 0;
    };

    std::vector<Token> Tokenise(const std::vector<engine::TextRun>& runs) const;
    std::vector<Line> BreakLines(const std::vector<Token>& tokens, const TextBox& box) const;
    TextBlock Place(const std::vector<Line>& lines, const TextBox& box, const engine::TextRun& lastStyle) const;
    // Neighbouring tokens of one style merged into pieces, measured whole (kerning across words).
    std::vector<TextPiece> MeasuredPieces(const Line& line) const;

    const TextMetrics& metrics_;
};

} // namespace frontend
