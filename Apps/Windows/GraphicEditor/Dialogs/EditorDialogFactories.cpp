#include "Dialogs/EditorDialogFactories.h"

#include "Dialogs/BindDialog.h"
#include "Dialogs/ClickActionDialog.h"

PG::DialogFactories MakeEditorDialogFactories()
{
    PG::DialogFactories factories;
    factories.createBindDialog = CreateBindDialog;
    factories.createClickActionDialog = CreateClickActionDialog;
    return factories;
}
