/*
 * Hands calls over to the receiver's thread through a locked list, with one bare event for each
 * call.
 */
#include "PostedCallQueue.h"

#include "DrawingD2D/PostedEvent.h"

namespace Drawing::Windows {

void PostedCallQueue::PostCall(std::function<void()> call)
{
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        _calls.push_back(std::move(call));
    }
    // Posted after the call is listed, so the handler finds it however soon it runs.
    PostBareEvent(_receiver, PostedCallEvent);
}

void PostedCallQueue::RunOldest()
{
    AcceptPostedEvent(_receiver);
    std::function<void()> call;
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        if (_calls.empty())
            return;
        call = std::move(_calls.front());
        _calls.pop_front();
    }
    // Outside the lock: the call may post again.
    call();
}

} // namespace Drawing::Windows
