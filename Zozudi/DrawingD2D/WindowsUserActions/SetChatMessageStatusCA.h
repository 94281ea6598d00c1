#pragma once

#include "DrawingD2D/WindowsElements/IChatService.h"
#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"
#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

inline constexpr char16_t SetMessageStatusIDName[] = u"SetMessageStatus";
// The two states a button may give a message; the values are the chat protocol's own.
inline constexpr EnumNameValuePair SetMessageStatusIDNVPS[] = {{u"Read", 2}, {u"Done", 3}, {nullptr, 0}};
using SetMessageStatusPDTraits = EnumPDTraits<MessageStatus, SetMessageStatusIDName, SetMessageStatusIDNVPS>;

// Marks the message selected in the drawing's chat message list as read or done on the chat server.
class SetChatMessageStatusCA : public UserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    SetChatMessageStatusCA() = default;
    SetChatMessageStatusCA(const SetChatMessageStatusCA&) = default;
    SetChatMessageStatusCA* Clone() const override { return new SetChatMessageStatusCA(*this); }

    // The last chat message list that the drawing-wide search visits sends the status.
    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    MessageStatus GetSetMessageStatus() const noexcept { return _status; }
    void SetSetMessageStatus(MessageStatus value);

private:
    MessageStatus _status = MessageStatus::Read;
};

} // namespace Drawing::Windows
