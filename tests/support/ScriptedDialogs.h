#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Dialogs/DialogService.h"

namespace TestSupport {

// A dialog service that answers from a script and records every dialog it was asked to show. While alive
// it is the process's dialog service. A dialog without a scripted answer counts as one that could not be
// shown, so a test never waits on a modal window.
class ScriptedDialogs : public Platform::IDialogService {
public:
    struct MessageBoxCall {
        std::u16string text;
        std::u16string caption;
        uint32_t type = 0;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    void AnswerTaskDialog(int32_t buttonId) { _taskDialogAnswers.push_back(buttonId); }
    void AnswerMessageBox(int32_t result) { _messageBoxAnswers.push_back(result); }
    // The path the next file-save dialog chooses; none scripted: the user cancels.
    void AnswerFileSaveDialog(std::u16string path) { _fileSaveAnswers.push_back(std::move(path)); }
    // The state of the next task dialog's check box on closing; without one the box stays as configured.
    void AnswerVerification(bool checked) { _verificationAnswers.push_back(checked); }
    // The next file dialog chooses the path, or is cancelled when the answer is empty.
    void AnswerFileDialog(std::optional<std::u16string> path) { _fileDialogAnswers.push_back(std::move(path)); }
    // The folder the next folder dialog chooses, or a cancel when the answer is empty; none scripted: the dialog
    // could not be shown.
    void AnswerFolderDialog(std::optional<std::u16string> folder) { _folderDialogAnswers.push_back(std::move(folder)); }
    // Runs while a dialog is on screen, before it answers.
    void WhileShown(std::function<void()> action) { _whileShown = std::move(action); }

    const std::vector<Platform::TaskDialogConfig>& TaskDialogs() const { return _taskDialogs; }
    const std::vector<MessageBoxCall>& MessageBoxes() const { return _messageBoxes; }
    const std::vector<Platform::FileSaveDialogConfig>& FileSaveDialogs() const { return _fileSaveDialogs; }
    const std::vector<Platform::OpenFileDialogConfig>& FileDialogs() const { return _fileDialogs; }
    // The titles of the folder dialogs shown, in order.
    const std::vector<std::u16string>& FolderDialogs() const { return _folderDialogs; }

    bool ShowTaskDialog(const Platform::TaskDialogConfig& config, int32_t& pressedButton) override;
    int32_t ShowMessageBox(Platform::WindowHandle owner, const std::u16string& text, const std::u16string& caption,
                           uint32_t type) override;
    int32_t ShowFileSaveDialog(const Platform::FileSaveDialogConfig& config, std::u16string& path) override;
    bool ShowTaskDialogWithVerification(const Platform::TaskDialogConfig& config, int32_t& pressedButton,
                                        bool& verificationChecked) override;
    int32_t ShowOpenFileDialog(const Platform::OpenFileDialogConfig& config, std::u16string& chosenPath) override;
    int32_t ShowFolderDialog(Platform::WindowHandle owner, const std::u16string& title,
                             std::u16string& folder) override;

private:
    Platform::IDialogService* _previous;
    std::deque<int32_t> _taskDialogAnswers;
    std::deque<int32_t> _messageBoxAnswers;
    std::deque<std::u16string> _fileSaveAnswers;
    std::deque<bool> _verificationAnswers;
    std::deque<std::optional<std::u16string>> _fileDialogAnswers;
    std::deque<std::optional<std::u16string>> _folderDialogAnswers;
    std::function<void()> _whileShown;
    std::vector<Platform::TaskDialogConfig> _taskDialogs;
    std::vector<MessageBoxCall> _messageBoxes;
    std::vector<Platform::FileSaveDialogConfig> _fileSaveDialogs;
    std::vector<Platform::OpenFileDialogConfig> _fileDialogs;
    std::vector<std::u16string> _folderDialogs;
};

} // namespace TestSupport
