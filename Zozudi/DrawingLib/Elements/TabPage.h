#pragma once

#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/RectangularElement.h"
#include "DrawingLib/ITextLayout.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {

class TabPanel;

// One page of a tab panel: a container with a name, shown on its tab, and a background colour. Its area is
// the page area its panel gives it, and it is visible only while it is its panel's selected page.
class TabPage : public RectangularElement, public IContainer {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    TabPage();
    ~TabPage() override;

    void Draw(IRenderer* renderer, const DrawContext& context) override;
    void Invalidate() override;
    using Element::AsContainer;
    IContainer* AsContainer() override { return this; }
    // Only the selected page of a panel is shown; a page without a panel never is.
    bool GetVisibleInLayout() const override;
    PropertyDescriptor* GetFillColorPD() override;
    // The panel's page area; (0, 0, 100, 100) without a panel.
    Rect GetBounds() const override;

    // IContainer.
    ContainerElement& GetContainerElement() override { return _containerElement; }
    using IContainer::GetContainerElement;
    Element* GetOwnerElement() const override { return const_cast<TabPage*>(this); }
    // The page's children share its coordinates, whose origin is the page area's corner.
    Matrix3x2 GetTransform() const override { return Matrix3x2::Identity(); }
    bool GetClipToBounds() const override;
    Rect GetClientRect() const override { return GetBounds(); }

    static PropertyDescriptor* GetPageNamePD();

    // The panel the page is in, or null.
    TabPanel* GetPanel() const;

    const StringBuffer& GetPageName() const noexcept { return _pageName; }
    // Setting the same translatable name again translates it anew (a language change).
    void SetPageName(const StringBuffer& name);
    ColorId GetColor() const noexcept { return _color; }
    void SetColor(ColorId value);

    // The label its tab shows; made by the panel, null while the page has never been in one (or where no
    // graphics host makes layouts).
    ITextLayout* GetLabel() const noexcept { return _label.Get(); }
    // The name as the tab shows it: its translation when it is a phrase of two letters or more, looked up
    // without adding it while the page plays.
    StringBuffer GetShownName() const;

private:
    friend class TabPanel;
    friend struct TabPageDescriptors;

    ContainerElement _containerElement;
    StringBuffer _pageName;
    ColorId _color;
    RefCountedPtr<ITextLayout> _label;
};

} // namespace Drawing
