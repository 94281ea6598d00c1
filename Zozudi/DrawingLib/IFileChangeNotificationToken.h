#pragma once

#include "DrawingLib/IRefCounted.h"

namespace Drawing {

// Called on the GUI thread with the subscriber's context after the watched file changed.
using FileChangeCallback = void (*)(void* context);

// One file-change subscription: releasing its last reference ends the subscription.
class IFileChangeNotificationToken : public IRefCounted {
protected:
    ~IFileChangeNotificationToken() = default;
};

} // namespace Drawing
