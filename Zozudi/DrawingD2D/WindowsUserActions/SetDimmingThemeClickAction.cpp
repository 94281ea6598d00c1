/*
 * Switches the application's dimming theme to the one stored in the action. The theme is set as a
 * property through its descriptor, and Execute passes its number to the host, using neither window
 * nor project.
 */
#include "DrawingD2D/WindowsUserActions/SetDimmingThemeClickAction.h"

#include "DrawingD2D/WindowsUserActions/UserActionHost.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing::Windows {

// Must stay outside an unnamed namespace: the header befriends this name in Drawing::Windows, and
// a struct in an unnamed namespace would be another type.
struct SetDimmingThemeClickActionDescriptors {
    static inline StaticValuePropertyDescriptor<DimmingThemesPDTraits> pd{
        u"Theme",
        u"Select the required Dimming Theme",
        nullptr,
        true,
        true,
        DayTheme,
        Members<&SetDimmingThemeClickAction::GetTheme, &SetDimmingThemeClickAction::SetTheme>{}};
    static inline PropertyDescriptor* const table[] = {&pd};
};

using D = SetDimmingThemeClickActionDescriptors;

const Type SetDimmingThemeClickAction::StaticType(
    u"SetDimmingThemeClickAction", u"Set Dimming Theme", &UserAction::StaticType,
    [] { return static_cast<Object*>(new SetDimmingThemeClickAction()); }, D::table, std::size(D::table));

void SetDimmingThemeClickAction::SetTheme(_DIMMINGTHEMES value)
{
    D::pd.SetIfChanged(this, _theme, value);
}

void SetDimmingThemeClickAction::Execute(IDrawingApplication* application, IPlayWindow*, IProject*)
{
    // NightTheme, for example, goes out as 3.
    HostOf(application).SetDimmingTheme(static_cast<uint32_t>(_theme));
}

} // namespace Drawing::Windows
