/*
 * Keeps the process's one dialog service in an atomic pointer and supplies fallback answers for
 * the dialogs a service need not implement.
 */
#include "Dialogs/DialogService.h"

#include <atomic>

namespace Platform {

namespace {

// Read from any thread that reports a fatal error.
std::atomic<IDialogService*> g_dialogService{nullptr};

} // namespace

bool IDialogService::ShowTaskDialogWithVerification(const TaskDialogConfig& config, int32_t& pressedButton,
                                                    bool& verificationChecked)
{
    // Set before the dialog is shown, so the caller gets the configured state even when showing it
    // fails.
    verificationChecked = config.verificationChecked;
    return ShowTaskDialog(config, pressedButton);
}

int32_t IDialogService::ShowOpenFileDialog(const OpenFileDialogConfig&, std::u16string&)
{
    return 0;
}

int32_t IDialogService::ShowOpenFilesDialog(const OpenFileDialogConfig& config,
                                            std::vector<std::u16string>& chosenPaths)
{
    std::u16string path;
    const int32_t result = ShowOpenFileDialog(config, path);
    // On a cancel or a failure the caller's list stays as it was.
    if (result == IDOK)
        chosenPaths = {path};
    return result;
}

int32_t IDialogService::ShowFolderDialog(WindowHandle, const std::u16string&, std::u16string&)
{
    return 0;
}

IDialogService* GetDialogService() noexcept
{
    return g_dialogService.load();
}

IDialogService* SetDialogService(IDialogService* service) noexcept
{
    // Reads the old pointer and stores the new one in one atomic step; neither service is deleted
    // here.
    return g_dialogService.exchange(service);
}

} // namespace Platform
