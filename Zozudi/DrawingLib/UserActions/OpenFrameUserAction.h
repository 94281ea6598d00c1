#pragma once

#include <cstdint>

#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing {

class SavedProperty;

// Opens a drawing as a floating frame over the playing drawing. The action owns its frame from the start
// and never replaces it: the file's "Frame" child is read into that frame, and FileName is the frame's
// Path. A copy owns a copy of the frame.
class OpenFrameUserAction : public UserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    OpenFrameUserAction();
    OpenFrameUserAction(const OpenFrameUserAction& other);
    OpenFrameUserAction* Clone() const override { return new OpenFrameUserAction(*this); }

    // Closes the frame when the window shows it, otherwise shows it beside the owner.
    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;
    // Closes the frame in the first play window of the owner's drawing, when it shows it there.
    void Cancel() override;

    // The frame's bindings live with the action's: attached after it, detached before it.
    void AttachDataProvider(IDataProvider* newDP) override;
    void DetachDataProvider(IDataProvider* oldDP) override;

    // The floating frame, or null while no "FloatingFrame" class is registered.
    Object* GetFrame() const noexcept { return _frame.Get(); }

    StringBuffer GetFileName() const;
    void SetFileName(const StringBuffer& fileName);
    bool GetMovableByUser() const noexcept { return _movableByUser; }
    void SetMovableByUser(bool movableByUser);
    bool GetCloseOnDeselect() const noexcept { return _closeOnDeselect; }
    void SetCloseOnDeselect(bool closeOnDeselect);
    uint32_t GetAutoCloseTimeout() const noexcept { return _autoCloseTimeout; }
    float GetXOffset() const noexcept { return _xOffset; }
    float GetYOffset() const noexcept { return _yOffset; }
    uint32_t GetOpenAnimationDuration() const noexcept { return _openAnimationDuration; }

    // A property value that older files kept for the frame, applied to the frame at once: a value property
    // of that name takes the text, an unknown name becomes a Missing property of the frame, and the binding
    // joins the frame's. The SavedProperties collection shows itself empty, so nothing is written back.
    void ApplySavedProperty(SavedProperty* savedProperty);

private:
    friend struct OpenFrameUserActionDescriptors;

    // The frame's own flags follow the action's.
    void CopyFlagsToFrame();

    RefCountedPtr<Object> _frame;
    bool _movableByUser = true;
    float _xOffset = 0.0f;
    float _yOffset = 0.0f;
    uint32_t _openAnimationDuration = 120;
    uint32_t _autoCloseTimeout = 0;
    bool _closeOnDeselect = false;
};

} // namespace Drawing
