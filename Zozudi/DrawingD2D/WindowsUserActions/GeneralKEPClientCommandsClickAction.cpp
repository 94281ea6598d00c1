/*
 * Implements the button action that sends one stored command number to the application. The
 * command is an enum property reached through the descriptor table. Unlike an action that picks a
 * host method itself, this one leaves the meaning of the number to the application.
 */
#include "DrawingD2D/WindowsUserActions/GeneralKEPClientCommandsClickAction.h"

#include "DrawingD2D/WindowsUserActions/UserActionHost.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing::Windows {

struct GeneralKEPClientCommandsClickActionDescriptors {
    static inline StaticValuePropertyDescriptor<KEPClientCommandTypePDTraits> pd{
        u"KEPClientCommandType",
        nullptr,
        nullptr,
        true,
        true,
        KEPClientToggleLanguage,
        Members<&GeneralKEPClientCommandsClickAction::GetKEPClientCommandType,
                &GeneralKEPClientCommandsClickAction::SetKEPClientCommandType>{}};
    static inline PropertyDescriptor* const table[] = {&pd};
};

using D = GeneralKEPClientCommandsClickActionDescriptors;

const Type GeneralKEPClientCommandsClickAction::StaticType(
    u"GeneralKEPClientCommandsClickAction", u"KEPClient Commands", &UserAction::StaticType,
    [] { return static_cast<Object*>(new GeneralKEPClientCommandsClickAction()); }, D::table, std::size(D::table));

void GeneralKEPClientCommandsClickAction::SetKEPClientCommandType(_ENUM_KEPCLIENTCOMMANDTYPE value)
{
    // No range check is made here: a value without an enumerator is passed to the descriptor like
    // any other.
    D::pd.SetIfChanged(this, _commandType, value);
}

void GeneralKEPClientCommandsClickAction::Execute(IDrawingApplication* application, IPlayWindow*, IProject*)
{
    // The enum's number is sent as it stands, KEPClientSetDateTime as 7 for example. The
    // application pointer must not be null; the window and project are not used.
    application->ExecuteKEPClientCommand(static_cast<uint32_t>(_commandType));
}

} // namespace Drawing::Windows
