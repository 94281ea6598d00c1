#pragma once

#include <cstdint>

namespace Drawing {

// What the drawing library asks of its host: the operating system, files, time and the user interface
// all go through here, so the library itself makes no system call. The editor implements it; operations
// are added as the library comes to need them.
class IDrawingApplication {
public:
    virtual ~IDrawingApplication() = default;

    // The selected theme: 1 Day, 2 Dawn, 3 Dusk, 4 Night.
    virtual uint32_t GetSelectedTheme() const = 0;
};

// The one application object of the process; null until the host installs it.
IDrawingApplication* GetDrawingApplication() noexcept;
void SetDrawingApplication(IDrawingApplication* application) noexcept;

// The selected theme of the application, Day while no application is installed (tools, early start-up).
uint32_t GetSelectedThemeOrDay() noexcept;

} // namespace Drawing
