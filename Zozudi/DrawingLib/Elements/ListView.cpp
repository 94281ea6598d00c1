/*
 * Shows a scrollable table with a header, striped rows, one selected row and a scroll bar, for
 * list elements that derive from it and supply the rows. SetRowCount drives it: it picks the first
 * visible row, asks GetRows for just the rows that fit, and sets the scroll range to match. The
 * rows held are therefore a window on the list, and the scroll position turns an index in that
 * window into a row number for drawing and for clicks. Text layouts pass from the old window to
 * the new one while it is rebuilt. The scroll bar has its own rectangle and colours, so
 * UpdateLayout and CopyScrollBarColors must run after a change to what they are derived from.
 */
#include "DrawingLib/Elements/ListView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "DrawingLib/Assert.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FontPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/Xml/XmlAttribute.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Elements\\ListView");

namespace {

// Rows scrolled for one wheel event, however large its delta.
constexpr int64_t wheelLines = 3;
constexpr float infoTextPadding = 4.0f;

// Gives null while there is no application, and the callers allow for that: the row height becomes
// 0, and the header leaves out its info text.
RefCountedPtr<ITextLayout> MakeLayout(const StringBuffer& text, const Font& font)
{
    IDrawingApplication* application = GetDrawingApplication();
    if (application == nullptr)
        return nullptr;
    return application->CreateTextLayout(text.GetText(), static_cast<int32_t>(text.GetLength()), font, 0, true);
}

} // namespace

// The constructor reads its defaults here, so field and descriptor start out equal. The table
// gives the properties to StaticType, from which the deriving elements inherit them.
struct ListViewDescriptors {
    using E = ListView;
    using BoolPD = StaticValuePropertyDescriptor<BoolPDTraits>;
    using ColorPD = StaticValuePropertyDescriptor<ColorPDTraits>;
    using FloatPD = StaticValuePropertyDescriptor<FloatPDTraits>;
    using FontPD = StaticValuePropertyDescriptor<FontPDTraits>;

    static constexpr const char16_t* Common = u"COMMON";
    static constexpr const char16_t* Color = u"COLOR";
    static constexpr const char16_t* Misc = u"MISC";

    static ColorId Id(const char16_t* name) { return Element::GetPredefinedColorId(name); }

    static inline BoolPD headerVisiblePD{u"HeaderVisible", nullptr, Common, true, true, true,
                                         Members<&E::GetHeaderVisible, &E::SetHeaderVisible>{}};
    static inline ColorPD headerFillColorPD{u"HeaderFillColor", nullptr, Color, true, true, Id(u"ButtonFill"),
                                            Members<&E::GetHeaderFillColor, &E::SetHeaderFillColor>{}};
    static inline ColorPD headerTextColorPD{u"HeaderTextColor", nullptr, Color, true, true, Id(u"Foreground"),
                                            Members<&E::GetHeaderTextColor, &E::SetHeaderTextColor>{}};
    // The default title font is the default row font in bold, the same relation that SetFont keeps
    // when it sets both.
    static inline FontPD headerFontPD{u"HeaderFont", nullptr, Misc, true, true,
                                      Font{StringBuffer(u"Segoe UI"), 18.0f, true, false, false},
                                      Members<&E::GetHeaderFont, &E::SetHeaderFont>{}};
    static inline ColorPD fillColorPD{u"FillColor", nullptr, Color, true, true, Id(u"Background"),
                                      Members<&E::GetFillColor, &E::SetFillColor>{}};
    static inline ColorPD alternateFillColorPD{u"AlternateFillColor", nullptr, Color, true, true,
                                               Id(u"InactivePanelFace"),
                                               Members<&E::GetAlternateFillColor, &E::SetAlternateFillColor>{}};
    static inline ColorPD highlightColorPD{u"HighlightColor", nullptr, Color, true, true, Id(u"Foreground"),
                                           Members<&E::GetHighlightColor, &E::SetHighlightColor>{}};
    static inline ColorPD textColorPD{u"TextColor", nullptr, Color, true, true, Id(u"Foreground"),
                                      Members<&E::GetTextColor, &E::SetTextColor>{}};
    static inline FontPD fontPD{u"Font", nullptr, Misc, true, true,
                                Font{StringBuffer(u"Segoe UI"), 18.0f, false, false, false},
                                Members<&E::GetFont, &E::SetFont>{}};
    static inline FloatPD vertScrollBarSizePD{u"VertScrollBarSize",
                                              u"Width of the vertical scroll bar. Set to zero to hide it.", Common,
                                              true, true, 24.0f,
                                              Members<&E::GetVertScrollBarSize, &E::SetVertScrollBarSize>{}};
    static inline FloatPD borderWidthPD{u"BorderWidth",
                                        u"Width of Border Line and Optonal of the lines between the columns", Common,
                                        true, true, 1.0f, Members<&E::GetBorderWidth, &E::SetBorderWidth>{}};
    static inline ColorPD borderColorPD{u"BorderColor",
                                        u"Color of View Border and optional of the lines between the columns", Color,
                                        true, true, Id(u"Foreground"),
                                                       Members<&E::GetBorderColor, &E::SetBorderColor>{}};
    static inline BoolPD columnSepLinesVisiblePD{u"ColumnSepLinesVisible",
                                                 u"True to show Line between columns, False to hide it.", Misc, true,
                                                 true, true,
                                                 Members<&E::GetColumnSepLinesVisible, &E::SetColumnSepLinesVisible>{}};
    static inline ColorPD scrollBarFillColorPD{u"ScrollBarFillColor", nullptr, Color, true, true,
                                               Id(u"InactivePanelFace"),
                                               Members<&E::GetScrollBarFillColor, &E::SetScrollBarFillColor>{}};
    static inline ColorPD scrollButtonFillColorPD{u"ScrollButtonFillColor", nullptr, Color, true, true,
                                                  Id(u"ButtonFill"),
                                                  Members<&E::GetScrollButtonFillColor,
                                                          &E::SetScrollButtonFillColor>{}};
    static inline ColorPD scrollArrowFillColorPD{u"ScrollArrowFillColor", nullptr, Color, true, true,
                                                 Id(u"Foreground"),
                                                 Members<&E::GetScrollArrowFillColor, &E::SetScrollArrowFillColor>{}};

    static inline PropertyDescriptor* const table[] = {
        &headerVisiblePD,      &headerFillColorPD,      &headerTextColorPD,      &headerFontPD,
        &fillColorPD,          &alternateFillColorPD,   &highlightColorPD,       &textColorPD,
        &fontPD,               &vertScrollBarSizePD,    &borderWidthPD,          &borderColorPD,
        &columnSepLinesVisiblePD, &scrollBarFillColorPD, &scrollButtonFillColorPD, &scrollArrowFillColorPD};
};

using D = ListViewDescriptors;

// Never created by name: only the list elements that derive from it are.
const Type ListView::StaticType(u"ListView", nullptr, &MovableSizableRectangularElement::StaticType, nullptr,
                                D::table, std::size(D::table));

// The members take their defaults first, since the calls in the body read them: the row height
// needs the font, the layout needs the border and scroll bar sizes, and the scroll bar needs the
// colours.
ListView::ListView()
    : _scrollBar(this, 0, 1),
      _headerVisible(D::headerVisiblePD.GetDefaultValue()),
      _headerFillColor(D::headerFillColorPD.GetDefaultValue()),
      _headerTextColor(D::headerTextColorPD.GetDefaultValue()),
      _headerFont(D::headerFontPD.GetDefaultValue()),
      _fillColor(D::fillColorPD.GetDefaultValue()),
      _alternateFillColor(D::alternateFillColorPD.GetDefaultValue()),
      _highlightColor(D::highlightColorPD.GetDefaultValue()),
      _textColor(D::textColorPD.GetDefaultValue()),
      _font(D::fontPD.GetDefaultValue()),
      _vertScrollBarSize(D::vertScrollBarSizePD.GetDefaultValue()),
      _borderWidth(D::borderWidthPD.GetDefaultValue()),
      _borderColor(D::borderColorPD.GetDefaultValue()),
      _columnSepLinesVisible(D::columnSepLinesVisiblePD.GetDefaultValue()),
      _scrollBarFillColor(D::scrollBarFillColorPD.GetDefaultValue()),
      _scrollButtonFillColor(D::scrollButtonFillColorPD.GetDefaultValue()),
      _scrollArrowFillColor(D::scrollArrowFillColorPD.GetDefaultValue())
{
    MeasureRowHeight();
    _infoText = MakeLayout(StringBuffer(), _headerFont);
    // An empty range with a visible size of 0 keeps the scroll bar from being drawn until
    // SetRowCount gives a real one.
    _scrollBar.SetRange(0, 0, 0, 1, 0, false);
    // Not the virtual one: a subclass is not built yet.
    ListView::UpdateLayout();
    CopyScrollBarColors();
    // Blinking cells follow every flash tick (OnFlash).
    SetRepaintsAtEveryFlash();
}

ListView::~ListView() = default;

// The two old names lead to the border descriptors themselves, so a value read under OutLineWidth
// is stored as BorderWidth.
PropertyDescriptor* ListView::GetPropertyDescriptor(std::u16string_view name) const
{
    // Names that older files use.
    if (name == u"OutLineWidth")
        return &D::borderWidthPD;
    if (name == u"OutlineColor")
        return &D::borderColorPD;
    return MovableSizableRectangularElement::GetPropertyDescriptor(name);
}

void ListView::PrepareAttributesForReading(std::vector<XmlAttribute>& attributes)
{
    // The base class may change the list, so it runs before iterators into it are taken.
    MovableSizableRectangularElement::PrepareAttributesForReading(attributes);
    // Setting Font also sets HeaderFont; read in table order, a saved HeaderFont would be overwritten.
    const auto named = [&](std::u16string_view name) {
        return std::find_if(attributes.begin(), attributes.end(),
                            [&](const XmlAttribute& attribute) { return attribute.name.View() == name; });
    };
    const auto headerFont = named(u"HeaderFont");
    const auto font = named(u"Font");
    // Moves Font directly before HeaderFont and keeps the order of the rest: HeaderFont,
    // TextColor, Font becomes Font, HeaderFont, TextColor. Both must have been found: a missing
    // Font is end(), which also compares greater than headerFont, and font + 1 would then lie past
    // the end.
    if (headerFont != attributes.end() && font != attributes.end() && font > headerFont)
        std::rotate(headerFont, font, font + 1);
}

// The border stands in for the line here, so code that sets a line colour or width on an element
// changes the list's border.
PropertyDescriptor* ListView::GetLineColorPD() { return &D::borderColorPD; }
PropertyDescriptor* ListView::GetFillColorPD() { return &D::fillColorPD; }
PropertyDescriptor* ListView::GetLineWidthPD() { return &D::borderWidthPD; }
PropertyDescriptor* ListView::GetFontPD() { return &D::fontPD; }

// ---- Layout ----

float ListView::GetHeaderHeight() const
{
    // The tallest title sets the height for the whole header. A hidden header, or a list without
    // columns, takes no room, and the rows then start right below the border.
    if (!_headerVisible || _columns.empty())
        return 0;
    float height = 0;
    for (const std::unique_ptr<ListViewColumn>& column : _columns)
        height = std::max(height, column->GetHeaderHeight());
    return height;
}

// The info text gets a line of its own above the titles, as high as theirs: a header height of 24
// gives a band of 48. With the header hidden the band is 0 even while an info text is set.
float ListView::GetHeaderBand() const
{
    const float h = GetHeaderHeight();
    return _infoTextShown ? 2 * h : h;
}

// The room left inside the border, below the header band and beside the scroll bar. A list of 300
// by 200 at (0, 0) with border 1, scroll bar 24 and band 24 gives (1, 25), 274 wide and 174 high.
// In a very small rectangle the width or height can be negative, which GetVisibleRowCount checks
// for.
Rect ListView::GetRowArea() const
{
    const Rect b = GetBounds();
    const float band = GetHeaderBand();
    const float bw = GetTakenBorderWidth();
    return {b.x + bw, b.y + bw + band, b.width - _vertScrollBarSize - 2 * bw, b.height - band - 2 * bw};
}

// Counts whole rows only: a height of 174 with rows of 24 gives 7, and the remaining 6 stay empty.
// Draw stops at the same row.
uint32_t ListView::GetVisibleRowCount() const
{
    // The tests below are written as negated comparisons so that NaN, for which every comparison
    // is false, also ends in the early return.
    const float height = GetRowArea().height;
    // A font without height, or a size from a file far beyond any screen, must not turn into an
    // undefined conversion.
    if (!(height > 0) || !(_rowHeight > 0))
        return 0;
    const double rows = std::floor(static_cast<double>(height) / static_cast<double>(_rowHeight));
    // Converting a double beyond the range of uint32_t is undefined, so the limit is compared
    // while the value is still a double.
    if (!(rows < static_cast<double>(std::numeric_limits<uint32_t>::max())))
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(rows);
}

// Puts the scroll bar against the inside of the right border, level with the rows. For the 300 by
// 200 list above, it is at (275, 25), 24 wide and 174 high, exactly where the row area ends. The
// rectangle is stored, so this has to run again when the bounds, border, header band or scroll bar
// size change.
void ListView::UpdateLayout()
{
    const Rect b = GetBounds();
    const float band = GetHeaderBand();
    const float bw = GetTakenBorderWidth();
    _scrollBar.bounds = {b.x + b.width - bw - _vertScrollBarSize, b.y + bw + band, _vertScrollBarSize,
                         b.height - band - 2 * bw};
}

// One letter stands for all rows, so they share one height whatever their text. Without a layout
// the height is 0, which GetVisibleRowCount and the click test both check before dividing.
void ListView::MeasureRowHeight()
{
    const RefCountedPtr<ITextLayout> layout = MakeLayout(StringBuffer(u"A"), _font);
    _rowHeight = layout ? layout->GetHeight() : 0.0f;
}

// ---- Columns and rows ----

void ListView::InsertColumn(uint32_t index, std::unique_ptr<ListViewColumn> column)
{
    // An index equal to the count appends. The list takes ownership: a column refused for its
    // index is destroyed when the function returns.
    DRAWING_ASSERT(index <= _columns.size(), u"index <= _columns.size()");
    if (index > _columns.size() || column == nullptr)
        return;
    _columns.insert(_columns.begin() + index, std::move(column));
    // The header may have grown from nothing: the scroll bar moves down with the rows.
    UpdateLayout();
    Invalidate();
}

// Hands ownership back to the caller, or null for an index out of range.
std::unique_ptr<ListViewColumn> ListView::RemoveColumn(uint32_t index)
{
    DRAWING_ASSERT(index < _columns.size(), u"index < _columns.size()");
    if (index >= _columns.size())
        return nullptr;
    // Moved out before the erase, which would otherwise destroy the column.
    std::unique_ptr<ListViewColumn> column = std::move(_columns[index]);
    _columns.erase(_columns.begin() + index);
    // Without its tallest column the header can shrink, and without its last one it vanishes, so
    // the scroll bar moves up with the rows.
    UpdateLayout();
    Invalidate();
    return column;
}

// Rebuilds the visible window for a list of count rows. It keeps the scroll position where that
// still fills the view, and otherwise moves back so that the last rows fill it. Call it again
// after a change in the number of rows that fit, as the rows held are not fetched anew by the
// layout functions here.
void ListView::SetRowCount(uint32_t count, bool followEnd)
{
    const uint32_t n = GetVisibleRowCount();
    const uint32_t p = static_cast<uint32_t>(_scrollBar.GetPosition());
    uint32_t first;
    // With 10 visible rows of 100, following the end gives 90 as first row. A list shorter than
    // the view starts at 0, which also keeps count - n from wrapping below zero.
    if (IsElementOfType(this, u"ChannelList")) {
        // The channel list keeps its place, even past the end, unless it follows the end.
        if (n > count)
            first = 0;
        else
            first = followEnd ? count - n : p;
    } else if (static_cast<uint64_t>(p) + n <= count) {
        // The sum is taken in 64 bits because p + n could wrap in 32 and wrongly seem to fit.
        first = p;
    } else {
        // At position 95 with 10 visible rows of 100, the view would run past the end, so it moves
        // back to 90. With 6 rows in all it starts at 0.
        first = count > n ? count - n : 0;
    }
    // Only rows that exist are asked for: a rectangle far taller than the list would otherwise have the
    // subclass build (or index) rows past its end.
    const uint32_t available = count > first ? count - first : 0;
    // Has to run while _rows still holds the old window, since the layouts come from its cells.
    GatherReusableTextLayouts();
    // Ends the rebuild in a destructor so that the flag and the kept layouts are also cleared when
    // GetRows throws.
    struct EndRebuild {
        ListView& list;
        ~EndRebuild()
        {
            list._rebuildingRows = false;
            list._reusableTextLayouts.clear();
        }
    } endRebuild{*this};
    // FindReusableTextLayout and OfferReusableTextLayout do nothing unless this is set, so it has
    // to be on before GetRows builds its cells.
    _rebuildingRows = true;
    // Near the end of the list there can be fewer rows than places. A channel list left at
    // position 120 of 100 rows has none available and asks for 0.
    _rows = GetRows(first, std::min(n, available));
    // The range gets the corrected first row, so the position that Draw and the click test read
    // belongs to the rows just fetched.
    _scrollBar.SetRange(0, count, first, 1, n, false);
    Invalidate();
}

void ListView::GatherReusableTextLayouts()
{
    // Entries are keyed by text: when several cells show the same text, one entry remains, with
    // the layout and width of the last.
    _reusableTextLayouts.clear();
    for (const std::unique_ptr<ListViewItem>& row : _rows) {
        if (!row)
            continue;
        for (uint32_t i = 0; i < row->GetSubItemCount(); ++i) {
            const ListViewSubItem* cell = row->GetSubItem(i);
            // A layout made before a change of font is not handed on.
            if (cell->textLayout && cell->textLayout->GetFont() == _font)
                _reusableTextLayouts.insert_or_assign(cell->textLayout->GetText().View(),
                                                      ReusableTextLayout{cell->textLayout, cell->textMaxWidth});
        }
    }
}

// Gives a layout only if the text and the maximum width are both equal. The same text laid out for
// 100 is not used for a column of 80, because its breaks or trimming could differ; the caller gets
// null and has to make its own.
RefCountedPtr<ITextLayout> ListView::FindReusableTextLayout(const StringBuffer& text, float maxWidth) const
{
    if (!_rebuildingRows)
        return nullptr;
    const auto it = _reusableTextLayouts.find(text.View());
    if (it == _reusableTextLayouts.end() || it->second.maxWidth != maxWidth)
        return nullptr;
    return it->second.layout;
}

// A layout made during the rebuild is entered too, so a later cell with the same text and width
// can share it.
void ListView::OfferReusableTextLayout(const RefCountedPtr<ITextLayout>& layout, float maxWidth)
{
    if (!layout || !_rebuildingRows)
        return;
    const StringBuffer& text = layout->GetText();
    _reusableTextLayouts.insert_or_assign(text.View(), ReusableTextLayout{layout, maxWidth});
}

// Drops the rows and resets the scroll range together, so no position is left that points past an
// empty list. The visible size of 0 also hides the scroll bar until the next SetRowCount.
void ListView::ClearItems()
{
    _rows.clear();
    _scrollBar.SetRange(0, 0, 0, 1, 0, false);
    Invalidate();
}

// The first call makes the band two lines high, even for an empty text, and later calls only
// replace the text.
void ListView::SetInfoText(const StringBuffer& text)
{
    const bool wasShown = _infoTextShown;
    _infoTextShown = true;
    // Subclasses give their info text on every refresh: an unchanged one keeps its layout.
    if (wasShown && _infoText && _infoText->GetText() == text && _infoText->GetFont() == _headerFont)
        return;
    // The early return compares the font as well as the text, so after a change of header font the
    // same text is laid out anew here.
    _infoText = MakeLayout(text, _headerFont);
    // Only the first showing changes the header band, so only then do the rows and the scroll bar
    // have to move. The flag is already set, as GetHeaderBand reads it.
    if (!wasShown)
        UpdateLayout();
    Invalidate();
}

// Does nothing if the list is already at the top; otherwise it moves the position to 0 and keeps
// the maximum and the visible size.
void ListView::ScrollToTop()
{
    if (_scrollBar.GetMinimum() == 0 && _scrollBar.GetPosition() == 0 && _scrollBar.GetLineSize() == 1)
        return;
    _scrollBar.SetRange(0, _scrollBar.GetMaximum(), 0, 1, _scrollBar.GetVisibleSize(), true);
}

// ---- Drawing ----

void ListView::Invalidate()
{
    // Marks the whole rectangle, which does not depend on the inner layout. Callers may therefore
    // run this before or after UpdateLayout.
    const Rect b = GetBounds();
    PointF corners[4] = {{b.x, b.y}, {b.x + b.width, b.y}, {b.x + b.width, b.y + b.height}, {b.x, b.y + b.height}};
    InvalidatePolygon(corners, 4, 0);
}

// Paints from back to front: background, header, rows, column lines, selection frame, scroll bar
// and last the border, which so stays visible over the edges of the rest.
void ListView::Draw(IRenderer* renderer, const DrawContext& context)
{
    const Rect b = GetBounds();
    const PointF corners[4] = {
        {b.x, b.y}, {b.x + b.width, b.y}, {b.x + b.width, b.y + b.height}, {b.x, b.y + b.height}};
    if (!renderer->IsRectDirty(corners, 4))
        return;
    const float bw = GetTakenBorderWidth();
    DrawFill(renderer, context, bw, _fillColor, FillPattern::Solid, GetPredefinedColorId(u"Transparent"),
             LightingStyle::None, 0);

    // Without columns a list shows only its background and border.
    if (!_columns.empty()) {
        const float h = GetHeaderHeight();
        if (_headerVisible)
            DrawHeader(renderer, context, h);

        // Remembered in the loop and drawn after it, so that neither the stripe of the next row
        // nor the column lines cover the frame.
        std::optional<Rect> highlight;
        const float band = GetHeaderBand();
        const Rect rowArea = GetRowArea();
        const int64_t position = _scrollBar.GetPosition();
        // With equal colours a stripe would paint what is already there, so it is skipped.
        const bool stripes = !context.noFill && _alternateFillColor != _fillColor;
        const float bottom = b.y + b.height - bw;
        float rowTop = b.y + bw + band;
        // Stops before a row that would cross the bottom border. With the first row at 25, rows of
        // 24 and the bottom at 199, the seventh ends at 193 and an eighth would end at 217. A null
        // row keeps its place empty, since the step to the next place is in the loop header.
        for (size_t i = 0; i < _rows.size() && rowTop + _rowHeight <= bottom; ++i, rowTop += _rowHeight) {
            const ListViewItem* row = _rows[i].get();
            if (row == nullptr)
                continue;
            const Rect rowRect{rowArea.x, rowTop, rowArea.width, _rowHeight};
            // The stripes count screen rows from the top of the view, so the first row is never striped.
            if (stripes && i % 2 == 1)
                renderer->FillRectangle(ResolveColor(context, _alternateFillColor, true), LightingStyle::None, 0,
                                        FillPattern::Solid, 0, &rowRect, 0);
            row->Draw(renderer, context, _textColor, _columns, rowRect);
            // The selection is an index in the whole list, while i counts from the first visible
            // row: row 12 at position 10 is the third place, i = 2. A selection of -1, or one
            // scrolled out above, gives a negative number and matches none.
            if (static_cast<int64_t>(_selectedRow) - position == static_cast<int64_t>(i))
                highlight = rowRect;
        }

        if (_columnSepLinesVisible && _columns.size() >= 2)
            DrawColumnLines(renderer, context);
        if (highlight)
            renderer->DrawRectangle(ResolveColor(context, _highlightColor, true), LineStyle::Flat, 2 * bw,
                                    &*highlight, 0);
        if (_vertScrollBarSize > 0 && _scrollBar.GetVisibleSize() > 0)
            _scrollBar.Draw(renderer, context);
    }

    // The outline is given the BorderWidth property itself, while the layout above uses the width
    // from GetTakenBorderWidth.
    if (const std::optional<LineColorForDraw> line =
            GetLineColorForDraw(context, _borderColor, LineStyle::Flat, _borderWidth))
        renderer->DrawRectangle(line->color, line->style, line->width, &b, 0);
}

void ListView::DrawHeader(IRenderer* renderer, const DrawContext& context, float h) const
{
    const Rect b = GetBounds();
    const float bw = GetTakenBorderWidth();
    float titleTop = b.y;
    // One fill covers both lines. With border 1 and a height of 24 it is 49 high and ends exactly
    // where the rows begin. The info text is centred in the upper line and the titles start one
    // header height further down.
    if (_infoTextShown) {
        if (!context.noFill) {
            const Rect band{b.x, b.y, b.width, bw + 2 * h};
            renderer->FillRectangle(ResolveColor(context, _headerFillColor, true), LightingStyle::None, 0,
                                    FillPattern::Solid, 0, &band, 0);
        }
        if (_infoText) {
            const Rect line = AlignTextLayout({b.x, b.y, b.width, bw + h}, HorzAlignment::Left, VertAlignment::Center,
                                              infoTextPadding, 0, _infoText.Get());
            renderer->DrawTextLayout(_infoText.Get(), line.x, line.y, ResolveColor(context, _headerTextColor, true),
                                     Matrix3x2::Identity(), nullptr, HorzAlignment::Left);
        }
        titleTop = b.y + h;
    } else if (!context.noFill) {
        const Rect band{b.x, b.y, b.width, bw + h};
        renderer->FillRectangle(ResolveColor(context, _headerFillColor, true), LightingStyle::None, 0,
                                FillPattern::Solid, 0, &band, 0);
    }
    // Titles are placed side by side from the inside of the left border, and the loop ends at the
    // first column that would start beyond the right edge.
    float offset = bw;
    for (const std::unique_ptr<ListViewColumn>& column : _columns) {
        if (!(offset < b.width))
            break;
        column->DrawHeader(renderer, context, _headerTextColor, {b.x + offset, titleTop, column->GetWidth(), h});
        offset += column->GetWidth();
    }
}

// Adds up the widths from the same start as the titles, so the lines meet the column edges: widths
// 100, 80 and 60 with border 1 at x = 0 give lines at 101 and 181. They run through the header as
// well as the rows.
void ListView::DrawColumnLines(IRenderer* renderer, const DrawContext& context) const
{
    const Rect b = GetBounds();
    const uint32_t color = ResolveColor(context, _borderColor, true);
    const float bw = GetTakenBorderWidth();
    float x = b.x + bw;
    // A line at the right edge of every column but the last.
    for (size_t i = 0; i + 1 < _columns.size(); ++i) {
        x += _columns[i]->GetWidth();
        if (!(x < b.x + b.width))
            break;
        renderer->DrawLine(color, x, b.y, x, b.y + b.height, bw);
    }
}

// ---- Input ----

void ListView::OnMouseButtonDown(IPlayWindow*, bool playing, float x, float y,
                                 RefCountedPtr<Element>& capturingElementOut)
{
    // A list in the editor neither scrolls nor selects on a click.
    if (!playing)
        return;
    // The scroll bar takes the click before the rows do and always returns, so scrolling leaves
    // the selection as it was. The mouse is captured only if a part was really pressed, because
    // the moves and the release belong to that drag.
    if (_scrollBar.bounds.Contains(x, y)) {
        _scrollBar.OnMouseButtonDown(x, y);
        if (_scrollBar.GetPressedPart() != ScrollBar::PartNone)
            capturingElementOut = RefCountedPtr<Element>(this, addRef);
        return;
    }
    const Rect rowArea = GetRowArea();
    // Stays -1 for a click on the header, on the border or below the last row, and that clears the
    // selection. A click on the row already selected clears it too.
    int64_t row = -1;
    if (rowArea.Contains(x, y)) {
        capturingElementOut = RefCountedPtr<Element>(this, addRef);
        if (_rowHeight > 0) {
            // With rows starting at 25 and 24 high, a click at y = 80 gives 55 / 24, cut to 2; at
            // scroll position 10 that is row 12. The quotient is compared with the row count as a
            // double, before the conversion to an integer.
            const double r = std::trunc(static_cast<double>(y - rowArea.y) / static_cast<double>(_rowHeight));
            if (r < static_cast<double>(_rows.size()))
                row = _scrollBar.GetPosition() + static_cast<int64_t>(r);
        }
    }
    // The selection is a signed 32-bit index: a row past its range cannot be selected.
    if (row < 0 || row > std::numeric_limits<int32_t>::max() || row == _selectedRow)
        SelectRow(-1);
    else
        SelectRow(static_cast<int32_t>(row));
}

// Takes an index in the whole list, or -1 for none, so the selection stays with its row number
// while the list scrolls. It does not scroll the row into view.
void ListView::SelectRow(int32_t row)
{
    if (row == _selectedRow)
        return;
    _selectedRow = row;
    Invalidate();
}

// Moves matter only during a drag on the scroll bar, which starts in OnMouseButtonDown.
void ListView::OnMouseMove(IPlayWindow*, bool playing, float x, float y)
{
    if (playing && _scrollBar.GetPressedPart() != ScrollBar::PartNone)
        _scrollBar.OnMouseMove(x, y);
}

// Does not ask for playing: a press on the scroll bar is released even if play mode has ended
// since the button went down.
void ListView::OnMouseButtonUp(IPlayWindow*, bool, float, float)
{
    if (_scrollBar.GetPressedPart() != ScrollBar::PartNone)
        _scrollBar.OnMouseButtonUp();
}

bool ListView::OnMouseWheel(IPlayWindow*, bool playing, float, float, int32_t delta)
{
    // A list whose scroll bar is hidden does not scroll with the wheel either and leaves the event
    // to others.
    if (!playing || _vertScrollBarSize == 0)
        return false;
    // Handled even when the position stays: the wheel over a list never zooms the window.
    if (delta > 0)
        _scrollBar.ScrollUp(wheelLines);
    else
        _scrollBar.ScrollDown(wheelLines);
    return true;
}

void ListView::Retranslate()
{
    for (const std::unique_ptr<ListViewColumn>& column : _columns)
        column->Retranslate();
    MovableSizableRectangularElement::Retranslate();
}

void ListView::OnFlash(uint32_t counter)
{
    MovableSizableRectangularElement::OnFlash(counter);
    // Blinking cells follow the flash phase whether or not the element itself flashes.
    Invalidate();
}

// ---- Properties ----

void ListView::SetHeaderVisible(bool value)
{
    // Showing or hiding the titles changes the header band, so the scroll bar rectangle is worked
    // out again; an equal value does neither.
    if (D::headerVisiblePD.SetIfChanged(this, _headerVisible, value)) {
        Invalidate();
        UpdateLayout();
    }
}

// Colours do not affect the layout, so a repaint is enough here.
void ListView::SetHeaderFillColor(ColorId value) { SetAndInvalidate(D::headerFillColorPD, _headerFillColor, value); }
void ListView::SetHeaderTextColor(ColorId value) { SetAndInvalidate(D::headerTextColorPD, _headerTextColor, value); }
void ListView::SetFillColor(ColorId value) { SetAndInvalidate(D::fillColorPD, _fillColor, value); }
void ListView::SetAlternateFillColor(ColorId value)
{
    SetAndInvalidate(D::alternateFillColorPD, _alternateFillColor, value);
}
void ListView::SetHighlightColor(ColorId value) { SetAndInvalidate(D::highlightColorPD, _highlightColor, value); }
void ListView::SetTextColor(ColorId value) { SetAndInvalidate(D::textColorPD, _textColor, value); }
void ListView::SetBorderColor(ColorId value) { SetAndInvalidate(D::borderColorPD, _borderColor, value); }
void ListView::SetColumnSepLinesVisible(bool value)
{
    SetAndInvalidate(D::columnSepLinesVisiblePD, _columnSepLinesVisible, value);
}

// The columns get the font before the "changed" notification, so a listener already finds the new
// titles. A different font can change the header height, which is why the layout follows.
void ListView::SetHeaderFont(const Font& value)
{
    if (value == _headerFont)
        return;
    const EventArgs args{&D::headerFontPD, -1, -1};
    OnPropertyChanging(args);
    _headerFont = value;
    for (const std::unique_ptr<ListViewColumn>& column : _columns)
        column->SetFont(_headerFont);
    OnPropertyChanged(args);
    Invalidate();
    UpdateLayout();
}

// Sets both fonts, and a HeaderFont chosen earlier is replaced by the bold form of the new one. To
// keep a different title font, set it after this one. An equal Font returns at once and leaves
// HeaderFont alone.
void ListView::SetFont(const Font& value)
{
    if (value == _font)
        return;
    const EventArgs fontArgs{&D::fontPD, -1, -1};
    // Two properties change, so both are announced before either field is stored, and both are
    // reported as changed once rows and titles are consistent.
    const EventArgs headerFontArgs{&D::headerFontPD, -1, -1};
    OnPropertyChanging(fontArgs);
    OnPropertyChanging(headerFontArgs);
    _font = value;
    _headerFont = value;
    _headerFont._bold = true;
    // Measured from _font, so it has to follow the store.
    MeasureRowHeight();
    // The titles follow at once, as they do when HeaderFont itself is set.
    for (const std::unique_ptr<ListViewColumn>& column : _columns)
        column->SetFont(_headerFont);
    OnPropertyChanged(fontArgs);
    OnPropertyChanged(headerFontArgs);
    Invalidate();
    UpdateLayout();
}

void ListView::SetVertScrollBarSize(float value)
{
    // A negative size would widen the row area past the border, so it counts as 0, which hides the
    // bar.
    if (value < 0)
        value = 0;
    if (D::vertScrollBarSizePD.SetIfChanged(this, _vertScrollBarSize, value)) {
        Invalidate();
        UpdateLayout();
    }
}

void ListView::SetBorderWidth(float value)
{
    // The scroll bar sits inside the border, so it moves at once.
    if (D::borderWidthPD.SetIfChanged(this, _borderWidth, value)) {
        Invalidate();
        UpdateLayout();
    }
}

// The scroll bar draws with colours of its own, so the list's three fields have to be copied
// whenever one of them changes.
void ListView::CopyScrollBarColors()
{
    _scrollBar.trackColor = _scrollBarFillColor;
    _scrollBar.buttonColor = _scrollButtonFillColor;
    _scrollBar.arrowColor = _scrollArrowFillColor;
}

void ListView::SetScrollBarFillColor(ColorId value)
{
    // The copy comes after the store, as it reads the field; the other two scroll colour setters
    // keep the same order.
    SetAndInvalidate(D::scrollBarFillColorPD, _scrollBarFillColor, value);
    CopyScrollBarColors();
}

void ListView::SetScrollButtonFillColor(ColorId value)
{
    SetAndInvalidate(D::scrollButtonFillColorPD, _scrollButtonFillColor, value);
    CopyScrollBarColors();
}

void ListView::SetScrollArrowFillColor(ColorId value)
{
    SetAndInvalidate(D::scrollArrowFillColorPD, _scrollArrowFillColor, value);
    CopyScrollBarColors();
}

} // namespace Drawing
