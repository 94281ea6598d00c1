#include "DrawingLib/UserActions/ResetMapCameraUserAction.h"

#include "DrawingLib/Elements/Map.h"

namespace Drawing {

namespace {

constexpr float DefaultCameraViewWidth = 1000.0f; // the Map's own default

struct ResetMapCameraUserActionDescriptors {
    static inline PropertyDescriptor* const table[] = {&MapUserAction::GetMapIdentifierPD()};
};

using D = ResetMapCameraUserActionDescriptors;

} // namespace

const Type ResetMapCameraUserAction::StaticType(
    u"ResetMapCameraUserAction", u"Reset Map Camera Position", &UserAction::StaticType,
    [] { return static_cast<Object*>(new ResetMapCameraUserAction()); }, D::table, std::size(D::table));

void ResetMapCameraUserAction::Execute(IDrawingApplication*, IPlayWindow* playWindow, IProject* project)
{
    // The map's setters keep the camera while it is dragged or zoomed by the wheel, and respect the locks.
    Map* map = FindMap(playWindow, project);
    map->SetCameraViewWidth(DefaultCameraViewWidth);
    map->SetCameraX(0.0f);
    map->SetCameraY(0.0f);
}

} // namespace Drawing
