/*
 * Each dialog call is recorded first, then the action set for shown dialogs runs, and only then is
 * the next answer taken from that dialog kind's own queue. The action can therefore inspect the
 * recorded call or queue the answer that this very dialog will use. Answers are used up in the
 * order they were scripted.
 */
#include "support/ScriptedDialogs.h"

namespace TestSupport {

// The service replaced here is put back by the destructor, so nested instances must end in the
// reverse order of their creation.
ScriptedDialogs::ScriptedDialogs() : _previous(Platform::SetDialogService(this)) {}

ScriptedDialogs::~ScriptedDialogs()
{
    Platform::SetDialogService(_previous);
}

bool ScriptedDialogs::ShowTaskDialog(const Platform::TaskDialogConfig& config, int32_t& pressedButton)
{
    _taskDialogs.push_back(config);
    if (_whileShown)
        _whileShown();
    if (_taskDialogAnswers.empty())
        return false;
    pressedButton = _taskDialogAnswers.front();
    _taskDialogAnswers.pop_front();
    return true;
}

bool ScriptedDialogs::ShowTaskDialogWithVerification(const Platform::TaskDialogConfig& config, int32_t& pressedButton,
                                                     bool& verificationChecked)
{
    // Set before anything can fail, so the caller gets the configured state even when the dialog
    // has no answer.
    verificationChecked = config.verificationChecked;
    // Recording and the shown action happen in this call. When it fails, a scripted check box
    // state stays queued for a later dialog.
    if (!ShowTaskDialog(config, pressedButton))
        return false;
    if (!_verificationAnswers.empty()) {
        verificationChecked = _verificationAnswers.front();
        _verificationAnswers.pop_front();
    }
    return true;
}

int32_t ScriptedDialogs::ShowOpenFileDialog(const Platform::OpenFileDialogConfig& config, std::u16string& chosenPath)
{
    _fileDialogs.push_back(config);
    if (_whileShown)
        _whileShown();
    // 0 is neither IDOK nor IDCANCEL, so the caller can tell a dialog that wasn't shown from a
    // cancelled one.
    if (_fileDialogAnswers.empty())
        return 0;
    const std::optional<std::u16string> answer = _fileDialogAnswers.front();
    _fileDialogAnswers.pop_front();
    if (!answer)
        return Platform::IDCANCEL;
    chosenPath = *answer;
    return Platform::IDOK;
}

int32_t ScriptedDialogs::ShowFolderDialog(Platform::WindowHandle, const std::u16string& title, std::u16string& folder)
{
    _folderDialogs.push_back(title);
    if (_whileShown)
        _whileShown();
    if (_folderDialogAnswers.empty())
        return 0;
    const std::optional<std::u16string> answer = _folderDialogAnswers.front();
    _folderDialogAnswers.pop_front();
    // An empty answer is still taken from the queue, and the caller's folder stays untouched.
    if (!answer)
        return Platform::IDCANCEL;
    folder = *answer;
    return Platform::IDOK;
}

int32_t ScriptedDialogs::ShowMessageBox(Platform::WindowHandle, const std::u16string& text,
                                        const std::u16string& caption, uint32_t type)
{
    _messageBoxes.push_back({text, caption, type});
    if (_whileShown)
        _whileShown();
    if (_messageBoxAnswers.empty())
        return 0;
    const int32_t result = _messageBoxAnswers.front();
    _messageBoxAnswers.pop_front();
    return result;
}

int32_t ScriptedDialogs::ShowFileSaveDialog(const Platform::FileSaveDialogConfig& config, std::u16string& path)
{
    _fileSaveDialogs.push_back(config);
    if (_whileShown)
        _whileShown();
    // Unlike the other dialogs, a missing answer here means a cancel, and 0 below means that a
    // path was chosen.
    if (_fileSaveAnswers.empty())
        return Platform::HResultCancelled;
    path = _fileSaveAnswers.front();
    _fileSaveAnswers.pop_front();
    return 0;
}

} // namespace TestSupport
