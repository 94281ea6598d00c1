/*
 * Declares the alarm command enum, the texts that name its values, and the action that holds one
 * of them. The property traits join enum and texts, so both have to stay in step.
 */
#pragma once

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"
#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

enum EASCommandType : int32_t {
    EASSetAttended = 0,
    EASSetUnAttended = 1,
    EASSetAlongSide = 2,
    EASSetSailing = 3,
    EASCallAll = 4,
};
inline constexpr char16_t EASCommandTypeName[] = u"EASCommandType";
// Rows are tied to the enum by literal numbers, so a new or renumbered command needs its row
// changed too. The null name ends the table; its 0 is not a second EASSetAttended.
inline constexpr EnumNameValuePair EASCommandTypeNVPs[] = {{u"Set Attended", 0},  {u"Set UnAttended", 1},
                                                           {u"Set AlongSide", 2}, {u"Set Sailing", 3},
                                                           {u"Call All", 4},      {nullptr, 0}};
using EASCommandTypePDTraits = EnumPDTraits<EASCommandType, EASCommandTypeName, EASCommandTypeNVPs>;

// Sends one command to the emergency alarm system.
class EASCommandClickAction : public UserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    EASCommandClickAction() = default;
    EASCommandClickAction(const EASCommandClickAction&) = default;
    EASCommandClickAction* Clone() const override { return new EASCommandClickAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    EASCommandType GetEASCommands() const noexcept { return _easCommands; }
    void SetEASCommands(EASCommandType value);

private:
    friend struct EASCommandClickActionDescriptors;

    // Matches the default in the descriptor; change both together.
    EASCommandType _easCommands = EASSetAttended;
};

} // namespace Drawing::Windows
