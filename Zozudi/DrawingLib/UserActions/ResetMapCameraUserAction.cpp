#include "DrawingLib/UserActions/ResetMapCameraUserAction.h"

#include "DrawingLib/PropertyDescriptors/Int32PDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/UserActions/MapIdentifier.h"

namespace Drawing {

namespace {

StaticValuePropertyDescriptor<Int32PDTraits> mapIdentifierPD(u"MapIdentifier", MapIdentifierHelpText, nullptr, true,
                                                              true, -1,
                                                              {&ResetMapCameraUserAction::GetMapIdentifier, &ResetMapCameraUserAction::SetMapIdentifier});

PropertyDescriptor* const table[] = {&mapIdentifierPD};

} // namespace

const Type ResetMapCameraUserAction::StaticType(u"ResetMapCameraUserAction", u"Reset Map Camera Position", &UserAction::StaticType,
                          [] { return static_cast<Object*>(new ResetMapCameraUserAction()); }, table, 1);

void ResetMapCameraUserAction::Execute(IDrawingApplication*, IPlayWindow*, IProject*)
{
    ThrowNotImplemented();
}

void ResetMapCameraUserAction::SetMapIdentifier(int32_t mapIdentifier)
{
    mapIdentifierPD.SetIfChanged(this, _mapIdentifier, mapIdentifier);
}

} // namespace Drawing
