#include "support/ScriptedDialogs.h"

namespace TestSupport {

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
    if (_fileSaveAnswers.empty())
        return Platform::HResultCancelled;
    path = _fileSaveAnswers.front();
    _fileSaveAnswers.pop_front();
    return 0;
}

} // namespace TestSupport
