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

} // namespace Drawing
