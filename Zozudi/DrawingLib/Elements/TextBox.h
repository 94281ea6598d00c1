#pragma once

#include <memory>
#include <optional>

#include "DrawingLib/Elements/Rectangle.h"
#include "DrawingLib/Elements/ScrollBar.h"
#include "DrawingLib/Elements/UserActionList.h"
#include "DrawingLib/Font.h"
#include "DrawingLib/HorzAlignment.h"
#include "DrawingLib/IKeyboardInputElement.h"
#include "DrawingLib/IScheduler.h"
#include "DrawingLib/ITextLayout.h"
#include "DrawingLib/TextType.h"
#include "DrawingLib/VertAlignment.h"

namespace Drawing {

class ObjectCollectionPropertyDescriptor;

// A rectangle with a text: a label, a value a binding writes, or a field the operator types into while the
// drawing plays. The text is aligned with paddings, optionally wrapped with a vertical scroll bar, turned by
// quarter turns, kept upright in turned containers and shown as asterisks for passwords. Confirmed text
// runs the box's text-entered actions; an action that refuses it makes the box flash in its error colour.
class TextBox : public Rectangle, public IKeyboardInputElement {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    TextBox();
    // Detaches and releases every action.
    ~TextBox() override;

    void AttachDataProvider(IDataProvider* provider) override;
    void DetachDataProvider(IDataProvider* provider) override;
    void Draw(IRenderer* renderer, const DrawContext& context) override;
    void Invalidate() override;
    // 1 outline, 3 the text, 2 the fill.
    uint32_t HitTest(const IZoomable* hitTransform, const DrawContext& context, float x, float y,
                     float tolerance) override;
    void OnMouseMove(IPlayWindow* window, bool playing, float x, float y) override;
    void OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                           RefCountedPtr<Element>& capturingElementOut) override;
    void OnMouseButtonUp(IPlayWindow* window, bool playing, float x, float y) override;
    bool OnMouseWheel(IPlayWindow* window, bool playing, float x, float y, int32_t delta) override;
    // Rotation takes the quarter turn too.
    void Rotate90(float centerX, float centerY) override;
    // With KeepHorizontal, undoes the rotation of every container above about the centre of the bounds, so
    // that drawing, repaints, hit tests, presses and the in-place editor all use the one upright frame.
    Matrix3x2 GetLocalTransform() const override;
    void OnBoundsChanged() override;
    // The text bounds.
    void GetTextRect(Rect& rect) const override;

    PropertyDescriptor* GetTextColorPD() override;
    PropertyDescriptor* GetHorzAlignmentPD() override;
    PropertyDescriptor* GetVertAlignmentPD() override;
    PropertyDescriptor* GetMultilinePD() override;
    PropertyDescriptor* GetKeepHorizontalPD() override;
    PropertyDescriptor* GetFontPD() override;
    PropertyDescriptor* GetTextPD() override;
    PropertyDescriptor* GetObfuscateTextsPD() override;

    bool CanTakeKeyboardInput() const override;
    bool UsesDefaultOnScreenKeyboard() const override { return _useDefaultOSK; }
    TextEnteredCallback GetTextEnteredCallback() const override { return &OnTextEntered; }
    const TypedValuePropertyDescriptor<Int32PDTraits>* GetTabIndexDescriptor() const override;

    // The play window's callback with the confirmed text: with permission, the text becomes Text (for a
    // password only while the actions run) and a copy of the action list runs. An exception of an action
    // passes on to the caller, later actions do not run and nothing flashes.
    static void OnTextEntered(void* box, const StringBuffer& text, IPlayWindow* window);
    static void OnErrorFlashTimer(void* box, bool cancelled);

    static ObjectCollectionPropertyDescriptor& GetTextEnteredActionsPD();

    // The area the text is laid out in: the bounds inside the border, less the scroll bar.
    Rect GetTextArea() const;
    // Where the layout is placed, before the quarter turn.
    Rect GetTextPlacement() const;
    // The placement turned by Rotation about its centre, as an axis-aligned box.
    Rect GetTextBounds() const;

    // The phrase as set; the dictionary only gives what is shown.
    const StringBuffer& GetText() const noexcept { return _text; }
    void SetText(const StringBuffer& text);
    const StringBuffer& GetShownText() const noexcept { return _shownText; }
    ITextLayout* GetTextLayout() const noexcept { return _textLayout.Get(); }
    Font GetFont() const { return _font; }
    void SetFont(const Font& font);
    HorzAlignment GetHorzAlignment() const noexcept { return _horzAlignment; }
    void SetHorzAlignment(HorzAlignment alignment);
    VertAlignment GetVertAlignment() const noexcept { return _vertAlignment; }
    void SetVertAlignment(VertAlignment alignment);
    ColorId GetTextColor() const noexcept { return _textColor; }
    void SetTextColor(ColorId color);
    ColorId GetTextEnteredErrorColor() const noexcept { return _textEnteredErrorColor; }
    void SetTextEnteredErrorColor(ColorId color);
    float GetLeftRightPadding() const noexcept { return _leftRightPadding; }
    void SetLeftRightPadding(float padding);
    float GetTopBottomPadding() const noexcept { return _topBottomPadding; }
    void SetTopBottomPadding(float padding);
    bool GetAutoSize() const noexcept { return false; }
    void SetAutoSize(bool) {}
    bool GetMultiline() const noexcept { return _multiline; }
    void SetMultiline(bool multiline);
    bool GetKeepHorizontal() const noexcept { return _keepHorizontal; }
    void SetKeepHorizontal(bool keepHorizontal);
    int32_t GetTabIndex() const noexcept { return _tabIndex; }
    void SetTabIndex(int32_t index);
    TextType GetTextType() const noexcept { return _textType; }
    void SetTextType(TextType type);
    bool GetObfuscateTexts() const noexcept { return _obfuscateTexts; }
    // Takes the value from TextType (true exactly for PassWord), not the one given.
    void SetObfuscateTexts(bool obfuscate);
    bool GetUseDefaultOSK() const noexcept { return _useDefaultOSK; }
    float GetRotation() const noexcept { return _rotation; }
    void SetRotation(float degrees);
    float GetVertScrollBarSize() const noexcept { return _vertScrollBarSize; }
    void SetVertScrollBarSize(float size);
    bool GetEnableVertScrollBar() const noexcept { return _enableVertScrollBar; }
    void SetEnableVertScrollBar(bool enable);
    ColorId GetScrollBarFillColor() const noexcept { return _scrollBarFillColor; }
    void SetScrollBarFillColor(ColorId color);
    ColorId GetScrollButtonFillColor() const noexcept { return _scrollButtonFillColor; }
    void SetScrollButtonFillColor(ColorId color);
    ColorId GetScrollArrowFillColor() const noexcept { return _scrollArrowFillColor; }
    void SetScrollArrowFillColor(ColorId color);

    const ScrollBar& GetScrollBar() const noexcept { return _scrollBar; }
    const UserActionList& GetTextEnteredActions() const noexcept { return _textEnteredActions; }
    // Through the descriptor's insert and remove functions, with their checks.
    void InsertTextEnteredAction(uint32_t index, Object* action);
    void RemoveTextEnteredAction(uint32_t index);

    // The error flash: on after a refused text, toggled by its timer four times.
    bool IsErrorFlashActive() const noexcept { return _errorFlashActive; }
    bool GetErrorFlashPhase() const noexcept { return _errorFlashPhase; }
    uint32_t GetErrorFlashTogglesLeft() const noexcept { return _errorFlashTogglesLeft; }

    // A quarter-turn reduction: truncated to whole quarters, keeping the sign (100 → 90, -100 → -90).
    static float ReduceToQuarterTurn(float degrees);

private:
    friend struct TextBoxDescriptors;

    static void OnScrolled(void* context, ScrollBar* sender, const ScrollBar::Positions& positions);
    // A new layout of the text in the font and width; null when the host makes no layouts.
    RefCountedPtr<ITextLayout> MakeLayout(const StringBuffer& text, const Font& font, float maxWidth) const;
    // Repaints around a new layout of the shown text.
    void ReplaceShownText(const StringBuffer& shown);
    // What of the text the box can show, in the font and wrapping width; nothing when all of it.
    std::optional<StringBuffer> CutToShown(const StringBuffer& text, const Font& font, float maxWidth) const;
    // Lays the text out again for the current wrapping width.
    void RebuildLayout();
    // Lays the text out again when the box or the alignment changes what of it the box can show.
    void RecutLayout();
    // Whether the layout holds only part of the shown text.
    bool IsTextCut() const;
    void InstallLayout(RefCountedPtr<ITextLayout> layout);
    // The scroll range (maximum, page) the layout needs; the scroll bar is set when it differs.
    void UpdateScrollRange(int64_t position);
    void PlaceScrollBar();
    bool ShowsScrollBar() const noexcept { return _multiline && _enableVertScrollBar; }
    // Whether a point in the element's coordinates lies in the bounds, right and bottom edges excluded.
    bool BoundsContain(float x, float y) const;

    StringBuffer _text;
    uint32_t _textId;
    RefCountedPtr<ITextLayout> _textLayout;
    // The password box's asterisks, made at the first paint of each layout.
    RefCountedPtr<ITextLayout> _maskedLayout;
    // Kept beside the layout: the host may make no layouts (tests, the command-line tool).
    StringBuffer _shownText;
    Font _font;
    float _maxWidth = 0;
    float _rotation;
    float _leftRightPadding;
    float _topBottomPadding;
    ColorId _textColor;
    ColorId _textEnteredErrorColor;
    HorzAlignment _horzAlignment;
    VertAlignment _vertAlignment;
    bool _multiline;
    bool _keepHorizontal;
    int32_t _tabIndex;
    TextType _textType;
    bool _obfuscateTexts;
    bool _useDefaultOSK;
    UserActionList _textEnteredActions;
    bool _errorFlashActive = false;
    bool _errorFlashPhase = false;
    uint32_t _errorFlashTogglesLeft = 0;
    float _vertScrollBarSize;
    bool _enableVertScrollBar;
    ScrollBar _scrollBar;
    std::unique_ptr<ITimerHandle> _errorFlashTimer;
    ColorId _scrollBarFillColor;
    ColorId _scrollButtonFillColor;
    ColorId _scrollArrowFillColor;
};

} // namespace Drawing
