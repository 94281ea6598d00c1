/*
 * Sends the text of the text box that owns the action to the variable through the host's variable
 * manager. No setter and no conversion is involved here; the text is passed on as it was read, an
 * empty one included.
 */
#include "DrawingD2D/WindowsUserActions/SetVariableValueTextEditAction.h"

#include "DrawingD2D/WindowsBindings/IVariableManager.h"
#include "DrawingD2D/WindowsUserActions/UserActionHost.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/TextBox.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"WindowsUserActions\\SetVariableValueTextEditAction");

namespace {

PropertyDescriptor* const table[] = {&SetVariableValueUserAction::GetVariablePD()};

} // namespace

const Type SetVariableValueTextEditAction::StaticType(
    u"SetVariableValueTextEditAction", u"Set Variable Value", &UserAction::StaticType,
    [] { return static_cast<Object*>(new SetVariableValueTextEditAction()); }, table, std::size(table));

void SetVariableValueTextEditAction::Execute(IDrawingApplication* application, IPlayWindow*, IProject*)
{
    // Leaves before the owner is looked at, so an action without a variable is harmless on an
    // element of another kind.
    if (GetVariable() == nullptr)
        return;
    const auto* textBox = dynamic_cast<TextBox*>(GetOwner());
    DRAWING_ASSERT(textBox != nullptr, u"textBox != nullptr");
    // Read into a local first, so the text is fixed before the host is asked for its manager.
    const StringBuffer text = textBox->GetText();
    HostOf(application).GetVariableManager()->WriteVariable(RefCountedPtr<IVariable>(GetVariable(), addRef), text);
}

} // namespace Drawing::Windows
