/*
 * Shows a note in a message box over the canvas; without an edit area it has no owner, without an
 * application no title.
 */
#include "RibbonCommandHandlers/PropertyToggleRCH.h"

#include <QWidget>

#include "Dialogs/DialogService.h"
#include "IEditArea.h"
#include "IEditorApplication.h"

void ShowFormatMessage(IEditorApplication* application, IEditArea* editArea, const std::u16string& text)
{
    Platform::IDialogService* dialogs = Platform::GetDialogService();
    // Without a dialog service the note is dropped.
    if (dialogs == nullptr)
        return;
    constexpr uint32_t MB_OK = 0;
    dialogs->ShowMessageBox(editArea != nullptr ? static_cast<Platform::WindowHandle>(editArea->GetHWnd()) : nullptr,
                            text, application != nullptr ? application->GetProductName() : u"", MB_OK);
}
