/*
 * Checks that each call posted to the queue, from the window's own thread or another, reaches the
 * window as one event, and that each event runs the oldest call waiting.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>

#include <string>
#include <thread>

#include "DrawingD2D/QtTestApplication.h"
#include "PostedCallQueue.h"

using namespace Drawing::Windows;

namespace {

// A window that runs one queued call per posted event and counts the events.
class Receiver : public QObject {
public:
    PostedCallQueue calls{this};
    int events = 0;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != PostedCallQueue::PostedCallEvent)
            return QObject::event(event);
        ++events;
        calls.RunOldest();
        return true;
    }
};

TEST(PostedCallQueue, RunsOneCallPerEventOldestFirstAfterTheCurrentOne)
{
    TestSupport::EnsureQtApplication();
    Receiver receiver;
    std::string ran;
    receiver.calls.PostCall([&] {
        ran += "a";
        // Posted while running: after what was queued before.
        receiver.calls.PostCall([&] { ran += "c"; });
    });
    std::thread worker([&] { receiver.calls.PostCall([&] { ran += "b"; }); });
    // Joining before the events are sent fixes the order: a, then b, then the c that a posts as it
    // runs.
    worker.join();
    EXPECT_TRUE(ran.empty());
    QCoreApplication::sendPostedEvents(&receiver, PostedCallQueue::PostedCallEvent);
    // A second round, so that the event posted during the first is delivered too.
    QCoreApplication::sendPostedEvents(&receiver, PostedCallQueue::PostedCallEvent);
    EXPECT_EQ(ran, "abc");
    EXPECT_EQ(receiver.events, 3);
}

} // namespace
