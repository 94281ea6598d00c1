#include "Dialogs/DialogService.h"

#include <atomic>

namespace Platform {

namespace {

// Read from any thread that reports a fatal error.
std::atomic<IDialogService*> g_dialogService{nullptr};

} // namespace

IDialogService* GetDialogService() noexcept
{
    return g_dialogService.load();
}

IDialogService* SetDialogService(IDialogService* service) noexcept
{
    return g_dialogService.exchange(service);
}

} // namespace Platform
