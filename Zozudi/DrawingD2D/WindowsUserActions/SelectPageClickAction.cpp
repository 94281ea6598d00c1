/*
 * Opens the page chosen in the action's one property. The alarm page has its own call on the play
 * window, while the other pages are opened as mimics whose negative number is worked out from the
 * enum value.
 */
#include "DrawingD2D/WindowsUserActions/SelectPageClickAction.h"

#include "DrawingD2D/WindowsUserActions/UserActionHost.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing::Windows {

struct SelectPageClickActionDescriptors {
    static inline StaticValuePropertyDescriptor<SelectPagesPDTraits> pagePD{
        u"Page",
        u"Select the required Page",
        nullptr,
        true,
        true,
        AlarmPage,
        Members<&SelectPageClickAction::GetPage, &SelectPageClickAction::SetPage>{}};
    static inline PropertyDescriptor* const table[] = {&pagePD};
};

using D = SelectPageClickActionDescriptors;

const Type SelectPageClickAction::StaticType(
    u"SelectPageClickAction", u"Select Page", &UserAction::StaticType,
    [] { return static_cast<Object*>(new SelectPageClickAction()); }, D::table, std::size(D::table));

void SelectPageClickAction::SetPage(_DISPLAYLINEPAGE value)
{
    D::pagePD.SetIfChanged(this, _page, value);
}

void SelectPageClickAction::Execute(IDrawingApplication*, IPlayWindow* playWindow, IProject*)
{
    // A value outside 0 to 9 opens nothing and raises no error.
    if (_page < AlarmPage || _page > UnavailablePage)
        return;
    // Must come before the formula below, which would turn 0 into -5. GroupOverviewPage (1) gives
    // -6 and UnavailablePage (9) gives -14.
    if (_page == AlarmPage) {
        PlayWindowOf(playWindow).OpenAlarmPage();
        return;
    }
    // The system pages are mimic numbers -6 down to -14.
    PlayWindowOf(playWindow).OpenMimicByNumber(static_cast<uint32_t>(-(static_cast<int32_t>(_page) + 5)));
}

} // namespace Drawing::Windows
