/*
 * Finds the map that a map action works on, either by closeness to the owner or by number, and
 * holds the MapIdentifier descriptor that the derived actions put in their tables. A failed search
 * ends in an exception, so derived actions can use the result directly.
 */
#include "DrawingLib/UserActions/MapUserAction.h"

#include "DrawingLib/Elements/Map.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/PropertyDescriptors/Int32PDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

namespace {

StaticValuePropertyDescriptor<Int32PDTraits>
    mapIdentifierPD(u"MapIdentifier", u"Identifier of the Map (0 based index).\r\nUse default (-1) for closest Map.",
                    nullptr, true, true, -1,
                    Members<&MapUserAction::GetMapIdentifier, &MapUserAction::SetMapIdentifier>{});

} // namespace

// Tables in other files take only the address during static initialization, which is valid even
// before this descriptor is constructed.
PropertyDescriptor& MapUserAction::GetMapIdentifierPD()
{
    return mapIdentifierPD;
}

Map* MapUserAction::FindMap(IPlayWindow* playWindow, IProject* project) const
{
    // Every negative number counts as the closest map, not just -1.
    if (_mapIdentifier < 0) {
        Element* nearest =
            FindNearestSibling([](const Element* element) { return dynamic_cast<const Map*>(element) != nullptr; });
        if (nearest == nullptr)
            throw Exception(StringBuffer(
                u"Couldn't find a nearby Map element. The button that initiates this action must be placed in the "
                u"same container with a Map (\"container\" = Panel, TabPage etc.)"));
        // The search accepted only elements that pass the dynamic_cast to Map, so the static_cast
        // holds.
        return static_cast<Map*>(nearest);
    }
    // Negative values have returned by now, so the conversion to unsigned keeps the number.
    const auto identifier = static_cast<uint32_t>(_mapIdentifier);
    Element* found = FindByKey(playWindow, project, Map::StaticType, [&](Element* element) {
        return static_cast<Map*>(element)->GetIdentifier() == identifier;
    });
    if (found == nullptr)
        throw Exception(StringBuffer(u"Could not find a Map with the corresponding identifier."));
    return static_cast<Map*>(found);
}

void MapUserAction::SetMapIdentifier(int32_t mapIdentifier)
{
    mapIdentifierPD.SetIfChanged(this, _mapIdentifier, mapIdentifier);
}

} // namespace Drawing
