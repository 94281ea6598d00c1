#pragma once

#include <cstdint>
#include <memory>

#include "DrawingLib/IScheduler.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

class IEditorKEPClientApplication;

// What the two pulse actions share: a press value written at once and a release value written when the
// pulse length has passed, on a timer of the application's scheduler. While the pulse runs the action holds
// a reference to itself, so that a list letting it go does not leave the channel pressed; a press meanwhile
// only beeps. No record of its own: each pulse lists the descriptors in its own table.
class PulseUserAction : public UserAction {
public:
    ~PulseUserAction() override = default;
    PulseUserAction(const PulseUserAction&) = delete;
    PulseUserAction& operator=(const PulseUserAction&) = delete;

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;
    bool IsRunning(IPlayWindow*, IProject*) const override { return _timerHandle != nullptr; }

    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }
    void SetChannelNumber(uint32_t channelNumber);
    uint32_t GetPulseLength() const noexcept { return _pulseLength; }
    void SetPulseLength(uint32_t milliseconds);

    static PropertyDescriptor& GetChannelNumberPD();
    static PropertyDescriptor& GetPulseLengthPD();

protected:
    PulseUserAction() = default;

    virtual float GetPressValue() const = 0;
    virtual float GetReleaseValue() const = 0;
    // The words of a refused press, as the channel-write rule fills them.
    virtual const char16_t* GetWriteFailedFormat() const = 0;
    // A clone takes the settings only: no bindings, no owner, not running.
    void CopySettingsTo(PulseUserAction& copy) const;

private:
    static void OnRelease(void* context, bool cancelled);

    uint32_t _channelNumber = 0;
    uint32_t _pulseLength = 1000;
    std::unique_ptr<ITimerHandle> _timerHandle;
    IEditorKEPClientApplication* _application = nullptr;
};

} // namespace Drawing::Windows
