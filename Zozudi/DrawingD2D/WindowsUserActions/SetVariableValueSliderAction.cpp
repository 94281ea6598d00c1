/*
 * Writes the position of the slider that owns the action into the variable. Unlike the click
 * action it holds no setter: the value is turned into text and handed to the host's variable
 * manager. The owner is looked up at each execution, so a clone works with whatever slider it is
 * placed on.
 */
#include "DrawingD2D/WindowsUserActions/SetVariableValueSliderAction.h"

#include "DrawingD2D/WindowsBindings/IVariableManager.h"
#include "DrawingD2D/WindowsUserActions/UserActionHost.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/Slider.h"
#include "DrawingLib/Variables/TypedVariableSeter.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"WindowsUserActions\\SetVariableValueSliderAction");

namespace {

PropertyDescriptor* const table[] = {&SetVariableValueUserAction::GetVariablePD()};

} // namespace

const Type SetVariableValueSliderAction::StaticType(
    u"SetVariableValueSliderAction", u"Set Variable Value", &UserAction::StaticType,
    [] { return static_cast<Object*>(new SetVariableValueSliderAction()); }, table, std::size(table));

void SetVariableValueSliderAction::Execute(IDrawingApplication* application, IPlayWindow*, IProject*)
{
    // Without a variable there is nothing to write, so neither the owner nor the host is touched.
    if (GetVariable() == nullptr)
        return;
    // The cast gives null for an owner that is not a Slider; the read of the value below relies on
    // the check that follows.
    const auto* slider = dynamic_cast<Slider*>(GetOwner());
    DRAWING_ASSERT(slider != nullptr, u"slider != nullptr");
    HostOf(application)
        .GetVariableManager()
        ->WriteVariable(RefCountedPtr<IVariable>(GetVariable(), addRef), Drawing::VariableValueText(slider->GetValue()));
}

} // namespace Drawing::Windows
