#include "DrawingLib/UserActions/ResetMapCameraRotationUserAction.h"

#include "DrawingLib/PropertyDescriptors/Int32PDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/UserActions/MapIdentifier.h"

namespace Drawing {

namespace {

StaticValuePropertyDescriptor<Int32PDTraits> mapIdentifierPD(u"MapIdentifier", MapIdentifierHelpText, nullptr, true,
                                                              true, -1,
                                                              {&ResetMapCameraRotationUserAction::GetMapIdentifier, &ResetMapCameraRotationUserAction::SetMapIdentifier});

PropertyDescriptor* const table[] = {&mapIdentifierPD};

} // namespace

const Type ResetMapCameraRotationUserAction::StaticType(u"ResetMapCameraRotationUserAction", u"Reset Map Camera Rotation", &UserAction::StaticType,
                          [] { return static_cast<Object*>(new ResetMapCameraRotationUserAction()); }, table, 1);

void ResetMapCameraRotationUserAction::Execute(IDrawingApplication*, IPlayWindow*, IProject*)
{
    ThrowNotImplemented();
}

void ResetMapCameraRotationUserAction::SetMapIdentifier(int32_t mapIdentifier)
{
    mapIdentifierPD.SetIfChanged(this, _mapIdentifier, mapIdentifier);
}

} // namespace Drawing
