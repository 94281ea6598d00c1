#pragma once

#include <cstdint>
#include <functional>

#include "DrawingLib/Event.h"
#include "DrawingLib/IRefCounted.h"

class QWidget;
class IEditArea;
class IEditorProject;
class IEditorProjectWindow;

namespace Drawing::Windows {
class IPropertiesWindow;
}

// Raised on the window (GetProjectWindowDestroyingEventSource) when its window is being destroyed; the
// sender is the window.
struct ProjectWindowDestroyingEvent {
    using Sender = IEditorProjectWindow;
    using Argument = Drawing::NoEventArgument;
};

// The top-level window of one drawing, as the application, the project document and the commands use it.
// Reference counted; the object outlives its window until the last reference goes. GUI thread only.
class IEditorProjectWindow : public Drawing::IRefCounted {
public:
    // The window; null before it exists and after its destruction.
    virtual QWidget* GetHWnd() const = 0;
    virtual IEditArea* GetEditArea() const = 0;
    virtual IEditorProject* GetProject() const = 0;
    // Runs the call on the GUI thread after the event being handled; one queued call per posted event,
    // oldest first.
    virtual void PostCall(std::function<void()> call) = 0;
    virtual const void* GetProjectWindowDestroyingEventSource() const = 0;
    // Closes the window, asking to save first when it is the last window of its drawing: 0, or the
    // negative result of the save (the window then stays open).
    virtual int32_t Close() = 0;
    virtual Drawing::Windows::IPropertiesWindow* GetPropertiesWindow() const = 0;
    // Ends the canvas's current editing state as cut short (a gesture cancelled, typing kept as one step);
    // nothing when there is none.
    virtual void CancelViewState() = 0;

protected:
    ~IEditorProjectWindow() = default;
};
