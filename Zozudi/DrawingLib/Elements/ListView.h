#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "DrawingLib/Elements/ListViewColumn.h"
#include "DrawingLib/Elements/ListViewItem.h"
#include "DrawingLib/Elements/MovableSizableRectangularElement.h"
#include "DrawingLib/Elements/ScrollBar.h"
#include "DrawingLib/Font.h"
#include "DrawingLib/ITextLayout.h"
#include "DrawingLib/RefCountedPtr.h"

namespace Drawing {

// The base of every list element: a table of columns with a header band, an optional info text above the
// titles, the rows in view, lines between the columns, a frame around the selected row, a vertical scroll
// bar and a border. The data belongs to the subclass: it tells the list how long its whole list is
// (SetRowCount) and builds, on request, only the rows that are in view (GetRows).
class ListView : public MovableSizableRectangularElement {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    ListView();
    ~ListView() override;

    PropertyDescriptor* GetPropertyDescriptor(std::u16string_view name) const override;
    // Font comes before HeaderFont, so that a header font of its own survives a save and reload.
    void PrepareAttributesForReading(std::vector<XmlAttribute>& attributes) override;
    void Draw(IRenderer* renderer, const DrawContext& context) override;
    void Invalidate() override;
    void OnMouseMove(IPlayWindow* window, bool playing, float x, float y) override;
    void OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                           RefCountedPtr<Element>& capturingElementOut) override;
    void OnMouseButtonUp(IPlayWindow* window, bool playing, float x, float y) override;
    bool OnMouseWheel(IPlayWindow* window, bool playing, float x, float y, int32_t delta) override;
    void Retranslate() override;
    void OnFlash(uint32_t counter) override;
    PropertyDescriptor* GetLineColorPD() override;
    PropertyDescriptor* GetFillColorPD() override;
    PropertyDescriptor* GetLineWidthPD() override;
    PropertyDescriptor* GetFontPD() override;
    void OnBoundsChanged() override { UpdateLayout(); }

    // Places the scroll bar beside the rows; subclasses extend it to refresh their rows.
    virtual void UpdateLayout();
    // The rows for the absolute indexes first to first + count - 1, in order. An entry may be empty, and
    // fewer rows than asked may come back.
    virtual std::vector<std::unique_ptr<ListViewItem>> GetRows(uint32_t first, uint32_t count) = 0;

    // Takes the column; index must not exceed the number of columns.
    void InsertColumn(uint32_t index, std::unique_ptr<ListViewColumn> column);
    // Hands the column back; index must be below the number of columns.
    std::unique_ptr<ListViewColumn> RemoveColumn(uint32_t index);
    // The tallest title; 0 without columns or while the header is hidden.
    float GetHeaderHeight() const;
    // The whole rows that fit below the header band.
    uint32_t GetVisibleRowCount() const;
    // count is the length of the subclass's whole list: the rows in view are built anew from the scroll
    // position, which is moved back when the list no longer reaches it.
    void SetRowCount(uint32_t count, bool followEnd);
    void ClearItems();
    // Shown above the titles; once given, the header band stays twice as high.
    void SetInfoText(const StringBuffer& text);
    void ScrollToTop();

    // While the rows are rebuilt: a layout of the text in the list's font already made for a row being
    // replaced or a row built before, or null. Layouts are drawn with the alignment handed to each draw, so
    // cells may share one.
    RefCountedPtr<ITextLayout> FindReusableTextLayout(const StringBuffer& text, float maxWidth) const;
    // Offers a layout made while the rows are rebuilt to the rows built after it.
    void OfferReusableTextLayout(const RefCountedPtr<ITextLayout>& layout, float maxWidth);

    const std::vector<std::unique_ptr<ListViewColumn>>& GetColumns() const noexcept { return _columns; }
    const std::vector<std::unique_ptr<ListViewItem>>& GetRowsInView() const noexcept { return _rows; }
    float GetRowHeight() const noexcept { return _rowHeight; }
    // Absolute index in the subclass's whole list; -1 for none.
    int32_t GetSelectedRow() const noexcept { return _selectedRow; }
    const ScrollBar& GetScrollBar() const noexcept { return _scrollBar; }
    ScrollBar& GetScrollBar() noexcept { return _scrollBar; }
    bool IsInfoTextShown() const noexcept { return _infoTextShown; }
    ITextLayout* GetInfoText() const noexcept { return _infoText.Get(); }
    // Where the rows go: below the header band, left of the scroll bar, inside the border.
    Rect GetRowArea() const;

    bool GetHeaderVisible() const noexcept { return _headerVisible; }
    void SetHeaderVisible(bool value);
    ColorId GetHeaderFillColor() const noexcept { return _headerFillColor; }
    void SetHeaderFillColor(ColorId value);
    ColorId GetHeaderTextColor() const noexcept { return _headerTextColor; }
    void SetHeaderTextColor(ColorId value);
    const Font& GetHeaderFont() const noexcept { return _headerFont; }
    void SetHeaderFont(const Font& value);
    ColorId GetFillColor() const noexcept { return _fillColor; }
    void SetFillColor(ColorId value);
    ColorId GetAlternateFillColor() const noexcept { return _alternateFillColor; }
    void SetAlternateFillColor(ColorId value);
    ColorId GetHighlightColor() const noexcept { return _highlightColor; }
    void SetHighlightColor(ColorId value);
    ColorId GetTextColor() const noexcept { return _textColor; }
    void SetTextColor(ColorId value);
    const Font& GetFont() const noexcept { return _font; }
    // Also makes HeaderFont the same font in bold.
    void SetFont(const Font& value);
    float GetVertScrollBarSize() const noexcept { return _vertScrollBarSize; }
    void SetVertScrollBarSize(float value);
    float GetBorderWidth() const noexcept { return _borderWidth; }
    void SetBorderWidth(float value);
    // What the border takes of the list's bounds: none where its width is not positive, as no border is drawn.
    float GetTakenBorderWidth() const noexcept { return _borderWidth > 0 ? _borderWidth : 0.0f; }
    ColorId GetBorderColor() const noexcept { return _borderColor; }
    void SetBorderColor(ColorId value);
    bool GetColumnSepLinesVisible() const noexcept { return _columnSepLinesVisible; }
    void SetColumnSepLinesVisible(bool value);
    ColorId GetScrollBarFillColor() const noexcept { return _scrollBarFillColor; }
    void SetScrollBarFillColor(ColorId value);
    ColorId GetScrollButtonFillColor() const noexcept { return _scrollButtonFillColor; }
    void SetScrollButtonFillColor(ColorId value);
    ColorId GetScrollArrowFillColor() const noexcept { return _scrollArrowFillColor; }
    void SetScrollArrowFillColor(ColorId value);

protected:
    std::vector<std::unique_ptr<ListViewColumn>> _columns;
    std::vector<std::unique_ptr<ListViewItem>> _rows;
    int32_t _selectedRow = -1;
    ScrollBar _scrollBar;

private:
    friend struct ListViewDescriptors;

    struct ReusableTextLayout {
        RefCountedPtr<ITextLayout> layout;
        float maxWidth;
    };
    // Keyed by the layout's own text, which lives as long as the entry.
    using ReusableTextLayouts = std::unordered_map<std::u16string_view, ReusableTextLayout>;
    // The layouts of the rows in view, gathered before they are built anew; active only during the rebuild.
    void GatherReusableTextLayouts();

    // The header height, doubled once an info text was given.
    float GetHeaderBand() const;
    void MeasureRowHeight();
    void SelectRow(int32_t row);
    void DrawHeader(IRenderer* renderer, const DrawContext& context, float headerHeight) const;
    void DrawColumnLines(IRenderer* renderer, const DrawContext& context) const;
    void CopyScrollBarColors();

    bool _headerVisible;
    ColorId _headerFillColor;
    ColorId _headerTextColor;
    Font _headerFont;
    ColorId _fillColor;
    ColorId _alternateFillColor;
    ColorId _highlightColor;
    ColorId _textColor;
    Font _font;
    float _vertScrollBarSize;
    float _borderWidth;
    ColorId _borderColor;
    bool _columnSepLinesVisible;
    ColorId _scrollBarFillColor;
    ColorId _scrollButtonFillColor;
    ColorId _scrollArrowFillColor;

    float _rowHeight = 0;
    ReusableTextLayouts _reusableTextLayouts;
    bool _rebuildingRows = false;
    bool _infoTextShown = false;
    RefCountedPtr<ITextLayout> _infoText;
};

} // namespace Drawing
