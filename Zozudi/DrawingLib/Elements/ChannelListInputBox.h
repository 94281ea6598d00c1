#pragma once

#include <memory>
#include <vector>

#include "DrawingLib/Elements/Rectangle.h"
#include "DrawingLib/Font.h"
#include "DrawingLib/HorzAlignment.h"
#include "DrawingLib/IKeyboardInputElement.h"
#include "DrawingLib/IScheduler.h"
#include "DrawingLib/ITextLayout.h"

namespace Drawing {

class ObjectCollectionPropertyDescriptor;
class UserAction;

// A rectangle with a line of text the operator types into while the drawing plays; the confirmed text runs
// the box's text-entered actions (adding a channel number to a channel list beside it, for example).
class ChannelListInputBox : public Rectangle, public IKeyboardInputElement {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    ChannelListInputBox();
    // Detaches and releases every action.
    ~ChannelListInputBox() override;

    void AttachDataProvider(IDataProvider* provider) override;
    void DetachDataProvider(IDataProvider* provider) override;
    void Draw(IRenderer* renderer, const DrawContext& context) override;
    void Invalidate() override;
    // 1 outline, 3 the text, 2 the fill.
    uint32_t HitTest(const IZoomable* hitTransform, const DrawContext& context, float x, float y,
                     float tolerance) override;
    void OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                           RefCountedPtr<Element>& capturingElementOut) override;
    void OnPlayStarted() override;
    void OnPlayStopped() override;
    void GetTextRect(Rect& rect) const override;
    void OnBoundsChanged() override;

    PropertyDescriptor* GetTextColorPD() override;
    PropertyDescriptor* GetHorzAlignmentPD() override;
    PropertyDescriptor* GetFontPD() override;
    PropertyDescriptor* GetTextPD() override;

    bool CanTakeKeyboardInput() const override;
    bool UsesDefaultOnScreenKeyboard() const override { return false; }
    TextEnteredCallback GetTextEnteredCallback() const override { return &OnTextEntered; }
    const TypedValuePropertyDescriptor<Int32PDTraits>* GetTabIndexDescriptor() const override;

    // The play window's callback with the confirmed text: the text is stored and, when not empty, every
    // action runs. An exception of an action passes on to the caller.
    static void OnTextEntered(void* box, const StringBuffer& text, IPlayWindow* window);

    static ObjectCollectionPropertyDescriptor& GetTextEnteredActionsPD();

    StringBuffer GetText() const;
    void SetText(const StringBuffer& text);
    Font GetFont() const { return _font; }
    void SetFont(const Font& font);
    ColorId GetTextColor() const noexcept { return _textColor; }
    void SetTextColor(ColorId color);
    int32_t GetTabIndex() const noexcept { return _tabIndex; }
    void SetTabIndex(int32_t index);
    HorzAlignment GetHorzAlignment() const noexcept { return _horzAlignment; }
    void SetHorzAlignment(HorzAlignment alignment);
    const StringBuffer& GetShownText() const noexcept { return _shownText; }

    void InsertTextEnteredAction(uint32_t index, UserAction* action);
    void RemoveTextEnteredAction(uint32_t index);
    uint32_t GetTextEnteredActionCount() const noexcept { return static_cast<uint32_t>(_textEnteredActions.size()); }
    UserAction* GetTextEnteredAction(uint32_t index) const { return _textEnteredActions[index].Get(); }

private:
    void ReplaceLayout(const StringBuffer& shown, const Font& font);

    uint32_t _textId;
    RefCountedPtr<ITextLayout> _textLayout;
    // Kept beside the layout: the host may make no layouts (tests, the command-line tool).
    StringBuffer _shownText;
    Font _font;
    ColorId _textColor;
    int32_t _tabIndex;
    HorzAlignment _horzAlignment;
    std::vector<RefCountedPtr<UserAction>> _textEnteredActions;
    std::unique_ptr<ITimerHandle> _timer;
};

} // namespace Drawing
