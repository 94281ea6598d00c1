/*
 * Declares the page choices and the action that opens one of them. The enum, its name table and
 * the arithmetic in Execute depend on each other's numbers, so they have to change together.
 */
#pragma once

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"
#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// The values must stay consecutive with AlarmPage first and UnavailablePage last: Execute uses
// those two as its range limits and derives the mimic number from the value.
enum _DISPLAYLINEPAGE : int32_t {
    AlarmPage = 0,
    GroupOverviewPage = 1,
    GroupPage = 2,
    MimicOverviewPage = 3,
    ChannelPage = 4,
    DiagnosticPage = 5,
    SkipPage = 6,
    InhibitPage = 7,
    ActiveInhibitPage = 8,
    UnavailablePage = 9,
};
inline constexpr char16_t SelectPagesIDName[] = u"ShowPage";
// Pairs each enum value with its text name; the null name marks the end, so new rows go before it.
inline constexpr EnumNameValuePair SelectPagesIDNVPS[] = {
    {u"AlarmPage", 0},      {u"GroupOverviewPage", 1}, {u"GroupPage", 2},         {u"MimicOverviewPage", 3},
    {u"ChannelPage", 4},    {u"DiagnosticPage", 5},    {u"SkipPage", 6},          {u"InhibitPage", 7},
    {u"ActiveInhibitPage", 8}, {u"UnavailablePage", 9}, {nullptr, 0}};
using SelectPagesPDTraits = EnumPDTraits<_DISPLAYLINEPAGE, SelectPagesIDName, SelectPagesIDNVPS>;

// Opens one of the system's fixed pages through the play window: the alarm page, or a system page as the
// mimic numbers -6 down to -14.
class SelectPageClickAction : public UserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    SelectPageClickAction() = default;
    SelectPageClickAction(const SelectPageClickAction&) = default;
    SelectPageClickAction* Clone() const override { return new SelectPageClickAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    _DISPLAYLINEPAGE GetPage() const noexcept { return _page; }
    void SetPage(_DISPLAYLINEPAGE value);

private:
    // Starts as the same page that the descriptor in the .cpp file gives as its default.
    _DISPLAYLINEPAGE _page = AlarmPage;
};

} // namespace Drawing::Windows
