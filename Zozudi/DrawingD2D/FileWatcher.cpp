#include "DrawingD2D/FileWatcher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileSystemWatcher>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DrawingD2D/NativePath.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Utf.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"FileWatcher");

namespace {

constexpr int kSettleMilliseconds = 1000;
// How often a file that waits until readable is tried again before its change is dropped.
constexpr int kReadableAttempts = 5;

struct CallbackPair {
    FileChangeCallback callback;
    void* context;
    bool operator==(const CallbackPair&) const = default;
};

// What identifies one state of a file: a rename puts another inode in place, a write moves the times.
struct FileSignature {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modified = 0;
    int64_t changed = 0;
    bool operator==(const FileSignature&) const = default;
};

FileSignature ReadSignature(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return {true,
            info.st_dev,
            info.st_ino,
            info.st_size,
            info.st_mtim.tv_sec * 1000000000ll + info.st_mtim.tv_nsec,
            info.st_ctim.tv_sec * 1000000000ll + info.st_ctim.tv_nsec};
}

bool CanRead(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// PathIsRelative: a drive letter, a leading slash or backslash make a path absolute.
bool IsRelativeStoredPath(std::u16string_view path)
{
    if (!path.empty() && (path[0] == u'\\' || path[0] == u'/'))
        return false;
    return !(path.size() >= 2 && path[1] == u':' &&
             ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z')));
}

struct DirInfo;

struct FileInfo {
    DirInfo* _dirInfo = nullptr;
    std::string _fileName;
    bool _waitUntilReadable = false;
    bool _changed = false;
    bool _settling = false;
    std::vector<CallbackPair> _callbacks;
    // The native path that the name found when last looked at, and what was there.
    std::string _actualPath;
    FileSignature _seen;
};

struct DirInfo {
    // With its trailing slash; compared exactly.
    std::string _directoryPath;
    std::map<std::string, std::unique_ptr<FileInfo>> _fileInfos;
    // The file watches: native path -> the inode each was set on, so that a replaced file is watched anew.
    // Two names that differ only in case share one watch.
    std::map<std::string, ino_t> _armed;
};

class FileWatcher : public QObject {
public:
    static FileWatcher& Instance();

    RefCountedPtr<IFileChangeNotificationToken> Watch(const char16_t* filePath, FileChangeCallback callback,
                                                      void* context, bool waitUntilReadable);
    void Unsubscribe(FileInfo* fileInfo, CallbackPair pair);

private:
    FileInfo* FindFile(const std::string& directoryPath, const std::string& fileName) const;
    void OnChanged(const QString& path, bool isFile);
    void Scan(DirInfo& dirInfo, const std::string& modifiedPath);
    void Look(DirInfo& dirInfo, FileInfo& fileInfo);
    void Arm(DirInfo& dirInfo);
    void Settled(const std::string& directoryPath, const std::string& fileName, int attempt);

    std::map<std::string, std::unique_ptr<DirInfo>> _dirInfos;
    std::unique_ptr<QFileSystemWatcher> _watcher;
};

class FileChangeNotificationToken final : public IFileChangeNotificationToken {
public:
    FileChangeNotificationToken(FileInfo* fileInfo, CallbackPair pair) : _fileInfo(fileInfo), _pair(pair) {}

    void AddRef() override { ++_refCount; }
    void Release() override
    {
        DRAWING_ASSERT(_refCount > 0, u"_refCount > 0");
        if (_refCount == 0 || --_refCount > 0)
            return;
        FileWatcher::Instance().Unsubscribe(_fileInfo, _pair);
        delete this;
    }

private:
    ~FileChangeNotificationToken() = default;

    FileInfo* _fileInfo;
    CallbackPair _pair;
    int32_t _refCount = 1;
};

FileWatcher& FileWatcher::Instance()
{
    // Kept until the process ends, like the system's hidden notification window.
    static auto* watcher = new FileWatcher();
    return *watcher;
}

RefCountedPtr<IFileChangeNotificationToken> FileWatcher::Watch(const char16_t* filePath, FileChangeCallback callback,
                                                               void* context, bool waitUntilReadable)
{
    const std::u16string_view stored(filePath);
    DRAWING_ASSERT(!IsRelativeStoredPath(stored), u"!PathIsRelative(filePath)");
    const std::string native = QDir::cleanPath(QString::fromStdString(ToNativePath(stored))).toStdString();
    // A drive letter names nothing here.
    if (native.empty() || native.front() != '/')
        return nullptr;
    const size_t slash = native.rfind('/');
    const std::string directoryPath = native.substr(0, slash + 1);
    const std::string fileName = native.substr(slash + 1);
    if (fileName.empty())
        return nullptr;

    auto dirIt = _dirInfos.find(directoryPath);
    if (dirIt == _dirInfos.end()) {
        if (!_watcher) {
            _watcher = std::make_unique<QFileSystemWatcher>();
            QObject::connect(_watcher.get(), &QFileSystemWatcher::directoryChanged, this,
                             [this](const QString& path) { OnChanged(path, false); });
            QObject::connect(_watcher.get(), &QFileSystemWatcher::fileChanged, this,
                             [this](const QString& path) { OnChanged(path, true); });
        }
        const std::string folder = slash == 0 ? std::string("/") : native.substr(0, slash);
        if (!_watcher->addPath(QString::fromStdString(folder))) {
            if (_dirInfos.empty())
                _watcher.reset();
            return nullptr;
        }
        auto dirInfo = std::make_unique<DirInfo>();
        dirInfo->_directoryPath = directoryPath;
        dirIt = _dirInfos.emplace(directoryPath, std::move(dirInfo)).first;
    }
    DirInfo& dirInfo = *dirIt->second;

    auto fileIt = dirInfo._fileInfos.find(fileName);
    if (fileIt == dirInfo._fileInfos.end()) {
        auto fileInfo = std::make_unique<FileInfo>();
        fileInfo->_dirInfo = &dirInfo;
        fileInfo->_fileName = fileName;
        fileInfo->_waitUntilReadable = waitUntilReadable;
        fileIt = dirInfo._fileInfos.emplace(fileName, std::move(fileInfo)).first;
        Look(dirInfo, *fileIt->second);
        Arm(dirInfo);
    } else if (!waitUntilReadable) {
        fileIt->second->_waitUntilReadable = false;
    }
    FileInfo* fileInfo = fileIt->second.get();

    const CallbackPair pair{callback, context};
    const auto existing = std::find(fileInfo->_callbacks.begin(), fileInfo->_callbacks.end(), pair);
    DRAWING_ASSERT(existing == fileInfo->_callbacks.end(), u"existing == fileInfo->_callbacks.end()");
    if (existing != fileInfo->_callbacks.end())
        return nullptr;
    fileInfo->_callbacks.push_back(pair);
    return RefCountedPtr<IFileChangeNotificationToken>(new FileChangeNotificationToken(fileInfo, pair), adoptRef);
}

void FileWatcher::Unsubscribe(FileInfo* fileInfo, CallbackPair pair)
{
    const auto callbackIt = std::find(fileInfo->_callbacks.begin(), fileInfo->_callbacks.end(), pair);
    DRAWING_ASSERT(callbackIt != fileInfo->_callbacks.end(), u"callbackIt != fileInfo->_callbacks.end()");
    if (callbackIt == fileInfo->_callbacks.end())
        return;
    fileInfo->_callbacks.erase(callbackIt);
    if (!fileInfo->_callbacks.empty())
        return;

    DirInfo* dirInfo = fileInfo->_dirInfo;
    const auto fileInfoIt = dirInfo->_fileInfos.find(fileInfo->_fileName);
    DRAWING_ASSERT(fileInfoIt != dirInfo->_fileInfos.end(), u"fileInfoIt != dirInfo->_fileInfos.end()");
    if (fileInfoIt == dirInfo->_fileInfos.end())
        return;
    dirInfo->_fileInfos.erase(fileInfoIt);
    Arm(*dirInfo);
    if (!dirInfo->_fileInfos.empty())
        return;

    const auto dirInfoIt = _dirInfos.find(dirInfo->_directoryPath);
    DRAWING_ASSERT(dirInfoIt != _dirInfos.end(), u"dirInfoIt != dirInfos.end()");
    if (dirInfoIt == _dirInfos.end())
        return;
    const std::string& path = dirInfo->_directoryPath;
    _watcher->removePath(QString::fromStdString(path.size() > 1 ? path.substr(0, path.size() - 1) : path));
    _dirInfos.erase(dirInfoIt);
    // The last folder gone: the watch ends and its inotify descriptor with it.
    if (_dirInfos.empty())
        _watcher.reset();
}

FileInfo* FileWatcher::FindFile(const std::string& directoryPath, const std::string& fileName) const
{
    const auto dirIt = _dirInfos.find(directoryPath);
    if (dirIt == _dirInfos.end())
        return nullptr;
    const auto fileIt = dirIt->second->_fileInfos.find(fileName);
    return fileIt == dirIt->second->_fileInfos.end() ? nullptr : fileIt->second.get();
}

void FileWatcher::OnChanged(const QString& path, bool isFile)
{
    const std::string native = path.toStdString();
    const std::string directoryPath = isFile ? native.substr(0, native.rfind('/') + 1)
                                             : (native.ends_with('/') ? native : native + "/");
    const auto dirIt = _dirInfos.find(directoryPath);
    if (dirIt == _dirInfos.end())
        return;
    Scan(*dirIt->second, isFile ? native : std::string());
}

// A folder event may concern any file in it: each watched file is compared with what was seen last. A file
// event is a write to that file even when its times did not move.
void FileWatcher::Scan(DirInfo& dirInfo, const std::string& modifiedPath)
{
    for (auto& [name, fileInfo] : dirInfo._fileInfos) {
        const FileSignature before = fileInfo->_seen;
        Look(dirInfo, *fileInfo);
        if (fileInfo->_seen.exists && (fileInfo->_actualPath == modifiedPath || !(fileInfo->_seen == before)))
            fileInfo->_changed = true;
    }
    Arm(dirInfo);
    for (auto& [name, fileInfo] : dirInfo._fileInfos) {
        if (!fileInfo->_changed)
            continue;
        fileInfo->_changed = false;
        // Changes seen while one is settling merge into it.
        if (fileInfo->_settling)
            continue;
        fileInfo->_settling = true;
        QTimer::singleShot(kSettleMilliseconds, this,
                           [this, directoryPath = dirInfo._directoryPath, fileName = name] {
                               Settled(directoryPath, fileName, 1);
                           });
    }
}

// The name as subscribed, or the entry that differs from it only in case.
void FileWatcher::Look(DirInfo& dirInfo, FileInfo& fileInfo)
{
    fileInfo._actualPath = ToNativePath(Utf8ToUtf16(dirInfo._directoryPath + fileInfo._fileName));
    fileInfo._seen = ReadSignature(fileInfo._actualPath);
}

// Watches each existing file of the folder once, on the inode that is there now.
void FileWatcher::Arm(DirInfo& dirInfo)
{
    std::map<std::string, ino_t> wanted;
    for (const auto& [name, fileInfo] : dirInfo._fileInfos) {
        if (fileInfo->_seen.exists)
            wanted.emplace(fileInfo->_actualPath, fileInfo->_seen.inode);
    }
    const QStringList watched = _watcher->files();
    for (auto it = dirInfo._armed.begin(); it != dirInfo._armed.end();) {
        const auto want = wanted.find(it->first);
        // Qt drops the watch of a file that was removed or renamed over.
        const bool dropped = !watched.contains(QString::fromStdString(it->first));
        if (want == wanted.end() || want->second != it->second || dropped) {
            _watcher->removePath(QString::fromStdString(it->first));
            it = dirInfo._armed.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [path, inode] : wanted) {
        if (!dirInfo._armed.contains(path) && _watcher->addPath(QString::fromStdString(path)))
            dirInfo._armed.emplace(path, inode);
    }
}

void FileWatcher::Settled(const std::string& directoryPath, const std::string& fileName, int attempt)
{
    FileInfo* fileInfo = FindFile(directoryPath, fileName);
    if (fileInfo == nullptr)
        return;
    fileInfo->_settling = false;
    if (!CanRead(ToNativePath(Utf8ToUtf16(directoryPath + fileName)))) {
        if (fileInfo->_waitUntilReadable && attempt < kReadableAttempts) {
            fileInfo->_settling = true;
            QTimer::singleShot(kSettleMilliseconds, this, [this, directoryPath, fileName, attempt] {
                Settled(directoryPath, fileName, attempt + 1);
            });
        }
        return;
    }
    // Callbacks may start or end subscriptions, their own included: call from a copy, and skip a pair whose
    // subscription an earlier callback ended, since its context may be gone.
    const std::vector<CallbackPair> callbacks = fileInfo->_callbacks;
    for (const CallbackPair& pair : callbacks) {
        FileInfo* current = FindFile(directoryPath, fileName);
        if (current == nullptr)
            return;
        if (std::find(current->_callbacks.begin(), current->_callbacks.end(), pair) != current->_callbacks.end())
            pair.callback(pair.context);
    }
}

} // namespace

RefCountedPtr<IFileChangeNotificationToken> WatchFileChanges(const char16_t* path, FileChangeCallback callback,
                                                             void* context, bool waitUntilReadable)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() != application->thread())
        return nullptr;
    return FileWatcher::Instance().Watch(path, callback, context, waitUntilReadable);
}

} // namespace Drawing::Windows
