/*
 * Gives the configured status to the message selected in a chat message list of the drawing. The
 * action holds no link to the list: Execute searches the project's elements on each run, keeps the
 * match and lets that element set the status. A drawing without such a list ends in an exception.
 */
#include "DrawingD2D/WindowsUserActions/SetChatMessageStatusCA.h"

#include "DrawingD2D/WindowsElements/ChatMessageList.h"
#include "DrawingD2D/WindowsUserActions/ActionTargets.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing::Windows {

struct SetChatMessageStatusCADescriptors {
    // Read is also the initial value of _status; keep the two in step.
    static inline StaticValuePropertyDescriptor<SetMessageStatusPDTraits> statusPD{
        u"SetMessageStatusPD",
        u"Select status will be set to selected message",
        nullptr,
        true,
        true,
        MessageStatus::Read,
        Members<&SetChatMessageStatusCA::GetSetMessageStatus, &SetChatMessageStatusCA::SetSetMessageStatus>{}};
    static inline PropertyDescriptor* const table[] = {&statusPD};
};

using D = SetChatMessageStatusCADescriptors;

const Type SetChatMessageStatusCA::StaticType(
    u"SetChatMessageStatus", u"Set Chat Message Status", &UserAction::StaticType,
    [] { return static_cast<Object*>(new SetChatMessageStatusCA()); }, D::table, std::size(D::table));

void SetChatMessageStatusCA::SetSetMessageStatus(MessageStatus value)
{
    D::statusPD.SetIfChanged(this, _status, value);
}

void SetChatMessageStatusCA::Execute(IDrawingApplication*, IPlayWindow*, IProject* project)
{
    ChatMessageList* found = nullptr;
    // The callback leaves its bool argument alone and overwrites found at each match, so a later
    // list replaces an earlier one.
    UserAction::ForEachElement(project, [&](Element* element, bool*) {
        // The type test comes first because static_cast itself checks nothing.
        if (IsExactly(element, ChatMessageList::StaticType))
            found = static_cast<ChatMessageList*>(element);
    });
    if (found == nullptr)
        throw Exception(StringBuffer(u"Couldn't find a ChatMessageList element in the mimic!"));
    found->SetSelectedMessageStatus(_status);
}

} // namespace Drawing::Windows
