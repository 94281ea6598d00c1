#include "DrawingLib/UserActions/ClearTrailUserAction.h"

#include "DrawingLib/PropertyDescriptors/Int32PDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/UserActions/MapIdentifier.h"

namespace Drawing {

namespace {

StaticValuePropertyDescriptor<Int32PDTraits> mapIdentifierPD(u"MapIdentifier", MapIdentifierHelpText, nullptr, true,
                                                              true, -1,
                                                              {&ClearTrailUserAction::GetMapIdentifier, &ClearTrailUserAction::SetMapIdentifier});

PropertyDescriptor* const table[] = {&mapIdentifierPD};

} // namespace

const Type ClearTrailUserAction::StaticType(u"ClearTrailUserAction", u"Clear Trail on Map", &UserAction::StaticType,
                          [] { return static_cast<Object*>(new ClearTrailUserAction()); }, table, 1);

void ClearTrailUserAction::Execute(IDrawingApplication*, IPlayWindow*, IProject*)
{
    ThrowNotImplemented();
}

void ClearTrailUserAction::SetMapIdentifier(int32_t mapIdentifier)
{
    mapIdentifierPD.SetIfChanged(this, _mapIdentifier, mapIdentifier);
}

} // namespace Drawing
