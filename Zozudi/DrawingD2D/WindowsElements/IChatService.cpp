/*
 * One plain pointer, shared by the whole process, that the setter overwrites and the getter
 * returns.
 */
#include "DrawingD2D/WindowsElements/IChatService.h"

namespace Drawing::Windows {

namespace {

IChatService* chatService = nullptr;

} // namespace

IChatService* GetChatService() noexcept
{
    return chatService;
}

void SetChatService(IChatService* service) noexcept
{
    chatService = service;
}

} // namespace Drawing::Windows
