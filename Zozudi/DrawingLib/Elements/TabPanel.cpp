/*
 * Lays out, draws and hit-tests a strip of tabs along one side of a panel and shows one selected
 * page beside it. UpdateHeaderArea measures the pages' labels and stores the strip in _headerArea;
 * LayoutTabs then walks the tabs inside that strip for drawing, hit tests and clicks, while the
 * page area, transform and border are derived from the same rectangle. Labels must therefore be
 * rebuilt before UpdateHeaderArea, and pages told of new bounds after it. The selection is kept as
 * a page pointer, and its index is searched for when asked. Reading a file and batches of child
 * changes put off the header's measurement until their end.
 */
#include "DrawingLib/Elements/TabPanel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <typeinfo>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/ShapeHelpers.h"
#include "DrawingLib/Elements/ShownTextCut.h"
#include "DrawingLib/Elements/TabPage.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/IProjectOrFrame.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/IZoomable.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FontPDTraits.h"
#include "DrawingLib/PropertyDescriptors/Int32PDTraits.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/Xml/XmlAttribute.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Elements\\TabPanel");

struct TabPanelDescriptors {
    using E = TabPanel;
    using BoolPD = StaticValuePropertyDescriptor<BoolPDTraits>;
    using ColorPD = StaticValuePropertyDescriptor<ColorPDTraits>;

    static constexpr const char16_t* Common = u"COMMON";
    static constexpr const char16_t* Misc = u"MISC";

    static inline BoolPD headerVisiblePD{
        u"HeaderVisible", nullptr, Common, true, true, true, Members<&E::GetHeaderVisible, &E::SetHeaderVisible>{}};
    static inline StaticValuePropertyDescriptor<FontPDTraits> fontPD{u"Font",
                                                                     u"Ignored if AutoSizeFont is True",
                                                                     Misc,
                                                                     true,
                                                                     true,
                                                                     Font{StringBuffer(u"Segoe UI"), 18.0f, true,
                                                                          false, false},
                                                                     Members<&E::GetFont, &E::SetFont>{}};
    static inline BoolPD autoSizeFontPD{u"AutoSizeFont",
                                        u"When True, the size of the header font will be determined based on the "
                                        u"size of the TabPanel, and the Font property will be ignored.",
                                        Common, true, true, true, Members<&E::GetAutoSizeFont, &E::SetAutoSizeFont>{}};
    static inline StaticValuePropertyDescriptor<Int32PDTraits> selectedPageIndexPD{
        u"SelectedPageIndex", u"Index of selected page, or -1 if no page is selected.", Common, true, true, -1,
        Members<&E::GetSelectedPageIndex, &E::SetSelectedPageIndex>{}};
    static inline StaticValuePropertyDescriptor<CoordPDTraits> minTabSizePD{
        u"MinTabSize", u"Minimum size of a tab, used for pages with short names.", Misc, true, true, 5.0f,
        Members<&E::GetMinTabSize, &E::SetMinTabSize>{}};
    static inline StaticValuePropertyDescriptor<SidePDTraits> headerSidePD{
        u"HeaderSide", nullptr, Common, true, true, Side::Top, Members<&E::GetHeaderSide, &E::SetHeaderSide>{}};
    static inline ColorPD activeTabColorPD{u"ActiveTabColor", nullptr, Misc, true, true,
                                           Element::GetPredefinedColorId(u"Background"),
                                           Members<&E::GetActiveTabColor, &E::SetActiveTabColor>{}};
    static inline ColorPD inactiveTabColorPD{u"InactiveTabColor", nullptr, Misc, true, true,
                                             Element::GetPredefinedColorId(u"InactivePanelFace"),
                                             Members<&E::GetInactiveTabColor, &E::SetInactiveTabColor>{}};
    static inline ColorPD borderColorPD{u"BorderColor", nullptr, Common, true, true,
                                        Element::GetPredefinedColorId(u"Foreground"),
                                        Members<&E::GetBorderColor, &E::SetBorderColor>{}};
    static inline ColorPD textColorPD{u"TextColor", nullptr, Common, true, true,
                                      Element::GetPredefinedColorId(u"Foreground"),
                                      Members<&E::GetTextColor, &E::SetTextColor>{}};

    static auto& Table()
    {
        static PropertyDescriptor* const table[] = {&ContainerElement::GetChildrenPD(),
                                                    &ContainerElement::GetGridSpacingPD(),
                                                    &ContainerElement::GetClipToBoundsPD(),
                                                    &headerVisiblePD,
                                                    &fontPD,
                                                    &autoSizeFontPD,
                                                    &selectedPageIndexPD,
                                                    &minTabSizePD,
                                                    &headerSidePD,
                                                    &activeTabColorPD,
                                                    &inactiveTabColorPD,
                                                    &borderColorPD,
                                                    &textColorPD,
                                                    &ContainerElement::GetPermissionLevelRequestedPD(),
                                                    &ContainerElement::GetUserActionPasswordTimeoutPD()};
        return table;
    }
};

using D = TabPanelDescriptors;

static Object* CreateTabPanel()
{
    return new TabPanel();
}

const Type TabPanel::StaticType(u"TabPanel", u"TabPanel", &MovableSizableRectangularElement::StaticType,
                                &CreateTabPanel, D::Table(), std::size(D::Table()));

namespace {

// Gives null for any other class. CanInsert admits only types derived from TabPage, so the loops
// over the children use the result without a null test.
TabPage* AsPage(Element* element)
{
    return dynamic_cast<TabPage*>(element);
}

// Counts the page steps of LayoutTabs and of the index search on this thread. It only grows, so a
// cost is the difference of two readings; finding the third page as the selected one adds 3.
thread_local uint64_t pageWork = 0;

// A page without a label counts as zero wide and, below, zero high: its tab still gets the padding
// and is drawn blank.
float LabelWidth(ITextLayout* label)
{
    return label != nullptr ? label->GetWidth() : 0;
}

float LabelHeight(ITextLayout* label)
{
    return label != nullptr ? label->GetHeight() : 0;
}

} // namespace

// The fields take their start values from the descriptors, so a new panel holds each property's
// default. The header is measured last because it depends on the font, the side and the visibility
// set above.
TabPanel::TabPanel()
    : _containerElement(this),
      _headerVisible(D::headerVisiblePD.GetDefaultValue()),
      _font(D::fontPD.GetDefaultValue()),
      _autoSizeFont(D::autoSizeFontPD.GetDefaultValue()),
      _minTabSize(D::minTabSizePD.GetDefaultValue()),
      _headerSide(D::headerSidePD.GetDefaultValue()),
      _activeTabColor(D::activeTabColorPD.GetDefaultValue()),
      _inactiveTabColor(D::inactiveTabColorPD.GetDefaultValue()),
      _borderColor(D::borderColorPD.GetDefaultValue()),
      _textColor(D::textColorPD.GetDefaultValue())
{
    UpdateHeaderArea();
}

TabPanel::~TabPanel()
{
    // A page may outlive its panel: it must not call back into it.
    for (const RefCountedPtr<Element>& child : _containerElement.GetChildren())
        UnsubscribeEvent<PropertyChangedEvent>(static_cast<Object*>(child.Get()), &OnPagePropertyChanged, this);
}

PropertyDescriptor* TabPanel::GetPropertyDescriptor(std::u16string_view name) const
{
    // The older name of BorderColor.
    if (name == u"LineColor")
        return &D::borderColorPD;
    return MovableSizableRectangularElement::GetPropertyDescriptor(name);
}

PropertyDescriptor* TabPanel::GetLineColorPD() { return &D::borderColorPD; }
PropertyDescriptor* TabPanel::GetTextColorPD() { return &D::textColorPD; }
PropertyDescriptor* TabPanel::GetFontPD() { return &D::fontPD; }

void TabPanel::OnPropertyChanged(const EventArgs& args)
{
    // While pages are read or changed in a batch the header is left alone;
    // OnCollectionReadFinished and OnChildBatchFinished each measure it once at the end.
    MovableSizableRectangularElement::OnPropertyChanged(args);
    if (args.descriptor == &ContainerElement::GetChildrenPD() && !_readingPages && _pageBatchDepth == 0)
        UpdateHeaderArea();
}

// The saved index is picked out beforehand because setting SelectedPageIndex on a panel without
// pages selects nothing. OnChildInserted uses it as the pages arrive. Any negative value becomes
// -1, which means that no index is waiting, and text that is not a number is passed over.
void TabPanel::PrepareAttributesForReading(std::vector<XmlAttribute>& attributes)
{
    MovableSizableRectangularElement::PrepareAttributesForReading(attributes);
    for (const XmlAttribute& attribute : attributes) {
        int32_t index = -1;
        if (attribute.name.View() == u"SelectedPageIndex" && Int32PDTraits::FromString(attribute.value.View(), index))
            _savedSelectedPageIndex = index < 0 ? -1 : index;
    }
}

void TabPanel::OnInsertedIntoContainer(IContainer* container, uint32_t index, bool keepAttached)
{
    // The panel is inserted once it is read completely.
    _savedSelectedPageIndex = -1;
    // A saved index beyond the last page is still waiting at this point. With 5 saved and three
    // pages read, page 2 is selected, and a page added later at index 3 would take the selection
    // if the 5 were kept.
    MovableSizableRectangularElement::OnInsertedIntoContainer(container, index, keepAttached);
}

bool TabPanel::CanInsert(const Type& type)
{
    return type.IsDerivedFrom(TabPage::StaticType);
}

void TabPanel::ForEachChild(bool enterFrames, const ChildCallback& callback, bool* stop)
{
    // Only the selected page is walked, so elements on the other pages are not reached this way,
    // and without a selection the callback is not called.
    if (_selectedPage != nullptr)
        _selectedPage->ForEachChild(enterFrames, callback, stop);
}

// ---- Header and page geometry ----

bool TabPanel::IsHeaderShown() const
{
    if (_headerVisible)
        return true;
    // A hidden header is shown only while ShowInvisibleHeader has counted something in this panel,
    // and only in a project or frame that is not playing. Without a project or frame it stays
    // hidden.
    if (_showInvisibleHeaderCount <= 0)
        return false;
    const IProjectOrFrame* projectOrFrame = TryGetProjectOrFrame();
    return projectOrFrame != nullptr && !projectOrFrame->IsPlaying();
}

RefCountedPtr<ITextLayout> TabPanel::CreateHeaderTextLayout(const StringBuffer& text) const
{
    IDrawingApplication* application = GetDrawingApplication();
    if (application == nullptr)
        return nullptr;
    // A copy is resized, so the Font property keeps its own size. With AutoSizeFont a 300 by 120
    // panel gives 12, and a 400 by 300 one gives 30, which is held at 20.
    Font font = _font;
    // The label follows the panel's smaller side, up to 20.
    if (_autoSizeFont)
        font._size = std::min(std::min(GetWidth(), GetHeight()) * 0.1f, 20.0f);
    // A page's label sizes its header; the file's text may be of any length.
    const StringBuffer shown = ShownTextCut::Shown(text, {.fontSize = font._size, .horizontal = HorzAlignment::Center});
    return application->CreateTextLayout(shown.GetText(), -1, font, 0, true);
}

// Reuses the text the label already shows, so a change of size or font does not look the name up
// in the dictionary again. Only a page that has no label yet asks for its shown name.
void TabPanel::RebuildLabel(TabPage* page)
{
    page->_label = CreateHeaderTextLayout(page->_label != nullptr ? page->_label->GetText() : page->GetShownName());
}

// Works in two steps: the strip gets its place and thickness from the labels with a length of 1,
// then the outlines of the tabs stretch it to its full extent. It starts afresh at each call, so
// nothing adds up over repeated calls. Labels must be current.
void TabPanel::UpdateHeaderArea()
{
    const uint32_t count = _containerElement.GetChildCount();
    RefCountedPtr<ITextLayout> sample;
    ITextLayout* first = nullptr;
    // The first label stands for the height of all, as they share one font. An empty panel
    // measures a sample letter instead, so its header keeps a height.
    if (count > 0) {
        first = AsPage(_containerElement.GetChild(0))->GetLabel();
    } else {
        sample = CreateHeaderTextLayout(StringBuffer(u"A"));
        first = sample.Get();
    }
    // For a label 14.2 high, t is 19.2 rounded up to 20, and p is a fifth of that, 4. Here t is
    // the thickness of a horizontal header and p the gap before the first tab. Without any label t
    // is 5 and p is 1.
    const float t = std::ceil(LabelHeight(first) + 5);
    const float p = std::min(std::floor(0.2f * t), 6.0f);
    const float x = GetX(), y = GetY(), w = GetWidth(), h = GetHeight();
    switch (_headerSide) {
    case Side::Left:
    case Side::Right: {
        float widest = 0;
        for (uint32_t i = 0; i < count; ++i)
            widest = std::max(widest, LabelWidth(AsPage(_containerElement.GetChild(i))->GetLabel()) + 9);
        // Labels 40.5 and 30 wide give 49.5, rounded up to 50, and so a header 51 wide before the
        // outlines are added.
        const float bw = std::ceil(widest);
        // A visible header lies inside the panel's bounds. One that is not visible lies outside,
        // so that the page can fill the whole panel: with bw 50 the left one starts at x - 50 and
        // overlaps the panel by 1.
        const float hx = _headerSide == Side::Left ? (_headerVisible ? x : x - bw) : (_headerVisible ? x + w - (bw + 1) : x + w);
        _headerArea = {hx, y + p, bw + 1, 1};
        break;
    }
    case Side::Top:
    case Side::Bottom: {
        // The same rule as for the sides: with t 20, a top header that is not visible runs from y
        // - 20 to y + 1.
        const float hy = _headerSide == Side::Top ? (_headerVisible ? y : y - t) : (_headerVisible ? y + h - (t + 1) : y + h);
        _headerArea = {x + p, hy, 1, t + 1};
        break;
    }
    default:
        DRAWING_ASSERT(false, u"Not implemented.");
        break;
    }
    // A header that is not shown keeps just the strip of length 1, and the tabs are not walked.
    if (!IsHeaderShown())
        return;
    Rect area = _headerArea;
    LayoutTabs([&](uint32_t, const Rect& outline, const Rect&, bool, bool, bool*) { area.UnionWith(outline); });
    _headerArea = area;
}

// Calls back for each page in index order with its outline, the room for its label, whether it is
// selected and whether it is visible, until the callback sets its stop flag. It reads _headerArea,
// the labels and _selectedPage, which must all be current.
void TabPanel::LayoutTabs(const TabLayoutCallback& callback) const
{
    // Working on a copy lets a callback change _headerArea without moving the remaining tabs, as
    // OnChildRemoved does.
    const Rect header = _headerArea;
    const float x = GetX(), y = GetY(), w = GetWidth(), h = GetHeight();
    const float hx = header.x, hy = header.y, hw = header.width, hh = header.height;
    float cx = hx, cy = hy;
    const uint32_t count = _containerElement.GetChildCount();
    for (uint32_t i = 0; i < count; ++i) {
        ++pageWork;
        TabPage* page = AsPage(_containerElement.GetChild(i));
        ITextLayout* label = page->GetLabel();
        const float lw = std::ceil(LabelWidth(label));
        const float lh = LabelHeight(label);
        // In a header 26 high the padding is 2.6, rounded up to 3, so a label 40.2 wide gives a
        // tab of 41 + 6 = 47. The padding follows the header's thickness, but its limits of 3 and
        // 6 keep it small.
        const float a = std::ceil(std::min(0.1f * hh, 3.0f));
        const float b = std::ceil(std::min(0.2f * hw, 6.0f));
        float lengthH = lw + 2 * a;
        // A minimum of 0 switches the rule off. Only top and bottom tabs use lengthH, so the
        // minimum does not affect tabs at the left or right.
        if (_minTabSize != 0 && lengthH < _minTabSize)
            lengthH = _minTabSize;
        // In a header 51 wide the padding is 6, so a label 14.2 high gives a tab of 15 + 6 = 21.
        const float lengthV = std::ceil(lh) + b;
        const bool selected = page == _selectedPage;
        // The tabs that are not selected stay 3 back from the header's outer edge, which makes the
        // selected one stand out.
        const float inset = selected ? 0.0f : 3.0f;
        Rect outline, labelRect;
        switch (_headerSide) {
        case Side::Left:
            outline = {hx + inset, cy, hw + 1 - inset, lengthV + 1};
            labelRect = {hx + inset, cy, hw, lengthV - 3};
            break;
        case Side::Top: {
            // The tab area always reaches one unit into the panel when the header lies outside it:
            // with hh 26 it runs from y - 25 to y + 1.
            const float y0 = _headerVisible ? y : y - (hh - 1);
            // Outlines are one longer than the step to the next tab. A step of 47 gives an outline
            // of 48, so neighbours share a column and their border lines fall on each other.
            outline = {cx, y0 + inset, lengthH + 1, hh - inset};
            labelRect = {cx, y0 + 3, lengthH, hh - 3};
            break;
        }
        case Side::Right: {
            const float x0 = _headerVisible ? x + w - hw : x + w - 1;
            outline = {x0, cy, hw - inset, lengthV + 1};
            labelRect = {x0, cy, hw - 3, lengthV};
            break;
        }
        case Side::Bottom: {
            const float y0 = _headerVisible ? y + h - hh : y + h - 1;
            outline = {cx, y0, lengthH + 1, hh - inset};
            labelRect = {cx, y0, lengthH, hh - 3};
            break;
        }
        default:
            DRAWING_ASSERT(false, u"Not implemented.");
            return;
        }
        bool stop = false;
        callback(i, outline, labelRect, selected, page->GetVisible(), &stop);
        if (stop)
            return;
        // Both positions move on, but each header side uses only the one that runs along it.
        cx += lengthH;
        cy += lengthV;
    }
}

// The page's area in the page's own coordinates. A visible header takes its thickness on one side,
// and a border of 1 is left on the others: a 200 by 100 panel with a top header 26 high gives 198
// by 73. Without a visible header there is no border and the page gets everything.
Rect TabPanel::GetPageArea() const
{
    const float w = GetWidth(), h = GetHeight();
    if (!_headerVisible)
        return {0, 0, w, h};
    switch (_headerSide) {
    case Side::Left:
    case Side::Right:
        return {0, 0, w - 1 - _headerArea.width, h - 2};
    case Side::Top:
    case Side::Bottom:
        return {0, 0, w - 2, h - 1 - _headerArea.height};
    }
    DRAWING_ASSERT(false, u"Not implemented.");
    return {0, 0, w, h};
}

// Moves page coordinates to the panel's place in its container, and must match GetPageArea. With a
// top header 26 high the page starts at (x + 1, y + 26) and ends one short of the panel's bottom.
// At the right and bottom the header comes after the page, so only the border shifts it.
Matrix3x2 TabPanel::GetTransform() const
{
    const float x = GetX(), y = GetY();
    if (!_headerVisible)
        return Matrix3x2::Translation(x, y);
    switch (_headerSide) {
    case Side::Left:
        return Matrix3x2::Translation(x + _headerArea.width, y + 1);
    case Side::Top:
        return Matrix3x2::Translation(x + 1, y + _headerArea.height);
    case Side::Right:
    case Side::Bottom:
        return Matrix3x2::Translation(x + 1, y + 1);
    }
    DRAWING_ASSERT(false, u"Not implemented.");
    return Matrix3x2::Translation(x, y);
}

// The box the border is drawn around. It overlaps the header by 1, so that the tabs and the border
// share a line: a top header 26 high gives a body starting at y + 25. Callers use it only for a
// visible header.
Rect TabPanel::GetBodyRect() const
{
    const float x = GetX(), y = GetY(), w = GetWidth(), h = GetHeight();
    const float hw = _headerArea.width, hh = _headerArea.height;
    switch (_headerSide) {
    case Side::Left:
        return {x + hw - 1, y, w - (hw - 1), h};
    case Side::Top:
        return {x, y + hh - 1, w, h - (hh - 1)};
    case Side::Right:
        return {x, y, w - (hw - 1), h};
    case Side::Bottom:
        return {x, y, w, h - (hh - 1)};
    }
    DRAWING_ASSERT(false, u"Not implemented.");
    return GetBounds();
}

// ---- Drawing ----

void TabPanel::Draw(IRenderer* renderer, const DrawContext& context)
{
    // The header and the body are tested for repaint apart, so a change in the tabs alone need not
    // redraw the border. A header that is not visible has no border, even when its tabs are shown
    // in the editor.
    PointF corners[4];
    if (IsHeaderShown()) {
        GetRectCorners(_headerArea, corners);
        if (renderer->IsRectDirty(corners, 4))
            DrawTabs(renderer, context);
    }
    if (!_headerVisible)
        return;
    GetRectCorners(GetBodyRect(), corners);
    if (renderer->IsRectDirty(corners, 4))
        DrawBorder(renderer, context);
}

void TabPanel::DrawBorder(IRenderer* renderer, const DrawContext& context) const
{
    // Lines are one unit thick and centred on half units, so each covers a whole unit instead of
    // straddling two.
    const uint32_t c = ResolveColor(context, _borderColor, true);
    const float x = GetX(), y = GetY(), w = GetWidth(), h = GetHeight();
    const float hx = _headerArea.x, hy = _headerArea.y, hw = _headerArea.width, hh = _headerArea.height;
    // The header side leaves the header area open.
    const auto horizontalSide = [&](float at) {
        // Draws a piece on either side of the header. With x 0, w 200 and a header from 5 to 105,
        // the pieces run from 0 to 6 and from 104 to 200. If the header is longer than the panel
        // and ends at 255, the second piece runs from 199 to 255 and so closes the part that
        // sticks out.
        renderer->DrawLine(c, x, at, hx + 1, at, 1);
        renderer->DrawLine(c, std::min(x + w, hx + hw) - 1, at, std::max(x + w, hx + hw), at, 1);
    };
    const auto verticalSide = [&](float at) {
        renderer->DrawLine(c, at, y, at, hy + 1, 1);
        renderer->DrawLine(c, at, std::min(y + h, hy + hh) - 1, at, std::max(y + h, hy + hh), 1);
    };
    switch (_headerSide) {
    case Side::Top:
        renderer->DrawLine(c, x + 0.5f, y + hh - 0.5f, x + 0.5f, y + h, 1);
        renderer->DrawLine(c, x, y + h - 0.5f, x + w, y + h - 0.5f, 1);
        renderer->DrawLine(c, x + w - 0.5f, y + h, x + w - 0.5f, y + hh - 0.5f, 1);
        horizontalSide(y + hh - 0.5f);
        break;
    case Side::Bottom:
        renderer->DrawLine(c, x + 0.5f, y, x + 0.5f, y + h - hh + 0.5f, 1);
        renderer->DrawLine(c, x, y + 0.5f, x + w, y + 0.5f, 1);
        renderer->DrawLine(c, x + w - 0.5f, y, x + w - 0.5f, y + h - hh + 0.5f, 1);
        horizontalSide(y + h - hh + 0.5f);
        break;
    case Side::Left:
        renderer->DrawLine(c, x + hw - 0.5f, y + 0.5f, x + w, y + 0.5f, 1);
        renderer->DrawLine(c, x + w - 0.5f, y, x + w - 0.5f, y + h, 1);
        renderer->DrawLine(c, x + w, y + h - 0.5f, x + hw - 0.5f, y + h - 0.5f, 1);
        verticalSide(x + hw - 0.5f);
        break;
    case Side::Right:
        renderer->DrawLine(c, x, y + 0.5f, x + w - hw + 0.5f, y + 0.5f, 1);
        renderer->DrawLine(c, x + 0.5f, y, x + 0.5f, y + h, 1);
        renderer->DrawLine(c, x, y + h - 0.5f, x + w - hw + 0.5f, y + h - 0.5f, 1);
        verticalSide(x + w - hw + 0.5f);
        break;
    default:
        DRAWING_ASSERT(false, u"Not implemented.");
        break;
    }
}

void TabPanel::DrawTabs(IRenderer* renderer, const DrawContext& context) const
{
    const auto faded = [&](ColorId color, bool dim) {
        const uint32_t argb = ResolveColor(context, color, false);
        return dim ? FadeColor(argb) : argb;
    };
    // All fills come before any line, because neighbouring outlines overlap by 1 and a later fill
    // would cover the border of the tab before it.
    LayoutTabs([&](uint32_t, const Rect& outline, const Rect&, bool selected, bool visible, bool*) {
        const uint32_t fill = faded(selected ? _activeTabColor : _inactiveTabColor, context.faded || !visible);
        renderer->FillRectangle(fill, LightingStyle::None, 0, FillPattern::Solid, 0, &outline, 0);
    });
    const bool horizontal = _headerSide == Side::Top || _headerSide == Side::Bottom;
    LayoutTabs([&](uint32_t index, const Rect& o, const Rect& l, bool selected, bool visible, bool*) {
        // Lines and text are also dimmed when the header is shown only for the editor; the fills
        // above are not.
        const bool dim = context.faded || !_headerVisible || !visible;
        const uint32_t border = faded(_borderColor, dim);
        const uint32_t text = faded(_textColor, dim);
        constexpr float e = 0.5f;
        if (horizontal) {
            const bool top = _headerSide == Side::Top;
            renderer->DrawLine(border, o.x + e, o.y + e, o.x + e, o.y + o.height - e, 1);
            renderer->DrawLine(border, o.x + o.width - e, o.y + e, o.x + o.width - e, o.y + o.height - e, 1);
            const float outer = top ? o.y + e : o.y + o.height - e;
            renderer->DrawLine(border, o.x, outer, o.x + o.width, outer, 1);
            // The selected tab gets no inner line, so it stays open towards its page. The other
            // tabs close the gap that DrawBorder leaves along the header.
            if (!selected) {
                const float inner = top ? o.y + o.height - e : o.y + e;
                renderer->DrawLine(border, o.x, inner, o.x + o.width, inner, 1);
            }
        } else {
            const bool left = _headerSide == Side::Left;
            renderer->DrawLine(border, o.x + e, o.y + e, o.x + o.width - e, o.y + e, 1);
            renderer->DrawLine(border, o.x + e, o.y + o.height - e, o.x + o.width - e, o.y + o.height - e, 1);
            const float outer = left ? o.x + e : o.x + o.width - e;
            renderer->DrawLine(border, outer, o.y, outer, o.y + o.height, 1);
            if (!selected) {
                // A left outline reaches one unit past the header's width, so the line goes one
                // further back. For a visible header it then lies at x + hw - 0.5, the same place
                // as DrawBorder's line.
                const float inner = left ? o.x + o.width - e - 1 : o.x + e;
                renderer->DrawLine(border, inner, o.y, inner, o.y + o.height, 1);
            }
        }
        ITextLayout* label = AsPage(_containerElement.GetChild(index))->GetLabel();
        // The label is centred by its own measured width within the room LayoutTabs gave it. A
        // page without a label gets an empty tab.
        if (label != nullptr)
            renderer->DrawTextLayout(label, l.x + (l.width - label->GetWidth()) / 2, l.y + 1, text,
                                     Matrix3x2::Identity(), nullptr, HorzAlignment::Center);
    });
}

// ---- Repaints ----

void TabPanel::InvalidateRect(const Rect& rect)
{
    PointF corners[4];
    GetRectCorners(rect, corners);
    InvalidatePolygon(corners, 4, 0);
}

void TabPanel::InvalidateHeaderArea()
{
    InvalidateRect(_headerArea);
}

// Marks the area the panel covers now, by the stored header area. Code that changes the geometry
// therefore calls it once before the change and once after, or the old place would not be
// repainted.
void TabPanel::Invalidate()
{
    if (IsHeaderShown())
        InvalidateHeaderArea();
    InvalidateRect(_headerVisible ? GetBodyRect() : GetBounds());
}

// ---- Input ----

uint32_t TabPanel::HitTest(const IZoomable* hitTransform, const DrawContext& context, float x, float y,
                           float tolerance)
{
    const PointF drawing = hitTransform != nullptr ? hitTransform->ScreenToDrawing(x, y) : PointF{x, y};
    // The point is brought from the screen to the drawing, and from there to the coordinates the
    // tab outlines are in.
    const PointF p = TransformPointFromRoot(drawing.x, drawing.y);
    bool onTab = false;
    LayoutTabs([&](uint32_t, const Rect& outline, const Rect&, bool, bool, bool* stop) {
        if (outline.Contains(p))
            onTab = *stop = true;
    });
    // Tabs are tested before the fill and the base class, so they are hit even with noFill, and
    // also where they lie outside the panel's bounds.
    if (onTab)
        return HitTab;
    if (context.noFill)
        return HitNothing;
    return MovableSizableRectangularElement::HitTest(hitTransform, context, x, y, tolerance);
}

void TabPanel::OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                                 RefCountedPtr<Element>& capturingElementOut)
{
    // The point is compared with the outlines as it comes, so unlike in HitTest it must already be
    // in their coordinates.
    if (IsHeaderShown()) {
        int32_t hit = -1;
        LayoutTabs([&](uint32_t index, const Rect& outline, const Rect&, bool, bool, bool* stop) {
            if (outline.Contains({x, y})) {
                hit = static_cast<int32_t>(index);
                *stop = true;
            }
        });
        if (hit >= 0) {
            // A click on a tab ends here and does not reach the base class. The panel captures the
            // mouse even when the tab was already selected and the index does not change.
            SetSelectedPageIndex(hit);
            capturingElementOut = RefCountedPtr<Element>(this, addRef);
            return;
        }
    }
    MovableSizableRectangularElement::OnMouseButtonDown(window, playing, x, y, capturingElementOut);
}

// ---- Selection and the page list ----

int32_t TabPanel::GetSelectedPageIndex() const
{
    // The selected page must be among the children whenever it is set. That also holds inside
    // OnChildRemoved, which runs while the page leaving is still in the list. The search is
    // linear, so code that handles many pages avoids it.
    if (_selectedPage == nullptr)
        return -1;
    const std::vector<RefCountedPtr<Element>>& children = _containerElement.GetChildren();
    const auto it = std::find_if(children.cbegin(), children.cend(),
                                 [this](const RefCountedPtr<Element>& child) { return child.Get() == _selectedPage; });
    pageWork += static_cast<uint64_t>(it - children.cbegin()) + 1;
    DRAWING_ASSERT(children.cend() != it, u"children.cend() != it");
    if (it == children.cend())
        return -1;
    return static_cast<int32_t>(it - children.cbegin());
}

// Both pages are told after _selectedPage has changed, because their GetVisibleInLayout compares
// with it. Null selects nothing. The method neither compares with the old page nor repaints; that
// is left to the caller.
void TabPanel::SelectPage(TabPage* page)
{
    const EventArgs args{&D::selectedPageIndexPD, -1, -1};
    OnPropertyChanging(args);
    TabPage* previous = _selectedPage;
    _selectedPage = page;
    if (previous != nullptr)
        previous->OnVisibleInLayoutChanged();
    if (page != nullptr)
        page->OnVisibleInLayoutChanged();
    OnPropertyChanged(args);
}

void TabPanel::SetSelectedPageIndex(int32_t index)
{
    const uint32_t count = _containerElement.GetChildCount();
    TabPage* target = nullptr;
    // An index past the end selects the last page: with three pages, 7 selects page 2. Any
    // negative index, or a panel without pages, leaves nothing selected.
    if (index >= 0 && count > 0)
        target = AsPage(_containerElement.GetChild(std::min(static_cast<uint32_t>(index), count - 1)));
    if (target == _selectedPage)
        return;
    SelectPage(target);
    if (IsHeaderShown())
        InvalidateHeaderArea();
}

void TabPanel::OnPagePropertyChanged(void* context, Object*, const EventArgs& args)
{
    // Of all the changes a page announces, only its name alters the size of a tab.
    if (args.descriptor == TabPage::GetPageNamePD())
        static_cast<TabPanel*>(context)->UpdateHeaderArea();
}

void TabPanel::OnChildInserted(uint32_t index, Element* child)
{
    TabPage* page = AsPage(child);
    DRAWING_ASSERT(page != nullptr, u"insertedTabPage");
    if (page == nullptr)
        return;
    SubscribeEvent<PropertyChangedEvent>(static_cast<Object*>(page), &OnPagePropertyChanged, this);
    // The label is made on insertion because its font comes from this panel, and the header can be
    // measured only when it exists.
    page->_label = CreateHeaderTextLayout(page->GetShownName());
    if (_pageBatchDepth > 0) {
        // As below, on the index followed: the page at or before the selected one is selected, not announced.
        const bool first = _containerElement.GetChildCount() == 1;
        if (first || (_selectedPage != nullptr && index + 1 < _containerElement.GetChildCount() &&
                      static_cast<int32_t>(index) <= _pageBatchSelectedIndex)) {
            // No search is needed to keep the index right: a page put after the selected one does
            // not move it, and a page put at or before it becomes the selected one itself.
            _selectedPage = page;
            _pageBatchSelectedIndex = static_cast<int32_t>(index);
        }
        // The header, the events and the repaint are left to OnChildBatchFinished.
        return;
    }
    // A page added at the end comes after the selected one: its index is not searched for.
    if (_containerElement.GetChildCount() == 1) {
        DRAWING_ASSERT(_selectedPage == nullptr, u"!_selectedPage");
        SelectPage(page);
    } else if (_selectedPage != nullptr && index + 1 < _containerElement.GetChildCount() &&
               static_cast<int32_t>(index) <= GetSelectedPageIndex()) {
        // With B selected at index 1 of A and B, a page inserted at 1 pushes B to 2 and is
        // selected in its place, so the index stays 1. The child is already in the list here,
        // which is why the indices compared are the new ones.
        SelectPage(page);
    }
    // Pages are read in order: the saved page, or the last one read until it comes.
    if (_savedSelectedPageIndex >= 0) {
        // With 2 saved, pages 0, 1 and 2 are selected in turn as they arrive; page 2 then clears
        // the saved index, and page 3 leaves the selection alone.
        if (static_cast<int32_t>(index) <= _savedSelectedPageIndex && page != _selectedPage)
            SelectPage(page);
        if (static_cast<int32_t>(index) >= _savedSelectedPageIndex)
            _savedSelectedPageIndex = -1;
    }
    if (!_readingPages)
        UpdateHeaderArea();
    Invalidate();
}

// Each header measurement walks all tabs, so measuring after every page read would take 500500 tab
// steps for 1000 pages. The flag puts it off to one walk at the end.
void TabPanel::OnCollectionReadStarting(const PropertyDescriptor* descriptor)
{
    if (descriptor == &ContainerElement::GetChildrenPD())
        _readingPages = true;
}

void TabPanel::OnCollectionReadFinished(const PropertyDescriptor* descriptor)
{
    // Other collections are ignored, and so is an end without a start.
    if (descriptor != &ContainerElement::GetChildrenPD() || !_readingPages)
        return;
    _readingPages = false;
    UpdateHeaderArea();
    Invalidate();
}

// Runs while the child is still in the list: its neighbours are at index - 1 and index + 1, and
// its tab can still be measured. The selection passes to the next page, or to the previous one if
// the last page goes, or to nothing if it was the only one.
void TabPanel::OnChildRemoved(uint32_t index, Element* child)
{
    UnsubscribeEvent<PropertyChangedEvent>(static_cast<Object*>(child), &OnPagePropertyChanged, this);
    if (_pageBatchDepth > 0) {
        // As below, on the index followed; only the page shown before the batch hears that it is hidden now.
        const auto at = static_cast<int32_t>(index);
        if (at < _pageBatchSelectedIndex) {
            // With the selection at 2, removing page 0 leaves the same page selected at 1.
            --_pageBatchSelectedIndex;
        } else if (at == _pageBatchSelectedIndex) {
            if (index + 1 == _containerElement.GetChildCount()) {
                _selectedPage = index > 0 ? AsPage(_containerElement.GetChild(index - 1)) : nullptr;
                // Removing the only page gives a null selection and the index -1 together.
                _pageBatchSelectedIndex = at - 1;
            } else {
                _selectedPage = AsPage(_containerElement.GetChild(index + 1));
            }
            if (child == _pageBatchShown.Get())
                child->OnVisibleInLayoutChanged();
        }
        return;
    }
    const int32_t selected = GetSelectedPageIndex();
    const auto at = static_cast<int32_t>(index);
    if (at < selected) {
        // The selected page stays; only its index drops.
        const EventArgs args{&D::selectedPageIndexPD, -1, -1};
        OnPropertyChanging(args);
        OnPropertyChanged(args);
    } else if (at == selected) {
        DRAWING_ASSERT(_selectedPage == child, u"_selectedPage == child");
        const uint32_t count = _containerElement.GetChildCount();
        if (index + 1 == count) {
            SelectPage(index > 0 ? AsPage(_containerElement.GetChild(index - 1)) : nullptr);
        } else {
            // The next page takes the removed one's index: SelectedPageIndex keeps its value.
            _selectedPage = AsPage(_containerElement.GetChild(index + 1));
            _selectedPage->OnVisibleInLayoutChanged();
        }
        // Told after the selection has moved on, so that the page finds itself hidden when it
        // checks.
        child->OnVisibleInLayoutChanged();
    }
    const bool horizontal = _headerSide == Side::Top || _headerSide == Side::Bottom;
    // The header is shortened by hand because the child is still listed and a full measurement
    // would count its tab. The outline is one longer than the tab's step, so an outline of 48
    // takes 47 off the header.
    LayoutTabs([&](uint32_t i, const Rect& outline, const Rect&, bool, bool, bool* stop) {
        if (i != index)
            return;
        if (horizontal)
            _headerArea.width -= outline.width - 1;
        else
            _headerArea.height -= outline.height - 1;
        *stop = true;
    });
    Invalidate();
}

// Between here and OnChildBatchFinished, inserted and removed pages change the selection silently,
// and the outcome is announced once. Batches may nest; only the outermost records the starting
// state and closes it.
void TabPanel::OnChildBatchStarting()
{
    if (_pageBatchDepth++ > 0)
        return;
    // The reference keeps the page shown before the batch alive, even if the batch removes it, so
    // that the end can still compare with it.
    _pageBatchShown = RefCountedPtr<TabPage>(_selectedPage, addRef);
    _pageBatchShownIndex = _pageBatchSelectedIndex = GetSelectedPageIndex();
    // The header as it stands; as it is at the end repaints then.
    Invalidate();
}

void TabPanel::OnChildBatchFinished()
{
    DRAWING_ASSERT(_pageBatchDepth > 0, u"_pageBatchDepth > 0");
    // A finish without a start leaves the depth at 0, and the end of an inner batch only lowers
    // it.
    if (_pageBatchDepth <= 0 || --_pageBatchDepth > 0)
        return;
    const RefCountedPtr<TabPage> shown = std::move(_pageBatchShown);
    // The index counts as well as the page: if the selected page moved from 2 to 1, the change of
    // index is announced, but no page is told about its visibility because the same one is still
    // shown.
    if (_selectedPage != shown.Get() || _pageBatchSelectedIndex != _pageBatchShownIndex) {
        const EventArgs args{&D::selectedPageIndexPD, -1, -1};
        OnPropertyChanging(args);
        if (_selectedPage != shown.Get()) {
            // A page shown before and taken out heard so as it left.
            if (shown && shown->GetContainer() == this)
                shown->OnVisibleInLayoutChanged();
            if (_selectedPage != nullptr)
                _selectedPage->OnVisibleInLayoutChanged();
        }
        OnPropertyChanged(args);
    }
    UpdateHeaderArea();
    Invalidate();
}

uint64_t TabPanel::GetPageWorkOnThisThread() noexcept
{
    return pageWork;
}

// ---- Layout ----

void TabPanel::OnBoundsChanging()
{
    // Runs while the old bounds still hold, so the pages repaint the place they are leaving. Their
    // area depends on the panel's, so they have to hear of the change too.
    for (const RefCountedPtr<Element>& child : _containerElement.GetChildren()) {
        child->Invalidate();
        AsPage(child.Get())->OnBoundsChanging();
    }
}

void TabPanel::OnBoundsChanged()
{
    // The list is copied, with a reference to each page, so the loops below stay valid even if one
    // of the calls changes the children.
    const std::vector<RefCountedPtr<Element>> children = _containerElement.GetChildren();
    // The automatic font size follows the panel's size, so the labels come first, then the header
    // measured from them, and only then the pages, whose area depends on the header.
    if (_autoSizeFont) {
        for (const RefCountedPtr<Element>& child : children)
            RebuildLabel(AsPage(child.Get()));
    }
    // Also without AutoSizeFont: the header area is placed in the panel's container.
    UpdateHeaderArea();
    for (const RefCountedPtr<Element>& child : children) {
        AsPage(child.Get())->OnBoundsChanged();
        child->Invalidate();
    }
}

// Changes one property that affects where tabs and pages lie. The old extent is marked for repaint
// and the pages are warned before the field changes; labels, header and pages follow in that
// order, and the new extent is marked at the end. An equal value does nothing and sends no event.
template <typename PD, typename V>
void TabPanel::SetLayoutProperty(const PD& descriptor, V& field, const V& value, bool rebuildLabels)
{
    if (PD::Traits::Equals(field, value))
        return;
    const std::vector<RefCountedPtr<Element>> children = _containerElement.GetChildren();
    Invalidate();
    InvalidateChildren();
    for (const RefCountedPtr<Element>& child : children)
        AsPage(child.Get())->OnBoundsChanging();
    const EventArgs args{const_cast<PD*>(&descriptor), -1, -1};
    OnPropertyChanging(args);
    field = value;
    // Labels depend only on the font and the panel's size, so a change of header side or
    // visibility keeps them.
    if (rebuildLabels) {
        for (const RefCountedPtr<Element>& child : children)
            RebuildLabel(AsPage(child.Get()));
    }
    UpdateHeaderArea();
    for (const RefCountedPtr<Element>& child : children)
        AsPage(child.Get())->OnBoundsChanged();
    // Sent after the header and the pages are up to date, so listeners can read the new geometry.
    OnPropertyChanged(args);
    InvalidateChildren();
    Invalidate();
}

void TabPanel::SetHeaderVisible(bool value) { SetLayoutProperty(D::headerVisiblePD, _headerVisible, value, false); }
void TabPanel::SetHeaderSide(Side value) { SetLayoutProperty(D::headerSidePD, _headerSide, value, false); }
void TabPanel::SetFont(const Font& value) { SetLayoutProperty(D::fontPD, _font, value, true); }
void TabPanel::SetAutoSizeFont(bool value) { SetLayoutProperty(D::autoSizeFontPD, _autoSizeFont, value, true); }

void TabPanel::SetMinTabSize(float value)
{
    if (_minTabSize == value)
        return;
    Invalidate();
    InvalidateChildren();
    D::minTabSizePD.SetIfChanged(this, _minTabSize, value);
    Invalidate();
    InvalidateChildren();
}

void TabPanel::SetActiveTabColor(ColorId value) { SetAndInvalidate(D::activeTabColorPD, _activeTabColor, value); }
void TabPanel::SetInactiveTabColor(ColorId value) { SetAndInvalidate(D::inactiveTabColorPD, _inactiveTabColor, value); }
void TabPanel::SetBorderColor(ColorId value) { SetAndInvalidate(D::borderColorPD, _borderColor, value); }
void TabPanel::SetTextColor(ColorId value) { SetAndInvalidate(D::textColorPD, _textColor, value); }

// ---- The editor's selection ----

void TabPanel::ChangeShowInvisibleHeaderCount(int32_t delta)
{
    // One more hide than shows is refused, so the count stays at 0 and does not swallow a later
    // show.
    if (delta < 0) {
        DRAWING_ASSERT(_showInvisibleHeaderCount > 0, u"_showInvisibleHeaderCount > 0");
        if (_showInvisibleHeaderCount <= 0)
            return;
    }
    // Only the step between none and some matters: going from 1 to 2, or from 2 to 1, leaves the
    // header as it is and repaints nothing.
    const bool wasShown = _showInvisibleHeaderCount > 0;
    _showInvisibleHeaderCount += delta;
    if (wasShown == (_showInvisibleHeaderCount > 0))
        return;
    const IProjectOrFrame* projectOrFrame = TryGetProjectOrFrame();
    // While playing, a header that is not visible stays hidden whatever the count says, so nothing
    // needs repainting. The count itself has already been updated.
    if (!_headerVisible && projectOrFrame != nullptr && projectOrFrame->IsPlaying())
        return;
    // Showing a hidden header changes its extent; the old and the new extents both repaint.
    InvalidateHeaderArea();
    UpdateHeaderArea();
    InvalidateHeaderArea();
}

namespace {

// Whether an element is a tab panel follows from its class. A large selection walks up from thousands of elements
// of a few classes, and a cast that fails searches the whole class tree: the last few classes are remembered.
TabPanel* AsTabPanel(Element* element)
{
    struct Known {
        const std::type_info* type = nullptr;
        bool panel = false;
    };
    // Each thread has its own memory, so no lock is needed. Empty entries hold null and cannot
    // match a real class.
    thread_local std::array<Known, 8> known;
    thread_local size_t next = 0;
    // This gives the element's actual class, so the element must not be null; the loop in
    // ForEachTabPanelUp sees to that.
    const std::type_info* type = &typeid(*element);
    for (const Known& k : known)
        if (k.type == type)
            return k.panel ? static_cast<TabPanel*>(element) : nullptr;
    auto* panel = dynamic_cast<TabPanel*>(element);
    // Entries are replaced in turn, so a ninth class overwrites the first. A forgotten class only
    // costs another cast.
    known[next] = {type, panel != nullptr};
    next = (next + 1) % known.size();
    return panel;
}

// Starts with the element itself and goes up through the owners of its containers. For an element
// in a panel that lies on a page of another panel, f is called for both, the inner one first.
template <typename F>
void ForEachTabPanelUp(Element* element, F f)
{
    for (Element* e = element; e != nullptr;) {
        if (auto* panel = AsTabPanel(e))
            f(panel);
        IContainer* container = e->GetContainer();
        e = container != nullptr ? container->GetOwnerElement() : nullptr;
    }
}

} // namespace

// Each call needs a matching HideInvisibleHeader while the element is still in the same place:
// hiding walks up from where the element is then, and after a move it would lower the counts of
// other panels.
void TabPanel::ShowInvisibleHeader(Element* element)
{
    ForEachTabPanelUp(element, [](TabPanel* panel) { panel->ChangeShowInvisibleHeaderCount(1); });
}

void TabPanel::HideInvisibleHeader(Element* element)
{
    ForEachTabPanelUp(element, [](TabPanel* panel) { panel->ChangeShowInvisibleHeaderCount(-1); });
}

} // namespace Drawing
