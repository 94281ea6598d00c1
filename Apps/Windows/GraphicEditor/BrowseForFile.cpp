/*
 * Lets the user pick a file and hands back its path, with results in the style of HRESULT. The
 * dialog opens in the folder of the current path or of the drawing. A chosen file that has no
 * relative path from the drawing needs a second confirmation. The caller's path is written only at
 * the end, so after a cancel or a failure it still holds its old value.
 */
#include "BrowseForFile.h"

#include <QString>

#include <filesystem>

#include "DrawingD2D/NativePath.h"
#include "DrawingLib/Paths.h"

namespace Drawing::Windows {

namespace {

constexpr int32_t S_OK = 0;
// The constant does not fit a signed 32-bit integer; the cast gives the negative value
// -2147467259, so failure tests by sign work.
constexpr int32_t E_FAIL = static_cast<int32_t>(0x80004005);

// The folder part of a stored path, as a native folder; empty unless that folder exists.
std::u16string ExistingFolderOf(const StringBuffer& path)
{
    // A copy, because RemoveFileSpec cuts the file name off in place.
    StringBuffer folder = path;
    if (folder.IsEmpty() || !Paths::RemoveFileSpec(folder))
        return {};
    const std::string native = ToNativePath(folder.View());
    std::error_code error;
    // The error_code overload does not throw: a missing or unreachable folder just counts as none.
    if (!std::filesystem::is_directory(native, error))
        return {};
    return QString::fromStdString(native).toStdU16String();
}

// Asks whether a file that the drawing cannot name relatively may be taken: S_OK, the cancel result or E_FAIL.
int32_t ConfirmDifferentDrive(Platform::IDialogService& dialogs, Platform::WindowHandle owner,
                              const StringBuffer& drawingPath, const StringBuffer& chosen)
{
    Platform::TaskDialogConfig config;
    config.owner = owner;
    config.windowTitle = u"KOVA";
    config.mainIcon = Platform::TaskDialogIcon::Warning;
    config.mainInstruction = u"File on Different Drive";
    config.content = std::u16string(
        StringBuffer::Formatted(u"The path to the file you selected cannot be made relative to the drawing file. If "
                                u"you continue, the file you selected will probably not work on other computers. "
                                u"Continue?\r\n\r\nYour drawing:\r\n%s\r\n\r\nThe file you selected:\r\n%s",
                                drawingPath, chosen)
            .View());
    config.buttons = {{Platform::IDOK, u"OK"}, {Platform::IDCANCEL, u"Cancel"}};
    // Cancel is preselected, so a hasty Enter does not accept the file.
    config.defaultButton = Platform::IDCANCEL;
    config.allowCancel = true;
    int32_t pressed = 0;
    if (!dialogs.ShowTaskDialog(config, pressed))
        return E_FAIL;
    // Only OK goes on; any other way of closing the dialog counts as a cancel.
    return pressed == Platform::IDOK ? S_OK : HRESULT_ERROR_CANCELLED;
}

} // namespace

int32_t BrowseForFile(const std::vector<Platform::FileDialogFilter>& filters, const char16_t* defaultExtension,
                      const char16_t* initialFileName, Platform::WindowHandle owner, const StringBuffer& title,
                      const StringBuffer& drawingPath, StringBuffer& path)
{
    Platform::IDialogService* dialogs = Platform::GetDialogService();
    if (dialogs == nullptr)
        return E_FAIL;

    Platform::OpenFileDialogConfig config;
    config.owner = owner;
    config.title = std::u16string(title.View());
    config.filters = filters;
    if (defaultExtension != nullptr)
        config.defaultExtension = defaultExtension;
    if (initialFileName != nullptr)
        config.initialFileName = initialFileName;
    // The drawing's folder is used only when path is empty. If path is set but its folder is gone,
    // initialFolder stays empty.
    config.initialFolder = ExistingFolderOf(path.IsEmpty() ? drawingPath : path);

    std::u16string chosenText;
    const int32_t answer = dialogs->ShowOpenFileDialog(config, chosenText);
    if (answer == Platform::IDCANCEL)
        return HRESULT_ERROR_CANCELLED;
    if (answer != Platform::IDOK)
        return E_FAIL;
    const StringBuffer chosen(chosenText.data(), static_cast<uint32_t>(chosenText.size()));

    // The drawing writer makes the path relative when it saves; here it only has to be possible.
    StringBuffer relative;
    // The computed relative path is thrown away and only the success counts. With an empty
    // drawingPath there is nothing to be relative to, so the question is skipped.
    if (!drawingPath.IsEmpty() && !Paths::RelativePathTo(drawingPath, chosen, relative)) {
        const int32_t confirmed = ConfirmDifferentDrive(*dialogs, owner, drawingPath, chosen);
        if (confirmed != S_OK)
            return confirmed;
    }
    // The path is stored in the form the dialog gave it, not the relative one.
    path = chosen;
    return S_OK;
}

} // namespace Drawing::Windows
