#pragma once

#include "Dialogs/DialogService.h"

namespace Platform {

// The dialog service of the running program, over Qt Widgets. Dialogs are shown only on the GUI thread of a
// QApplication; elsewhere they count as dialogs that could not be shown.
class QtDialogService : public IDialogService {
public:
    bool ShowTaskDialog(const TaskDialogConfig& config, int32_t& pressedButton) override;
    int32_t ShowMessageBox(WindowHandle owner, const std::u16string& text, const std::u16string& caption,
                           uint32_t type) override;
    int32_t ShowFileSaveDialog(const FileSaveDialogConfig& config, std::u16string& path) override;
    bool ShowTaskDialogWithVerification(const TaskDialogConfig& config, int32_t& pressedButton,
                                        bool& verificationChecked) override;
    int32_t ShowOpenFileDialog(const OpenFileDialogConfig& config, std::u16string& chosenPath) override;
    int32_t ShowOpenFilesDialog(const OpenFileDialogConfig& config, std::vector<std::u16string>& chosenPaths) override;
    int32_t ShowFolderDialog(WindowHandle owner, const std::u16string& title, std::u16string& folder) override;
};

} // namespace Platform
