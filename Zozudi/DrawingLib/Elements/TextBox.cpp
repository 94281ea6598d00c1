/*
 * Draws a rectangle with text in it that can be wrapped, scrolled, turned in quarter steps, masked
 * as a password and edited by the player. Setters and bounds changes store the new value and then
 * rebuild or recut the text layout, and installing a layout resets the scroll range. Painting,
 * invalidation and hit testing all derive the text's place from that layout, so it has to be up to
 * date before a repaint is requested. A press while playing registers the box for keyboard input;
 * the entered text comes back through a callback that sets the text, runs the attached actions and
 * starts a timed colour flash if one of them failed. The property table at the top supplies the
 * default values the constructor starts from.
 */
#include "DrawingLib/Elements/TextBox.h"

#include <cmath>
#include <string>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Dictionary.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/Elements/ShapeHelpers.h"
#include "DrawingLib/Elements/ShownTextCut.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/FloatToInteger.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/IPlayWindow.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FontPDTraits.h"
#include "DrawingLib/PropertyDescriptors/Int32PDTraits.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/TranslatableStringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedObjectPropertyDescriptor.h"
#include "DrawingLib/UserActions/ITextBoxUserAction.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Elements\\TextBox");

namespace {

constexpr uint32_t ErrorFlashIntervalMs = 300;
// With the phase starting at false, the four ticks give on, off, on, off: two flashes of 300 ms
// each, over 1200 ms after the failure.
constexpr uint32_t ErrorFlashToggles = 4;

// The property callbacks receive a plain Object, and the cast is unchecked: these functions may be
// handed to descriptors of TextBox and types derived from it, nothing else.
TextBox* AsBox(Object* object)
{
    return static_cast<TextBox*>(object);
}

const TextBox* AsBox(const Object* object)
{
    return static_cast<const TextBox*>(object);
}

// A cast across to the interface, so an action qualifies by implementing ITextBoxUserAction,
// whatever its class; null gives false.
bool IsTextBoxAction(const Object* object)
{
    return dynamic_cast<const ITextBoxUserAction*>(object) != nullptr;
}

void InsertActionPD(Object* object, uint32_t index, Object* action)
{
    AsBox(object)->InsertTextEnteredAction(index, action);
}
bool RemoveActionPD(Object* object, uint32_t index)
{
    AsBox(object)->RemoveTextEnteredAction(index);
    return true;
}
uint32_t CountActions(const Object* object)
{
    return AsBox(object)->GetTextEnteredActions().GetCount();
}
Object* ActionAt(const Object* object, uint32_t index)
{
    return AsBox(object)->GetTextEnteredActions().GetAt(index);
}
void TextBoxActionTypes(const Object*, std::vector<const Type*>& types)
{
    UserActionList::ListCreatableTypes(types, &IsTextBoxAction);
}
// A file may name any object in the list: refused here, it becomes a load message instead of a broken
// invariant.
bool AcceptsTextBoxAction(const Object*, const Object* item)
{
    // Null, or an object that is no UserAction, ends as a null pointer here and is refused. An
    // action that already has an owner is refused too, since it would otherwise sit in two places
    // at once.
    const auto* action = dynamic_cast<const UserAction*>(item);
    return action != nullptr && action->GetOwner() == nullptr && IsTextBoxAction(item);
}

// Moves the centre to the origin, turns, and moves back; the leftmost factor is applied first. For
// a rectangle at (10, 20) sized 40 by 10 the centre is (30, 25), so the shift is (-30, -25) and
// then (30, 25) again.
Matrix3x2 RotationAboutCentre(float degrees, const Rect& r)
{
    const float cx = r.x + r.width / 2;
    const float cy = r.y + r.height / 2;
    return Matrix3x2::Translation(-cx, -cy) * Matrix3x2::Rotation(degrees) * Matrix3x2::Translation(cx, cy);
}

} // namespace

// The two flags after the category say whether the property is shown in the grid and whether it is
// saved. The value after them is the default, which the constructor also reads, so a default
// changed here changes what a new box starts with.
struct TextBoxDescriptors {
    using E = TextBox;
    using BoolPD = StaticValuePropertyDescriptor<BoolPDTraits>;
    using ColorPD = StaticValuePropertyDescriptor<ColorPDTraits>;
    using CoordPD = StaticValuePropertyDescriptor<CoordPDTraits>;

    static constexpr const char16_t* Common = u"COMMON";
    static constexpr const char16_t* Misc = u"MISC";

    static inline StaticValuePropertyDescriptor<HorzAlignmentPDTraits> horzAlignmentPD{
        u"HorzAlignment", nullptr, Common, true, true, HorzAlignment::Center,
        Members<&E::GetHorzAlignment, &E::SetHorzAlignment>{}};
    static inline StaticValuePropertyDescriptor<VertAlignmentPDTraits> vertAlignmentPD{
        u"VertAlignment", nullptr, Common, true, true, VertAlignment::Center,
        Members<&E::GetVertAlignment, &E::SetVertAlignment>{}};
    static inline ColorPD textColorPD{u"TextColor", nullptr, Common, true, true,
                                      Element::GetPredefinedColorId(u"Foreground"),
                                      Members<&E::GetTextColor, &E::SetTextColor>{}};
    static inline ColorPD textEnteredErrorColorPD{u"TextEnteredErrorColor",
                                                  u"Specifies the flashing color when text entered error", Misc, true,
                                                  true, Element::GetPredefinedColorId(u"Red"),
                                                  Members<&E::GetTextEnteredErrorColor,
                                                          &E::SetTextEnteredErrorColor>{}};
    static inline CoordPD leftRightPaddingPD{
        u"LeftRightPadding",
        u"Distance between the left border and text (applies when text is left-aligned), or between the right "
        u"border and text (when text is right-aligned).",
        Misc, true, true, 3.0f, Members<&E::GetLeftRightPadding, &E::SetLeftRightPadding>{}};
    static inline CoordPD topBottomPaddingPD{
        u"TopBottomPadding",
        u"Distance between the top border and text (applies when text is aligned to top), or between the bottom "
        u"border and text (when text is aligned to bottom).",
        Misc, true, true, 0.0f, Members<&E::GetTopBottomPadding, &E::SetTopBottomPadding>{}};
    // Not in the grid: the ribbon's font commands change it.
    static inline StaticValuePropertyDescriptor<FontPDTraits> fontPD{u"Font", nullptr, Misc, false, true,
                                                                     std::nullopt, Members<&E::GetFont, &E::SetFont>{}};
    static inline StaticValuePropertyDescriptor<TranslatableStringPDTraits> textPD{
        u"Text",
        u"The text displayed by the text box. This is editable by the end user if TextEnteredActions has some "
        u"actions.",
        Common, true, true, StringBuffer(u"(Text)"), Members<&E::GetText, &E::SetText>{}};
    // A placeholder: always false, neither shown nor saved.
    static inline BoolPD autoSizePD{u"AutoSize", nullptr, Misc, false, false, false,
                                    Members<&E::GetAutoSize, &E::SetAutoSize>{}};
    static inline BoolPD multilinePD{u"Multiline", u"Specifies whether the text wraps at the right margin.", Misc,
                                     true, true, false, Members<&E::GetMultiline, &E::SetMultiline>{}};
    static inline BoolPD keepHorizontalPD{
        u"KeepHorizontal", u"When true, the textbox is kept horizontal even if its container is rotated.", Misc,
        true, true, false, Members<&E::GetKeepHorizontal, &E::SetKeepHorizontal>{}};
    // Listed but holds nothing: no getter and no setter, neither shown nor saved.
    static inline TypedObjectPropertyDescriptor<UserAction> textEnteredActionPD{
        u"TextEnteredAction", nullptr, nullptr, false, false, nullptr, nullptr, nullptr};
    static inline ObjectCollectionPropertyDescriptor textEnteredActionsPD{
        u"TextEnteredActions",
        u"A list of actions performed when the end user edits this text and presses Enter. The end user is allowed "
        u"to edit this text only if at least one action is specified here.",
        Misc, true, true, &InsertActionPD, &RemoveActionPD, &CountActions, &ActionAt, &TextBoxActionTypes,
        &AcceptsTextBoxAction};
    static inline StaticValuePropertyDescriptor<Int32PDTraits> tabIndexPD{
        u"TabIndex",
        u"Specifies whether the user can use the Tab key to move keyboard input to this element, and also specifies "
        u"the Tab order. A negative value prevents this element from getting keyboard input. A Zero value gives "
        u"keyboard input automatically. Positive values specify the Tab order.",
        Misc, true, true, -1, Members<&E::GetTabIndex, &E::SetTabIndex>{}};
    static inline StaticValuePropertyDescriptor<TextTypePDTraits> textTypePD{
        u"TextType", u"", Misc, true, true, TextType::Default, Members<&E::GetTextType, &E::SetTextType>{}};
    // Follows TextType: neither shown nor saved.
    static inline BoolPD obfuscateTextsPD{u"ObfuscateTexts", u"", nullptr, false, false, false,
                                          Members<&E::GetObfuscateTexts, &E::SetObfuscateTexts>{}};
    // A field accessor: stored between the notifications, without a change check or a repaint.
    static inline BoolPD useDefaultOSKPD{
        u"UseDefaultOSK",
        u"This setting will determine whether the global OSK will be shown when the user will input text.", Misc,
        true, true, true, {&E::_useDefaultOSK}};
    static inline CoordPD rotationPD{u"Rotation",
                                     u"Only support rotation with degrees is multiples of 90 (0, 90, 180, 270, ...)",
                                     u"LAYOUT", true, true, 0.0f, Members<&E::GetRotation, &E::SetRotation>{}};
    static inline CoordPD vertScrollBarSizePD{u"VertScrollBarSize",
                                              u"Width of the vertical scroll bar. Set to zero to hide it.", Common,
                                              true, true, 20.0f,
                                              Members<&E::GetVertScrollBarSize, &E::SetVertScrollBarSize>{}};
    static inline BoolPD enableVertScrollBarPD{
        u"EnableVertScrollBar", u"This setting will determine whether the Vertical ScrollBar is used.", Common, true,
        true, false, Members<&E::GetEnableVertScrollBar, &E::SetEnableVertScrollBar>{}};
    static inline ColorPD scrollBarFillColorPD{u"ScrollBarFillColor", nullptr, Common, true, true,
                                               Element::GetPredefinedColorId(u"InactivePanelFace"),
                                               Members<&E::GetScrollBarFillColor, &E::SetScrollBarFillColor>{}};
    static inline ColorPD scrollButtonFillColorPD{u"ScrollButtonFillColor", nullptr, Common, true, true,
                                                  Element::GetPredefinedColorId(u"ButtonFill"),
                                                  Members<&E::GetScrollButtonFillColor,
                                                          &E::SetScrollButtonFillColor>{}};
    static inline ColorPD scrollArrowFillColorPD{u"ScrollArrowFillColor", nullptr, Common, true, true,
                                                 Element::GetPredefinedColorId(u"Foreground"),
                                                 Members<&E::GetScrollArrowFillColor, &E::SetScrollArrowFillColor>{}};

    // The type is registered with this table, so a descriptor added above also has to be entered
    // here to belong to TextBox.
    static inline PropertyDescriptor* const table[] = {
        &horzAlignmentPD,      &vertAlignmentPD,       &textColorPD,           &textEnteredErrorColorPD,
        &leftRightPaddingPD,   &topBottomPaddingPD,    &fontPD,                &textPD,
        &autoSizePD,           &multilinePD,           &keepHorizontalPD,      &textEnteredActionPD,
        &textEnteredActionsPD, &tabIndexPD,            &textTypePD,            &obfuscateTextsPD,
        &useDefaultOSKPD,      &rotationPD,            &vertScrollBarSizePD,   &enableVertScrollBarPD,
        &scrollBarFillColorPD, &scrollButtonFillColorPD, &scrollArrowFillColorPD};
};

using D = TextBoxDescriptors;

// Rectangle is the base type, and the lambda lets a box be created from its type alone.
const Type TextBox::StaticType(u"TextBox", nullptr, &Rectangle::StaticType,
                               [] { return static_cast<Object*>(new TextBox()); }, D::table, std::size(D::table));

ObjectCollectionPropertyDescriptor& TextBox::GetTextEnteredActionsPD()
{
    return D::textEnteredActionsPD;
}

// The id is hashed from the member _text, not from the default value, so _text must stay declared
// before _textId in the class: members are initialized in the order of their declaration.
TextBox::TextBox()
    : _text(D::textPD.GetDefaultValue()),
      _textId(Dictionary::HashPhrase(_text).hash),
      _font(DefaultTextFont()),
      _rotation(D::rotationPD.GetDefaultValue()),
      _leftRightPadding(D::leftRightPaddingPD.GetDefaultValue()),
      _topBottomPadding(D::topBottomPaddingPD.GetDefaultValue()),
      _textColor(D::textColorPD.GetDefaultValue()),
      _textEnteredErrorColor(D::textEnteredErrorColorPD.GetDefaultValue()),
      _horzAlignment(D::horzAlignmentPD.GetDefaultValue()),
      _vertAlignment(D::vertAlignmentPD.GetDefaultValue()),
      _multiline(D::multilinePD.GetDefaultValue()),
      _keepHorizontal(D::keepHorizontalPD.GetDefaultValue()),
      _tabIndex(D::tabIndexPD.GetDefaultValue()),
      _textType(D::textTypePD.GetDefaultValue()),
      _obfuscateTexts(D::obfuscateTextsPD.GetDefaultValue()),
      _useDefaultOSK(D::useDefaultOSKPD.GetDefaultValue()),
      _vertScrollBarSize(D::vertScrollBarSizePD.GetDefaultValue()),
      _enableVertScrollBar(D::enableVertScrollBarPD.GetDefaultValue()),
      _scrollBar(this, 0, 1),
      _scrollBarFillColor(D::scrollBarFillColorPD.GetDefaultValue()),
      _scrollButtonFillColor(D::scrollButtonFillColorPD.GetDefaultValue()),
      _scrollArrowFillColor(D::scrollArrowFillColorPD.GetDefaultValue())
{
    // The default text is added to the dictionary like any text set in the editor.
    _shownText = _text;
    if (Dictionary* dictionary = GetDictionary())
        _shownText = dictionary->Translate(_text, _textId, false);
    // Width 0 means no wrapping, which fits the default of a box that is not multiline. The layout
    // is made in the body because the cut reads the alignments and the text area, which need the
    // members above. The scroll range is not computed here; turning the bar on later does that
    // through RebuildLayout.
    _textLayout = MakeLayout(_shownText, _font, 0);
    PlaceScrollBar();
    SubscribeEvent<ScrollBar::ScrolledEvent>(&_scrollBar, &OnScrolled, this);
    // The bar paints from its own copies of the colours, so they are handed over here and again in
    // each of the three colour setters.
    _scrollBar.trackColor = _scrollBarFillColor;
    _scrollBar.buttonColor = _scrollButtonFillColor;
    _scrollBar.arrowColor = _scrollArrowFillColor;
}

// The actions are cleared while the box is still whole, because the list works with its owner. The
// scroll handler and the flash timer both hold a raw pointer to this box, so both are let go
// before the members are destroyed.
TextBox::~TextBox()
{
    _textEnteredActions.Clear(this);
    UnsubscribeEvent<ScrollBar::ScrolledEvent>(&_scrollBar, &OnScrolled, this);
    _errorFlashTimer.reset();
}

// ---- Text and layout ----

RefCountedPtr<ITextLayout> TextBox::MakeLayout(const StringBuffer& text, const Font& font, float maxWidth) const
{
    // Without an application there is nothing to make a layout with, and the result is null. The
    // code that uses _textLayout therefore checks it first, and SetText tries again as long as it
    // is null.
    IDrawingApplication* application = GetDrawingApplication();
    if (application == nullptr)
        return nullptr;
    // An empty result means the whole text is laid out. Otherwise the layout holds just the part
    // that can show, so its text may be shorter than _shownText; IsTextCut relies on that
    // difference.
    const std::optional<StringBuffer> cut = CutToShown(text, font, maxWidth);
    const StringBuffer& shown = cut ? *cut : text;
    return application->CreateTextLayout(shown.GetText(), static_cast<int32_t>(shown.GetLength()), font, maxWidth,
                                         true);
}

// The cut depends on the font size, the text area, both alignments, wrapping and scrolling. A
// setter that changes one of these has to end in RecutLayout, RebuildLayout or a new MakeLayout,
// or the layout may lack text that has come into view.
std::optional<StringBuffer> TextBox::CutToShown(const StringBuffer& text, const Font& font, float maxWidth) const
{
    const Rect area = GetTextArea();
    return ShownTextCut::Cut(text.View(), {.fontSize = font._size,
                                           .width = area.width,
                                           .height = area.height,
                                           .horizontal = _horzAlignment,
                                           .vertical = _vertAlignment,
                                           .wraps = maxWidth > 0,
                                           .scrolls = ShowsScrollBar()});
}

void TextBox::RecutLayout()
{
    if (!_textLayout)
        return;
    // The asterisks are one line, cut on their own.
    _maskedLayout = nullptr;
    // The new cut is compared with what the present layout holds. If they are equal the layout
    // stays, and with it the scroll position; installing another one would send the box back to
    // its first line.
    const std::optional<StringBuffer> cut = CutToShown(_shownText, _font, _maxWidth);
    if ((cut ? *cut : _shownText) == _textLayout->GetText())
        return;
    InstallLayout(MakeLayout(_shownText, _font, _maxWidth));
}

bool TextBox::IsTextCut() const
{
    return _textLayout && !(_textLayout->GetText() == _shownText);
}

void TextBox::SetText(const StringBuffer& text)
{
    // The hash also tells whether the phrase can be translated. Setting the same text again stops
    // early for an untranslatable phrase, but goes on for a translatable one, because the
    // dictionary may by now answer with a different translation.
    const Dictionary::PhraseHash hash = Dictionary::HashPhrase(text);
    // The phrase itself is compared: two phrases of one hash are still two texts.
    if (text != _text) {
        // Announced before the field changes, so that listeners can still read the old text. The
        // text and its id are then stored together, since the dictionary is asked with both.
        NotifyPropertyChanging(false, &D::textPD);
        _text = text;
        _textId = hash.hash;
        OnPropertyChanged(EventArgs{&D::textPD, -1, -1});
    } else if (!hash.translatable) {
        return;
    }
    // The text stands for itself when it is not translatable or when there is no dictionary.
    StringBuffer shown = text;
    // While the drawing plays a phrase is only looked up, never added.
    if (hash.translatable) {
        if (Dictionary* dictionary = GetDictionary())
            shown = dictionary->Translate(text, hash.hash, IsPlaying());
    }
    // If the shown text stays the same, the layout and scroll position are kept; a missing layout
    // is made even then.
    if (shown != _shownText || !_textLayout)
        ReplaceShownText(shown);
}

void TextBox::ReplaceShownText(const StringBuffer& shown)
{
    // The first call covers the place of the old text, the second that of the new. Both are needed
    // because the bounds come from the layout: when a long text is replaced by a short one, the
    // second call alone would leave the end of the old text on the screen.
    Invalidate();
    _shownText = shown;
    InstallLayout(MakeLayout(shown, _font, _maxWidth));
    Invalidate();
}

void TextBox::RebuildLayout()
{
    // The wrap width is worked out here and kept, so that font and text changes can lay out again
    // with the same width. A change of the text area's width or of Multiline has to come through
    // here, not just through RecutLayout.
    _maxWidth = _multiline ? GetTextArea().width : 0;
    InstallLayout(MakeLayout(_shownText, _font, _maxWidth));
}

void TextBox::InstallLayout(RefCountedPtr<ITextLayout> layout)
{
    // The masked layout was made for the previous text, font or width, so it is dropped and made
    // again when next painted. The scroll position returns to 0 because the old one counted lines
    // of the old layout.
    _textLayout = std::move(layout);
    _maskedLayout = nullptr;
    UpdateScrollRange(0);
}

// The scroll bar counts in whole lines. With a line height of 16, a text 160 high and an area 100
// high, the maximum is 160 / 16 = 10 and the page is 100 / 16 = 6.25, cut to 6.
void TextBox::UpdateScrollRange(int64_t position)
{
    if (!_textLayout)
        return;
    const float lineHeight = _textLayout->GetFirstLineHeight();
    const Rect area = GetTextArea();
    // Products with the reciprocal, truncated toward zero. A huge box or text holds more lines than a scroll
    // range counts: kept to 32 bits, so that the bar's sums of position and page stay in range.
    const float reciprocal = 1.0f / lineHeight;
    const float lines = _textLayout->GetHeight() * reciprocal;
    const float page = area.height * reciprocal;
    // A line height of zero makes the reciprocal infinite and the products infinite or not a
    // number; both counts then fall back to 0 instead of being converted.
    const int64_t maximum = std::isfinite(lines) ? FloatToInteger<int32_t>(std::trunc(lines)) : 0;
    const int64_t pageSize = std::isfinite(page) ? FloatToInteger<int32_t>(std::trunc(page)) : 0;
    // The bar is left alone when it already holds these values. Positions are given in lines, with
    // a line step of 1.
    if (_scrollBar.GetMinimum() != 0 || _scrollBar.GetMaximum() != maximum || _scrollBar.GetPosition() != position ||
        _scrollBar.GetLineSize() != 1 || _scrollBar.GetVisibleSize() != pageSize)
        _scrollBar.SetRange(0, maximum, position, 1, pageSize, false);
}

// A static function, as the event passes the box back as its context. The range is computed again
// around the new position, and the repaint then draws the text at the new offset.
void TextBox::OnScrolled(void* context, ScrollBar*, const ScrollBar::Positions& positions)
{
    auto* box = static_cast<TextBox*>(context);
    box->UpdateScrollRange(positions.newPosition);
    box->Invalidate();
}

// The space inside the border, less the scroll bar when it is shown. For bounds of 100 by 40 at
// the origin, an inset of 2 and a bar of 20: a border inside gives {2, 2, 76, 36}, a centred one
// {1, 1, 78, 38}, and the remaining case {0, 0, 79, 40}.
Rect TextBox::GetTextArea() const
{
    const Rect b = GetBounds();
    const float s = ShowsScrollBar() ? _vertScrollBarSize : 0;
    const float w = GetBorderInset(GetBorderWidth());
    switch (GetLinePosition()) {
    case LinePosition::Inside: return {b.x + w, b.y + w, b.width - 2 * w - s, b.height - 2 * w};
    case LinePosition::Centered: return {b.x + w / 2, b.y + w / 2, b.width - w - s, b.height - w};
    default: return {b.x, b.y, b.width - w / 2 - s, b.height};
    }
}

// The bar stands against the right side, within the border, and has to agree with GetTextArea.
// With bounds of 100 by 40, an inset of 2, a size of 20 and the border inside, it starts at x =
// 100 - 22 = 78, which is just where the text area ends.
void TextBox::PlaceScrollBar()
{
    const Rect b = GetBounds();
    const float s = _vertScrollBarSize;
    const float w = GetBorderInset(GetBorderWidth());
    switch (GetLinePosition()) {
    case LinePosition::Inside: _scrollBar.bounds = {b.x + b.width - (w + s), b.y + w, s, b.height - 2 * w}; break;
    case LinePosition::Centered:
        _scrollBar.bounds = {b.x + b.width - (w / 2 + s), b.y + w / 2, s, b.height - w};
        break;
    default: _scrollBar.bounds = {b.x + b.width - s, b.y, s, b.height}; break;
    }
}

// The place before any turn. Draw positions the layout with it and applies the turn as a matrix,
// while GetTextBounds gives the rectangle the turned text covers.
Rect TextBox::GetTextPlacement() const
{
    return AlignTextLayout(GetTextArea(), _horzAlignment, _vertAlignment, _leftRightPadding, _topBottomPadding,
                           _textLayout.Get());
}

Rect TextBox::GetTextBounds() const
{
    const Rect placed = GetTextPlacement();
    // The remainder by 180 makes 90 and 270 alike, and the absolute value takes in -90 and -270,
    // which ReduceToQuarterTurn can return. A text placed at {10, 20, 60, 20} has its centre at
    // (40, 30), so turned it covers {30, 0, 20, 60}.
    const float quarter = std::fabs(std::fmod(_rotation, 180.0f));
    if (quarter != 90)
        return placed;
    // A quarter turn about the centre swaps the sides.
    const float cx = placed.x + placed.width / 2;
    const float cy = placed.y + placed.height / 2;
    return {cx - placed.height / 2, cy - placed.width / 2, placed.height, placed.width};
}

void TextBox::GetTextRect(Rect& rect) const
{
    rect = GetTextBounds();
}

void TextBox::OnBoundsChanged()
{
    Rectangle::OnBoundsChanged();
    // The scroll bar follows the bounds whatever the flags, so that turning them on finds it in place.
    PlaceScrollBar();
    // In a multiline box the width decides the wrapping, so the text is laid out anew. In a single
    // line only the visible part can change, and RecutLayout keeps the layout if it did not.
    if (_multiline)
        RebuildLayout();
    else
        RecutLayout();
}

Matrix3x2 TextBox::GetLocalTransform() const
{
    if (!_keepHorizontal)
        return Matrix3x2::Identity();
    // Every turn on the way to the window: each container's, and through a drawing shown in a frame, the
    // frame's mapping and the frame's own turn and those of its containers.
    Matrix3x2 outer = Matrix3x2::Identity();
    // The walk goes from the box outward, and each step multiplies its matrix on the right, so
    // inner transforms apply before outer ones. With no container left, the walk continues only if
    // the element is a root shown in a frame; otherwise it ends.
    const Element* e = this;
    for (;;) {
        if (const IContainer* container = e->GetContainer()) {
            outer = outer * container->GetTransform();
            e = container->GetOwnerElement();
            outer = outer * e->GetLocalTransform();
            continue;
        }
        const RootElement* root = e->AsRootElement();
        Matrix3x2 inner;
        const RectangularElement* frame = root != nullptr ? GetShowingFrame(root, inner) : nullptr;
        if (frame == nullptr)
            break;
        outer = outer * inner * frame->GetLocalTransform();
        e = frame;
    }
    // Moves and positive scales need no correction. The sign of m11 has to be tested as well: a
    // half turn leaves m21 at 0 but makes m11 negative, and the text would stand upside down.
    if (outer.m21 == 0 && outer.m11 > 0)
        return Matrix3x2::Identity();
    return GetUprightTransform(outer, GetBounds());
}

// Drops fractions and full turns and keeps the sign: 450 is 5 quarters, remainder 1, so 90; 100
// becomes 90; -450 becomes -90; 89.9 becomes 0. Infinite or undefined input gives 0. The test for
// zero also turns the negative zero left by -360 into a plain 0.
float TextBox::ReduceToQuarterTurn(float degrees)
{
    const double whole = std::trunc(static_cast<double>(degrees));
    if (!std::isfinite(whole))
        return 0;
    const double quarters = std::fmod(std::trunc(whole / 90), 4.0);
    return quarters == 0 ? 0.0f : static_cast<float>(quarters * 90);
}

// ---- Setters ----

void TextBox::SetFont(const Font& font)
{
    if (font == _font)
        return;
    Invalidate();
    NotifyPropertyChanging(false, &D::fontPD);
    _font = font;
    // Installed before OnPropertyChanged, so that listeners measuring the text find the new font's
    // layout. The wrap width stays valid because the text area does not depend on the font.
    InstallLayout(MakeLayout(_shownText, _font, _maxWidth));
    OnPropertyChanged(EventArgs{&D::fontPD, -1, -1});
    Invalidate();
}

// A cut text's laid-out part follows the alignment, and its old place may reach further than the new one.
void TextBox::SetHorzAlignment(HorzAlignment alignment)
{
    if (alignment != _horzAlignment && IsTextCut())
        Invalidate();
    // The layout is looked at only after the new alignment is stored, because the cut reads the
    // field.
    if (D::horzAlignmentPD.SetIfChanged(this, _horzAlignment, alignment)) {
        RecutLayout();
        Invalidate();
    }
}

void TextBox::SetVertAlignment(VertAlignment alignment)
{
    if (alignment != _vertAlignment && IsTextCut())
        Invalidate();
    if (D::vertAlignmentPD.SetIfChanged(this, _vertAlignment, alignment)) {
        RecutLayout();
        Invalidate();
    }
}

void TextBox::SetTextColor(ColorId color)
{
    InvalidateAndSet(D::textColorPD, _textColor, color);
}

void TextBox::SetTextEnteredErrorColor(ColorId color)
{
    InvalidateAndSet(D::textEnteredErrorColorPD, _textEnteredErrorColor, color);
}

void TextBox::SetLeftRightPadding(float padding)
{
    if (padding == _leftRightPadding)
        return;
    NotifyPropertyChanging(false, &D::leftRightPaddingPD);
    _leftRightPadding = padding;
    RebuildLayout();
    OnPropertyChanged(EventArgs{&D::leftRightPaddingPD, -1, -1});
    Invalidate();
}

void TextBox::SetTopBottomPadding(float padding)
{
    SetAndInvalidate(D::topBottomPaddingPD, _topBottomPadding, padding);
}

void TextBox::SetMultiline(bool multiline)
{
    if (multiline == _multiline)
        return;
    // Asks for the old place first: an unwrapped line may reach far beyond the box, and once it is
    // wrapped its former extent is no longer known.
    Invalidate();
    NotifyPropertyChanging(false, &D::multilinePD);
    _multiline = multiline;
    RebuildLayout();
    OnPropertyChanged(EventArgs{&D::multilinePD, -1, -1});
    Invalidate();
}

void TextBox::SetKeepHorizontal(bool keepHorizontal)
{
    InvalidateAndSet(D::keepHorizontalPD, _keepHorizontal, keepHorizontal);
}

// The old text bounds may reach further than the new ones.
void TextBox::SetRotation(float degrees)
{
    InvalidateAndSet(D::rotationPD, _rotation, ReduceToQuarterTurn(degrees));
}

void TextBox::SetVertScrollBarSize(float size)
{
    // A negative size counts as 0, which hides the bar, so -5 on a box whose size is already 0
    // changes nothing and sends no notification.
    if (size < 0)
        size = 0;
    if (size == _vertScrollBarSize)
        return;
    NotifyPropertyChanging(false, &D::vertScrollBarSizePD);
    _vertScrollBarSize = size;
    // The size narrows the text area while the bar is shown, so the wrap width must follow, and
    // the bar needs its new bounds. Both are done before the change is announced.
    RebuildLayout();
    PlaceScrollBar();
    OnPropertyChanged(EventArgs{&D::vertScrollBarSizePD, -1, -1});
    Invalidate();
}

void TextBox::SetEnableVertScrollBar(bool enable)
{
    if (enable == _enableVertScrollBar)
        return;
    NotifyPropertyChanging(false, &D::enableVertScrollBarPD);
    _enableVertScrollBar = enable;
    RebuildLayout();
    PlaceScrollBar();
    OnPropertyChanged(EventArgs{&D::enableVertScrollBarPD, -1, -1});
    Invalidate();
}

void TextBox::SetScrollBarFillColor(ColorId color)
{
    SetAndInvalidate(D::scrollBarFillColorPD, _scrollBarFillColor, color);
    // Copied from the field after the setter has run, so that the bar paints with the colour the
    // property reports.
    _scrollBar.trackColor = _scrollBarFillColor;
}

void TextBox::SetScrollButtonFillColor(ColorId color)
{
    SetAndInvalidate(D::scrollButtonFillColorPD, _scrollButtonFillColor, color);
    _scrollBar.buttonColor = _scrollButtonFillColor;
}

void TextBox::SetScrollArrowFillColor(ColorId color)
{
    SetAndInvalidate(D::scrollArrowFillColorPD, _scrollArrowFillColor, color);
    _scrollBar.arrowColor = _scrollArrowFillColor;
}

void TextBox::SetTabIndex(int32_t index)
{
    // All negative values mean no keyboard input, so -7 is stored as -1. Nothing is repainted, as
    // the index is not drawn.
    if (index < -1)
        index = -1;
    D::tabIndexPD.SetIfChanged(this, _tabIndex, index);
}

void TextBox::SetTextType(TextType type)
{
    D::textTypePD.SetIfChanged(this, _textType, type);
    // Applied again even when unchanged.
    SetObfuscateTexts(_textType == TextType::PassWord);
}

void TextBox::SetObfuscateTexts(bool)
{
    // Follows TextType whatever is given, a file's attribute too: a password box hides its text, no other does.
    SetAndInvalidate(D::obfuscateTextsPD, _obfuscateTexts, _textType == TextType::PassWord);
}

void TextBox::Rotate90(float centerX, float centerY)
{
    // The text turns along with the box: 270 + 90 = 360 is four quarters and comes back as 0. The
    // angle is stored before the base class turns the box itself, so that work already sees the
    // new angle.
    _rotation = ReduceToQuarterTurn(_rotation + 90);
    Rectangle::Rotate90(centerX, centerY);
}

// ---- Actions ----

void TextBox::InsertTextEnteredAction(uint32_t index, Object* action)
{
    // An index equal to the count appends. A bad index or an object that is no UserAction is
    // asserted and then ignored. Whether the action suits a text box is not tested here;
    // AcceptsTextBoxAction does that for lists being read.
    DRAWING_ASSERT(index <= _textEnteredActions.GetCount(), u"index <= textBox->_textEnteredActions.size()");
    auto* asUA = dynamic_cast<UserAction*>(action);
    DRAWING_ASSERT(asUA != nullptr, u"asUA != nullptr");
    if (asUA == nullptr || index > _textEnteredActions.GetCount())
        return;
    _textEnteredActions.Insert(this, index, asUA, &D::textEnteredActionsPD);
}

void TextBox::RemoveTextEnteredAction(uint32_t index)
{
    // Unlike insertion, the count itself is out of range here, so removing from an empty list is
    // asserted and ignored.
    DRAWING_ASSERT(index < _textEnteredActions.GetCount(), u"index < textBox->_textEnteredActions.size()");
    if (index >= _textEnteredActions.GetCount())
        return;
    _textEnteredActions.RemoveAt(this, index, &D::textEnteredActionsPD);
}

void TextBox::AttachDataProvider(IDataProvider* provider)
{
    // The actions may use data of their own, so the list is connected and disconnected together
    // with the box.
    _textEnteredActions.AttachDataProvider(provider);
    Rectangle::AttachDataProvider(provider);
}

void TextBox::DetachDataProvider(IDataProvider* provider)
{
    _textEnteredActions.DetachDataProvider(provider);
    Rectangle::DetachDataProvider(provider);
}

bool TextBox::CanTakeKeyboardInput() const
{
    // The lock comes before everything else. User name and password boxes accept typing even with
    // no actions, because their type alone makes them input fields.
    if (AreUserActionsLocked())
        return false;
    return !_textEnteredActions.IsEmpty() || _textType == TextType::UserName || _textType == TextType::PassWord;
}

const TypedValuePropertyDescriptor<Int32PDTraits>* TextBox::GetTabIndexDescriptor() const
{
    return &D::tabIndexPD;
}

void TextBox::OnTextEntered(void* context, const StringBuffer& text, IPlayWindow* window)
{
    auto* box = static_cast<TextBox*>(context);
    // A box that has been taken out of its container ignores text that arrives late.
    if (box->GetContainer() == nullptr)
        return;
    // An action may remove the box from the drawing while it runs, and the code below still uses
    // the box. The password scope is declared later and so ends earlier, which means it restores
    // the text while this reference still holds the box.
    const RefCountedPtr<TextBox> hold(box, addRef);
    // A result of 0 refuses the entry, and nothing changes. Without a window there is no
    // permission check.
    if (window != nullptr && window->CheckPermission(box->GetContainer(), box) == 0)
        return;
    // A password is the Text only while the actions read it: it never reaches the layout, the dictionary,
    // the notifications (and so the grid or a saved file); the previous Text comes back afterwards.
    struct PasswordScope {
        TextBox* box;
        bool active;
        StringBuffer previous;
        uint32_t previousId;
        ~PasswordScope()
        {
            if (active) {
                box->_text = previous;
                box->_textId = previousId;
            }
        }
    } password{box, box->_textType == TextType::PassWord, box->_text, box->_textId};
    // The password goes straight into the field, past SetText, which would announce it and lay it
    // out. The scope puts back both the text and its id when the function ends, also when an
    // action throws.
    if (password.active)
        box->_text = text;
    else
        box->SetText(text);
    // A copy holding references: an action may change the list while it runs.
    const std::vector<RefCountedPtr<UserAction>> actions = box->_textEnteredActions.GetActions();
    IProject* project = window != nullptr ? window->GetProject() : nullptr;
    for (const RefCountedPtr<UserAction>& action : actions)
        action->Execute(GetDrawingApplication(), window, project);
    // A flash still showing goes with it.
    if (box->_errorFlashActive)
        box->Invalidate();
    // Cleared after the repaint request: Invalidate covers the whole box only while this flag is
    // set, and the flash had coloured the whole box.
    box->_errorFlashActive = false;
    // Read after all the actions have run. One failure is enough for the flash, so the loop stops
    // at the first one found.
    for (const RefCountedPtr<UserAction>& action : actions) {
        if (action->LastRunSucceeded())
            continue;
        box->_errorFlashActive = true;
        // The count is refilled, but the phase is kept. A failure during a running flash therefore
        // extends it, starting from the colour shown at that moment.
        box->_errorFlashTogglesLeft = ErrorFlashToggles;
        // A running timer is reused.
        if (!box->_errorFlashTimer) {
            if (IDrawingApplication* application = GetDrawingApplication()) {
                if (IScheduler* scheduler = application->GetScheduler())
                    scheduler->ScheduleTimer1(box->_errorFlashTimer, &OnErrorFlashTimer, box, ErrorFlashIntervalMs,
                                              true);
            }
        }
        break;
    }
}

void TextBox::OnErrorFlashTimer(void* context, bool cancelled)
{
    auto* box = static_cast<TextBox*>(context);
    if (cancelled) {
        // Letting go of the cancelled timer allows the next failure to schedule a new one, since
        // OnTextEntered does so only when it holds none.
        box->_errorFlashTimer.reset();
        return;
    }
    // Once the toggles are used up, further ticks change nothing; the timer is kept for the next
    // failure.
    if (box->_errorFlashTogglesLeft == 0)
        return;
    box->_errorFlashPhase = !box->_errorFlashPhase;
    --box->_errorFlashTogglesLeft;
    box->Invalidate();
}

// ---- Pointer ----

bool TextBox::BoundsContain(float x, float y) const
{
    return GetBounds().Contains(x, y);
}

void TextBox::OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                                RefCountedPtr<Element>& capturingElementOut)
{
    // The bar comes first and does not ask whether the drawing is playing, so it reacts in the
    // editor as well. Only the thumb captures the pointer, because dragging needs the moves that
    // follow. The return keeps a press on the bar from starting text input.
    if (ShowsScrollBar() && _scrollBar.bounds.Contains(x, y)) {
        _scrollBar.OnMouseButtonDown(x, y);
        if (_scrollBar.GetPressedPart() == ScrollBar::PartThumb)
            capturingElementOut = RefCountedPtr<Element>(this, addRef);
        return;
    }
    if (!playing || window == nullptr || !BoundsContain(x, y) || !CanTakeKeyboardInput())
        return;
    // The window is given OnTextEntered with this box as its context; it is the way the typed text
    // comes back.
    window->SetKeyboardInputElement(this, &OnTextEntered, this, _useDefaultOSK);
    capturingElementOut = RefCountedPtr<Element>(this, addRef);
}

void TextBox::OnMouseMove(IPlayWindow*, bool playing, float x, float y)
{
    if (playing && ShowsScrollBar() && _scrollBar.GetPressedPart() != ScrollBar::PartNone)
        _scrollBar.OnMouseMove(x, y);
}

void TextBox::OnMouseButtonUp(IPlayWindow*, bool, float, float)
{
    // Released whether playing or not, so that a pressed part does not stay pressed when play mode
    // has ended in between.
    if (ShowsScrollBar() && _scrollBar.GetPressedPart() != ScrollBar::PartNone)
        _scrollBar.OnMouseButtonUp();
}

bool TextBox::OnMouseWheel(IPlayWindow*, bool playing, float, float, int32_t delta)
{
    if (!playing || _vertScrollBarSize == 0 || !ShowsScrollBar())
        return false;
    // Each call scrolls one step whatever the size of delta; zero and negative values go down. The
    // wheel counts as used even when the text is already at its end.
    if (delta < 1)
        _scrollBar.ScrollDown(1);
    else
        _scrollBar.ScrollUp(1);
    return true;
}

// ---- Drawing ----

void TextBox::Draw(IRenderer* renderer, const DrawContext& context)
{
    const Rect textBounds = GetTextBounds();
    Rect area = GetBorderAndFillDirtyArea();
    // The text may reach beyond the box, so the test for a needed repaint covers both.
    area.UnionWith(textBounds);
    PointF corners[4];
    GetRectCorners(area, corners);
    if (!renderer->IsRectDirty(corners, 4))
        return;
    const ColorId fill = GetFillColorWithKeyboardInput(context);
    // The remaining count is tested besides the phase, because a flash that began in the coloured
    // phase ends in it too, and the box must then return to its own fill.
    if (_errorFlashActive && _errorFlashPhase && _errorFlashTogglesLeft > 0)
        DrawBorderAndFill(renderer, context,
                          InteriorFill{_textEnteredErrorColor, FillPattern::Solid, _textEnteredErrorColor,
                                       LightingStyle::None});
    else
        DrawBorderAndFill(renderer, context,
                          InteriorFill{fill, GetFillPattern(), GetFillPatternColor(), GetLightingStyle()});

    const std::optional<uint32_t> color = GetTextColorForDraw(context, _textColor);
    if (color && _textLayout) {
        const Rect placed = GetTextPlacement();
        // The turned bounds and the unturned placement share one centre, so the text turns in
        // place. With no turn the matrix is left as the identity.
        const Matrix3x2 turn = _rotation == 0 ? Matrix3x2::Identity() : RotationAboutCentre(_rotation, textBounds);
        if (_obfuscateTexts) {
            // Made once per layout, not at every paint.
            if (!_maskedLayout) {
                // One asterisk for each character unit of the shown text, counted from the full
                // text and not from the cut layout; MakeLayout then cuts the line of asterisks
                // itself.
                const std::u16string stars(_shownText.GetLength(), u'*');
                _maskedLayout =
                    MakeLayout(StringBuffer(stars.data(), static_cast<uint32_t>(stars.size())), _font, _maxWidth);
            }
            if (_maskedLayout)
                renderer->DrawTextLayout(_maskedLayout.Get(), placed.x, placed.y, *color, turn, nullptr,
                                         _horzAlignment);
        } else if (ShowsScrollBar()) {
            // The position counts lines, so at position 3 with a line height of 16 the text moves
            // up by 48. The move comes before the turn and so runs along the text's own vertical,
            // and the text area is passed as the clip to hold back lines scrolled out.
            const float offset = static_cast<float>(_scrollBar.GetPosition()) * _textLayout->GetFirstLineHeight();
            const Rect area = GetTextArea();
            renderer->DrawTextLayout(_textLayout.Get(), placed.x, placed.y, *color,
                                     Matrix3x2::Translation(0, -offset) * turn, &area, _horzAlignment);
        } else {
            renderer->DrawTextLayout(_textLayout.Get(), placed.x, placed.y, *color, turn, nullptr, _horzAlignment);
        }
    }
    if (context.selected) {
        // The frame lies a quarter unit outside the text on every side: bounds of {10, 10, 40, 20}
        // give {9.75, 9.75, 40.5, 20.5}.
        const Rect around{textBounds.x - 0.25f, textBounds.y - 0.25f, textBounds.width + 0.5f,
                          textBounds.height + 0.5f};
        const uint32_t grid = ResolveColor(context, GetPredefinedColorId(u"Grid"), false);
        renderer->DrawRectangle(grid, LineStyle::Flat, 0.5f, &around, 0);
        // A cross through the middle marks a selected box that is kept horizontal.
        if (_keepHorizontal) {
            const float cx = around.x + around.width / 2;
            const float cy = around.y + around.height / 2;
            renderer->DrawLineWithEnds(grid, LineStyle::Flat, 0.5f, cx, around.y, CapStyle::Flat, 0, cx,
                                       around.y + around.height, CapStyle::Flat, 0);
            renderer->DrawLineWithEnds(grid, LineStyle::Flat, 0.5f, around.x, cy, CapStyle::Flat, 0,
                                       around.x + around.width, cy, CapStyle::Flat, 0);
        }
    }
    // Drawn last, so that it lies over the text. A page of 0 lines, as in a box lower than one
    // line, leaves the bar out.
    if (ShowsScrollBar() && _vertScrollBarSize > 0 && _scrollBar.GetVisibleSize() > 0)
        _scrollBar.Draw(renderer, context);
}

void TextBox::Invalidate()
{
    // The error flash fills the whole box in its own colour, whatever the box's fill, border and text show.
    if (_errorFlashActive) {
        PointF corners[4];
        // Joined with the text bounds, since text reaching beyond the box has to be repainted
        // along with it.
        GetRectCorners(GetBounds().Union(GetTextBounds()), corners);
        InvalidatePolygon(corners, 4, 0);
        return;
    }
    InvalidateWithText(GetTextBounds(), _textColor, !_shownText.IsEmpty());
}

uint32_t TextBox::HitTest(const IZoomable* hitTransform, const DrawContext& context, float x, float y,
                          float tolerance)
{
    // Uses the same turned bounds as Draw and Invalidate, so that the text is hit where it is
    // seen.
    return HitTestWithText(hitTransform, context, x, y, tolerance, GetTextBounds(), _textColor);
}

PropertyDescriptor* TextBox::GetTextColorPD() { return &D::textColorPD; }
PropertyDescriptor* TextBox::GetHorzAlignmentPD() { return &D::horzAlignmentPD; }
PropertyDescriptor* TextBox::GetVertAlignmentPD() { return &D::vertAlignmentPD; }
PropertyDescriptor* TextBox::GetMultilinePD() { return &D::multilinePD; }
PropertyDescriptor* TextBox::GetKeepHorizontalPD() { return &D::keepHorizontalPD; }
PropertyDescriptor* TextBox::GetFontPD() { return &D::fontPD; }
PropertyDescriptor* TextBox::GetTextPD() { return &D::textPD; }
PropertyDescriptor* TextBox::GetObfuscateTextsPD() { return &D::obfuscateTextsPD; }

} // namespace Drawing
