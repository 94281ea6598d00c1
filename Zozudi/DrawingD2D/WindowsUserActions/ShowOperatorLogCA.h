/*
 * Defines the paging directions for the operator log and the button action that keeps one of them.
 * The traits alias ties the enum to its type name and display rows, and the action's property
 * descriptor is built on that alias.
 */
#pragma once

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"
#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

// Values outside the two enumerators can be stored, because the underlying type is fixed; Execute
// then does nothing to the list.
enum ShowOperatorLogActionType : int32_t {
    OperatorLogNextDay = 0,
    OperatorLogPreviousDay = 1,
};
// The type name speaks of ActionHistory although the enum is ShowOperatorLogActionType; the two
// are linked only by the alias below.
inline constexpr char16_t ActionHistoryActionTypeName[] = u"ActionHistoryActionType";
// Keep the literals equal to the enumerators: 0 is the next day, 1 the previous.
inline constexpr Drawing::EnumNameValuePair ActionHistoryActionTypeNVPs[] = {
    {u"Next Day", 0}, {u"Previous Day", 1}, {nullptr, 0}};
using ActionHistoryActionTypePDTraits =
    Drawing::EnumPDTraits<ShowOperatorLogActionType, ActionHistoryActionTypeName, ActionHistoryActionTypeNVPs>;

// Pages the operator-log list beside the button one day forward or back.
class ShowOperatorLogCA : public Drawing::UserAction, public Drawing::IButtonUserAction {
public:
    static const Drawing::Type StaticType;
    const Drawing::Type& GetType() const override { return StaticType; }

    ShowOperatorLogCA() = default;
    ShowOperatorLogCA(const ShowOperatorLogCA&) = default;
    ShowOperatorLogCA* Clone() const override { return new ShowOperatorLogCA(*this); }

    void Execute(Drawing::IDrawingApplication* application, Drawing::IPlayWindow* playWindow,
                 Drawing::IProject* project) override;

    ShowOperatorLogActionType GetActionType() const noexcept { return _actionType; }
    void SetActionType(ShowOperatorLogActionType value);

private:
    ShowOperatorLogActionType _actionType = OperatorLogNextDay;
};
