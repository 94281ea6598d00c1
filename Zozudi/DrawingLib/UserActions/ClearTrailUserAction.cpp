#include "DrawingLib/UserActions/ClearTrailUserAction.h"

namespace Drawing {

namespace {

PropertyDescriptor* const table[] = {&MapUserAction::GetMapIdentifierPD()};

} // namespace

const Type ClearTrailUserAction::StaticType(
    u"ClearTrailUserAction", u"Clear Trail on Map", &UserAction::StaticType,
    [] { return static_cast<Object*>(new ClearTrailUserAction()); }, table, std::size(table));

void ClearTrailUserAction::Execute(IDrawingApplication*, IPlayWindow*, IProject*)
{
    ThrowNotImplemented();
}

} // namespace Drawing
