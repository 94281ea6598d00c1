/*
 * Implements a two-state box that is clicked, painted and edited through property descriptors. A
 * descriptor supplies a property's name, default and accessors; the constructor starts from those
 * defaults, and a setter goes through its descriptor and repaints the box. While the drawing
 * plays, a press inside the bounds offers the box as the element that captures the mouse, and the
 * release asks for permission, flips the state, repaints and runs the click actions, in that
 * order. Draw reads the same fields to paint border, fill and mark. The action list is reached
 * through free functions that the collection descriptor holds as callbacks.
 */
#include "DrawingLib/Elements/CheckBox.h"

#include <algorithm>
#include <cmath>

#include "DrawingLib/Assert.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/Elements/ShapeHelpers.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/IPlayWindow.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/UserActions/ICheckBoxUserAction.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Elements\\CheckBox");

namespace {

CheckBox* AsCheckBox(Object* object)
{
    // Unchecked downcast: the callbacks below may only be handed a CheckBox, which holds as long
    // as their descriptor is used on this type alone.
    return static_cast<CheckBox*>(object);
}

const CheckBox* AsCheckBox(const Object* object)
{
    return static_cast<const CheckBox*>(object);
}

bool IsCheckBoxAction(const Object* object)
{
    // A cross-cast from the object's class to the action interface, so any class that implements
    // the interface qualifies. A null object gives false.
    return dynamic_cast<const ICheckBoxUserAction*>(object) != nullptr;
}

void InsertClickActionPD(Object* object, uint32_t index, Object* action)
{
    AsCheckBox(object)->InsertClickAction(index, action);
}
bool RemoveClickActionPD(Object* object, uint32_t index)
{
    AsCheckBox(object)->RemoveClickAction(index);
    // Reports success even for an index past the end, which RemoveClickAction asserts on and then
    // ignores.
    return true;
}
uint32_t CountClickActions(const Object* object)
{
    return AsCheckBox(object)->GetClickActions().GetCount();
}
Object* ClickActionAt(const Object* object, uint32_t index)
{
    return AsCheckBox(object)->GetClickActions().GetAt(index);
}
void ClickActionTypes(const Object*, std::vector<const Type*>& types)
{
    // The predicate narrows the creatable action types to those a check box can run, the same test
    // that insertion applies.
    UserActionList::ListCreatableTypes(types, &IsCheckBoxAction);
}
// A file may name any object in the list: refused here, it becomes a load message.
bool AcceptsClickAction(const Object*, const Object* item)
{
    const auto* action = dynamic_cast<const UserAction*>(item);
    // An action that already has an owner is refused, so one action object never ends up in two
    // lists by way of a file.
    return action != nullptr && action->GetOwner() == nullptr && IsCheckBoxAction(item);
}

} // namespace

// Holds the property descriptors in one place. It stands outside the unnamed namespace because the
// header names it as a friend of CheckBox. A new property needs its descriptor here, an entry in
// the table and an initializer in the constructor.
struct CheckBoxDescriptors {
    using E = CheckBox;
    using BoolPD = StaticValuePropertyDescriptor<BoolPDTraits>;
    using ColorPD = StaticValuePropertyDescriptor<ColorPDTraits>;
    using CoordPD = StaticValuePropertyDescriptor<CoordPDTraits>;

    static constexpr const char16_t* Common = u"COMMON";

    static inline CoordPD borderWidthPD{u"BorderWidth",
                                        u"The width of the line, in pixels. This value is scaled by zooming in the "
                                        u"application and by the Windows DPI setting.",
                                        Common, true, true, 3.0f, Members<&E::GetBorderWidth, &E::SetBorderWidth>{}};
    static inline StaticValuePropertyDescriptor<LineStylePDTraits> borderStylePD{
        u"BorderStyle", nullptr, Common, true, true, LineStyle::Sunken,
        Members<&E::GetBorderStyle, &E::SetBorderStyle>{}};
    static inline ColorPD borderColorPD{u"BorderColor", nullptr, Common, true, true,
                                        Element::GetPredefinedColorId(u"ButtonOutline"),
                                        Members<&E::GetBorderColor, &E::SetBorderColor>{}};
    static inline ColorPD fillColorPD{u"FillColor", nullptr, Common, true, true,
                                      Element::GetPredefinedColorId(u"Background"),
                                      Members<&E::GetFillColor, &E::SetFillColor>{}};
    static inline ColorPD textColorPD{u"TextColor", nullptr, Common, true, true,
                                      Element::GetPredefinedColorId(u"Foreground"),
                                      Members<&E::GetTextColor, &E::SetTextColor>{}};
    static inline StaticValuePropertyDescriptor<LightingStylePDTraits> lightingStylePD{
        u"LightingStyle", nullptr, Common, true, true, LightingStyle::None,
        Members<&E::GetLightingStyle, &E::SetLightingStyle>{}};
    static inline CoordPD cornerRoundRadiusPD{u"CornerRoundRadius", nullptr, u"LAYOUT", true, true, 0.0f,
                                              Members<&E::GetCornerRoundRadius, &E::SetCornerRoundRadius>{}};
    // The last value before the accessors is the default, so a newly created box starts out
    // checked.
    static inline BoolPD checkedPD{u"Checked", nullptr, Common, true, true, true,
                                   Members<&E::GetChecked, &E::SetChecked>{}};
    static inline BoolPD keepHorizontalPD{
        u"KeepHorizontal", u"When true, the button is kept horizontal even if its container is rotated.", u"MISC",
        true, true, false, Members<&E::GetKeepHorizontal, &E::SetKeepHorizontal>{}};
    static inline ObjectCollectionPropertyDescriptor clickActionsPD{
        u"ClickActions",
        u"A list of actions performed when the end user presses the button. When more than one action is "
        u"specified, they are initiated all at once.",
        Common, true, true, &InsertClickActionPD, &RemoveClickActionPD, &CountClickActions, &ClickActionAt,
        &ClickActionTypes, &AcceptsClickAction};

    // The table stores addresses only, so it can refer to the descriptors whatever the state of
    // their construction. StaticType receives this table, and a descriptor left out of it is not
    // passed to the type.
    static inline PropertyDescriptor* const table[] = {
        &borderWidthPD,       &borderStylePD, &borderColorPD,    &fillColorPD,   &textColorPD, &lightingStylePD,
        &cornerRoundRadiusPD, &checkedPD,     &keepHorizontalPD, &clickActionsPD};
};

using D = CheckBoxDescriptors;

static Object* CreateCheckBox()
{
    return new CheckBox();
}

// Ties together the type name, the base type, the factory and the property table. Taking the
// length with std::size keeps it right when the table grows.
const Type CheckBox::StaticType(u"CheckBox", u"CheckBox", &MovableSizableRectangularElement::StaticType,
                                &CreateCheckBox, D::table, std::size(D::table));

// Each field starts from its descriptor's default, so the default is written down once and a fresh
// box agrees with what the descriptor calls unchanged.
CheckBox::CheckBox()
    : _checked(D::checkedPD.GetDefaultValue()),
      _borderWidth(D::borderWidthPD.GetDefaultValue()),
      _borderStyle(D::borderStylePD.GetDefaultValue()),
      _fillColor(D::fillColorPD.GetDefaultValue()),
      _borderColor(D::borderColorPD.GetDefaultValue()),
      _textColor(D::textColorPD.GetDefaultValue()),
      _cornerRoundRadius(D::cornerRoundRadiusPD.GetDefaultValue()),
      _lightingStyle(D::lightingStylePD.GetDefaultValue()),
      _keepHorizontal(D::keepHorizontalPD.GetDefaultValue())
{
}

CheckBox::~CheckBox()
{
    // Cleared here, while this is still a whole CheckBox, because the list needs its owner as an
    // argument and its own destructor could not supply it.
    _clickActions.Clear(this);
}

// Maps the older names to today's descriptors before asking the base class, so a value stored as
// LineWidth ends up in the border width through the normal setter.
PropertyDescriptor* CheckBox::GetPropertyDescriptor(std::u16string_view name) const
{
    // Names that older files use.
    if (name == u"OutlineStyle" || name == u"LineStyle")
        return &D::borderStylePD;
    if (name == u"OutlineColor" || name == u"LineColor")
        return &D::borderColorPD;
    if (name == u"LineWidth")
        return &D::borderWidthPD;
    return MovableSizableRectangularElement::GetPropertyDescriptor(name);
}

// The base class speaks of a line where this class has a border. These overrides let code that
// knows only the base class find the matching descriptor.
PropertyDescriptor* CheckBox::GetLineColorPD() { return &D::borderColorPD; }
PropertyDescriptor* CheckBox::GetFillColorPD() { return &D::fillColorPD; }
PropertyDescriptor* CheckBox::GetLineWidthPD() { return &D::borderWidthPD; }
PropertyDescriptor* CheckBox::GetCornerRadiusPD() { return &D::cornerRoundRadiusPD; }
PropertyDescriptor* CheckBox::GetLineStylePD() { return &D::borderStylePD; }
PropertyDescriptor* CheckBox::GetLightingStylePD() { return &D::lightingStylePD; }

void CheckBox::SetChecked(bool value) { SetAndInvalidate(D::checkedPD, _checked, value); }
void CheckBox::SetBorderWidth(float value) { SetAndInvalidate(D::borderWidthPD, _borderWidth, value); }
void CheckBox::SetBorderStyle(LineStyle value) { SetAndInvalidate(D::borderStylePD, _borderStyle, value); }
void CheckBox::SetFillColor(ColorId value) { SetAndInvalidate(D::fillColorPD, _fillColor, value); }
void CheckBox::SetBorderColor(ColorId value) { SetAndInvalidate(D::borderColorPD, _borderColor, value); }
void CheckBox::SetTextColor(ColorId value) { SetAndInvalidate(D::textColorPD, _textColor, value); }
void CheckBox::SetCornerRoundRadius(float value)
{
    SetAndInvalidate(D::cornerRoundRadiusPD, _cornerRoundRadius, value);
}
void CheckBox::SetLightingStyle(LightingStyle value) { SetAndInvalidate(D::lightingStylePD, _lightingStyle, value); }
void CheckBox::SetKeepHorizontal(bool value)
{
    // Takes the other helper, unlike the setters above: this flag decides which transform Draw
    // uses, so the old and the new picture can cover different areas.
    InvalidateAndSet(D::keepHorizontalPD, _keepHorizontal, value);
}

void CheckBox::InsertClickAction(uint32_t index, Object* action)
{
    DRAWING_ASSERT(index <= _clickActions.GetCount(), u"index <= checkBox->_clickActions.size()");
    auto* asUserAction = dynamic_cast<UserAction*>(action);
    DRAWING_ASSERT(asUserAction != nullptr, u"asUserAction != nullptr");
    DRAWING_ASSERT(IsCheckBoxAction(asUserAction), u"dynamic_cast<ICheckBoxUserAction*>(ca) != nullptr");
    // Repeats the asserted conditions as a plain test, so bad input leaves the list unchanged even
    // where an assertion lets execution go on. An index equal to the count is valid and appends.
    if (index > _clickActions.GetCount() || asUserAction == nullptr || !IsCheckBoxAction(asUserAction))
        return;
    _clickActions.Insert(this, index, asUserAction, &D::clickActionsPD);
}

void CheckBox::RemoveClickAction(uint32_t index)
{
    DRAWING_ASSERT(index < _clickActions.GetCount(), u"index < checkBox->_clickActions.size()");
    if (index < _clickActions.GetCount())
        _clickActions.RemoveAt(this, index, &D::clickActionsPD);
}

// The actions are attached along with the element, since the list is a member of this class and
// the base class knows nothing of it.
void CheckBox::AttachDataProvider(IDataProvider* provider)
{
    _clickActions.AttachDataProvider(provider);
    MovableSizableRectangularElement::AttachDataProvider(provider);
}

void CheckBox::DetachDataProvider(IDataProvider* provider)
{
    _clickActions.DetachDataProvider(provider);
    BindableObject::DetachDataProvider(provider);
}

void CheckBox::Invalidate()
{
    // In no drawing no window shows the element: an element being read is so while its properties are set.
    if (IsDetached())
        return;
    const Rect b = GetBounds();
    // The corners run around the rectangle in order, as a polygon needs: bounds of x 10, y 20,
    // width 30, height 40 give (10,20), (40,20), (40,60), (10,60).
    PointF corners[4] = {{b.x, b.y}, {b.x + b.width, b.y}, {b.x + b.width, b.y + b.height}, {b.x, b.y + b.height}};
    InvalidatePolygon(corners, 4, 0);
}

void CheckBox::OnMouseButtonDown(IPlayWindow*, bool playing, float x, float y,
                                 RefCountedPtr<Element>& capturingElementOut)
{
    const Rect b = GetBounds();
    // Hands out a counted reference, so the capturing element stays alive until the holder lets
    // go. Outside play, or while user actions are locked, the out parameter is left as the caller
    // set it.
    if (b.Contains(x, y) && playing && !AreUserActionsLocked())
        capturingElementOut = RefCountedPtr<Element>(this, addRef);
}

void CheckBox::OnMouseButtonUp(IPlayWindow* window, bool playing, float, float)
{
    if (!playing || AreUserActionsLocked())
        return;
    // An action may remove this box from its drawing; the reference keeps the object valid until
    // the method returns.
    const RefCountedPtr<CheckBox> hold(this, addRef);
    // Fetched once, so the decision below to run the actions rests on the container the box had
    // when the click came in. Without a container the box still toggles, but no permission is
    // asked and no action runs.
    IContainer* container = GetContainer();
    // Asked before the toggle: a refusal leaves the box as it was.
    if (container != nullptr && !_clickActions.IsEmpty() && window->CheckPermission(container, this) == 0)
        return;
    // Written straight into the field: the click itself is not a property change.
    _checked = !_checked;
    // Repainting and running come after the flip, because the actions read the new state. A
    // checked box with one action and a permission result of 0 stays checked, and its action does
    // not run.
    Invalidate();
    if (container != nullptr)
        _clickActions.Run(window);
}

void CheckBox::Draw(IRenderer* renderer, const DrawContext& context)
{
    const Rect b = GetBounds();
    const PointF corners[4] = {
        {b.x, b.y}, {b.x + b.width, b.y}, {b.x + b.width, b.y + b.height}, {b.x, b.y + b.height}};
    // This exit comes before the transform is changed, so there is nothing to restore on it.
    if (!renderer->IsRectDirty(corners, 4))
        return;
    Matrix3x2 saved;
    // The previous transform is kept and put back at the end. An exit added between the two would
    // leave the upright transform in force for whatever is drawn next.
    if (_keepHorizontal)
        saved = PushUprightTransform(renderer, b);

    // An empty optional means that there is no border to paint in this pass, and the rectangle is
    // skipped.
    if (const std::optional<LineColorForDraw> line =
            GetLineColorForDraw(context, _borderColor, _borderStyle, _borderWidth))
        renderer->DrawRectangle(line->color, line->style, line->width, &b, _cornerRoundRadius);
    DrawFill(renderer, context, _borderWidth, _fillColor, FillPattern::Solid, GetPredefinedColorId(u"Transparent"),
             _lightingStyle, _cornerRoundRadius);

    IDrawingApplication* application = GetDrawingApplication();
    if (_checked && application != nullptr) {
        // The mark neither flashes nor hides when transparent: it is the state, not decoration.
        const uint32_t color = ResolveColor(context, _textColor, true);
        // The mark is sized from the shorter side inside the border. A 20 by 30 box with an inset
        // of 2 gives (20 - 4) * 1.3 = 20.8. The absolute values allow for negative widths or
        // heights, and the lower limit of 3 below catches tiny boxes, where the result can reach
        // zero or less.
        const float size =
            (std::min(std::fabs(b.width), std::fabs(b.height)) - 2 * GetBorderInset(_borderWidth)) * 1.3f;
        // U+00FC of this symbol font is a check mark; the renderer maps the family to an installed one.
        const Font font{StringBuffer(u"Wingdings"), std::max(size, 3.0f), false, false, false};
        const char16_t mark[] = {0x00FC, 0};
        // The layout may come back null; the box is then drawn without its mark.
        const RefCountedPtr<ITextLayout> layout = application->CreateTextLayout(mark, -1, font, 0, false);
        if (layout) {
            const float x = b.x + b.width * 0.5f - layout->GetWidth() * 0.5f;
            // The factor 0.4 instead of 0.5 sets the mark a tenth of its layout height below true
            // centre. With y 10, height 20 and a layout 20 high, it starts at 10 + 10 - 8 = 12,
            // not at 10.
            const float y = b.y + b.height * 0.5f - layout->GetHeight() * 0.4f;
            renderer->DrawTextLayout(layout.Get(), x, y, color, Matrix3x2::Identity(), nullptr, HorzAlignment::Center);
        }
    }
    if (_keepHorizontal)
        renderer->SetTransform(&saved);
}

} // namespace Drawing
