/*
 * Draws one page of a tab panel and keeps its name, colour and tab label. The page stores no
 * geometry: its bounds, clipping and visibility are asked of the panel, which is looked up through
 * the container at each call. A rename passes through the dictionary to a label made by the panel,
 * and then, by the property event the panel listens to, to a new measurement of the panel's
 * header. The label is held by the page, but the panel chooses its font.
 */
#include "DrawingLib/Elements/TabPage.h"

#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/Dictionary.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/ShapeHelpers.h"
#include "DrawingLib/Elements/TabPanel.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/TranslatableStringPDTraits.h"

namespace Drawing {

namespace {

constexpr char16_t DefaultPageName[] = u"New Page";

// The translation of a phrase of two letters or more; any other text as it is.
StringBuffer ShownText(const StringBuffer& name, bool lookupOnly)
{
    // The hash also tells whether the text counts as a phrase to translate. If it does not, or
    // there is no dictionary, the text comes back unchanged.
    const Dictionary::PhraseHash hash = Dictionary::HashPhrase(name);
    Dictionary* dictionary = GetDictionary();
    if (!hash.translatable || dictionary == nullptr)
        return name;
    return dictionary->Translate(name, hash.hash, lookupOnly);
}

} // namespace

struct TabPageDescriptors {
    using E = TabPage;

    static inline StaticValuePropertyDescriptor<TranslatableStringPDTraits> pageNamePD{
        u"PageName", nullptr, u"COMMON", true, true, StringBuffer(DefaultPageName),
        Members<&E::GetPageName, &E::SetPageName>{}};
    static inline StaticValuePropertyDescriptor<ColorPDTraits> colorPD{
        u"Color", nullptr, u"MISC", true, true, Element::GetPredefinedColorId(u"Background"),
        Members<&E::GetColor, &E::SetColor>{}};

    static auto& Table()
    {
        static PropertyDescriptor* const table[] = {&ContainerElement::GetChildrenPD(),
                                                    &ContainerElement::GetGridSpacingPD(),
                                                    &pageNamePD,
                                                    &colorPD,
                                                    &ContainerElement::GetPermissionLevelRequestedPD(),
                                                    &ContainerElement::GetUserActionPasswordTimeoutPD()};
        return table;
    }
};

using D = TabPageDescriptors;

static Object* CreateTabPage()
{
    return new TabPage();
}

const Type TabPage::StaticType(u"TabPage", u"TabPage", &RectangularElement::StaticType, &CreateTabPage, D::Table(),
                               std::size(D::Table()));

// The name starts as the translated default, while the descriptor's default stays the untranslated
// phrase, so the two differ wherever the dictionary translates it.
TabPage::TabPage()
    : _containerElement(this),
      _pageName(ShownText(StringBuffer(DefaultPageName), false)),
      _color(D::colorPD.GetDefaultValue())
{
}

TabPage::~TabPage() = default;

TabPanel* TabPage::GetPanel() const
{
    IContainer* container = GetContainer();
    return container != nullptr ? dynamic_cast<TabPanel*>(container->GetOwnerElement()) : nullptr;
}

bool TabPage::GetVisibleInLayout() const
{
    const TabPanel* panel = GetPanel();
    return panel != nullptr && panel->GetSelectedPage() == this;
}

PropertyDescriptor* TabPage::GetPageNamePD()
{
    return &D::pageNamePD;
}

PropertyDescriptor* TabPage::GetFillColorPD()
{
    return &D::colorPD;
}

// The rectangle is in the page's own coordinates, hence its origin at (0, 0). The panel's
// GetTransform moves it to its place beside the tabs.
Rect TabPage::GetBounds() const
{
    const TabPanel* panel = GetPanel();
    return panel != nullptr ? panel->GetPageArea() : Rect{0, 0, 100, 100};
}

bool TabPage::GetClipToBounds() const
{
    const TabPanel* panel = GetPanel();
    return panel != nullptr && panel->GetClipToBounds();
}

StringBuffer TabPage::GetShownName() const
{
    // A page inserted into a playing panel starts playing only after it is labelled.
    const TabPanel* panel = GetPanel();
    return ShownText(_pageName, IsPlaying() || (panel != nullptr && panel->IsPlaying()));
}

void TabPage::Draw(IRenderer* renderer, const DrawContext& context)
{
    const Rect b = GetBounds();
    PointF corners[4];
    GetRectCorners(b, corners);
    if (!renderer->IsRectDirty(corners, 4))
        return;
    // An empty result means there is nothing to fill; the design view outline below is drawn all
    // the same.
    if (const std::optional<FillColorForDraw> fill = GetFillColorForDraw(context, _color, FillPattern::Solid, _color))
        renderer->FillRectangle(fill->color, LightingStyle::None, 0, FillPattern::Solid, 0, &b, 0);
    if (context.designView) {
        const uint32_t grid = ResolveColor(context, GetPredefinedColorId(u"Grid"), true);
        renderer->DrawRectangle(grid, LineStyle::Flat, 1.0f, &b, 0);
    }
}

void TabPage::Invalidate()
{
    TabPanel* panel = GetPanel();
    if (panel != nullptr) {
        PointF corners[4];
        GetRectCorners(GetBounds(), corners);
        InvalidatePolygon(corners, 4, 0);
        // The header is measured again before the panel repaints, because the panel's Invalidate
        // uses the stored header area.
        panel->UpdateHeaderArea();
        panel->Invalidate();
    }
    InvalidateChildren();
}

void TabPage::SetPageName(const StringBuffer& name)
{
    const Dictionary::PhraseHash hash = Dictionary::HashPhrase(name);
    if (name == _pageName && !hash.translatable)
        return;
    // This outer pair of events spans both the name and the label. A new name gets a second pair
    // inside it, so listeners hear of two changes; the same phrase set again gets only this one.
    const EventArgs args{&D::pageNamePD, -1, -1};
    OnPropertyChanging(args);
    if (!(name == _pageName)) {
        OnPropertyChanging(args);
        _pageName = name;
        OnPropertyChanged(args);
        Invalidate();
    }
    // The name is stored by now, which GetShownName depends on. A page without a panel makes no
    // label here; the panel makes one when the page is inserted.
    if (TabPanel* panel = GetPanel()) {
        const StringBuffer shown = GetShownName();
        // A translation that did not change keeps its label.
        if (!hash.translatable || _label == nullptr || !(_label->GetText() == shown)) {
            _label = panel->CreateHeaderTextLayout(shown);
            panel->Invalidate();
        }
    }
    // Sent once the label is in place: the panel's handler measures label widths, and during the
    // inner event above it still finds the old label.
    OnPropertyChanged(args);
}

void TabPage::SetColor(ColorId value)
{
    SetAndInvalidate(D::colorPD, _color, value);
}

} // namespace Drawing
