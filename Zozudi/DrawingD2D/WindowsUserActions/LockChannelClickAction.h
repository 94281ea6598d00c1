#pragma once

#include <cstdint>
#include <memory>

#include "DrawingLib/IScheduler.h"
#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/ICheckBoxUserAction.h"
#include "DrawingLib/UserActions/ITextBoxUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing {
class Element;
struct ContainerEventArgs;
struct EventArgs;
struct NoEventArgument;
}

namespace Drawing::Windows {

class IEditorKEPClientApplication;

// Locks a channel for a while: writes the duration in seconds at once, then the seconds left once a second,
// and 0 at the end. A lock ends early when play stops, when its element leaves its container or the action
// leaves its list, and when the action goes; inside a floating frame the application then goes on counting
// down in its place. Running it again starts it afresh.
class LockChannelClickAction : public UserAction,
                               public ICheckBoxUserAction,
                               public IButtonUserAction,
                               public ITextBoxUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    LockChannelClickAction() = default;
    ~LockChannelClickAction() override;
    LockChannelClickAction(const LockChannelClickAction&) = delete;
    LockChannelClickAction& operator=(const LockChannelClickAction&) = delete;
    // The settings only: no bindings, no owner, not running.
    LockChannelClickAction* Clone() const override;

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;
    bool IsRunning(IPlayWindow*, IProject*) const override { return _timerHandle != nullptr; }

    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }
    void SetChannelNumber(uint32_t channelNumber);
    uint32_t GetLockDuration() const noexcept { return _lockDuration; }
    void SetLockDuration(uint32_t seconds);

private:
    static void OnTick(void* context, bool cancelled);
    static void OnPlayStopping(void* context, IProject* sender, const NoEventArgument& argument);
    static void OnRemovingFromContainer(void* context, Element* sender, const ContainerEventArgs& argument);
    static void OnOwnerPropertyChanging(void* context, Object* sender, const EventArgs& argument);

    // Ends the running lock: 0 to the channel, or the seconds left to the application inside a floating frame
    // (unless the lock restarts or the application is shutting down).
    void StopLock(bool shuttingDown = false);
    void Unsubscribe();

    uint32_t _channelNumber = 0;
    uint32_t _lockDuration = 30;
    // The running lock's state.
    std::unique_ptr<ITimerHandle> _timerHandle;
    uint32_t _counter = 0;
    IEditorKEPClientApplication* _application = nullptr;
    const void* _playStoppingSource = nullptr;
    Element* _lockedOwner = nullptr; // the element whose removal ends the lock; not counted
    bool _inFloatingFrame = false;
    bool _restarting = false;
};

} // namespace Drawing::Windows
