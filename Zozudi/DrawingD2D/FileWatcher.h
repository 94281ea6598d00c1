#pragma once

#include "DrawingLib/IFileChangeNotificationToken.h"
#include "DrawingLib/RefCountedPtr.h"

namespace Drawing::Windows {

using FileChangeCallback = void (*)(void* context);

// Stands in for the directory-change watcher: QFileSystemWatcher on the file and its folder, re-armed
// after the file is replaced by a rename. A change is delivered on the GUI thread one second after it was
// seen (later changes in that second merge into it), to each subscriber in subscription order, provided the
// file can then be read. A subscriber whose token has been released meanwhile is not called.
//
// The path must be absolute. Returns no token when it cannot be watched (missing folder, a drive letter,
// no Qt application, not the GUI thread). The same callback and context twice for one file is a broken
// invariant. With waitUntilReadable, a file that cannot be read yet is tried again for a few seconds.
RefCountedPtr<IFileChangeNotificationToken> WatchFileChanges(const char16_t* path, FileChangeCallback callback,
                                                             void* context, bool waitUntilReadable);

} // namespace Drawing::Windows
