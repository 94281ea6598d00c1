/*
 * Sets the camera rotation of one map to 0 when the action runs, and registers the action as a
 * creatable type whose property table holds the map identifier.
 */
#include "DrawingLib/UserActions/ResetMapCameraRotationUserAction.h"

#include "DrawingLib/Elements/Map.h"

namespace Drawing {

namespace {

struct ResetMapCameraRotationUserActionDescriptors {
    static inline PropertyDescriptor* const table[] = {&MapUserAction::GetMapIdentifierPD()};
};

using D = ResetMapCameraRotationUserActionDescriptors;

} // namespace

// The registered base is UserAction, not MapUserAction, so the table itself has to list the
// MapIdentifier descriptor.
const Type ResetMapCameraRotationUserAction::StaticType(
    u"ResetMapCameraRotationUserAction", u"Reset Map Camera Rotation", &UserAction::StaticType,
    [] { return static_cast<Object*>(new ResetMapCameraRotationUserAction()); }, D::table, std::size(D::table));

void ResetMapCameraRotationUserAction::Execute(IDrawingApplication*, IPlayWindow* playWindow, IProject* project)
{
    FindMap(playWindow, project)->SetCameraRotation(0.0f);
}

} // namespace Drawing
