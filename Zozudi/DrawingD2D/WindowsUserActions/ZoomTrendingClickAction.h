/*
 * Declares the zoom operations, their display names and the button action that holds one of them.
 * The enumeration and the name table together form the traits type on which the action's property
 * descriptor is built.
 */
#pragma once

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"
#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// These numbers appear again in the name table and are what the charts receive, so a change here
// has to be made in all of these places.
enum _ENUM_TREND_ZOOM_ACTION_ID : int32_t {
    TrendZoomReset = 0,
    TrendZoomLeftIn = 1,
    TrendZoomLeftOut = 2,
    TrendZoomMiddleIn = 3,
    TrendZoomMiddleOut = 4,
    TrendZoomRightIn = 5,
    TrendZoomRightOut = 6,
};
// Both arrays are template arguments of the traits type below. Being inline, they are the same
// objects in every source file, so the traits are one type throughout the program.
inline constexpr char16_t TrendZoomActionIDName[] = u"TrendZoomAction";
// The pair with the null name ends the table. Its 0 is no second entry for the reset operation,
// and new pairs belong before it.
inline constexpr EnumNameValuePair TrendZoomActionIDNVPS[] = {{u"Zoom Reset", 0},      {u"Zoom Left In", 1},
                                                              {u"Zoom Left Out", 2},   {u"Zoom Middle In", 3},
                                                              {u"Zoom Middle Out", 4}, {u"Zoom Right In", 5},
                                                              {u"Zoom Right Out", 6},  {nullptr, 0}};
using TrendZoomActionPDTraits = EnumPDTraits<_ENUM_TREND_ZOOM_ACTION_ID, TrendZoomActionIDName, TrendZoomActionIDNVPS>;

// Zooms the trend chart beside the button in the play window the button plays in.
class ZoomTrendingClickAction : public UserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    ZoomTrendingClickAction() = default;
    ZoomTrendingClickAction(const ZoomTrendingClickAction&) = default;
    ZoomTrendingClickAction* Clone() const override { return new ZoomTrendingClickAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    _ENUM_TREND_ZOOM_ACTION_ID GetTrendZoomAction() const noexcept { return _trendZoomAction; }
    // Stored without notifications.
    void SetTrendZoomAction(_ENUM_TREND_ZOOM_ACTION_ID value) noexcept { _trendZoomAction = value; }

private:
    // Has to match the default in the property's descriptor, which is set separately.
    _ENUM_TREND_ZOOM_ACTION_ID _trendZoomAction = TrendZoomReset;
};

} // namespace Drawing::Windows
