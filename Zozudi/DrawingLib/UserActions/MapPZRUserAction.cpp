/*
 * Moves a map's camera by one action type and one Step. Execute gets the map from the inherited
 * FindMap, turns Step into a part of the current view width for zooming and panning, or into
 * degrees for rotating, and writes the result back through the map's setters.
 */
#include "DrawingLib/UserActions/MapPZRUserAction.h"

#include <cmath>
#include <numbers>

#include "DrawingLib/Elements/Map.h"

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing {

namespace {

struct MapPZRUserActionDescriptors {
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> stepPD{
        u"Step", nullptr, nullptr, true, true, 1u, Members<&MapPZRUserAction::GetStep, &MapPZRUserAction::SetStep>{}};
    static inline StaticValuePropertyDescriptor<MapPZActionTypePDTraits> actionTypePD{
        u"ActionType", nullptr, nullptr, true, true, MapZoomIn,
        Members<&MapPZRUserAction::GetActionType, &MapPZRUserAction::SetActionType>{}};

    static inline PropertyDescriptor* const table[] = {&MapUserAction::GetMapIdentifierPD(), &stepPD, &actionTypePD};
};

using D = MapPZRUserActionDescriptors;

} // namespace

// The registered name is MapPZUserAction, without the R of the class name.
const Type MapPZRUserAction::StaticType(
    u"MapPZUserAction", u"Map Pan, Zoom or Rotate action", &UserAction::StaticType,
    [] { return static_cast<Object*>(new MapPZRUserAction()); }, D::table, std::size(D::table));

void MapPZRUserAction::Execute(IDrawingApplication*, IPlayWindow* playWindow, IProject* project)
{
    Map* map = FindMap(playWindow, project);
    // A step of a whole hundredth (100 div Step) of the view width; Step 0 and Steps above 100 have no
    // such part and leave the camera as it is.
    const bool hasStep = _step >= 1 && _step <= 100;
    // The division of whole numbers drops the rest: Step 1 gives 1/100 of the width, Step 40 gives
    // 100 / 40 = 2 and so half, and Steps 51 to 100 give the whole width. The hasStep test also
    // keeps Step 0 from dividing by zero.
    const float amount = hasStep ? map->GetCameraViewWidth() / static_cast<float>(100u / _step) : 0.0f;
    // Read before SetCameraX runs, so both pan coordinates start from the same camera position.
    const float cameraY = map->GetCameraY();
    // The map's setters refuse a width of 0 or below, and keep the camera while it is dragged or wheel-zoomed.
    switch (_actionType) {
    case MapZoomIn:
        if (hasStep)
            map->SetCameraViewWidth(map->GetCameraViewWidth() - amount);
        break;
    case MapZoomOut:
        if (hasStep)
            map->SetCameraViewWidth(map->GetCameraViewWidth() + amount);
        break;
    case MapRotateClockwise:
        // Rotation takes Step as degrees and skips the hasStep test, so Step 200 turns by 200.
        map->SetCameraRotation(map->GetCameraRotation() + static_cast<float>(_step));
        break;
    case MapRotateAntiClockwise:
        map->SetCameraRotation(map->GetCameraRotation() - static_cast<float>(_step));
        break;
    case MapPanUp:
    case MapPanDown:
    case MapPanLeft:
    case MapPanRight: {
        if (!hasStep)
            break;
        // Indexed by the action type, in the order up, down, left, right.
        static constexpr float turns[] = {0.0f, 180.0f, 270.0f, 90.0f};
        // Adding the camera's rotation makes the pan follow the screen and not the map's axes. At
        // rotation 0, up has sine 0 and cosine 1 and raises Y; right, at 90 degrees, raises X.
        const auto angle = static_cast<float>(
            static_cast<double>(map->GetCameraRotation() + turns[_actionType]) * (std::numbers::pi / 180));
        map->SetCameraX(map->GetCameraX() + std::sin(angle) * amount);
        map->SetCameraY(cameraY + std::cos(angle) * amount);
        break;
    }
    }
}

void MapPZRUserAction::SetStep(uint32_t step)
{
    D::stepPD.SetIfChanged(this, _step, step);
}

void MapPZRUserAction::SetActionType(MAP_PZR actionType)
{
    D::actionTypePD.SetIfChanged(this, _actionType, actionType);
}

} // namespace Drawing
