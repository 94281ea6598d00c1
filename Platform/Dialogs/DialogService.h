#pragma once

// Stands in for Windows task dialogs and message boxes: every dialog and message of the system goes through
// the one service installed here, so that tests can script the answers and never block on a modal window.
// Button, icon and result values are the Windows ones.

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// Results of a dialog: the Windows IDOK ... IDNO values.
constexpr int32_t IDOK = 1;
constexpr int32_t IDCANCEL = 2;
constexpr int32_t IDYES = 6;
constexpr int32_t IDNO = 7;

// Message box types: buttons in the low four bits, the icon in the next four.
constexpr uint32_t MB_OK = 0x00;
constexpr uint32_t MB_OKCANCEL = 0x01;
constexpr uint32_t MB_YESNOCANCEL = 0x03;
constexpr uint32_t MB_YESNO = 0x04;
constexpr uint32_t MB_ICONERROR = 0x10;
constexpr uint32_t MB_ICONQUESTION = 0x20;
constexpr uint32_t MB_ICONWARNING = 0x30;
constexpr uint32_t MB_ICONINFORMATION = 0x40;

// An opaque window handle: a QWidget* under the Qt service.
using WindowHandle = void*;

enum class TaskDialogIcon { None, Warning, Error, Information, Shield };

struct TaskDialogButton {
    int32_t id = 0;
    // The first line is the button's text; with command links the rest is the link's note.
    std::u16string text;
};

struct TaskDialogConfig {
    WindowHandle owner = nullptr;
    // Empty: the program's name, as Windows shows it.
    std::u16string windowTitle;
    TaskDialogIcon mainIcon = TaskDialogIcon::None;
    std::u16string mainInstruction;
    std::u16string content;
    // Shown under the content on asking ("Show details"), in a scrolling box: any number of lines. Empty: none.
    std::u16string expandedInformation;
    std::vector<TaskDialogButton> buttons;
    int32_t defaultButton = 0;
    bool useCommandLinks = false;
    // Escape and the close box give IDCANCEL only when set.
    bool allowCancel = false;
    // A check box under the content, shown when the text is set; its state on closing goes back to the caller.
    std::u16string verificationText;
    bool verificationChecked = false;
};

// One entry of a file dialog's type list: "Drawings" with "*.dorv", or several patterns joined by ";".
struct FileDialogFilter {
    std::u16string displayName;
    std::u16string pattern;
};

struct OpenFileDialogConfig {
    WindowHandle owner = nullptr;
    std::u16string title;
    std::vector<FileDialogFilter> filters;
    // Without the dot; added to a typed name that has none. Empty: none.
    std::u16string defaultExtension;
    std::u16string initialFileName;
    // A native folder; empty: the dialog's own choice.
    std::u16string initialFolder;
};

struct FileSaveDialogConfig {
    WindowHandle owner = nullptr;
    std::vector<FileDialogFilter> filters;
    // Without the dot; appended to a chosen name that has no extension.
    std::u16string defaultExtension;
    // The name and the folder the dialog starts with; empty: the dialog's own choice.
    std::u16string fileName;
    std::u16string folder;
};

// The HRESULT of a dialog the user cancelled: HRESULT_FROM_WIN32(ERROR_CANCELLED).
constexpr int32_t HResultCancelled = int32_t(0x800704C7);

class IDialogService {
public:
    virtual ~IDialogService() = default;

    // Shows the dialog modally and puts the id of the chosen button in pressedButton. Returns false when
    // the dialog could not be shown.
    virtual bool ShowTaskDialog(const TaskDialogConfig& config, int32_t& pressedButton) = 0;

    // A message box of the given MB_ type; returns the IDOK ... IDNO result, or 0 when it could not be shown.
    virtual int32_t ShowMessageBox(WindowHandle owner, const std::u16string& text, const std::u16string& caption,
                                   uint32_t type) = 0;

    // The file-save dialog: 0 (S_OK) with the chosen native path, or HResultCancelled when the user gave up
    // or the dialog could not be shown.
    virtual int32_t ShowFileSaveDialog(const FileSaveDialogConfig& config, std::u16string& path) = 0;

    // As ShowTaskDialog, and puts the state of the verification check box on closing in verificationChecked.
    // A service without check boxes shows the dialog plainly and reports the box as it was configured.
    virtual bool ShowTaskDialogWithVerification(const TaskDialogConfig& config, int32_t& pressedButton,
                                                bool& verificationChecked);

    // The file-open dialog for one existing file: IDOK with the chosen file's full native path in chosenPath,
    // IDCANCEL when the user cancelled, 0 when it could not be shown (chosenPath unchanged then).
    virtual int32_t ShowOpenFileDialog(const OpenFileDialogConfig& config, std::u16string& chosenPath);

    // The file-open dialog for one or more existing files: IDOK with their full native paths, in the order
    // chosen, IDCANCEL when the user cancelled, 0 when it could not be shown. A service that picks one file
    // at a time answers with that one.
    virtual int32_t ShowOpenFilesDialog(const OpenFileDialogConfig& config, std::vector<std::u16string>& chosenPaths);

    // The folder dialog, seeded with folder: IDOK with the chosen folder's native path in folder, IDCANCEL when
    // the user cancelled, 0 when it could not be shown (folder unchanged then).
    virtual int32_t ShowFolderDialog(WindowHandle owner, const std::u16string& title, std::u16string& folder);
};

// The process's dialog service; null until start-up installs one. Returns the previous service.
IDialogService* GetDialogService() noexcept;
IDialogService* SetDialogService(IDialogService* service) noexcept;

} // namespace Platform
