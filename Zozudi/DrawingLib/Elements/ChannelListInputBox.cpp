/*
 * Holds a text box's text in three linked forms: a phrase id, the full string to show and a
 * layout, which may carry only the part of that string that fits. Text, font and size changes
 * reach the layout through ReplaceLayout, and painting, invalidation and hit testing all take the
 * text's place from GetTextRect. A press during play registers the box with the play window for
 * keyboard input; the confirmed text returns through OnTextEntered, which stores it with SetText
 * and then runs the action list. Descriptors tie the named properties to the setters, which notify
 * before and after a change.
 */
#include "DrawingLib/Elements/ChannelListInputBox.h"

#include <stdexcept>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/Dictionary.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/Elements/ShapeHelpers.h"
#include "DrawingLib/Elements/ShownTextCut.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/IPlayWindow.h"
#include "DrawingLib/IProjectOrFrame.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/IZoomable.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FontPDTraits.h"
#include "DrawingLib/PropertyDescriptors/Int32PDTraits.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/TranslatableStringPDTraits.h"
#include "DrawingLib/UserActions/IChannelListInputBoxUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Elements\\ChannelListInputBox");

namespace {

ChannelListInputBox* AsBox(Object* object)
{
    return static_cast<ChannelListInputBox*>(object);
}

// The cast gives null for an object that is not a UserAction, and InsertTextEnteredAction asserts
// against null, so callers need to ask AcceptsAction first.
void InsertActionThroughDescriptor(Object* object, uint32_t index, Object* child)
{
    AsBox(object)->InsertTextEnteredAction(index, dynamic_cast<UserAction*>(child));
}

bool RemoveActionThroughDescriptor(Object* object, uint32_t index)
{
    AsBox(object)->RemoveTextEnteredAction(index);
    return true;
}

uint32_t CountActions(const Object* object)
{
    return static_cast<const ChannelListInputBox*>(object)->GetTextEnteredActionCount();
}

Object* ActionAt(const Object* object, uint32_t index)
{
    return static_cast<const ChannelListInputBox*>(object)->GetTextEnteredAction(index);
}

// Every registered user action whose objects are channel-list input box actions.
void ActionTypes(const Object*, std::vector<const Type*>& types)
{
    // The action interface is not recorded in Type, so the only way to test for it is to make one
    // object of each candidate type and cast it. Types without a factory cannot be made and are
    // passed over.
    for (const Type* type : Type::GetRegisteredTypes()) {
        if (type->factory == nullptr || !type->IsDerivedFrom(UserAction::StaticType))
            continue;
        // adoptRef takes over the reference the factory's object starts with, so the probe is
        // released at the end of each round.
        RefCountedPtr<Object> probe(type->factory(), adoptRef);
        if (dynamic_cast<IChannelListInputBoxUserAction*>(probe.Get()) != nullptr)
            types.push_back(type);
    }
}

// A file may put any object into the list, or an action of the wrong kind: neither gets in.
bool AcceptsAction(const Object*, const Object* child)
{
    const auto* action = dynamic_cast<const UserAction*>(child);
    // An action that already has an owner is refused too, because an action has one owner and
    // InsertTextEnteredAction would overwrite it.
    return action != nullptr && action->GetOwner() == nullptr &&
           dynamic_cast<const IChannelListInputBoxUserAction*>(child) != nullptr;
}

void OnTimerTick(void*, bool) {}

} // namespace

struct ChannelListInputBoxDescriptors {
    using B = ChannelListInputBox;
    // The default given here is also what the constructor reads, so a new box starts at its
    // descriptor's default. The same holds for the tab index and the alignment.
    static inline StaticValuePropertyDescriptor<ColorPDTraits> textColorPD{
        u"TextColor", nullptr, u"COMMON", true, true, Element::GetPredefinedColorId(u"Foreground"),
        Members<&B::GetTextColor, &B::SetTextColor>{}};
    // No default value is given here, so the constructor takes the font from DefaultTextFont()
    // instead.
    static inline StaticValuePropertyDescriptor<FontPDTraits> fontPD{u"Font", nullptr, u"MISC", false, true,
                                                                     std::nullopt, Members<&B::GetFont, &B::SetFont>{}};
    static inline StaticValuePropertyDescriptor<TranslatableStringPDTraits> textPD{
        u"Text",
        u"The text displayed by the text box. This is editable by the end user if TextEnteredActions has some "
        u"actions.",
        u"COMMON", true, true, StringBuffer(), Members<&B::GetText, &B::SetText>{}};
    static inline StaticValuePropertyDescriptor<Int32PDTraits> tabIndexPD{
        u"TabIndex",
        u"Specifies whether the user can use the Tab key to move keyboard input to this element, and also specifies "
        u"the Tab order. A negative value prevents this element from getting keyboard input. A Zero value gives "
        u"keyboard input automatically. Positive values specify the Tab order.",
        u"MISC", true, true, -1, Members<&B::GetTabIndex, &B::SetTabIndex>{}};
    static inline StaticValuePropertyDescriptor<HorzAlignmentPDTraits> horzAlignmentPD{
        u"HorzAlignment", nullptr, u"COMMON", true, true, HorzAlignment::Center,
        Members<&B::GetHorzAlignment, &B::SetHorzAlignment>{}};
    // StaticType receives this table by address and length, so a new descriptor must be entered
    // here as well to belong to the type. The action list's descriptor is a function-local static,
    // which is made when this initialiser first asks for it.
    static inline PropertyDescriptor* const table[] = {&textColorPD,     &fontPD,
                                                       &textPD,          &tabIndexPD,
                                                       &horzAlignmentPD, &ChannelListInputBox::GetTextEnteredActionsPD()};
};

using D = ChannelListInputBoxDescriptors;

const Type ChannelListInputBox::StaticType(u"ChannelListInputBox", u"ChannelListInputBox", &Rectangle::StaticType,
                                           [] { return static_cast<Object*>(new ChannelListInputBox()); }, D::table,
                                           std::size(D::table));

ObjectCollectionPropertyDescriptor& ChannelListInputBox::GetTextEnteredActionsPD()
{
    static ObjectCollectionPropertyDescriptor pd(
        u"TextEnteredActions",
        u"A list of actions performed when the end user edits this text and presses Enter. The end user is allowed to "
        u"edit this text only if at least one action is specified here.",
        u"MISC", true, true, &InsertActionThroughDescriptor, &RemoveActionThroughDescriptor, &CountActions, &ActionAt,
        &ActionTypes, &AcceptsAction);
    return pd;
}

ChannelListInputBox::ChannelListInputBox()
    : _textId(Dictionary::EmptyPhraseHash),
      _font(DefaultTextFont()),
      _textColor(D::textColorPD.GetDefaultValue()),
      _tabIndex(D::tabIndexPD.GetDefaultValue()),
      _horzAlignment(D::horzAlignmentPD.GetDefaultValue())
{
    // There is no earlier layout at this point, so the maximum width is taken as 0 and the first
    // layout does not wrap.
    ReplaceLayout(StringBuffer(), _font);
}

ChannelListInputBox::~ChannelListInputBox()
{
    // Actions are reference counted and may outlive the box, so each one is detached from the
    // provider and loses its owner pointer before the list goes.
    for (RefCountedPtr<UserAction>& action : _textEnteredActions) {
        if (IDataProvider* provider = GetDataProvider())
            action->DetachDataProvider(provider);
        action->SetOwner(nullptr);
    }
}

// Stores the full text and the font, then builds a layout from as much of the text as the present
// bounds can show. Without an application only the strings and the font are kept and the layout is
// null, so every user of _textLayout has to test it.
void ChannelListInputBox::ReplaceLayout(const StringBuffer& shown, const Font& font)
{
    // Read before the old layout is replaced, since the wrapping width is stored nowhere else. A
    // width of 0 means no wrapping for the cut below.
    const float maxWidth = _textLayout ? _textLayout->GetMaxWidth() : 0;
    _shownText = shown;
    _font = font;
    IDrawingApplication* application = GetDrawingApplication();
    if (application == nullptr) {
        _textLayout = nullptr;
        return;
    }
    // The text is centred in the bounds either way.
    const Rect bounds = GetBounds();
    const std::optional<StringBuffer> cut = ShownTextCut::Cut(_shownText.View(), {.fontSize = font._size,
                                                                                 .width = bounds.width,
                                                                                 .height = bounds.height,
                                                                                 .horizontal = HorzAlignment::Center,
                                                                                 .vertical = VertAlignment::Center,
                                                                                 .wraps = maxWidth > 0});
    // Cut returns nothing when the whole text is to be laid out. _shownText stays uncut in both
    // cases, so a later resize can bring the rest back.
    const StringBuffer& laidOut = cut ? *cut : _shownText;
    _textLayout = application->CreateTextLayout(laidOut.GetText(), static_cast<int32_t>(laidOut.GetLength()), font,
                                                maxWidth, true);
}

// Only a layout that holds a cut text is made again. If 40 of 500 characters were laid out, the
// layout's text differs from _shownText and a new cut is made for the new size; a layout with the
// whole text stays valid at any size.
void ChannelListInputBox::OnBoundsChanged()
{
    Rectangle::OnBoundsChanged();
    // What the box can show of a long text follows its size.
    if (_textLayout && !(_textLayout->GetText() == _shownText))
        ReplaceLayout(StringBuffer(_shownText), _font);
}

// Looks the phrase up by id, so the result can differ from the shown translation. An id the
// dictionary does not know, or a missing dictionary, falls back to the shown text.
StringBuffer ChannelListInputBox::GetText() const
{
    if (const Dictionary* dictionary = GetDictionary()) {
        try {
            return dictionary->GetEntry(_textId);
        } catch (const std::out_of_range&) {
        }
    }
    return _shownText;
}

// Stores the phrase id first and works out the visible string afterwards. An unchanged id ends the
// call only for untranslatable text: a translatable phrase may have a new translation under the
// same id, so it goes on and stops only if the shown string is the same.
void ChannelListInputBox::SetText(const StringBuffer& text)
{
    const Dictionary::PhraseHash hash = Dictionary::HashPhrase(text);
    if (hash.hash != _textId) {
        NotifyPropertyChanging(false, &D::textPD);
        _textId = hash.hash;
        // Listeners are told here, before the layout is replaced, so during this call GetShownText
        // still returns the old string.
        OnPropertyChanged(EventArgs{&D::textPD, -1, -1});
    } else if (!hash.translatable) {
        return;
    }
    StringBuffer shown = text;
    if (hash.translatable) {
        if (Dictionary* dictionary = GetDictionary())
            shown = dictionary->Translate(text, hash.hash, IsPlaying());
        if (shown == _shownText)
            return;
    }
    // The text's rectangle depends on the layout, so the old area is invalidated before the change
    // and the new one after it. Without the first call, a longer old text could leave traces
    // outside the new one.
    Invalidate();
    ReplaceLayout(shown, _font);
    Invalidate();
}

void ChannelListInputBox::SetFont(const Font& font)
{
    if (font == _font)
        return;
    Invalidate();
    NotifyPropertyChanging(false, &D::fontPD);
    // ReplaceLayout also assigns _font, so it has to stand between the two notifications.
    ReplaceLayout(_shownText, font);
    OnPropertyChanged(EventArgs{&D::fontPD, -1, -1});
    Invalidate();
}

void ChannelListInputBox::SetTextColor(ColorId color)
{
    if (color == _textColor)
        return;
    Invalidate();
    NotifyPropertyChanging(false, &D::textColorPD);
    _textColor = color;
    OnPropertyChanged(EventArgs{&D::textColorPD, -1, -1});
    Invalidate();
}

void ChannelListInputBox::SetTabIndex(int32_t index)
{
    // All negative values mean the same, so they are stored as one: -5 becomes -1, and setting -7
    // afterwards counts as no change.
    if (index < -1)
        index = -1;
    D::tabIndexPD.SetIfChanged(this, _tabIndex, index);
}

void ChannelListInputBox::SetHorzAlignment(HorzAlignment alignment)
{
    SetShapeProperty(this, ShapeRepaint::After, &D::horzAlignmentPD, _horzAlignment, alignment);
}

// An index equal to the count appends. The list takes its own reference, and the action gets its
// owner before its data provider. A box that already has a provider must pass it on here, because
// AttachDataProvider reached only the actions present at that time.
void ChannelListInputBox::InsertTextEnteredAction(uint32_t index, UserAction* action)
{
    DRAWING_ASSERT(index <= _textEnteredActions.size(), u"index <= textBox->_textEnteredActions.size()");
    DRAWING_ASSERT(action != nullptr && action->GetOwner() == nullptr, u"asUA != nullptr");
    // In the event arguments 0 stands for an insertion and 1 for a removal, followed by the index.
    OnPropertyChanging(EventArgs{&GetTextEnteredActionsPD(), 0, static_cast<int32_t>(index)});
    _textEnteredActions.insert(_textEnteredActions.begin() + index, RefCountedPtr<UserAction>(action, addRef));
    action->SetOwner(this);
    if (IDataProvider* provider = GetDataProvider())
        action->AttachDataProvider(provider);
    OnPropertyChanged(EventArgs{&GetTextEnteredActionsPD(), 0, static_cast<int32_t>(index)});
}

void ChannelListInputBox::RemoveTextEnteredAction(uint32_t index)
{
    DRAWING_ASSERT(index < _textEnteredActions.size(), u"index < textBox->_textEnteredActions.size()");
    OnPropertyChanging(EventArgs{&GetTextEnteredActionsPD(), 1, static_cast<int32_t>(index)});
    // This reference keeps the action alive through the detaching and the erase, even if the list
    // held the last other one.
    RefCountedPtr<UserAction> action = _textEnteredActions[index];
    if (IDataProvider* provider = GetDataProvider())
        action->DetachDataProvider(provider);
    action->SetOwner(nullptr);
    _textEnteredActions.erase(_textEnteredActions.begin() + index);
    OnPropertyChanged(EventArgs{&GetTextEnteredActionsPD(), 1, static_cast<int32_t>(index)});
}

void ChannelListInputBox::AttachDataProvider(IDataProvider* provider)
{
    for (RefCountedPtr<UserAction>& action : _textEnteredActions)
        action->AttachDataProvider(provider);
    Rectangle::AttachDataProvider(provider);
}

void ChannelListInputBox::DetachDataProvider(IDataProvider* provider)
{
    for (RefCountedPtr<UserAction>& action : _textEnteredActions)
        action->DetachDataProvider(provider);
    Rectangle::DetachDataProvider(provider);
}

// Centres the layout's size in the bounds. With x 10, width 100 and a text 40 wide, the left edge
// is 10 + 50 - 20 = 40. A text wider than the box sticks out on both sides: at 140 wide it starts
// at -10. Without a layout the result is an empty rectangle at the centre.
void ChannelListInputBox::GetTextRect(Rect& rect) const
{
    const Rect b = GetBounds();
    const SizeF size = _textLayout ? _textLayout->GetSize() : SizeF{};
    rect = {b.x + b.width / 2 - size.width / 2, b.y + b.height / 2 - size.height / 2, size.width, size.height};
}

void ChannelListInputBox::Draw(IRenderer* renderer, const DrawContext& context)
{
    Rect text;
    GetTextRect(text);
    Rect area = GetBorderAndFillDirtyArea();
    // The text can reach beyond the border, so the dirty test covers both; testing the border
    // alone would skip repainting text that sticks out.
    area.UnionWith(text);
    PointF corners[4];
    GetRectCorners(area, corners);
    if (!renderer->IsRectDirty(corners, 4))
        return;
    const ColorId fill = GetFillColorWithKeyboardInput(context);
    DrawBorderAndFill(renderer, context, fill);
    // No colour means the text is not drawn. Left is passed because text.x is already the left
    // edge of the centred text.
    if (const std::optional<uint32_t> color = GetTextColorForDraw(context, _textColor); color && _textLayout)
        renderer->DrawTextLayout(_textLayout.Get(), text.x, text.y, *color, Matrix3x2::Identity(), nullptr,
                                 HorzAlignment::Left);
    // The frame of a selected box lies 0.25 outside the text on each side: a 40 by 12 text at (40,
    // 4) gets a 40.5 by 12.5 frame at (39.75, 3.75).
    if (context.selected) {
        const Rect around{text.x - 0.25f, text.y - 0.25f, text.width + 0.5f, text.height + 0.5f};
        renderer->DrawRectangle(ResolveColor(context, GetPredefinedColorId(u"Grid"), false), LineStyle::Flat, 0.5f,
                                &around, 0);
    }
}

void ChannelListInputBox::Invalidate()
{
    Rect text;
    GetTextRect(text);
    InvalidateWithText(text, _textColor, !_shownText.IsEmpty());
}

uint32_t ChannelListInputBox::HitTest(const IZoomable* hitTransform, const DrawContext& context, float x, float y,
                                      float tolerance)
{
    Rect text;
    GetTextRect(text);
    return HitTestWithText(hitTransform, context, x, y, tolerance, text, _textColor);
}

// Takes keyboard input only during play, inside the bounds, with a window, and when the box is
// unlocked and has an action. The window gets this box as the callback's context, and the capture
// holds a reference to it.
void ChannelListInputBox::OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                                            RefCountedPtr<Element>& capturingElementOut)
{
    const Rect b = GetBounds();
    const bool inside = b.Contains(x, y);
    if (!inside || !playing || window == nullptr || !CanTakeKeyboardInput())
        return;
    window->SetKeyboardInputElement(this, &OnTextEntered, this, UsesDefaultOnScreenKeyboard());
    capturingElementOut = RefCountedPtr<Element>(this, addRef);
}

void ChannelListInputBox::OnTextEntered(void* context, const StringBuffer& text, IPlayWindow* window)
{
    auto* box = static_cast<ChannelListInputBox*>(context);
    // The box may have been taken out of its drawing while the text was being typed; then the text
    // is dropped.
    if (box->GetContainer() == nullptr)
        return;
    // An action may remove the box from its drawing, so this reference keeps it alive until the
    // loop is over.
    RefCountedPtr<ChannelListInputBox> kept(box, addRef);
    // A refusal leaves the old text in place. With a null window nobody is asked, and the actions
    // get a null window and project.
    if (window != nullptr && !window->CheckPermission(box->GetContainer(), box))
        return;
    // The text is stored before any action runs, so an action that reads it from the box gets the
    // new one. Empty text is stored as well but runs nothing.
    box->SetText(text);
    if (text.IsEmpty())
        return;
    // A copy: an action may change the list while it runs.
    const std::vector<RefCountedPtr<UserAction>> actions = box->_textEnteredActions;
    for (const RefCountedPtr<UserAction>& action : actions)
        action->Execute(GetDrawingApplication(), window, window != nullptr ? window->GetProject() : nullptr);
}

bool ChannelListInputBox::CanTakeKeyboardInput() const
{
    // An empty action list makes the box read-only, since confirmed text would have nothing to
    // run.
    return !AreUserActionsLocked() && !_textEnteredActions.empty();
}

const TypedValuePropertyDescriptor<Int32PDTraits>* ChannelListInputBox::GetTabIndexDescriptor() const
{
    return &D::tabIndexPD;
}

void ChannelListInputBox::OnPlayStarted()
{
    Rectangle::OnPlayStarted();
    // The box's own 300 ms timer; its tick has nothing to do.
    if (IDrawingApplication* application = GetDrawingApplication()) {
        if (IScheduler* scheduler = application->GetScheduler())
            scheduler->ScheduleTimer1(_timer, &OnTimerTick, this, 300, true);
    }
}

void ChannelListInputBox::OnPlayStopped()
{
    // Dropped before the base class stops, the reverse of the order in OnPlayStarted. The timer
    // was given this box as a plain pointer, so its handle should not outlast play.
    _timer.reset();
    Rectangle::OnPlayStopped();
}

// These return the same descriptor objects that the setters name in their notifications, so
// listeners can compare them by address.
PropertyDescriptor* ChannelListInputBox::GetTextColorPD() { return &D::textColorPD; }
PropertyDescriptor* ChannelListInputBox::GetHorzAlignmentPD() { return &D::horzAlignmentPD; }
PropertyDescriptor* ChannelListInputBox::GetFontPD() { return &D::fontPD; }
PropertyDescriptor* ChannelListInputBox::GetTextPD() { return &D::textPD; }

} // namespace Drawing
