#include "DrawingLib/UserActions/MapPZRUserAction.h"

#include "DrawingLib/PropertyDescriptors/Int32PDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"
#include "DrawingLib/UserActions/MapIdentifier.h"

namespace Drawing {

namespace {

StaticValuePropertyDescriptor<Int32PDTraits> mapIdentifierPD(u"MapIdentifier", MapIdentifierHelpText, nullptr, true,
                                                              true, -1,
                                                              {&MapPZRUserAction::GetMapIdentifier, &MapPZRUserAction::SetMapIdentifier});
StaticValuePropertyDescriptor<UInt32PDTraits> stepPD(u"Step", nullptr, nullptr, true, true, 1u,
                                                   {&MapPZRUserAction::GetStep, &MapPZRUserAction::SetStep});
StaticValuePropertyDescriptor<MapPZActionTypePDTraits> actionTypePD(
    u"ActionType", nullptr, nullptr, true, true, MapZoomIn,
    {&MapPZRUserAction::GetActionType, &MapPZRUserAction::SetActionType});

PropertyDescriptor* const table[] = {&mapIdentifierPD, &stepPD, &actionTypePD};

} // namespace

const Type MapPZRUserAction::StaticType(u"MapPZUserAction", u"Map Pan, Zoom or Rotate action", &UserAction::StaticType,
                          [] { return static_cast<Object*>(new MapPZRUserAction()); }, table, 3);

void MapPZRUserAction::Execute(IDrawingApplication*, IPlayWindow*, IProject*)
{
    ThrowNotImplemented();
}

void MapPZRUserAction::SetMapIdentifier(int32_t mapIdentifier)
{
    mapIdentifierPD.SetIfChanged(this, _mapIdentifier, mapIdentifier);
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
