#include "DrawingLib/UserActions/MapUserAction.h"

#include "DrawingLib/PropertyDescriptors/Int32PDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

namespace {

StaticValuePropertyDescriptor<Int32PDTraits>
    mapIdentifierPD(u"MapIdentifier", u"Identifier of the Map (0 based index).\r\nUse default (-1) for closest Map.",
                    nullptr, true, true, -1, {&MapUserAction::GetMapIdentifier, &MapUserAction::SetMapIdentifier});

} // namespace

PropertyDescriptor& MapUserAction::GetMapIdentifierPD()
{
    return mapIdentifierPD;
}

void MapUserAction::SetMapIdentifier(int32_t mapIdentifier)
{
    mapIdentifierPD.SetIfChanged(this, _mapIdentifier, mapIdentifier);
}

} // namespace Drawing
