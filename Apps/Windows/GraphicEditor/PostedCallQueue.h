#pragma once

#include <deque>
#include <functional>
#include <mutex>

#include <QEvent>

class QObject;

namespace Drawing::Windows {

// Calls to run on the GUI thread after the event being handled: each PostCall queues the call and posts one
// event of type PostedCallEvent to the receiver, whose event handler runs RunOldest, so the calls run one
// per event, oldest first. PostCall may come from any thread; RunOldest runs on the receiver's thread.
// Calls still queued when the queue goes are dropped.
class PostedCallQueue {
public:
    static constexpr QEvent::Type PostedCallEvent = static_cast<QEvent::Type>(0x8001);

    explicit PostedCallQueue(QObject* receiver) : _receiver(receiver) {}
    PostedCallQueue(const PostedCallQueue&) = delete;
    PostedCallQueue& operator=(const PostedCallQueue&) = delete;

    void PostCall(std::function<void()> call);
    // For the receiver's handler of PostedCallEvent.
    void RunOldest();

private:
    QObject* _receiver;
    std::mutex _mutex;
    std::deque<std::function<void()>> _calls;
};

} // namespace Drawing::Windows
