/*
 * Implements a button that shows text on a lit face and runs one list of user actions when pressed
 * and another when released, either list also on a trigger event. A press goes through the
 * window's permission check to RunActions or to a repeat driven by animation ticks; the release
 * ends the repeat and runs the click list. The text is kept as a phrase hash and a shown string,
 * from which GetTextLayout makes the layout on demand. While playing, the button subscribes to its
 * actions' completion to repaint. Subscriptions carry its raw address, so they must be undone
 * before it goes.
 */
#include "DrawingLib/Elements/Button.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/Dictionary.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/Elements/ShownTextCut.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/IPlayWindow.h"
#include "DrawingLib/IProjectOrFrame.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/IZoomable.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FontPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/TranslatableStringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedObjectPropertyDescriptor.h"
#include "DrawingLib/UserActions/IActionUnloadsProject.h"
#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserActionCompletedEvent.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Elements\\Button");

namespace {

// Serves both as the text property's default and as the text a new button starts with.
constexpr char16_t DefaultButtonText[] = u"(Button)";

// Worked out once: every button starts with the default text, and a drawing holds thousands.
uint32_t DefaultButtonTextHash()
{
    static const uint32_t hash = Dictionary::HashPhrase(StringBuffer(DefaultButtonText)).hash;
    return hash;
}

Button* AsButton(Object* object)
{
    return static_cast<Button*>(object);
}

const Button* AsButton(const Object* object)
{
    return static_cast<const Button*>(object);
}

bool IsButtonAction(const Object* object)
{
    // A null object gives false, as dynamic_cast passes null through.
    return dynamic_cast<const IButtonUserAction*>(object) != nullptr;
}

void InsertClickActionPD(Object* object, uint32_t index, Object* action)
{
    AsButton(object)->InsertClickAction(index, action);
}
bool RemoveClickActionPD(Object* object, uint32_t index)
{
    AsButton(object)->RemoveClickAction(index);
    return true;
}
uint32_t CountClickActions(const Object* object)
{
    return AsButton(object)->GetClickActions().GetCount();
}
Object* ClickActionAt(const Object* object, uint32_t index)
{
    // The index must be in range; this wrapper adds no check of its own.
    return AsButton(object)->GetClickActions().GetAt(index);
}
void ClickActionTypes(const Object*, std::vector<const Type*>& types)
{
    UserActionList::ListCreatableTypes(types, &IsButtonAction);
}
// A file may name any object in a list: refused here, it becomes a load message instead of a broken invariant.
bool AcceptsClickAction(const Object*, const Object* item)
{
    // Asks for what InsertClickAction needs, a button action, and in addition for one without an
    // owner, so that an action already in use elsewhere is not put into a second list. A null item
    // fails the first test.
    const auto* action = dynamic_cast<const UserAction*>(item);
    return action != nullptr && action->GetOwner() == nullptr && IsButtonAction(item);
}

void InsertMouseDownActionPD(Object* object, uint32_t index, Object* action)
{
    AsButton(object)->InsertMouseButtonDownAction(index, action);
}
bool RemoveMouseDownActionPD(Object* object, uint32_t index)
{
    AsButton(object)->RemoveMouseButtonDownAction(index);
    return true;
}
uint32_t CountMouseDownActions(const Object* object)
{
    return AsButton(object)->GetMouseButtonDownActions().GetCount();
}
Object* MouseDownActionAt(const Object* object, uint32_t index)
{
    return AsButton(object)->GetMouseButtonDownActions().GetAt(index);
}
void MouseDownActionTypes(const Object*, std::vector<const Type*>& types)
{
    // Offers button actions except those that unload the project. This narrows the choice of
    // types; AcceptsMouseDownAction does not apply the same filter.
    UserActionList::ListCreatableTypes(types, [](const Object* o) {
        return IsButtonAction(o) && dynamic_cast<const IActionUnloadsProject*>(o) == nullptr;
    });
}
// The single action of old files: read only, appended to the click list.
UserAction* GetFirstClickAction(const Object* object)
{
    // With several click actions the first one is reported, and null when there are none.
    const UserActionList& list = AsButton(object)->GetClickActions();
    return list.IsEmpty() ? nullptr : list.GetAt(0);
}
void AppendClickAction(Object* object, UserAction* action)
{
    // A null action, as for an empty property, adds nothing.
    if (action != nullptr)
        AsButton(object)->AppendOldClickAction(action);
}

TypedAppEvent<>* GetClickActionsTriggerPD(const Object* object)
{
    return AsButton(object)->GetClickActionsTrigger();
}
void SetClickActionsTriggerPD(Object* object, TypedAppEvent<>* trigger)
{
    AsButton(object)->SetClickActionsTrigger(trigger);
}
TypedAppEvent<>* GetMBDownActionsTriggerPD(const Object* object)
{
    return AsButton(object)->GetMBDownActionsTrigger();
}
void SetMBDownActionsTriggerPD(Object* object, TypedAppEvent<>* trigger)
{
    AsButton(object)->SetMBDownActionsTrigger(trigger);
}
// "None" first, then every kind of application event.
void TriggerTypes(const Object*, std::vector<const Type*>& types)
{
    types.push_back(nullptr);
    TypedAppEvent<>::StaticType.GetCreatableTypes(types);
}

bool AcceptsMouseDownAction(const Object*, const Object* item)
{
    // Takes any user action without an owner, in line with InsertMouseButtonDownAction, which
    // checks the type UserAction and no more.
    const auto* action = dynamic_cast<const UserAction*>(item);
    return action != nullptr && action->GetOwner() == nullptr;
}

} // namespace

// Ties the button's properties to its methods. The constructor fills the fields from the defaults
// given here, so a default is changed in one place. Most values are written through the setters,
// which also see to the repaint.
struct ButtonDescriptors {
    using E = Button;
    using BoolPD = StaticValuePropertyDescriptor<BoolPDTraits>;
    using ColorPD = StaticValuePropertyDescriptor<ColorPDTraits>;
    using CoordPD = StaticValuePropertyDescriptor<CoordPDTraits>;

    static constexpr const char16_t* Common = u"COMMON";
    static constexpr const char16_t* Layout = u"LAYOUT";
    static constexpr const char16_t* Misc = u"MISC";

    static inline StaticValuePropertyDescriptor<TranslatableStringPDTraits> textPD{
        u"Text", nullptr, Common, true, true, StringBuffer(DefaultButtonText), Members<&E::GetText, &E::SetText>{}};
    static inline CoordPD borderWidthPD{u"BorderWidth",
                                        u"The width of the border, in pixels. This value is scaled by zooming in "
                                        u"the application and by the Windows DPI setting.",
                                        Common, true, true, 0.0f, Members<&E::GetBorderWidth, &E::SetBorderWidth>{}};
    static inline StaticValuePropertyDescriptor<LineStylePDTraits> borderStylePD{
        u"BorderStyle", nullptr, Common, true, true, LineStyle::Flat,
        Members<&E::GetBorderStyle, &E::SetBorderStyle>{}};
    static inline ColorPD borderColorPD{u"BorderColor", nullptr, Common, true, true,
                                        Element::GetPredefinedColorId(u"ButtonOutline"),
                                        Members<&E::GetBorderColor, &E::SetBorderColor>{}};
    static inline ColorPD fillColorPD{u"FillColor", nullptr, Common, true, true,
                                      Element::GetPredefinedColorId(u"ButtonFill"),
                                      Members<&E::GetFillColor, &E::SetFillColor>{}};
    // Written straight into the field: notified, not repainted.
    static inline ColorPD fillColorActionRunningPD{u"FillColorActionRunning", nullptr, Common, true, true,
                                                   Element::GetPredefinedColorId(u"ButtonFillActionRunning"),
                                                   {&E::_fillColorActionRunning}};
    static inline StaticValuePropertyDescriptor<FillPatternPDTraits> fillPatternPD{
        u"FillPattern", nullptr, Common, true, true, FillPattern::Solid,
        Members<&E::GetFillPattern, &E::SetFillPattern>{}};
    static inline ColorPD fillPatternColorPD{u"FillPatternColor", nullptr, Common, true, true,
                                             Element::GetPredefinedColorId(u"Foreground"),
                                             Members<&E::GetFillPatternColor, &E::SetFillPatternColor>{}};
    static inline ColorPD textColorPD{u"TextColor", nullptr, Common, true, true,
                                      Element::GetPredefinedColorId(u"Foreground"),
                                      Members<&E::GetTextColor, &E::SetTextColor>{}};
    static inline StaticValuePropertyDescriptor<LightingStylePDTraits> lightingStylePD{
        u"LightingStyle", nullptr, Common, true, true, LightingStyle::Horizontal,
        Members<&E::GetLightingStyle, &E::SetLightingStyle>{}};
    static inline CoordPD cornerRoundRadiusPD{u"CornerRoundRadius", nullptr, Layout, true, true, 5.0f,
                                              Members<&E::GetCornerRoundRadius, &E::SetCornerRoundRadius>{}};
    // Has no fixed default: the constructor gives the button DefaultTextFont() instead.
    static inline StaticValuePropertyDescriptor<FontPDTraits> fontPD{
        u"Font", nullptr, Misc, false, true, std::nullopt, Members<&E::GetFont, &E::SetFont>{}};
    static inline StaticValuePropertyDescriptor<HorzAlignmentPDTraits> horzAlignmentPD{
        u"HorzAlignment", u"The horizontal alignment of the text within the button.", Layout, true, true,
        HorzAlignment::Center, Members<&E::GetHorzAlignment, &E::SetHorzAlignment>{}};
    static inline StaticValuePropertyDescriptor<VertAlignmentPDTraits> vertAlignmentPD{
        u"VertAlignment", u"The vertical alignment of the text within the button.", Layout, true, true,
        VertAlignment::Center, Members<&E::GetVertAlignment, &E::SetVertAlignment>{}};
    static inline BoolPD keepHorizontalPD{
        u"KeepHorizontal", u"When true, the button is kept horizontal even if its container is rotated.", Misc,
        true, true, false, Members<&E::GetKeepHorizontal, &E::SetKeepHorizontal>{}};
    // Works on the same list as the ClickActions property below: reading gives the first entry,
    // and writing appends one.
    static inline TypedObjectPropertyDescriptor<UserAction> clickActionPD{
        u"ClickAction", nullptr, nullptr, false, false, nullptr, &GetFirstClickAction, &AppendClickAction};
    static inline ObjectCollectionPropertyDescriptor clickActionsPD{
        u"ClickActions",
        u"A list of actions performed when the end user clicks. When more than one action is specified, "
        u"they are initiated all at once.",
        Common, true, true, &InsertClickActionPD, &RemoveClickActionPD, &CountClickActions, &ClickActionAt,
        &ClickActionTypes, &AcceptsClickAction};
    static inline ObjectCollectionPropertyDescriptor mouseButtonDownActionsPD{
        u"MouseButtonDownActions",
        u"A list of actions performed when the end user presses down on the button. When more than one action "
        u"is specified, they are initiated all at once.",
        Common, true, true, &InsertMouseDownActionPD, &RemoveMouseDownActionPD, &CountMouseDownActions,
        &MouseDownActionAt, &MouseDownActionTypes, &AcceptsMouseDownAction};
    static inline StaticValuePropertyDescriptor<VirtualKeyPDTraits> linkedKeyPD{
        u"LinkedKey",
        u"When a LinkedKey is set, clicking this button will simulate pressing that key on the keyboard, and "
        u"pressing the key on the keyboard will simulate clicking this button.",
        Common, true, true, VirtualKey::None, Members<&E::GetLinkedKey, &E::SetLinkedKey>{}};
    static inline StaticValuePropertyDescriptor<VirtualKeyPDTraits> alternateLinkedKeyPD{
        u"AlternateLinkedKey",
        u"When an AlternateLinkedKey is set, pressing the key on the keyboard will simulate clicking this button.",
        Common, true, true, VirtualKey::None, Members<&E::GetAlternateLinkedKey, &E::SetAlternateLinkedKey>{}};
    static inline TypedObjectPropertyDescriptor<TypedAppEvent<>> clickActionsTriggerPD{
        u"ClickActionsTrigger", nullptr, Common, true, true, &TriggerTypes, &GetClickActionsTriggerPD,
        &SetClickActionsTriggerPD};
    static inline TypedObjectPropertyDescriptor<TypedAppEvent<>> mbDownActionsTriggerPD{
        u"MBDownActionsTrigger", nullptr, Common, true, true, &TriggerTypes, &GetMBDownActionsTriggerPD,
        &SetMBDownActionsTriggerPD};
    static inline BoolPD repeatMouseDownActionPD{u"RepeatMouseDownAction", nullptr, Misc, true, true, false,
                                                 Members<&E::GetRepeatMouseDownAction, &E::SetRepeatMouseDownAction>{}};

    // Returns a reference to the array itself, so that std::size can read its length where
    // StaticType is defined. The array is filled at the first call, as part of its entries come
    // from ContainerElement's accessors.
    static auto& Table()
    {
        static PropertyDescriptor* const table[] = {&ContainerElement::GetChildrenPD(),
                                                    &ContainerElement::GetGridSpacingPD(),
                                                    &ContainerElement::GetClipToBoundsPD(),
                                                    &textPD,
                                                    &borderWidthPD,
                                                    &borderStylePD,
                                                    &borderColorPD,
                                                    &fillColorPD,
                                                    &fillColorActionRunningPD,
                                                    &fillPatternPD,
                                                    &fillPatternColorPD,
                                                    &textColorPD,
                                                    &lightingStylePD,
                                                    &cornerRoundRadiusPD,
                                                    &fontPD,
                                                    &horzAlignmentPD,
                                                    &vertAlignmentPD,
                                                    &keepHorizontalPD,
                                                    &clickActionPD,
                                                    &clickActionsPD,
                                                    &mouseButtonDownActionsPD,
                                                    &linkedKeyPD,
                                                    &alternateLinkedKeyPD,
                                                    &clickActionsTriggerPD,
                                                    &mbDownActionsTriggerPD,
                                                    &repeatMouseDownActionPD,
                                                    &ContainerElement::GetPermissionLevelRequestedPD(),
                                                    &ContainerElement::GetUserActionPasswordTimeoutPD()};
        return table;
    }
};

using D = ButtonDescriptors;

static Object* CreateButton()
{
    return new Button();
}

const Type Button::StaticType(u"Button", nullptr, &MovableSizableRectangularElement::StaticType, &CreateButton,
                              D::Table(), std::size(D::Table()));

Button::Button()
    : _containerElement(this),
      _borderWidth(D::borderWidthPD.GetDefaultValue()),
      _borderStyle(D::borderStylePD.GetDefaultValue()),
      _fillColor(D::fillColorPD.GetDefaultValue()),
      _fillColorActionRunning(D::fillColorActionRunningPD.GetDefaultValue()),
      _borderColor(D::borderColorPD.GetDefaultValue()),
      _textColor(D::textColorPD.GetDefaultValue()),
      _fillPatternColor(D::fillPatternColorPD.GetDefaultValue()),
      _horzAlignment(D::horzAlignmentPD.GetDefaultValue()),
      _vertAlignment(D::vertAlignmentPD.GetDefaultValue()),
      _fillPattern(D::fillPatternPD.GetDefaultValue()),
      _lightingStyle(D::lightingStylePD.GetDefaultValue()),
      _cornerRoundRadius(D::cornerRoundRadiusPD.GetDefaultValue()),
      _linkedKey(D::linkedKeyPD.GetDefaultValue()),
      _alternateLinkedKey(D::alternateLinkedKeyPD.GetDefaultValue()),
      _repeatMouseDownAction(D::repeatMouseDownActionPD.GetDefaultValue()),
      _keepHorizontal(D::keepHorizontalPD.GetDefaultValue())
{
    // The hash is that of the untranslated phrase, while the shown text may already be its
    // translation. Keeping both lets GetText ask the dictionary for the phrase and lets
    // Retranslate look for a new translation. Without a dictionary the phrase itself is shown.
    const StringBuffer text(DefaultButtonText);
    _textPhraseHash = DefaultButtonTextHash();
    Dictionary* dictionary = GetDictionary();
    RebuildLayout(dictionary != nullptr ? dictionary->Translate(text, _textPhraseHash, false) : text,
                  DefaultTextFont());
}

Button::~Button()
{
    // The subscriptions go first. The tick context lies inside this object, and SubscribeToActions
    // walks the lists to unsubscribe, so it would find nothing to undo once they are cleared. The
    // triggers are released with the same handlers they were set with.
    EndRepeat();
    SubscribeToActions(false);
    _mouseButtonUpActions.Clear(this);
    _mouseButtonDownActions.Clear(this);
    ReleaseTrigger(_clickActionsTrigger, &OnClickTriggerFired);
    ReleaseTrigger(_mbDownActionsTrigger, &OnMouseDownTriggerFired);
}

PropertyDescriptor* Button::GetPropertyDescriptor(std::u16string_view name) const
{
    // Names that older files use.
    if (name == u"MouseButtonUpActions")
        return &D::clickActionsPD;
    if (name == u"OutlineColor")
        return &D::borderColorPD;
    if (name == u"RoundRadius")
        return &D::cornerRoundRadiusPD;
    // Names other than these three go to the base class's lookup.
    return MovableSizableRectangularElement::GetPropertyDescriptor(name);
}

PropertyDescriptor* Button::GetLineColorPD() { return &D::borderColorPD; }
PropertyDescriptor* Button::GetFillColorPD() { return &D::fillColorPD; }
PropertyDescriptor* Button::GetTextColorPD() { return &D::textColorPD; }
PropertyDescriptor* Button::GetFillPatternColorPD() { return &D::fillPatternColorPD; }
PropertyDescriptor* Button::GetLineWidthPD() { return &D::borderWidthPD; }
PropertyDescriptor* Button::GetCornerRadiusPD() { return &D::cornerRoundRadiusPD; }
PropertyDescriptor* Button::GetLineStylePD() { return &D::borderStylePD; }
PropertyDescriptor* Button::GetFillPatternPD() { return &D::fillPatternPD; }
PropertyDescriptor* Button::GetLightingStylePD() { return &D::lightingStylePD; }
PropertyDescriptor* Button::GetHorzAlignmentPD() { return &D::horzAlignmentPD; }
PropertyDescriptor* Button::GetVertAlignmentPD() { return &D::vertAlignmentPD; }
PropertyDescriptor* Button::GetKeepHorizontalPD() { return &D::keepHorizontalPD; }
PropertyDescriptor* Button::GetFontPD() { return &D::fontPD; }
PropertyDescriptor* Button::GetTextPD() { return &D::textPD; }

// ---- Text and font ----

StringBuffer Button::GetText() const
{
    // Asks the dictionary for the phrase behind the hash, as the shown text may be a translation
    // of it.
    const Dictionary* dictionary = GetDictionary();
    if (dictionary != nullptr) {
        try {
            return dictionary->GetEntry(_textPhraseHash);
        } catch (const std::out_of_range&) {
            // The empty text and phrases the dictionary dropped: the shown text stands.
        }
    }
    return _shownText;
}

void Button::SetText(const StringBuffer& text)
{
    const Dictionary::PhraseHash hash = Dictionary::HashPhrase(text);
    // A new hash means a new text, and listeners are told. The same hash still goes on if the text
    // is translatable, because the dictionary may translate it differently by now; Retranslate
    // depends on that.
    if (hash.hash != _textPhraseHash) {
        const EventArgs args{&D::textPD, -1, -1};
        OnPropertyChanging(args);
        _textPhraseHash = hash.hash;
        OnPropertyChanged(args);
    } else if (!hash.translatable) {
        return;
    }
    if (hash.translatable) {
        Dictionary* dictionary = GetDictionary();
        const StringBuffer shown = dictionary != nullptr ? dictionary->Translate(text, hash.hash, IsPlaying()) : text;
        // Drops the layout only if the string to show really differs, so setting a text that
        // translates to what is already shown costs no new layout.
        if (!(shown == _shownText))
            RebuildLayout(shown, _font);
    } else {
        RebuildLayout(text, _font);
    }
}

void Button::Retranslate()
{
    // The hash stays the same for a text found in the dictionary, so this reports no property
    // change and rebuilds the layout if the translation has changed.
    SetText(GetText());
}

void Button::SetFont(const Font& font)
{
    if (font == _font)
        return;
    Invalidate();
    const EventArgs args{&D::fontPD, -1, -1};
    OnPropertyChanging(args);
    // Passes a copy, as RebuildLayout assigns its argument to _shownText and would otherwise be
    // given a reference to that very field.
    RebuildLayout(StringBuffer(_shownText), font);
    OnPropertyChanged(args);
    Invalidate();
}

void Button::RebuildLayout(const StringBuffer& text, const Font& font)
{
    // The first repaint request is made with the old text and font, the one at the end with the
    // new. The layout is dropped here and made again when GetTextLayout is next called, so several
    // changes in a row cost one layout. Both flags describe the dropped layout and must be cleared
    // with it.
    Invalidate();
    _textLayout.Reset();
    _textLayoutMade = false;
    _textLayoutCut = false;
    _shownText = text;
    _font = font;
    Invalidate();
}

ITextLayout* Button::GetTextLayout() const
{
    // Makes the layout at the first request after a reset and then returns the stored one. Without
    // an application to create it the result is null.
    if (!_textLayoutMade) {
        _textLayoutMade = true;
        if (IDrawingApplication* application = GetDrawingApplication()) {
            // Only the first line shows, so the cut keeps the first lines whatever the vertical alignment.
            const Rect bounds = GetBounds();
            // The cut depends on the font size, the bounds and the horizontal alignment. A change
            // of the font goes through RebuildLayout, and a change of the other two must be
            // followed by RecutLayout, or the layout would hold a part of the text chosen for the
            // old size or alignment.
            const std::optional<StringBuffer> cut = ShownTextCut::Cut(
                _shownText.View(),
                {.fontSize = _font._size, .width = bounds.width, .height = bounds.height, .horizontal = _horzAlignment});
            // An empty result means that the text was not cut and the layout holds the whole of
            // it.
            _textLayoutCut = cut.has_value();
            const StringBuffer& shown = cut ? *cut : _shownText;
            _textLayout = application->CreateTextLayout(shown.GetText(), static_cast<int32_t>(shown.GetLength()),
                                                        _font, 0, false);
        }
    }
    return _textLayout.Get();
}

void Button::RecutLayout()
{
    // A layout of the whole text suits any bounds and alignment, so it is kept; resizing a button
    // with a short text thus makes no new layout.
    if (!_textLayoutCut)
        return;
    _textLayout.Reset();
    _textLayoutMade = false;
    _textLayoutCut = false;
}

void Button::OnBoundsChanged()
{
    // The children are repainted along with the change of bounds, and a cut text is cut again for
    // the new size.
    InvalidateChildren();
    RecutLayout();
}

// ---- Plain setters ----

void Button::SetAndInvalidateWithChildren(auto& descriptor, auto& field, const auto& value)
{
    // An equal value returns before any repaint is asked for.
    if (field == value)
        return;
    // The children are asked separately, because Invalidate passes the request on to them just
    // when clipping to the bounds is off. Asking before and after the change covers what was shown
    // with the old value as well as the new look.
    Invalidate();
    InvalidateChildren();
    descriptor.SetIfChanged(this, field, value);
    Invalidate();
    InvalidateChildren();
}

void Button::SetBorderWidth(float value) { SetAndInvalidateWithChildren(D::borderWidthPD, _borderWidth, value); }
void Button::SetFillColor(ColorId value) { SetAndInvalidateWithChildren(D::fillColorPD, _fillColor, value); }
void Button::SetFillPattern(FillPattern value) { SetAndInvalidateWithChildren(D::fillPatternPD, _fillPattern, value); }
void Button::SetFillPatternColor(ColorId value)
{
    SetAndInvalidateWithChildren(D::fillPatternColorPD, _fillPatternColor, value);
}
void Button::SetTextColor(ColorId value) { SetAndInvalidateWithChildren(D::textColorPD, _textColor, value); }
void Button::SetKeepHorizontal(bool value) { SetAndInvalidateWithChildren(D::keepHorizontalPD, _keepHorizontal, value); }
void Button::SetBorderStyle(LineStyle value) { SetAndInvalidate(D::borderStylePD, _borderStyle, value); }
void Button::SetBorderColor(ColorId value) { SetAndInvalidate(D::borderColorPD, _borderColor, value); }
void Button::SetLightingStyle(LightingStyle value) { SetAndInvalidate(D::lightingStylePD, _lightingStyle, value); }
void Button::SetCornerRoundRadius(float value) { SetAndInvalidate(D::cornerRoundRadiusPD, _cornerRoundRadius, value); }
void Button::SetHorzAlignment(HorzAlignment value)
{
    // A cut text's laid-out part follows the alignment; its old place may reach further than the new one.
    if (value != _horzAlignment && _textLayoutCut)
        Invalidate();
    SetAndInvalidate(D::horzAlignmentPD, _horzAlignment, value);
    // Comes after the field is set, so that the next layout is cut for the new alignment.
    RecutLayout();
}
void Button::SetVertAlignment(VertAlignment value) { SetAndInvalidate(D::vertAlignmentPD, _vertAlignment, value); }
void Button::SetRepeatMouseDownAction(bool value)
{
    SetAndInvalidate(D::repeatMouseDownActionPD, _repeatMouseDownAction, value);
}
// The linked keys change nothing that Draw shows, so these two setters ask for no repaint.
void Button::SetLinkedKey(VirtualKey value) { D::linkedKeyPD.SetIfChanged(this, _linkedKey, value); }
void Button::SetAlternateLinkedKey(VirtualKey value)
{
    D::alternateLinkedKeyPD.SetIfChanged(this, _alternateLinkedKey, value);
}

// ---- Action lists ----

void Button::InsertClickAction(uint32_t index, Object* action)
{
    DRAWING_ASSERT(index <= _mouseButtonUpActions.GetCount(), u"index <= button->_mouseButtonUpActions.size()");
    auto* asUserAction = dynamic_cast<UserAction*>(action);
    DRAWING_ASSERT(asUserAction != nullptr, u"asUserAction != nullptr");
    DRAWING_ASSERT(dynamic_cast<IButtonUserAction*>(asUserAction) != nullptr,
                   u"dynamic_cast<IButtonUserAction*>(asUserAction) != nullptr");
    // Repeats the asserted conditions, so that a bad index or a wrong type leaves the list as it
    // was even where the assert lets execution go on. An index equal to the count is valid and
    // appends.
    if (index > _mouseButtonUpActions.GetCount() || asUserAction == nullptr || !IsButtonAction(asUserAction))
        return;
    _mouseButtonUpActions.Insert(this, index, asUserAction, &D::clickActionsPD);
    // Follows the insertion so that an action added during play is subscribed like those that were
    // there when play started.
    FollowAction(asUserAction, true);
}

void Button::AppendOldClickAction(UserAction* action)
{
    // An action that already has an owner belongs to another list or object and is left there.
    if (action->GetOwner() != nullptr)
        return;
    // Goes to the end, so actions already read for the list keep their places.
    _mouseButtonUpActions.Insert(this, _mouseButtonUpActions.GetCount(), action, nullptr);
    FollowAction(action, true);
}

void Button::RemoveClickAction(uint32_t index)
{
    DRAWING_ASSERT(index < _mouseButtonUpActions.GetCount(), u"index < button->_mouseButtonUpActions.size()");
    if (index < _mouseButtonUpActions.GetCount()) {
        // Unsubscribes while the list still holds its reference; after RemoveAt the action may no
        // longer exist.
        FollowAction(_mouseButtonUpActions.GetActions()[index].Get(), false);
        _mouseButtonUpActions.RemoveAt(this, index, &D::clickActionsPD);
    }
}

void Button::InsertMouseButtonDownAction(uint32_t index, Object* action)
{
    DRAWING_ASSERT(index <= _mouseButtonDownActions.GetCount(), u"index <= button->_mouseButtonDownActions.size()");
    auto* asUserAction = dynamic_cast<UserAction*>(action);
    DRAWING_ASSERT(asUserAction != nullptr, u"asUserAction != nullptr");
    // Unlike the click list, this one takes a user action that is not an IButtonUserAction.
    if (index > _mouseButtonDownActions.GetCount() || asUserAction == nullptr)
        return;
    _mouseButtonDownActions.Insert(this, index, asUserAction, &D::mouseButtonDownActionsPD);
    FollowAction(asUserAction, true);
}

void Button::RemoveMouseButtonDownAction(uint32_t index)
{
    DRAWING_ASSERT(index < _mouseButtonDownActions.GetCount(), u"index < button->_mouseButtonDownActions.size()");
    if (index < _mouseButtonDownActions.GetCount()) {
        // As for the click list, the subscription ends before the list lets go of the action.
        FollowAction(_mouseButtonDownActions.GetActions()[index].Get(), false);
        _mouseButtonDownActions.RemoveAt(this, index, &D::mouseButtonDownActionsPD);
    }
}

// ---- Triggers ----

void Button::SetClickActionsTrigger(TypedAppEvent<>* trigger)
{
    SetTrigger(_clickActionsTrigger, D::clickActionsTriggerPD, &OnClickTriggerFired, trigger);
}

void Button::SetMBDownActionsTrigger(TypedAppEvent<>* trigger)
{
    SetTrigger(_mbDownActionsTrigger, D::mbDownActionsTriggerPD, &OnMouseDownTriggerFired, trigger);
}

// The field and the handler belong together: the click trigger's field goes with
// OnClickTriggerFired, the mouse-down trigger's with OnMouseDownTriggerFired. ReleaseTrigger must
// later be given the same pair, or the subscription would not be found.
void Button::SetTrigger(RefCountedPtr<TypedAppEvent<>>& field, PropertyDescriptor& descriptor, TriggerHandler handler,
                        TypedAppEvent<>* trigger)
{
    // Setting the present trigger again does nothing, so it is not released and subscribed a
    // second time.
    if (field.Get() == trigger)
        return;
    const EventArgs args{&descriptor, -1, -1};
    OnPropertyChanging(args);
    // The old trigger is let go before the new one is taken, so the handler is subscribed to one
    // trigger at a time. A null trigger leaves the field empty after this step.
    ReleaseTrigger(field, handler);
    if (trigger != nullptr) {
        trigger->SetOwner(this);
        field = RefCountedPtr<TypedAppEvent<>>(trigger, addRef);
        SubscribeEvent<TypedAppEvent<>::TriggeredEvent>(trigger, handler, this);
    }
    OnPropertyChanged(args);
}

void Button::ReleaseTrigger(RefCountedPtr<TypedAppEvent<>>& field, TriggerHandler handler)
{
    if (!field)
        return;
    // The handler and context must be those used for subscribing. The field's reference is dropped
    // last, as the trigger may be destroyed with it and is still needed for the two calls before.
    UnsubscribeEvent<TypedAppEvent<>::TriggeredEvent>(field.Get(), handler, this);
    field->ClearOwner(this);
    field = nullptr;
}

void Button::OnClickTriggerFired(void* context, TypedAppEvent<>*, const NoEventArgument&)
{
    // The context is the button that SetTrigger passed when it subscribed. The press state plays
    // no part here: the click list runs although nothing was pressed or released.
    auto* button = static_cast<Button*>(context);
    button->RunTriggeredActions(button->_mouseButtonUpActions);
}

void Button::OnMouseDownTriggerFired(void* context, TypedAppEvent<>*, const NoEventArgument&)
{
    auto* button = static_cast<Button*>(context);
    button->RunTriggeredActions(button->_mouseButtonDownActions);
}

void Button::RunTriggeredActions(const UserActionList& list)
{
    // Keeps the button alive over the whole loop, as an action run for one window may drop the
    // last other reference to it.
    const RefCountedPtr<Button> hold(this, addRef);
    IProjectOrFrame* projectOrFrame = TryGetProjectOrFrame();
    if (projectOrFrame == nullptr)
        return;
    // A copy: an action may open or close play windows.
    std::vector<IPlayWindow*> windows;
    projectOrFrame->GetPlayWindows(windows);
    // The list runs once for each play window, so with two windows open its actions are started
    // twice. With none open nothing runs. RunActions looks for the project again each time, so the
    // remaining windows are passed over once an action has taken the button out of its drawing.
    for (IPlayWindow* window : windows)
        RunActions(window, list);
}

void Button::AttachDataProvider(IDataProvider* provider)
{
    // The button itself is attached first, then the action lists and the triggers, which may be
    // absent.
    MovableSizableRectangularElement::AttachDataProvider(provider);
    _mouseButtonUpActions.AttachDataProvider(provider);
    _mouseButtonDownActions.AttachDataProvider(provider);
    if (_clickActionsTrigger)
        _clickActionsTrigger->AttachDataProvider(provider);
    if (_mbDownActionsTrigger)
        _mbDownActionsTrigger->AttachDataProvider(provider);
}

void Button::DetachDataProvider(IDataProvider* provider)
{
    // Undoes AttachDataProvider with the base class last, so that the triggers and actions are
    // detached before the button that holds them.
    if (_clickActionsTrigger)
        _clickActionsTrigger->DetachDataProvider(provider);
    if (_mbDownActionsTrigger)
        _mbDownActionsTrigger->DetachDataProvider(provider);
    _mouseButtonUpActions.DetachDataProvider(provider);
    _mouseButtonDownActions.DetachDataProvider(provider);
    MovableSizableRectangularElement::DetachDataProvider(provider);
}

// ---- Input ----

void Button::SetPressed(bool pressed)
{
    _pressed = pressed;
    // The pressed state also shifts GetTransform, and with it the children. They are asked
    // separately, as Invalidate leaves them out when the button clips to its bounds.
    InvalidateChildren();
    Invalidate();
}

uint32_t Button::AskPermission(IPlayWindow* window)
{
    // The result 0 means no: the window refused, or the button is in no container and was not
    // asked about. Other values allow the actions, and 3 also ends the press at once, see
    // OnMouseButtonDown.
    IContainer* container = GetContainer();
    return container != nullptr ? window->CheckPermission(container, this) : 0;
}

void Button::RunActions(IPlayWindow* window, const UserActionList& list)
{
    // A button that has been taken out of its drawing runs nothing. This matters for repeats and
    // triggers, where an earlier action may have removed it.
    if (TryGetProjectOrFrame() == nullptr)
        return;
    // An action may delete the button whose list is being run, so a reference is held until Run
    // returns.
    const RefCountedPtr<Button> hold(this, addRef);
    list.Run(window);
}

void Button::OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                               RefCountedPtr<Element>& capturingElementOut)
{
    // A press outside the bounds, while not playing or while user actions are locked leaves the
    // button untouched and captures nothing.
    if (!GetBounds().Contains(x, y) || !playing || AreUserActionsLocked())
        return;
    SetPressed(true);
    // Names the button as the capturing element, with a reference of its own for the caller.
    capturingElementOut = RefCountedPtr<Element>(this, addRef);

    // The actions run below may remove the button, and its fields are still read after them.
    const RefCountedPtr<Button> hold(this, addRef);
    if (GetContainer() != nullptr && !_mouseButtonDownActions.IsEmpty()) {
        // Asked once at the press, also for a repeating button: a refusal repeats nothing.
        const uint32_t permission = AskPermission(window);
        if (permission != 0) {
            // A repeating button does not run its actions here: they run at each animation tick
            // from the next one on, until EndRepeat.
            if (_repeatMouseDownAction)
                StartRepeat(window);
            else
                RunActions(window, _mouseButtonDownActions);
            // The answer 3 makes the press end here: the release code runs now, stops a repeat
            // just started and runs the click actions. It clears _pressed, which is how the real
            // release later knows that nothing is left to do.
            if (permission == 3)
                OnMouseButtonUp(window, playing, x, y);
        }
    }
    if (_linkedKey != VirtualKey::None)
        window->OnLinkedKeyDown(static_cast<uint32_t>(_linkedKey));
}

void Button::OnMouseButtonUp(IPlayWindow* window, bool playing, float, float)
{
    // Not pressed: the press already ended (permission answer 3), so its release runs nothing again.
    if (!playing || AreUserActionsLocked() || !_pressed)
        return;
    // The pressed look and the repeat end before permission is asked, so a refusal still leaves
    // the button released. The position is not looked at, so a release counts wherever it happens
    // while the button is pressed.
    SetPressed(false);
    EndRepeat();
    if (GetContainer() != nullptr && !_mouseButtonUpActions.IsEmpty()) {
        const RefCountedPtr<Button> hold(this, addRef);
        if (AskPermission(window) != 0)
            RunActions(window, _mouseButtonUpActions);
    }
    // The linked key is simulated whether or not there are click actions and whatever the
    // permission answer was.
    if (_linkedKey != VirtualKey::None)
        window->SimulateKeyPress(static_cast<uint32_t>(_linkedKey));
}

void Button::OnShortcutKeyPressed()
{
    // Shows the button as pressed and no more: the mouse-down actions are not run for a key.
    if (!AreUserActionsLocked())
        SetPressed(true);
}

void Button::OnShortcutKeyReleased(bool& handled, IPlayWindow* window)
{
    // Reports the key as not handled, so the caller can tell a locked button from one that took
    // the key.
    if (AreUserActionsLocked()) {
        handled = false;
        return;
    }
    // Mirrors the release of the mouse button: the look is reset first, then the click actions run
    // if permission is given. No linked key is simulated here, and no earlier press is required.
    SetPressed(false);
    if (GetContainer() != nullptr && !_mouseButtonUpActions.IsEmpty()) {
        const RefCountedPtr<Button> hold(this, addRef);
        if (AskPermission(window) != 0)
            RunActions(window, _mouseButtonUpActions);
    }
    handled = true;
}

void Button::StartRepeat(IPlayWindow* window)
{
    // The application doubles as the event source for the ticks. Without one there is nothing to
    // subscribe to, and a repeat that is already running is left as it is.
    const void* source = GetDrawingApplication();
    if (_repeatSubscribed || source == nullptr)
        return;
    // The source is remembered with the button and the window, so that EndRepeat unsubscribes from
    // the very same one. The window is a plain pointer, which is why OnRemovingFromPlayWindow has
    // to end the repeat for it.
    _repeatTickContext = {this, window, source};
    SubscribeEvent<AnimationTickEvent>(source, &OnRepeatTick, &_repeatTickContext);
    _repeatSubscribed = true;
}

void Button::EndRepeat()
{
    // Lets callers end a repeat without knowing whether one runs: the release, the end of play and
    // the destructor all do so.
    if (!_repeatSubscribed)
        return;
    // Uses the stored source and context, so the context may be cleared only after this call.
    UnsubscribeEvent<AnimationTickEvent>(_repeatTickContext.source, &OnRepeatTick, &_repeatTickContext);
    _repeatSubscribed = false;
    _repeatTickContext = {};
}

void Button::OnRepeatTick(void* context, void*, const NoEventArgument&)
{
    const auto* tick = static_cast<RepeatTickContext*>(context);
    // The context is not read after this call, because an action may end the repeat and so clear
    // it. Permission is not asked again, as the press has settled it.
    tick->button->RunActions(tick->window, tick->button->_mouseButtonDownActions);
}

void Button::OnActionCompleted(void* context, UserAction*, const NoEventArgument&)
{
    // Draw picks the face colour by whether an action is running, so the button is repainted when
    // one completes.
    static_cast<Button*>(context)->Invalidate();
}

// While playing the button follows exactly the actions in its lists: one that leaves the list or a button that
// goes away must not stay subscribed, as a later action at the same address would call a dead button.
void Button::SubscribeToActions(bool subscribe)
{
    // Makes a repeated call harmless: no action is subscribed twice, and the destructor can call
    // this after play has already stopped.
    if (_followsActions == subscribe)
        return;
    for (const UserActionList* list : {&_mouseButtonUpActions, &_mouseButtonDownActions}) {
        for (const RefCountedPtr<UserAction>& action : list->GetActions()) {
            if (subscribe)
                SubscribeEvent<UserActionCompletedEvent>(action.Get(), &OnActionCompleted, this);
            else
                UnsubscribeEvent<UserActionCompletedEvent>(action.Get(), &OnActionCompleted, this);
        }
    }
    _followsActions = subscribe;
}

void Button::FollowAction(UserAction* action, bool follow)
{
    // Outside play there is nothing to do, as OnPlayStarted subscribes to whatever the lists hold
    // by then. During play this keeps a single insertion or removal in step.
    if (!_followsActions)
        return;
    if (follow)
        SubscribeEvent<UserActionCompletedEvent>(action, &OnActionCompleted, this);
    else
        UnsubscribeEvent<UserActionCompletedEvent>(action, &OnActionCompleted, this);
}

void Button::OnPlayStarted()
{
    // The base class starts first here and stops last in OnPlayStopped.
    MovableSizableRectangularElement::OnPlayStarted();
    SubscribeToActions(true);
}

void Button::OnPlayStopped()
{
    // A release that never comes (play stopped while held) must not leave the repeat running.
    EndRepeat();
    _pressed = false;
    SubscribeToActions(false);
    MovableSizableRectangularElement::OnPlayStopped();
}

void Button::OnRemovingFromPlayWindow(IPlayWindow* window)
{
    // Ends a repeat that runs for this very window, since its ticks would go on using the stored
    // window pointer. A press in another window is not disturbed.
    if (_repeatSubscribed && _repeatTickContext.window == window) {
        EndRepeat();
        _pressed = false;
    }
    MovableSizableRectangularElement::OnRemovingFromPlayWindow(window);
}

void Button::OnVisibleInLayoutChanged()
{
    IProjectOrFrame* projectOrFrame = TryGetProjectOrFrame();
    if (projectOrFrame != nullptr && projectOrFrame->IsPlaying()) {
        for (const UserActionList* list : {&_mouseButtonUpActions, &_mouseButtonDownActions}) {
            // Works on a copy, as cancelling may change the list while the loop walks it. The
            // copied references also keep the actions alive until the loop is done.
            const std::vector<RefCountedPtr<UserAction>> copy = list->GetActions();
            for (const RefCountedPtr<UserAction>& action : copy)
                action->Cancel();
        }
    }
    MovableSizableRectangularElement::OnVisibleInLayoutChanged();
}

// ---- Geometry, drawing and hit testing ----

Matrix3x2 Button::GetTransform() const
{
    // Places the children relative to the button's corner, one unit lower while it is pressed: a
    // pressed button at (10, 20) gives (10, 21), so the children sink with the face.
    return Matrix3x2::Translation(GetX(), GetY() + (_pressed ? 1.0f : 0.0f));
}

void Button::GetTextRect(Rect& rect) const
{
    // Used by both Draw and HitTest, so they agree on how the text is aligned. It needs the text
    // layout for its size and makes it if there is none yet.
    rect = AlignTextLayout(GetBounds(), _horzAlignment, _vertAlignment, 3.0f, 0.0f, GetTextLayout());
}

void Button::Invalidate()
{
    // In no drawing no window shows the button's own area; the children are still told, as they may keep
    // state of their own.
    if (!IsDetached()) {
        const Rect b = GetBounds();
        PointF corners[4] = {{b.x, b.y}, {b.x + b.width, b.y}, {b.x + b.width, b.y + b.height}, {b.x, b.y + b.height}};
        InvalidatePolygon(corners, 4, 0);
    }
    // With clipping on, the children show nothing outside the area just invalidated. With it off
    // they may reach beyond the button and have to ask for their own areas.
    if (!_containerElement.GetClipToBounds())
        InvalidateChildren();
}

void Button::Draw(IRenderer* renderer, const DrawContext& context)
{
    const Rect b = GetBounds();
    const PointF corners[4] = {
        {b.x, b.y}, {b.x + b.width, b.y}, {b.x + b.width, b.y + b.height}, {b.x, b.y + b.height}};
    if (!renderer->IsRectDirty(corners, 4))
        return;

    IProject* project = context.project != nullptr ? context.project->AsProject() : nullptr;
    // One running action in either list is enough for the running colour. The window and the
    // project are passed on, so the answer is for the window being drawn.
    const bool running = _mouseButtonUpActions.AnyRunning(context.playWindow, project) ||
                         _mouseButtonDownActions.AnyRunning(context.playWindow, project);
    const ColorId faceColor = running ? _fillColorActionRunning : _fillColor;
    const std::optional<FillColorForDraw> fill = GetFillColorForDraw(context, faceColor, _fillPattern, _fillPatternColor);
    const std::optional<uint32_t> textColor = GetTextColorForDraw(context, _textColor);
    // Resolved even if no border is drawn, as the thin edge around the face is mixed from this
    // colour too.
    uint32_t borderColor = ResolveColor(context, _borderColor, true);
    const std::optional<LineColorForDraw> border = GetLineColorForDraw(context, _borderColor, _borderStyle, _borderWidth);
    LineStyle borderStyle = _borderStyle;
    float borderWidth = 0;
    if (border) {
        borderColor = border->color;
        borderStyle = border->style;
        borderWidth = border->width;
    }

    // The zeros stand in when there is no fill; the face and its edge are then not drawn.
    uint32_t fillColor = fill ? fill->color : 0;
    uint32_t patternColor = fill ? fill->patternColor : 0;
    // Mixed before the face is darkened below. Done afterwards, it would take in the pressed
    // darkening once through the face colour and once more from its own blend.
    uint32_t edgeColor = BlendColor(fillColor, borderColor, 50);
    // Pressed, the face, its pattern and the edge are blended with black; the border and text keep
    // their colours.
    if (_pressed) {
        fillColor = BlendColor(fillColor, 0xFF000000u, 80);
        patternColor = BlendColor(patternColor, 0xFF000000u, 80);
        edgeColor = BlendColor(edgeColor, 0xFF000000u, 50);
    }

    Matrix3x2 saved;
    // Replaces the renderer's transform, and the old one has to be put back at the end. No path
    // between here and there may return early.
    if (_keepHorizontal)
        saved = PushUprightTransform(renderer, b);

    if (fill) {
        // The strength of the lighting is read as the luminance of a predefined colour; without a
        // colour table it is 0.
        const uint8_t intensity = context.colorTable != nullptr
                                      ? static_cast<uint8_t>(context.colorTable->GetLuminance(
                                            GetPredefinedColorId(u"Intensity3DEffect")))
                                      : 0;
        // The edge lies just inside the border and the face one unit further in, with corner radii
        // reduced to match. A button of 100 by 30 with a border of 2 and a radius of 5 has an edge
        // of 96 by 26 with radius 3 and a face of 94 by 24 with radius 2. The radii stop at 0 for
        // wide borders.
        const float w = borderWidth;
        const Rect edge{b.x + w, b.y + w, b.width - 2 * w, b.height - 2 * w};
        renderer->DrawRectangle(edgeColor, LineStyle::Flat, 1.0f, &edge, std::max(_cornerRoundRadius - w, 0.0f));
        const Rect face{edge.x + 1, edge.y + 1, edge.width - 2, edge.height - 2};
        renderer->FillRectangle(fillColor, _lightingStyle, intensity, _fillPattern, patternColor, &face,
                                std::max(_cornerRoundRadius - w - 1.0f, 0.0f));
    }
    // Drawn after the face, along the full bounds and with the full corner radius.
    if (border)
        renderer->DrawRectangle(borderColor, borderStyle, borderWidth, &b, _cornerRoundRadius);
    if (textColor) {
        Rect box;
        GetTextRect(box);
        // The pressed text moves three units down, independently of the one unit by which
        // GetTransform moves the children.
        if (_pressed)
            box.y += 3.0f;
        renderer->DrawTextLayout(GetTextLayout(), box.x, box.y, *textColor, Matrix3x2::Identity(), nullptr,
                                 _horzAlignment);
        if (context.selected) {
            const uint32_t grid = ResolveColor(context, GetPredefinedColorId(u"Grid"), false);
            // A quarter of a unit outside the text on each side, which is half of the line's own
            // width, so the line's inner side touches the text box.
            const Rect outline{box.x - 0.25f, box.y - 0.25f, box.width + 0.5f, box.height + 0.5f};
            renderer->DrawRectangle(grid, LineStyle::Flat, 0.5f, &outline, _cornerRoundRadius);
            // A selected button that is kept horizontal also gets a cross through the middle of
            // its text box.
            if (_keepHorizontal) {
                const float mx = outline.x + outline.width / 2;
                const float my = outline.y + outline.height / 2;
                renderer->DrawLineWithEnds(grid, LineStyle::Flat, 0.5f, mx, outline.y, CapStyle{}, 0, mx,
                                           outline.y + outline.height, CapStyle{}, 0);
                renderer->DrawLineWithEnds(grid, LineStyle::Flat, 0.5f, outline.x, my, CapStyle{}, 0,
                                           outline.x + outline.width, my, CapStyle{}, 0);
            }
        }
    }
    // Undoes PushUprightTransform, so that whatever is drawn next gets the transform it expects.
    if (_keepHorizontal)
        renderer->SetTransform(&saved);
}

uint32_t Button::HitTest(const IZoomable* hitTransform, const DrawContext& context, float x, float y, float tolerance)
{
    // The text is tested first: it usually lies on the face, and the fill test would otherwise
    // claim the point. A text with no colour to draw cannot be hit.
    if (GetTextColorForDraw(context, _textColor)) {
        Rect box;
        GetTextRect(box);
        PointF corners[4];
        // Takes the four corners and not a rectangle, as the box may be rotated once it is on the
        // screen. They are mapped in place and compared with the point there.
        GetRootCorners(box, corners);
        hitTransform->DrawingToScreenPoints(corners, corners, 4);
        if (IsPointInPolygon(corners, 4, x, y))
            return HitText;
    }
    // The outline comes before the fill, so a point that satisfies both counts as the outline.
    if (HitTestOutline(hitTransform, context, _borderColor, 1.0f, x, y, tolerance))
        return HitOutline;
    if (HitTestFill(hitTransform, context, 1.0f, _fillColor, _fillPattern, _fillPatternColor, x, y))
        return HitInside;
    return HitNothing;
}

} // namespace Drawing
