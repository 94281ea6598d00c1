#pragma once

#include <memory>
#include <vector>

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>

#include "DrawingLib/HorzAlignment.h"
#include "DrawingLib/ITextLayout.h"
#include "DrawingLib/RefCountedImpl.h"
#include "DrawingLib/RefCountedPtr.h"

class QPainter;
class QTextLayout;

namespace Drawing::Windows {

// Stands in for the DirectWrite text layout: a QTextLayout measured the way DirectWrite measures (the font's
// line gap above the ascent, trailing white space hanging past the line and counted in the width, words
// broken where one alone does not fit).
class D2DTextLayout : public RefCountedImpl<ITextLayout> {
public:
    // A negative length takes the text up to its first null.
    D2DTextLayout(const char16_t* text, int32_t length, const Font& font, float maxWidth, bool multiLine);

    const StringBuffer& GetText() override { return _text; }
    Font GetFont() override { return _font; }
    float GetMaxWidth() override { return _maxWidth; }
    float GetFirstLineHeight() override;
    SizeF GetSize() override;
    float GetWidth() override;
    float GetHeight() override;
    float GetFirstLineBaseline() override;
    uint32_t HitTestPoint(float x, float y, bool* isTrailingHit, bool* isInside) override;

    // The renderer's part: lines align relative to one another within the widest line, and the layout keeps
    // the alignment it was last drawn with, so hit tests find what was shown.
    void SetAlignment(HorzAlignment alignment) { _alignment = alignment; }
    // A single-line layout draws its first line only.
    void Draw(QPainter& painter, QPointF origin, const QColor& color);

    // The Qt font the layout is made with: the family substituted (or "Segoe UI" when it is not installed),
    // the size in DIPs, the three styles over the whole text.
    static QFont MakeQFont(const Font& font);

private:
    struct Line {
        int start = 0;
        int length = 0;           // newline included
        int newline = 0;          // the units of the break that ends the line
        int trailingSpace = 0;    // trailing white space, newline included
        float top = 0;
        float height = 0;
        float baseline = 0;       // from the line's top
        float width = 0;          // trailing white space left out
        float widthWithTrailingSpace = 0;
        QList<QGlyphRun> glyphRuns; // of the units shown, taken at the first Draw
        bool glyphRunsKnown = false;
    };

    void EnsureLayout();
    float LineOffset(const Line& line) const;

    StringBuffer _text;
    Font _font;
    float _maxWidth;
    bool _multiLine;
    HorzAlignment _alignment = HorzAlignment::Left;
    std::unique_ptr<QTextLayout> _layout;
    std::vector<Line> _lines;
    float _width = 0;
    float _height = 0;
};

// What the application object's text-layout operation hands out: a new layout, nothing laid out yet.
RefCountedPtr<D2DTextLayout> CreateD2DTextLayout(const char16_t* text, int32_t length, const Font& font,
                                                 float maxWidth, bool multiLine);

} // namespace Drawing::Windows
