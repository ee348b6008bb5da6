/*
 * Lays out text in stages: Tokenise cuts runs into words, spaces and breaks, BreakLines gathers
 * them into lines by width, and Place turns lines into positioned pieces using MeasuredPieces. Lay
 * runs the stages once; LayBestFit repeats them at falling sizes until the block fits. Tokens
 * point at the runs they came from, so the run vector must stay alive and unchanged until Place
 * returns, while the finished block holds its own copies.
 */
#include "frontend/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace frontend {
using engine::TextAnchor;
using engine::TextRun;

namespace {
constexpr float kSlack = 0.5f; // canvas units of rounding a fit may be off by

bool SameStyle(const TextRun& a, const TextRun& b) {
    return a.color == b.color && a.bold == b.bold && a.size == b.size;
}

// The part of the free width that goes to the left of a line: a 60 wide line in a box of 100
// starts at 0, 20 or 40. A line wider than the box makes the free width negative, so centred text
// sticks out equally on both sides.
float HorizontalShare(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter: return 0.5f;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight: return 1;
        default: return 0;
    }
}

float VerticalShare(TextAnchor a) {
    switch (a) {
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight: return 0.5f;
        case TextAnchor::LowerLeft:
        case TextAnchor::LowerCenter:
        case TextAnchor::LowerRight: return 1;
        default: return 0;
    }
}

} // namespace

// Consecutive blanks form one Space token, so "a  b\n" becomes word, space, word, break. Tokens
// never cross a run boundary, because each has a single style to be measured in.
std::vector<TextLayout::Token> TextLayout::Tokenise(const std::vector<TextRun>& runs) const {
    std::vector<Token> tokens;
    for (const TextRun& run : runs) {
        std::size_t i = 0;
        while (i < run.text.size()) {
            const char c = run.text[i];
            if (c == '\n') {
                tokens.push_back({"\n", &run, Token::Break, 0});
                ++i;
                continue;
            }
            const bool space = c == ' ' || c == '\t';
            std::size_t j = i;
            while (j < run.text.size() && run.text[j] != '\n' && ((run.text[j] == ' ' || run.text[j] == '\t') == space))
                ++j;
            Token token{run.text.substr(i, j - i), &run, space ? Token::Space : Token::Word, 0};
            token.width = metrics_.Width(token.text, run.size, run.bold);
            tokens.push_back(std::move(token));
            i = j;
        }
    }
    return tokens;
}

std::vector<TextLayout::Line> TextLayout::BreakLines(const std::vector<Token>& tokens, const TextBox& box) const {
    // Starting with one line means that text without tokens still gives a line, and a final line
    // break leaves an empty one after it.
    std::vector<Line> lines(1);
    // Trailing spaces must not count in the width, or right-aligned and centred lines would sit
    // too far left.
    auto trimEnd = [](Line& line) {
        while (!line.tokens.empty() && line.tokens.back().kind == Token::Space) {
            line.width -= line.tokens.back().width;
            line.tokens.pop_back();
        }
    };
    for (const Token& token : tokens) {
        Line* line = &lines.back();
        if (token.kind == Token::Break) {
            trimEnd(*line);
            lines.emplace_back();
            continue;
        }
        // A line breaks only once it holds a word, so a word wider than the box stays on its own
        // line and overflows. In a box of 100, a line at 70 takes a word of 30 but sends one of 35
        // to the next line.
        const bool hasWord =
            std::any_of(line->tokens.begin(), line->tokens.end(), [](const Token& t) { return t.kind == Token::Word; });
        if (token.kind == Token::Word && box.wrap && hasWord && line->width + token.width > box.width + kSlack) {
            trimEnd(*line);
            lines.emplace_back();
            line = &lines.back();
        }
        // A wrapped line does not start with the space it was broken at.
        if (token.kind == Token::Space && line->tokens.empty() && lines.size() > 1 && box.wrap) continue;
        line->tokens.push_back(token);
        line->width += token.width;
    }
    trimEnd(lines.back());
    return lines;
}

std::vector<TextPiece> TextLayout::MeasuredPieces(const Line& line) const {
    std::vector<TextPiece> pieces;
    for (const Token& token : line.tokens) {
        // Pieces keep no pointer to their run, so a temporary run is built from the last piece's
        // style for the comparison.
        if (!pieces.empty() &&
            SameStyle(*token.style, TextRun{"", pieces.back().color, pieces.back().bold, pieces.back().size})) {
            pieces.back().text += token.text;
            continue;
        }
        pieces.push_back({token.text, token.style->color, token.style->bold, token.style->size, {}, 0, 0});
    }
    // Measured only after merging, so a piece's width may differ from the sum of its tokens'
    // widths that BreakLines used.
    for (TextPiece& piece : pieces) {
        piece.width = metrics_.Width(piece.text, piece.size, piece.bold);
        piece.height = metrics_.LineHeight(piece.size, piece.bold);
    }
    return pieces;
}

// Stacks the lines from the top first and shifts them all at the end, since vertical alignment
// needs the total height.
TextBlock TextLayout::Place(const std::vector<Line>& lines, const TextBox& box, const TextRun& lastStyle) const {
    TextBlock block;
    float top = 0;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        std::vector<TextPiece> pieces = MeasuredPieces(lines[n]);
        float ascent = 0, descent = 0, width = 0;
        for (const TextPiece& piece : pieces) {
            const float a = metrics_.Ascent(piece.size, piece.bold);
            // Ascent and descent are maximised separately to share a baseline. Pieces with ascent
            // 16 of height 20 and ascent 8 of height 14 give a line of 16 + 6 = 22, the second
            // starting 8 lower.
            ascent = std::max(ascent, a);
            descent = std::max(descent, piece.height - a);
            width += piece.width;
        }
        if (pieces.empty()) { // an empty line still takes the height of the text around it
            ascent = metrics_.Ascent(lastStyle.size, lastStyle.bold);
            descent = metrics_.LineHeight(lastStyle.size, lastStyle.bold) - ascent;
        }
        const float height = ascent + descent;
        const float x = (box.width - width) * HorizontalShare(box.alignment);
        float cursor = x;
        for (TextPiece& piece : pieces) {
            piece.topLeft = {cursor, top + ascent - metrics_.Ascent(piece.size, piece.bold)};
            cursor += piece.width;
            block.pieces.push_back(std::move(piece));
        }
        block.lines.push_back({x, top, width, height});
        block.width = std::max(block.width, width);
        block.height = top + height;
        // Spacing scales the step between lines, not the last line's height: two lines of 20 at
        // spacing 1.5 make a block 50 high.
        if (n + 1 < lines.size()) top += height * box.lineSpacing;
    }
    const float shift = (box.height - block.height) * VerticalShare(box.alignment);
    for (TextPiece& piece : block.pieces) piece.topLeft.y += shift;
    for (TextLine& line : block.lines) line.top += shift;
    block.fits = block.width <= box.width + kSlack && block.height <= box.height + kSlack;
    return block;
}

TextBlock TextLayout::Lay(const std::vector<TextRun>& runs, const TextBox& box) const {
    // The default block has size 0, which tells the caret drawing that there was no text.
    if (runs.empty()) return {};
    TextBlock block = Place(BreakLines(Tokenise(runs), box), box, runs.back());
    block.size = runs.front().size;
    return block;
}

TextBlock TextLayout::LayBestFit(const std::vector<TextRun>& runs, const TextBox& box, float baseSize, float minSize,
                                 float maxSize) const {
    if (runs.empty() || baseSize <= 0) return {};
    // The limits may come in either order, and sizes below 1 are not tried.
    const float low = std::max(1.f, std::min(minSize, maxSize));
    TextBlock block;
    for (float size = std::floor(std::max(minSize, maxSize)); size >= low; size -= 1) {
        // Each try scales a fresh copy of the original runs, so rounding does not build up and
        // runs keep their proportions: with base 40 and size 20, a run of 80 becomes 40.
        std::vector<TextRun> scaled = runs;
        for (TextRun& run : scaled) run.size = run.size * size / baseSize;
        block = Place(BreakLines(Tokenise(scaled), box), box, scaled.back());
        block.size = size;
        if (block.fits) return block;
    }
    return block;
}

} // namespace frontend
