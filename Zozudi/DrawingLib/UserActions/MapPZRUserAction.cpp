#include "DrawingLib/UserActions/MapPZRUserAction.h"

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing {

namespace {

StaticValuePropertyDescriptor<UInt32PDTraits> stepPD(u"Step", nullptr, nullptr, true, true, 1u,
                                                     {&MapPZRUserAction::GetStep, &MapPZRUserAction::SetStep});
StaticValuePropertyDescriptor<MapPZActionTypePDTraits>
    actionTypePD(u"ActionType", nullptr, nullptr, true, true, MapZoomIn,
                 {&MapPZRUserAction::GetActionType, &MapPZRUserAction::SetActionType});

PropertyDescriptor* const table[] = {&MapUserAction::GetMapIdentifierPD(), &stepPD, &actionTypePD};

} // namespace

const Type MapPZRUserAction::StaticType(
    u"MapPZUserAction", u"Map Pan, Zoom or Rotate action", &UserAction::StaticType,
    [] { return static_cast<Object*>(new MapPZRUserAction()); }, table, std::size(table));

void MapPZRUserAction::Execute(IDrawingApplication*, IPlayWindow*, IProject*)
{
    ThrowNotImplemented();
}

void MapPZRUserAction::SetStep(uint32_t step)
{
    stepPD.SetIfChanged(this, _step, step);
}

void MapPZRUserAction::SetActionType(MAP_PZR actionType)
{
    actionTypePD.SetIfChanged(this, _actionType, actionType);
}

} // namespace Drawing
