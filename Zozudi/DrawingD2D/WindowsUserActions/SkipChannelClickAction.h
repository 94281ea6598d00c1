/*
 * Defines the skip and unskip choice with its display rows, and the button action that combines it
 * with a channel number. Both fields are plain values, so the defaulted copy gives a clone that
 * can be changed independently of its original.
 */
#pragma once

#include <cstdint>

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"
#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// The fixed base type allows other numbers to be stored, which Execute has to allow for.
enum SkipActions : int32_t {
    SkipChannelAction = 0,
    UnskipChannelAction = 1,
};
inline constexpr char16_t SkipActionName[] = u"SkipAction";
// The row numbers repeat the enumerators as literals and must change with them.
inline constexpr EnumNameValuePair SkipActionNVPs[] = {{u"Skip Channel", 0}, {u"Unskip Channel", 1}, {nullptr, 0}};
using SkipActionPDTraits = EnumPDTraits<SkipActions, SkipActionName, SkipActionNVPs>;

// Asks the host to skip a channel or to unskip it.
class SkipChannelClickAction : public UserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    SkipChannelClickAction() = default;
    SkipChannelClickAction(const SkipChannelClickAction&) = default;
    SkipChannelClickAction* Clone() const override { return new SkipChannelClickAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }
    void SetChannelNumber(uint32_t channelNumber);
    SkipActions GetSkipAction() const noexcept { return _skipAction; }
    void SetSkipAction(SkipActions skipAction);

private:
    // Unsigned, so a negative number cannot be held; the class itself sets no upper limit.
    uint32_t _channelNumber = 0;
    SkipActions _skipAction = SkipChannelAction;
};

} // namespace Drawing::Windows
