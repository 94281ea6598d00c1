#include "DrawingD2D/PostedEvent.h"

#include <QCoreApplication>

#if defined(__SANITIZE_THREAD__)
#define KOVA_MARK_HANDOVER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KOVA_MARK_HANDOVER 1
#endif
#endif

#ifdef KOVA_MARK_HANDOVER
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace Drawing::Windows {

void PostBareEvent(QObject* receiver, QEvent::Type type)
{
    // The event is made before the hand-over mark, so the receiver that deletes it sees it made.
    auto* event = new QEvent(type);
#ifdef KOVA_MARK_HANDOVER
    __tsan_release(receiver);
#endif
    QCoreApplication::postEvent(receiver, event);
}

void AcceptPostedEvent(QObject* receiver)
{
#ifdef KOVA_MARK_HANDOVER
    __tsan_acquire(receiver);
#else
    (void)receiver;
#endif
}

} // namespace Drawing::Windows
