#pragma once

#include <cstdint>
#include <vector>

#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing {

class SavedProperty;

// Opens a drawing as a floating frame over the playing drawing. The action owns its frame from the start
// and never replaces it: the file's "Frame" child is read into that frame, and FileName is the frame's
// Path. Copies share the frame.
class OpenFrameUserAction : public UserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    OpenFrameUserAction();
    OpenFrameUserAction(const OpenFrameUserAction&) = default;
    OpenFrameUserAction* Clone() const override { return new OpenFrameUserAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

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

    // The property values that older files kept for the frame, in file order. The SavedProperties
    // collection takes them but shows itself empty, so they are never written back.
    const std::vector<RefCountedPtr<SavedProperty>>& GetSavedProperties() const noexcept { return _savedProperties; }
    void AppendSavedProperty(SavedProperty* savedProperty);

private:
    friend struct OpenFrameUserActionDescriptors;

    RefCountedPtr<Object> _frame;
    bool _movableByUser = true;
    float _xOffset = 0.0f;
    float _yOffset = 0.0f;
    uint32_t _openAnimationDuration = 120;
    uint32_t _autoCloseTimeout = 0;
    bool _closeOnDeselect = false;
    std::vector<RefCountedPtr<SavedProperty>> _savedProperties;
};

} // namespace Drawing
