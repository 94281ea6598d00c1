/*
 * Declares the numbered client commands, the texts that name them, and the action that holds one.
 * The same number serves as the enum value, as the key of its text and as the argument sent to the
 * application, so these uses have to agree.
 */
#pragma once

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"
#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// Add new commands with new numbers and leave the present ones alone: a shifted value would make a
// button send a different command, as no translation lies between this enum and the application.
enum _ENUM_KEPCLIENTCOMMANDTYPE : int32_t {
    KEPClientExit = 0,
    KEPClientToggleLanguage = 1,
    KEPClientEnglishLanguage = 2,
    KEPClientAltLanguage = 3,
    KEPClientToggleDateTime = 4,
    KEPClientLocalDateTime = 5,
    KEPClientGMTDateTime = 6,
    KEPClientSetDateTime = 7,
    KEPClientToggleServer = 8,
    KEPClientConnectToServer1 = 9,
    KEPClientConnectToServer2 = 10,
    KEPClientConnectToServer3 = 11,
};
inline constexpr char16_t KEPClientCommandTypeName[] = u"KEPClientCommandType";
// The numbers are written out and not taken from the enum, so the compiler will not notice a
// mismatch. The last row ends the table by its null name; its 0 does not stand for KEPClientExit.
inline constexpr EnumNameValuePair KEPClientCommandTypeNVPs[] = {{u"Exit KEPClient", 0},
                                                                 {u"Toggle Language", 1},
                                                                 {u"English Language", 2},
                                                                 {u"Alt Language", 3},
                                                                 {u"Toggle Date Time", 4},
                                                                 {u"Local Date Time", 5},
                                                                 {u"GMT Date Time", 6},
                                                                 {u"Set Date Time", 7},
                                                                 {u"Toggle Server", 8},
                                                                 {u"Connect To Server 1", 9},
                                                                 {u"Connect To Server 2", 10},
                                                                 {u"Connect To Server 3", 11},
                                                                 {nullptr, 0}};
using KEPClientCommandTypePDTraits =
    EnumPDTraits<_ENUM_KEPCLIENTCOMMANDTYPE, KEPClientCommandTypeName, KEPClientCommandTypeNVPs>;

// Sends one of its general commands to the runtime application.
class GeneralKEPClientCommandsClickAction : public UserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    GeneralKEPClientCommandsClickAction() = default;
    GeneralKEPClientCommandsClickAction(const GeneralKEPClientCommandsClickAction&) = default;
    GeneralKEPClientCommandsClickAction* Clone() const override
    {
        return new GeneralKEPClientCommandsClickAction(*this);
    }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    _ENUM_KEPCLIENTCOMMANDTYPE GetKEPClientCommandType() const noexcept { return _commandType; }
    // Only stores the choice; nothing is sent until Execute.
    void SetKEPClientCommandType(_ENUM_KEPCLIENTCOMMANDTYPE value);

private:
    friend struct GeneralKEPClientCommandsClickActionDescriptors;

    // The initializer matters because 0 is KEPClientExit: an action nobody has configured toggles
    // the language and does not send the exit command. The descriptor names the same default, so
    // change both together.
    _ENUM_KEPCLIENTCOMMANDTYPE _commandType = KEPClientToggleLanguage;
};

} // namespace Drawing::Windows
