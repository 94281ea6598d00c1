/*
 * Moves an operator-log list by a day when its button is clicked. Execute looks for the nearest
 * such list among the siblings, throws if there is none, and otherwise pages it in the stored
 * direction. The direction is a property whose descriptor is used both by the type's table and by
 * the setter.
 */
#include "DrawingD2D/WindowsUserActions/ShowOperatorLogCA.h"

#include "DrawingD2D/WindowsElements/OperatorLogList.h"
#include "DrawingD2D/WindowsUserActions/ActionTargets.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

using namespace Drawing;
using namespace Drawing::Windows;

struct ShowOperatorLogCADescriptors {
    // The default matches the initializer of _actionType, and the two must stay equal.
    static inline StaticValuePropertyDescriptor<ActionHistoryActionTypePDTraits> actionTypePD{
        u"ActionType",
        nullptr,
        nullptr,
        true,
        true,
        OperatorLogNextDay,
        Members<&ShowOperatorLogCA::GetActionType, &ShowOperatorLogCA::SetActionType>{}};
    // Declared after the descriptor because its initializer takes that member's address.
    static inline PropertyDescriptor* const table[] = {&actionTypePD};
};

using D = ShowOperatorLogCADescriptors;

// The record's name ends in ClickAction while the class name ends in CA; look for both when
// tracing this type.
const Type ShowOperatorLogCA::StaticType(u"ShowOperatorLogClickAction", u"Show Operator Log Click Action",
                                         &UserAction::StaticType,
                                         [] { return static_cast<Object*>(new ShowOperatorLogCA()); }, D::table,
                                         std::size(D::table));

void ShowOperatorLogCA::SetActionType(ShowOperatorLogActionType value)
{
    // Goes through the descriptor instead of writing the field, so this setter and the property's
    // change handling stay one path.
    D::actionTypePD.SetIfChanged(this, _actionType, value);
}

namespace {

bool IsOperatorLogList(const Element* element)
{
    // The predicate has to admit nothing but operator-log lists, since the caller casts the result
    // without checking it.
    return IsExactly(element, OperatorLogList::StaticType);
}

} // namespace

void ShowOperatorLogCA::Execute(IDrawingApplication*, IPlayWindow*, IProject*)
{
    auto* list = static_cast<OperatorLogList*>(FindNearestSibling(&IsOperatorLogList));
    if (list == nullptr)
        throw Exception(StringBuffer(u"Couldn't find a Operator Log List among the siblings of the clickaction "));
    // Both directions are tested by name, so an unknown value falls through and leaves the list
    // where it is.
    if (_actionType == OperatorLogPreviousDay)
        list->ShowPreviousDay();
    else if (_actionType == OperatorLogNextDay)
        list->ShowNextDay();
}
