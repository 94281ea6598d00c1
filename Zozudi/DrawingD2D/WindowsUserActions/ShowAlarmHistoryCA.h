/*
 * Defines the two paging directions, their display names and the button action that stores one of
 * them. The enum, the name table and the traits alias belong together: the property descriptor is
 * built on the traits, and Execute compares against the enum.
 */
#pragma once

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"
#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

// The fixed int32_t base lets the variable hold numbers without an enumerator, so code that reads
// it cannot assume one of the two.
enum ALARMHISTORY_CA : int32_t {
    NextDayAlarmHistory = 0,
    PreviousDayAlarmHistory = 1,
};
inline constexpr char16_t AlarmHistoryActionTypeName[] = u"AlarmHistoryActionType";
// The numbers are literals, not enumerators, so a renumbered enum needs the same change here.
inline constexpr Drawing::EnumNameValuePair AlarmHistoryActionTypeNVPs[] = {
    {u"NextDay AlarmHistory", 0}, {u"PreviousDay AlarmHistory", 1}, {nullptr, 0}};
using AlarmHistoryActionTypePDTraits =
    Drawing::EnumPDTraits<ALARMHISTORY_CA, AlarmHistoryActionTypeName, AlarmHistoryActionTypeNVPs>;

// Pages the alarm-history list beside the button one day forward or back.
class ShowAlarmHistoryCA : public Drawing::UserAction, public Drawing::IButtonUserAction {
public:
    static const Drawing::Type StaticType;
    const Drawing::Type& GetType() const override { return StaticType; }

    ShowAlarmHistoryCA() = default;
    ShowAlarmHistoryCA(const ShowAlarmHistoryCA&) = default;
    ShowAlarmHistoryCA* Clone() const override { return new ShowAlarmHistoryCA(*this); }

    void Execute(Drawing::IDrawingApplication* application, Drawing::IPlayWindow* playWindow,
                 Drawing::IProject* project) override;

    ALARMHISTORY_CA GetActionType() const noexcept { return _actionType; }
    void SetActionType(ALARMHISTORY_CA value);

private:
    // A new action pages forward until told otherwise.
    ALARMHISTORY_CA _actionType = NextDayAlarmHistory;
};
