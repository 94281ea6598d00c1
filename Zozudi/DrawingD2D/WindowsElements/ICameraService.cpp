#include "DrawingD2D/WindowsElements/ICameraService.h"

#include <atomic>

namespace Drawing::Windows {

namespace {

// Installed on the GUI thread, read by the camera feeds' start-up threads.
std::atomic<ICameraService*> cameraService{nullptr};

} // namespace

ICameraService* GetCameraService() noexcept
{
    return cameraService.load();
}

void SetCameraService(ICameraService* service) noexcept
{
    cameraService.store(service);
}

} // namespace Drawing::Windows
