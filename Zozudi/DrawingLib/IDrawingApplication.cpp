/*
 * Keeps the process-wide application pointer without owning it: installing another replaces the
 * pointer and does not delete the previous object.
 */
#include "DrawingLib/IDrawingApplication.h"

namespace Drawing {

namespace {
IDrawingApplication* g_application = nullptr;
}

IDrawingApplication* GetDrawingApplication() noexcept
{
    return g_application;
}

void SetDrawingApplication(IDrawingApplication* application) noexcept
{
    g_application = application;
}

uint32_t GetSelectedThemeOrDay() noexcept
{
    return g_application ? g_application->GetSelectedTheme() : 1;
}

} // namespace Drawing
