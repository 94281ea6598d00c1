/*
 * Fills the set of functions with which the property grids create their dialogs. Most entries are
 * the dialogs' own creation functions; the colour dialog implements a different interface than the
 * grids expect, so an adapter owns it and forwards ShowModal.
 */
#include "Dialogs/EditorDialogFactories.h"

#include "Dialogs/BindDialog.h"
#include "Dialogs/ClickActionDialog.h"
#include "Dialogs/ColorDialog.h"
#include "Dialogs/SymbolSelectDialog.h"
#include "Dialogs/VariableDialog.h"
#include "IEditorApplication.h"

namespace {

// The grid's colour rows open the colour-table dialog of the drawing.
class GridColorDialog : public PG::IColorDialog {
public:
    explicit GridColorDialog(std::unique_ptr<ColorDialog> dialog) : _dialog(std::move(dialog)) {}

    // The owner arrives untyped and must have been passed as a QWidget pointer. The dialog's
    // result goes back unchanged.
    int32_t ShowModal(void* owner) override { return _dialog->ShowModal(static_cast<QWidget*>(owner)); }

private:
    std::unique_ptr<ColorDialog> _dialog;
};

std::unique_ptr<PG::IColorDialog> CreateGridColorDialog(Drawing::Windows::IEditorKEPClientApplication* application,
                                                        IEditorProject* project, Drawing::ColorId& colorId)
{
    // Without the editor's own application interface there is no dialog, and the caller gets null.
    auto* editor = dynamic_cast<IEditorApplication*>(application);
    if (editor == nullptr)
        return nullptr;
    // The dialog keeps the address of colorId, which must therefore outlive it.
    return std::make_unique<GridColorDialog>(std::make_unique<ColorDialog>(*editor, project, &colorId));
}

} // namespace

PG::DialogFactories MakeEditorDialogFactories()
{
    PG::DialogFactories factories;
    factories.createBindDialog = CreateBindDialog;
    factories.createClickActionDialog = CreateClickActionDialog;
    factories.createColorDialog = CreateGridColorDialog;
    factories.createSymbolSelectDialog = &::CreateSymbolSelectDialog;
    factories.createVariableDialog = &::CreateVariableDialog;
    return factories;
}
