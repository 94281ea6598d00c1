/*
 * Declares the camera action with its two settings, Step and ActionType, and the enum and name
 * table through which ActionType is described as a property. Which map is moved is left to the
 * MapUserAction base.
 */
#pragma once

#include <cstdint>

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"
#include "DrawingLib/UserActions/MapUserAction.h"

namespace Drawing {

// What a map pan, zoom or rotate action does.
enum MAP_PZR : int32_t {
    // The pan values 0 to 3 are also indexes into the turns table in Execute, so renumbering them
    // changes the direction of a pan.
    MapPanUp = 0,
    MapPanDown = 1,
    MapPanLeft = 2,
    MapPanRight = 3,
    MapZoomIn = 4,
    MapZoomOut = 5,
    MapRotateClockwise = 6,
    MapRotateAntiClockwise = 7,
};

inline constexpr char16_t MapPZActionTypeName[] = u"MapPZActionType";
// The numbers must match MAP_PZR, and the entry with the null name ends the list.
inline constexpr EnumNameValuePair MapPZActionTypeNVPs[] = {
    {u"Pan Up", 0},  {u"Pan Down", 1}, {u"Pan Left", 2},         {u"Pan Right", 3},
    {u"Zoom In", 4}, {u"Zoom Out", 5}, {u"Rotate Clockwise", 6}, {u"Rotate Anti-Clockwise", 7},
    {nullptr, 0}};

using MapPZActionTypePDTraits = EnumPDTraits<MAP_PZR, MapPZActionTypeName, MapPZActionTypeNVPs>;

// Pans, zooms or rotates the camera of a map by Step steps.
class MapPZRUserAction : public MapUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    MapPZRUserAction() = default;
    MapPZRUserAction(const MapPZRUserAction&) = default;
    MapPZRUserAction* Clone() const override { return new MapPZRUserAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    uint32_t GetStep() const noexcept { return _step; }
    void SetStep(uint32_t step);
    MAP_PZR GetActionType() const noexcept { return _actionType; }
    void SetActionType(MAP_PZR actionType);

private:
    // Both initial values repeat the defaults given to the property descriptors and should change
    // together with them.
    uint32_t _step = 1;
    MAP_PZR _actionType = MapZoomIn;
};

} // namespace Drawing
