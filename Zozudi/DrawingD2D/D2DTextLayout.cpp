#include "DrawingD2D/D2DTextLayout.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include "DrawingD2D/AppGraphicObjects.h"
#include "DrawingD2D/QtStrings.h"

namespace Drawing::Windows {

namespace {

// Without a maximum width the text lies in a box this wide, so it breaks only at its own line breaks.
constexpr float unboundedWidth = 10000;
// Sizes beyond any screen; larger ones (a damaged file) would overflow the font engine's fixed-point sizes.
constexpr float largestFontSize = 10000;
// A face name field holds 32 units with its terminating null.
constexpr size_t longestFamilyName = 31;
constexpr char16_t zeroWidthSpace = 0x200B;

// Layouts measure at 96 DPI whatever the screen says: a DIP is a pixel.
const QPaintDevice* LayoutDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return &device;
}

// Whether the font database has the family. It answers through fontconfig every time, and every layout
// asks (a check box makes one for its mark at each paint), so each family's answer is kept for the life of
// the process: the program installs no fonts while it runs.
bool HasFamily(const QString& family)
{
    static std::mutex mutex;
    static QHash<QString, bool> known;
    const std::lock_guard<std::mutex> lock(mutex);
    const auto it = known.constFind(family);
    if (it != known.constEnd())
        return *it;
    const bool has = QFontDatabase::hasFamily(family);
    known.insert(family, has);
    return has;
}

// Qt's raster engine keeps a glyph as a picture when the transform's area scale leaves it small, whatever its
// longest side: a transform that squeezes one axis and stretches the other (a thousandth by ten thousand) has
// FreeType draw a glyph over a hundred thousand pixels tall, which fails, and Qt then copies from nothing. A
// run whose glyphs one axis stretches past the pictures Qt keeps is filled as outlines, as Qt fills large text.
bool StretchedPastGlyphCache(const QTransform& transform, qreal pixelSize)
{
    constexpr qreal largestCachedGlyph = 64;
    const qreal a = transform.m11(), b = transform.m12(), c = transform.m21(), d = transform.m22();
    // The larger singular value of the linear part: the most it lengthens any direction.
    const qreal squares = a * a + b * b + c * c + d * d;
    const qreal determinant = a * d - b * c;
    const qreal longest =
        std::sqrt((squares + std::sqrt(std::max<qreal>(0, squares * squares - 4 * determinant * determinant))) / 2);
    // Where the area makes it large too, Qt fills the outlines itself.
    return pixelSize * longest > largestCachedGlyph &&
           pixelSize * pixelSize * std::abs(determinant) <= largestCachedGlyph * largestCachedGlyph;
}

void FillGlyphOutlines(QPainter& painter, QPointF at, const QGlyphRun& run, const QColor& color)
{
    const QRawFont font = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    QPainterPath outlines;
    outlines.setFillRule(Qt::WindingFill);
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i)
        outlines.addPath(font.pathForGlyph(glyphs[i]).translated(at + positions[i]));
    if (run.underline() && !positions.isEmpty()) {
        const QRectF bounds = run.boundingRect();
        const qreal thickness = std::max<qreal>(font.lineThickness(), 1);
        outlines.addRect(QRectF(at.x() + bounds.left(), at.y() + positions.first().y() + font.underlinePosition(),
                                bounds.width(), thickness));
    }
    painter.fillPath(outlines, color);
}

bool IsNewline(QChar c)
{
    return c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == QChar(zeroWidthSpace);
}

// Qt breaks lines only at the Unicode separators. Every break of the text becomes one, unit for unit, so
// text positions stay those of the text: CR LF becomes a zero-width space and a line separator.
QString ToLayoutText(const StringBuffer& text)
{
    QString s = ToQString(text);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') {
            s[i] = QChar(zeroWidthSpace);
            s[++i] = QChar::LineSeparator;
        } else if (c == u'\r' || c == u'\n' || c == 0x0B || c == 0x0C || c == 0x85) {
            s[i] = QChar::LineSeparator;
        }
    }
    return s;
}

// The horizontal extent of the glyphs that the characters [from, from + length) make.
float GlyphExtent(const QTextLine& line, int from, int length)
{
    if (length <= 0)
        return 0;
    qreal left = HUGE_VAL, right = -HUGE_VAL;
    for (const QGlyphRun& run : line.glyphRuns(from, length)) {
        const QList<QPointF> positions = run.positions();
        const QList<QPointF> advances = run.rawFont().advancesForGlyphIndexes(run.glyphIndexes());
        for (qsizetype i = 0; i < positions.size() && i < advances.size(); ++i) {
            left = std::min(left, positions[i].x());
            right = std::max(right, positions[i].x() + advances[i].x());
        }
    }
    return right > left ? float(right - left) : 0;
}

} // namespace

D2DTextLayout::D2DTextLayout(const char16_t* text, int32_t length, const Font& font, float maxWidth, bool multiLine)
    : _font(font), _maxWidth(maxWidth), _multiLine(multiLine)
{
    if (text != nullptr)
        _text = length < 0 ? StringBuffer(text) : StringBuffer(text, static_cast<uint32_t>(length));
}

QFont D2DTextLayout::MakeQFont(const Font& font)
{
    const std::u16string_view family = font._name.View().substr(0, longestFamilyName);
    QString name = AppGraphicObjects::SubstituteFontFamily(family);
    if (family.empty() || !HasFamily(name))
        name = AppGraphicObjects::SubstituteFontFamily(u"Segoe UI");
    QFont q;
    q.setFamilies({name});
    // Points at the layout's 96 DPI, because only point sizes may be fractional.
    const float size = std::min(font._size, largestFontSize);
    if (size > 0)
        q.setPointSizeF(size * 72.0 / 96.0);
    q.setWeight(font._bold ? QFont::Bold : QFont::Normal);
    q.setItalic(font._italic);
    q.setUnderline(font._underline);
    q.setHintingPreference(QFont::PreferNoHinting);
    return q;
}

// A size of 0 or less makes no font: such a layout has no lines and measures and draws nothing.
void D2DTextLayout::EnsureLayout()
{
    if (_layout)
        return;
    const QFont font = MakeQFont(_font);
    QString layoutText = ToLayoutText(_text);
    AppGraphicObjects::MapSymbolFontText(_font._name.View().substr(0, longestFamilyName), layoutText);
    _layout = std::make_unique<QTextLayout>(layoutText, font, LayoutDevice());
    if (!(_font._size > 0))
        return;
    QTextOption option;
    // DirectWrite's word wrapping breaks inside a word that does not fit a line on its own.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(4 * font.pointSizeF() * 96.0 / 72.0);
    _layout->setTextOption(option);
    _layout->setCacheEnabled(true);

    const qreal box = _maxWidth > 0 && std::isfinite(_maxWidth) ? _maxWidth : unboundedWidth;
    const QString& text = _layout->text();
    const QFontMetricsF metrics(font, LayoutDevice());
    float top = 0;
    _layout->beginLayout();
    for (QTextLine q = _layout->createLine(); q.isValid(); q = _layout->createLine()) {
        q.setLineWidth(box);
        // DirectWrite puts the font's line gap above the ascent.
        const float gap = float(std::max<qreal>(0, q.leading()));
        q.setPosition(QPointF(0, top + gap));
        Line line;
        line.start = q.textStart();
        line.length = q.textLength();
        line.top = top;
        line.height = float(q.ascent() + q.descent()) + gap;
        line.baseline = gap + float(q.ascent());
        while (line.newline < line.length && IsNewline(text[line.start + line.length - 1 - line.newline]))
            ++line.newline;
        line.trailingSpace = line.newline;
        while (line.trailingSpace < line.length && text[line.start + line.length - 1 - line.trailingSpace].isSpace())
            ++line.trailingSpace;
        _lines.push_back(line);
        top += line.height;
    }
    _layout->endLayout();

    _height = top;
    for (size_t i = 0; i < _lines.size(); ++i) {
        Line& line = _lines[i];
        const QTextLine q = _layout->lineAt(int(i));
        line.width = GlyphExtent(q, line.start, line.length - line.trailingSpace);
        // Qt leaves the white space where a line breaks out of its glyphs; it still counts in the width.
        const QString space = text.mid(line.start + line.length - line.trailingSpace, line.trailingSpace - line.newline);
        line.widthWithTrailingSpace = line.width + float(metrics.horizontalAdvance(space));
        _width = std::max(_width, line.widthWithTrailingSpace);
    }
}

float D2DTextLayout::LineOffset(const Line& line) const
{
    switch (_alignment) {
    case HorzAlignment::Center:
        return (_width - line.width) / 2;
    case HorzAlignment::Right:
        return _width - line.width;
    default:
        return 0;
    }
}

float D2DTextLayout::GetFirstLineHeight()
{
    EnsureLayout();
    return _lines.empty() ? 0 : _lines.front().height;
}

SizeF D2DTextLayout::GetSize()
{
    EnsureLayout();
    return {_width, _height};
}

float D2DTextLayout::GetWidth()
{
    EnsureLayout();
    return _width;
}

float D2DTextLayout::GetHeight()
{
    EnsureLayout();
    return _height;
}

float D2DTextLayout::GetFirstLineBaseline()
{
    EnsureLayout();
    return _lines.empty() ? 0 : _lines.front().baseline;
}

uint32_t D2DTextLayout::HitTestPoint(float x, float y, bool* isTrailingHit, bool* isInside)
{
    EnsureLayout();
    bool trailing = false, inside = false;
    uint32_t position = 0;
    if (!_lines.empty()) {
        size_t index = 0;
        while (index + 1 < _lines.size() && !(y < _lines[index].top + _lines[index].height))
            ++index;
        const Line& line = _lines[index];
        const QTextLine q = _layout->lineAt(int(index));
        const int end = line.start + line.length - line.newline;
        const float local = x - LineOffset(line);
        position = uint32_t(line.start);
        bool found = false;
        for (int p = line.start; p < end && !found;) {
            const int next = std::min(end, std::max(p + 1, _layout->nextCursorPosition(p)));
            const qreal a = q.cursorToX(p), b = q.cursorToX(next);
            const qreal lo = std::min(a, b), hi = std::max(a, b);
            if (local >= lo && local < hi) {
                position = uint32_t(p);
                trailing = local >= (lo + hi) / 2;
                inside = y >= 0 && y < _height;
                found = true;
            } else if (local >= hi) {
                // Beyond every cluster so far: the last one, trailing, unless one further on holds the point.
                position = uint32_t(p);
                trailing = true;
            }
            p = next;
        }
    }
    if (isTrailingHit)
        *isTrailingHit = trailing;
    if (isInside)
        *isInside = inside;
    return position;
}

void D2DTextLayout::Draw(QPainter& painter, QPointF origin, const QColor& color)
{
    EnsureLayout();
    const size_t shown = _multiLine ? _lines.size() : std::min<size_t>(1, _lines.size());
    painter.save();
    painter.setPen(color);
    for (size_t i = 0; i < shown; ++i) {
        Line& line = _lines[i];
        const int end = line.start + line.length - line.newline;
        if (end == line.start)
            continue;
        const QPointF at = origin + QPointF(LineOffset(line), 0);
        // The runs depend only on the layout, which never changes once made: taken once, drawn at every paint.
        if (!line.glyphRunsKnown) {
            line.glyphRuns = _layout->lineAt(int(i)).glyphRuns(line.start, end - line.start);
            line.glyphRunsKnown = true;
        }
        for (const QGlyphRun& run : line.glyphRuns) {
            if (StretchedPastGlyphCache(painter.combinedTransform(), run.rawFont().pixelSize()))
                FillGlyphOutlines(painter, at, run, color);
            else
                painter.drawGlyphRun(at, run);
        }
    }
    painter.restore();
}

RefCountedPtr<D2DTextLayout> CreateD2DTextLayout(const char16_t* text, int32_t length, const Font& font,
                                                 float maxWidth, bool multiLine)
{
    return RefCountedPtr<D2DTextLayout>(new D2DTextLayout(text, length, font, maxWidth, multiLine), adoptRef);
}

} // namespace Drawing::Windows
