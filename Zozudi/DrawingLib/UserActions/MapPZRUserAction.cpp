#include "DrawingLib/UserActions/MapPZRUserAction.h"

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing {

namespace {

struct MapPZRUserActionDescriptors {
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> stepPD{
        u"Step", nullptr, nullptr, true, true, 1u, {&MapPZRUserAction::GetStep, &MapPZRUserAction::SetStep}};
    static inline StaticValuePropertyDescriptor<MapPZActionTypePDTraits> actionTypePD{
        u"ActionType", nullptr, nullptr, true, true, MapZoomIn,
        {&MapPZRUserAction::GetActionType, &MapPZRUserAction::SetActionType}};

    static inline PropertyDescriptor* const table[] = {&MapUserAction::GetMapIdentifierPD(), &stepPD, &actionTypePD};
};

using D = MapPZRUserActionDescriptors;

} // namespace

const Type MapPZRUserAction::StaticType(
    u"MapPZUserAction", u"Map Pan, Zoom or Rotate action", &UserAction::StaticType,
    [] { return static_cast<Object*>(new MapPZRUserAction()); }, D::table, std::size(D::table));

void MapPZRUserAction::Execute(IDrawingApplication*, IPlayWindow*, IProject*)
{
    ThrowNotImplemented();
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
