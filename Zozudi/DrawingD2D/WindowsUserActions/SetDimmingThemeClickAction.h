/*
 * Declares a button action that stores one of four themes, with the names and numbers that
 * describe them to the property system. The traits type ties the enum to its name table, the
 * descriptor in the .cpp uses it to expose the theme, and Execute sends the stored choice to the
 * application.
 */
#pragma once

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"
#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

enum _DIMMINGTHEMES : int32_t {
    DayTheme = 0,
    DawnTheme = 1,
    DuskTheme = 2,
    NightTheme = 3,
};
// Inline, so source files share one array address and DimmingThemesPDTraits, which takes it as a
// template argument, is the same type in all of them.
inline constexpr char16_t DimmingThemesName[] = u"DimmingThemes";
// Each number must match its enum constant, as with NightTheme and 3; the pair with the null name
// ends the list.
inline constexpr EnumNameValuePair DimmingThemesNVPs[] = {
    {u"DayTheme", 0}, {u"DawnTheme", 1}, {u"DuskTheme", 2}, {u"NightTheme", 3}, {nullptr, 0}};
using DimmingThemesPDTraits = EnumPDTraits<_DIMMINGTHEMES, DimmingThemesName, DimmingThemesNVPs>;

// Chooses the dimming theme of the runtime application.
class SetDimmingThemeClickAction : public UserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    SetDimmingThemeClickAction() = default;
    SetDimmingThemeClickAction(const SetDimmingThemeClickAction&) = default;
    SetDimmingThemeClickAction* Clone() const override { return new SetDimmingThemeClickAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    _DIMMINGTHEMES GetTheme() const noexcept { return _theme; }
    void SetTheme(_DIMMINGTHEMES value);

private:
    friend struct SetDimmingThemeClickActionDescriptors;

    _DIMMINGTHEMES _theme = DayTheme;
};

} // namespace Drawing::Windows
