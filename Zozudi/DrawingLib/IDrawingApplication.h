#pragma once

namespace Drawing {

// What the drawing library asks of its host: the operating system, files, time and the user interface
// all go through here, so the library itself makes no system call. The editor implements it; operations
// are added as the library comes to need them.
class IDrawingApplication {
public:
    virtual ~IDrawingApplication() = default;
};

// The one application object of the process; null until the host installs it.
IDrawingApplication* GetDrawingApplication() noexcept;
void SetDrawingApplication(IDrawingApplication* application) noexcept;

} // namespace Drawing
