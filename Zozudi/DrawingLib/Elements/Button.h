#pragma once

#include <cstdint>

#include "DrawingLib/ApplicationEvents/TypedAppEvent.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/FillPattern.h"
#include "DrawingLib/HorzAlignment.h"
#include "DrawingLib/LightingStyle.h"
#include "DrawingLib/LineStyle.h"
#include "DrawingLib/VertAlignment.h"
#include "DrawingLib/VirtualKey.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/MovableSizableRectangularElement.h"
#include "DrawingLib/Elements/UserActionList.h"
#include "DrawingLib/Font.h"
#include "DrawingLib/ITextLayout.h"

namespace Drawing {

// The push button of a mimic: a lit face with a border and one line of translatable text, shown pressed
// while the pointer or a linked key holds it. It holds child elements, which sink with the pressed face.
// While its drawing plays it runs its mouse-down list at the press (or on every animation tick while held,
// with RepeatMouseDownAction) and its click list at the release.
class Button : public MovableSizableRectangularElement, public IContainer {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    static constexpr uint32_t HitText = 3;

    Button();
    ~Button() override;

    PropertyDescriptor* GetPropertyDescriptor(std::u16string_view name) const override;
    void AttachDataProvider(IDataProvider* provider) override;
    void DetachDataProvider(IDataProvider* provider) override;
    void Draw(IRenderer* renderer, const DrawContext& context) override;
    void Invalidate() override;
    void OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                           RefCountedPtr<Element>& capturingElementOut) override;
    void OnMouseButtonUp(IPlayWindow* window, bool playing, float x, float y) override;
    IContainer* AsContainer() override { return this; }
    void OnPlayStarted() override;
    void OnPlayStopped() override;
    void OnRemovingFromPlayWindow(IPlayWindow* window) override;
    void OnVisibleInLayoutChanged() override;
    void Retranslate() override;
    // 3 on the text, 1 on the outline, 2 inside, otherwise 0.
    uint32_t HitTest(const IZoomable* hitTransform, const DrawContext& context, float x, float y,
                     float tolerance) override;
    void GetTextRect(Rect& rect) const override;
    void OnBoundsChanging() override { InvalidateChildren(); }
    void OnBoundsChanged() override;

    PropertyDescriptor* GetLineColorPD() override;
    PropertyDescriptor* GetFillColorPD() override;
    PropertyDescriptor* GetTextColorPD() override;
    PropertyDescriptor* GetFillPatternColorPD() override;
    PropertyDescriptor* GetLineWidthPD() override;
    PropertyDescriptor* GetCornerRadiusPD() override;
    PropertyDescriptor* GetLineStylePD() override;
    PropertyDescriptor* GetFillPatternPD() override;
    PropertyDescriptor* GetLightingStylePD() override;
    PropertyDescriptor* GetHorzAlignmentPD() override;
    PropertyDescriptor* GetVertAlignmentPD() override;
    PropertyDescriptor* GetKeepHorizontalPD() override;
    PropertyDescriptor* GetFontPD() override;
    PropertyDescriptor* GetTextPD() override;

    // IContainer.
    ContainerElement& GetContainerElement() override { return _containerElement; }
    using IContainer::GetContainerElement;
    Element* GetOwnerElement() const override { return const_cast<Button*>(this); }
    // Children sink by one unit with the pressed face.
    Matrix3x2 GetTransform() const override;
    bool GetClipToBounds() const override { return _containerElement.GetClipToBounds(); }
    Rect GetClientRect() const override { return GetBounds(); }

    // A key of the on-screen keyboard went up while a text editor is open: the button is released and runs
    // its click list, when permitted. handled stays false while user actions are locked.
    void OnShortcutKeyReleased(bool& handled, IPlayWindow* window);
    // A key of the on-screen keyboard went down: the button shows pressed unless locked.
    void OnShortcutKeyPressed();

    bool IsPressed() const noexcept { return _pressed; }
    bool IsRepeating() const noexcept { return _repeatSubscribed; }
    const UserActionList& GetClickActions() const noexcept { return _mouseButtonUpActions; }
    const UserActionList& GetMouseButtonDownActions() const noexcept { return _mouseButtonDownActions; }
    // Through the descriptors' insert and remove functions, with their checks.
    void InsertClickAction(uint32_t index, Object* action);
    void RemoveClickAction(uint32_t index);
    // An old file's single click action: appended without notifications and without the kind test.
    void AppendOldClickAction(UserAction* action);
    void InsertMouseButtonDownAction(uint32_t index, Object* action);
    void RemoveMouseButtonDownAction(uint32_t index);

    StringBuffer GetText() const;
    void SetText(const StringBuffer& text);
    Font GetFont() const { return _font; }
    void SetFont(const Font& font);
    // Made on first use, by the application of that moment (null without a graphics host).
    ITextLayout* GetTextLayout() const;

    float GetBorderWidth() const noexcept { return _borderWidth; }
    void SetBorderWidth(float value);
    LineStyle GetBorderStyle() const noexcept { return _borderStyle; }
    void SetBorderStyle(LineStyle value);
    ColorId GetFillColor() const noexcept { return _fillColor; }
    void SetFillColor(ColorId value);
    ColorId GetFillColorActionRunning() const noexcept { return _fillColorActionRunning; }
    ColorId GetBorderColor() const noexcept { return _borderColor; }
    void SetBorderColor(ColorId value);
    ColorId GetTextColor() const noexcept { return _textColor; }
    void SetTextColor(ColorId value);
    ColorId GetFillPatternColor() const noexcept { return _fillPatternColor; }
    void SetFillPatternColor(ColorId value);
    HorzAlignment GetHorzAlignment() const noexcept { return _horzAlignment; }
    void SetHorzAlignment(HorzAlignment value);
    VertAlignment GetVertAlignment() const noexcept { return _vertAlignment; }
    void SetVertAlignment(VertAlignment value);
    FillPattern GetFillPattern() const noexcept { return _fillPattern; }
    void SetFillPattern(FillPattern value);
    LightingStyle GetLightingStyle() const noexcept { return _lightingStyle; }
    void SetLightingStyle(LightingStyle value);
    float GetCornerRoundRadius() const noexcept { return _cornerRoundRadius; }
    void SetCornerRoundRadius(float value);
    VirtualKey GetLinkedKey() const noexcept { return _linkedKey; }
    void SetLinkedKey(VirtualKey value);
    VirtualKey GetAlternateLinkedKey() const noexcept { return _alternateLinkedKey; }
    void SetAlternateLinkedKey(VirtualKey value);
    bool GetRepeatMouseDownAction() const noexcept { return _repeatMouseDownAction; }
    void SetRepeatMouseDownAction(bool value);
    bool GetKeepHorizontal() const noexcept { return _keepHorizontal; }
    void SetKeepHorizontal(bool value);
    // Application events that run the click list (respectively the mouse-down list) in every play window
    // of the drawing when they fire; the button owns them.
    TypedAppEvent<>* GetClickActionsTrigger() const noexcept { return _clickActionsTrigger.Get(); }
    void SetClickActionsTrigger(TypedAppEvent<>* trigger);
    TypedAppEvent<>* GetMBDownActionsTrigger() const noexcept { return _mbDownActionsTrigger.Get(); }
    void SetMBDownActionsTrigger(TypedAppEvent<>* trigger);

private:
    friend struct ButtonDescriptors;

    struct RepeatTickContext {
        Button* button = nullptr;
        IPlayWindow* window = nullptr;
        const void* source = nullptr; // the application the handler is subscribed on
    };

    static void OnRepeatTick(void* context, void* sender, const NoEventArgument& argument);
    static void OnActionCompleted(void* context, UserAction* sender, const NoEventArgument& argument);
    void SubscribeToActions(bool subscribe);
    void FollowAction(UserAction* action, bool follow);
    using TriggerHandler = void (*)(void* context, TypedAppEvent<>* sender, const NoEventArgument& argument);
    static void OnClickTriggerFired(void* context, TypedAppEvent<>* sender, const NoEventArgument& argument);
    static void OnMouseDownTriggerFired(void* context, TypedAppEvent<>* sender, const NoEventArgument& argument);
    void SetTrigger(RefCountedPtr<TypedAppEvent<>>& field, PropertyDescriptor& descriptor, TriggerHandler handler,
                    TypedAppEvent<>* trigger);
    void ReleaseTrigger(RefCountedPtr<TypedAppEvent<>>& field, TriggerHandler handler);
    // Runs the list in every play window that shows the button's drawing, without asking.
    void RunTriggeredActions(const UserActionList& list);
    void StartRepeat(IPlayWindow* window);
    void EndRepeat();
    // Asks the window when the button has a container; no container permits nothing.
    uint32_t AskPermission(IPlayWindow* window);
    void RunActions(IPlayWindow* window, const UserActionList& list);
    void SetPressed(bool pressed);
    // Shows the text in the font: the layout that showed the old ones goes, and the next use makes the new one.
    void RebuildLayout(const StringBuffer& text, const Font& font);
    void RecutLayout();
    // The button, then every child, for the setters whose change the children may show.
    void SetAndInvalidateWithChildren(auto& descriptor, auto& field, const auto& value);

    ContainerElement _containerElement;
    float _borderWidth;
    LineStyle _borderStyle;
    ColorId _fillColor;
    ColorId _fillColorActionRunning;
    ColorId _borderColor;
    ColorId _textColor;
    ColorId _fillPatternColor;
    HorzAlignment _horzAlignment;
    VertAlignment _vertAlignment;
    FillPattern _fillPattern;
    LightingStyle _lightingStyle;
    bool _pressed = false;
    float _cornerRoundRadius;
    uint32_t _textPhraseHash = 0;
    // A button read from a file has its text, then its font set after it is made: a layout made at each change
    // would be thrown away by the next, so it waits for the first use.
    mutable RefCountedPtr<ITextLayout> _textLayout;
    mutable bool _textLayoutMade = false;
    // Whether the layout holds only what the button can show of its text: made again when that changes.
    mutable bool _textLayoutCut = false;
    // What the layout shows, kept also where no graphics host makes layouts.
    StringBuffer _shownText;
    Font _font;
    VirtualKey _linkedKey;
    VirtualKey _alternateLinkedKey;
    bool _repeatMouseDownAction;
    bool _repeatSubscribed = false;
    bool _followsActions = false;
    bool _keepHorizontal;
    RepeatTickContext _repeatTickContext;
    UserActionList _mouseButtonDownActions;
    UserActionList _mouseButtonUpActions;
    RefCountedPtr<TypedAppEvent<>> _clickActionsTrigger;
    RefCountedPtr<TypedAppEvent<>> _mbDownActionsTrigger;
};

} // namespace Drawing
