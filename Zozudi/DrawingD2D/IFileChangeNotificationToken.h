#pragma once

#include "DrawingLib/IRefCounted.h"

namespace Drawing {

// One file-change subscription: releasing its last reference ends the subscription.
class IFileChangeNotificationToken : public IRefCounted {
protected:
    ~IFileChangeNotificationToken() = default;
};

} // namespace Drawing
