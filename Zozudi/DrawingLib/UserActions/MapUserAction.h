#pragma once

#include <cstdint>

#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing {

class Map;
class PropertyDescriptor;

// What the map actions share: MapIdentifier picks the map they act on. No record of its own: each map
// action lists the one MapIdentifier descriptor in its own table.
class MapUserAction : public UserAction, public IButtonUserAction {
public:
    static PropertyDescriptor& GetMapIdentifierPD();

    int32_t GetMapIdentifier() const noexcept { return _mapIdentifier; }
    void SetMapIdentifier(int32_t mapIdentifier);

protected:
    // MapIdentifier -1: the nearest map beside the owner; otherwise the first map of that Identifier in the
    // playing drawing. Throws Drawing::Exception when there is none.
    Map* FindMap(IPlayWindow* playWindow, IProject* project) const;

    MapUserAction() = default;
    MapUserAction(const MapUserAction&) = default;

private:
    int32_t _mapIdentifier = -1; // the closest map
};

} // namespace Drawing
