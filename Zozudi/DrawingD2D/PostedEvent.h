#pragma once

#include <QEvent>

class QObject;

namespace Drawing::Windows {

// Every worker thread hands work to a GUI-thread object through these two calls. Qt's event queue is not
// instrumented for ThreadSanitizer, so the pair marks the hand-over for it: what the worker wrote before
// posting is visible to the receiver after it accepted the event.

// Posts an event without data of the given type to the receiver; callable from any thread.
void PostBareEvent(QObject* receiver, QEvent::Type type);
// Called first by the receiver's event handler for such an event.
void AcceptPostedEvent(QObject* receiver);

} // namespace Drawing::Windows
