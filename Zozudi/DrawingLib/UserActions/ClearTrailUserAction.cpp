/*
 * Empties the trails of the one map that the inherited FindMap picks. Its type record names
 * UserAction as parent, since MapUserAction has none, so the table here must list MapIdentifier
 * itself.
 */
#include "DrawingLib/UserActions/ClearTrailUserAction.h"

#include "DrawingLib/Elements/Map.h"

namespace Drawing {

namespace {

struct ClearTrailUserActionDescriptors {
    static inline PropertyDescriptor* const table[] = {&MapUserAction::GetMapIdentifierPD()};
};

using D = ClearTrailUserActionDescriptors;

} // namespace

const Type ClearTrailUserAction::StaticType(
    u"ClearTrailUserAction", u"Clear Trail on Map", &UserAction::StaticType,
    [] { return static_cast<Object*>(new ClearTrailUserAction()); }, D::table, std::size(D::table));

void ClearTrailUserAction::Execute(IDrawingApplication*, IPlayWindow* playWindow, IProject* project)
{
    // FindMap throws rather than returning null, so its result needs no check.
    FindMap(playWindow, project)->ClearTrails();
}

} // namespace Drawing
