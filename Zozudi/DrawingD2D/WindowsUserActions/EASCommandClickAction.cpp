/*
 * Implements the button action that sends one stored command to the alarm system's host. The
 * command is an enum property reached through the descriptor table, and Execute translates it into
 * one of three host calls.
 */
#include "DrawingD2D/WindowsUserActions/EASCommandClickAction.h"

#include "DrawingD2D/WindowsUserActions/UserActionHost.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing::Windows {

struct EASCommandClickActionDescriptors {
    static inline StaticValuePropertyDescriptor<EASCommandTypePDTraits> pd{
        u"EASCommands",
        nullptr,
        nullptr,
        true,
        true,
        EASSetAttended,
        Members<&EASCommandClickAction::GetEASCommands, &EASCommandClickAction::SetEASCommands>{}};
    static inline PropertyDescriptor* const table[] = {&pd};
};

using D = EASCommandClickActionDescriptors;

const Type EASCommandClickAction::StaticType(
    u"EASCommandClickAction", u"EAS Commands", &UserAction::StaticType,
    [] { return static_cast<Object*>(new EASCommandClickAction()); }, D::table, std::size(D::table));

void EASCommandClickAction::SetEASCommands(EASCommandType value)
{
    D::pd.SetIfChanged(this, _easCommands, value);
}

void EASCommandClickAction::Execute(IDrawingApplication* application, IPlayWindow*, IProject*)
{
    IEditorKEPClientApplication& host = HostOf(application);
    // The first two pairs each share a host call, with the comparison supplying the flag:
    // EASSetSailing gives SetEASAlongside(false), EASSetAlongSide gives true. There is no default
    // branch, so a stored value outside 0 to 4 does nothing.
    switch (_easCommands) {
    case EASSetAttended:
    case EASSetUnAttended:
        host.SetEASAttended(_easCommands == EASSetAttended);
        break;
    case EASSetAlongSide:
    case EASSetSailing:
        host.SetEASAlongside(_easCommands == EASSetAlongSide);
        break;
    case EASCallAll:
        host.CallAllEASPanels();
        break;
    }
}

} // namespace Drawing::Windows
