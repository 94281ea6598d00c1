#pragma once

#include <cstdint>
#include <functional>

#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/MovableSizableRectangularElement.h"
#include "DrawingLib/Font.h"
#include "DrawingLib/ITextLayout.h"
#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

namespace Drawing {

class TabPage;

// The side of a tab panel its tabs run along.
enum class Side : int32_t { Left = 0, Top = 1, Right = 2, Bottom = 3 };

inline constexpr char16_t SideName[] = u"Side";
inline constexpr EnumNameValuePair SideNVPs[] = {{u"Left", 0}, {u"Top", 1}, {u"Right", 2}, {u"Bottom", 3}, {nullptr, 0}};
using SidePDTraits = EnumPDTraits<Side, SideName, SideNVPs>;

// Called once per page in child order with the tab's outline and label rectangles; setting *stop ends the
// walk.
using TabLayoutCallback =
    std::function<void(uint32_t index, const Rect& outline, const Rect& label, bool selected, bool visible, bool* stop)>;

// A container that shows one of its pages at a time, with a row (or column) of tabs, one per page, along
// one side. A click on a tab selects its page, while playing and in the editor alike. The panel draws the
// tabs and a one-unit border round the page area; the pages draw their fill and children. Only TabPages
// are taken as children.
class TabPanel : public MovableSizableRectangularElement, public IContainer {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    static constexpr uint32_t HitTab = 4;

    TabPanel();
    ~TabPanel() override;

    void OnPropertyChanged(const EventArgs& args) override;
    // A file gives SelectedPageIndex before the pages: the saved selection is kept until they are read.
    void PrepareAttributesForReading(std::vector<XmlAttribute>& attributes) override;
    void OnInsertedIntoContainer(IContainer* container, uint32_t index, bool keepAttached) override;
    PropertyDescriptor* GetPropertyDescriptor(std::u16string_view name) const override;
    void Draw(IRenderer* renderer, const DrawContext& context) override;
    void Invalidate() override;
    // A press on a shown tab selects its page and captures; any other goes to the selected page.
    void OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                           RefCountedPtr<Element>& capturingElementOut) override;
    using Element::AsContainer;
    IContainer* AsContainer() override { return this; }
    // 4 on a tab (also of a hidden header), otherwise the rectangle's answer unless fills are left out.
    uint32_t HitTest(const IZoomable* hitTransform, const DrawContext& context, float x, float y,
                     float tolerance) override;
    PropertyDescriptor* GetLineColorPD() override;
    PropertyDescriptor* GetTextColorPD() override;
    PropertyDescriptor* GetFontPD() override;
    void OnBoundsChanging() override;
    void OnBoundsChanged() override;

    // IContainer.
    ContainerElement& GetContainerElement() override { return _containerElement; }
    using IContainer::GetContainerElement;
    // Only the selected page's elements are walked.
    void ForEachChild(bool enterFrames, const ChildCallback& callback, bool* stop) override;
    bool CanInsert(const Type& type) override;
    Element* GetOwnerElement() const override { return const_cast<TabPanel*>(this); }
    // From a page to the panel's coordinates: the page area's corner.
    Matrix3x2 GetTransform() const override;
    bool GetClipToBounds() const override { return _containerElement.GetClipToBounds(); }
    Rect GetClientRect() const override { return GetBounds(); }
    void OnChildInserted(uint32_t index, Element* child) override;
    // While its pages are read, the header is laid out once at the end rather than at each page.
    void OnCollectionReadStarting(const PropertyDescriptor* descriptor) override;
    void OnCollectionReadFinished(const PropertyDescriptor* descriptor) override;
    void OnChildRemoved(uint32_t index, Element* child) override;
    bool FollowsChildIndices() const override { return true; }
    // Pages that come or go together select as they would one at a time, but the selection is announced and the
    // header laid out and repainted once, at the end.
    void OnChildBatchStarting() override;
    void OnChildBatchFinished() override;
    // How many pages the layouts of the tabs and the searches for the selected page have passed on this thread: a
    // meter for cost tests.
    static uint64_t GetPageWorkOnThisThread() noexcept;

    // The editor's selection shows a hidden header while the panel, or an element in it, is selected: each
    // tab panel from the element up through its containers counts the selections.
    static void ShowInvisibleHeader(Element* element);
    static void HideInvisibleHeader(Element* element);

    // Whether the tabs are shown: the header is visible, or the editor shows a hidden one.
    bool IsHeaderShown() const;
    const Rect& GetHeaderArea() const noexcept { return _headerArea; }
    // In page coordinates.
    Rect GetPageArea() const;
    // The rectangle the border is drawn round while the header is visible.
    Rect GetBodyRect() const;
    void LayoutTabs(const TabLayoutCallback& callback) const;
    void UpdateHeaderArea();
    int32_t GetShowInvisibleHeaderCount() const noexcept { return _showInvisibleHeaderCount; }
    TabPage* GetSelectedPage() const noexcept { return _selectedPage; }

    bool GetHeaderVisible() const noexcept { return _headerVisible; }
    void SetHeaderVisible(bool value);
    const Font& GetFont() const noexcept { return _font; }
    void SetFont(const Font& value);
    bool GetAutoSizeFont() const noexcept { return _autoSizeFont; }
    void SetAutoSizeFont(bool value);
    int32_t GetSelectedPageIndex() const;
    // A negative index selects no page; one beyond the last selects the last.
    void SetSelectedPageIndex(int32_t index);
    float GetMinTabSize() const noexcept { return _minTabSize; }
    void SetMinTabSize(float value);
    Side GetHeaderSide() const noexcept { return _headerSide; }
    void SetHeaderSide(Side value);
    ColorId GetActiveTabColor() const noexcept { return _activeTabColor; }
    void SetActiveTabColor(ColorId value);
    ColorId GetInactiveTabColor() const noexcept { return _inactiveTabColor; }
    void SetInactiveTabColor(ColorId value);
    ColorId GetBorderColor() const noexcept { return _borderColor; }
    void SetBorderColor(ColorId value);
    ColorId GetTextColor() const noexcept { return _textColor; }
    void SetTextColor(ColorId value);

private:
    friend class TabPage;
    friend struct TabPanelDescriptors;

    static void OnPagePropertyChanged(void* context, Object* sender, const EventArgs& args);
    RefCountedPtr<ITextLayout> CreateHeaderTextLayout(const StringBuffer& text) const;
    void RebuildLabel(TabPage* page);
    void DrawTabs(IRenderer* renderer, const DrawContext& context) const;
    void DrawBorder(IRenderer* renderer, const DrawContext& context) const;
    void InvalidateRect(const Rect& rect);
    void InvalidateHeaderArea();
    // Selects the page with the notifications of SelectedPageIndex; both pages hear of their visibility.
    void SelectPage(TabPage* page);
    void ChangeShowInvisibleHeaderCount(int32_t delta);
    // The work round a change that moves the header or the page area.
    template <typename PD, typename V>
    void SetLayoutProperty(const PD& descriptor, V& field, const V& value, bool rebuildLabels);

    ContainerElement _containerElement;
    bool _headerVisible;
    bool _readingPages = false;
    Font _font;
    bool _autoSizeFont;
    Rect _headerArea;
    TabPage* _selectedPage = nullptr;
    float _minTabSize;
    Side _headerSide;
    ColorId _activeTabColor;
    ColorId _inactiveTabColor;
    ColorId _borderColor;
    ColorId _textColor;
    int32_t _showInvisibleHeaderCount = 0;
    // The selection a file asked for while its pages are read; -1 when none is pending.
    int32_t _savedSelectedPageIndex = -1;
    // While pages come or go together: how deep the batches nest, the page shown and its index when they began,
    // and the index of the page selected meanwhile, followed as each page comes or goes.
    int32_t _pageBatchDepth = 0;
    RefCountedPtr<TabPage> _pageBatchShown;
    int32_t _pageBatchShownIndex = -1;
    int32_t _pageBatchSelectedIndex = -1;
};

} // namespace Drawing
