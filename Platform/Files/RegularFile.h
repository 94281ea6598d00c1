#pragma once

#include <cstdint>
#include <string>

#include <QByteArray>

class QFile;

// Whole-file reading and replacing for everything that reads outside input or keeps settings. Readers open
// only regular files and never block on anything else: a folder, a named pipe, a device or a socket is refused
// as unreadable. A file is replaced only by a complete copy that reached the disk; anything less leaves the
// old file as it was. Paths are native (UTF-8). Results are errno values, 0 for success.
namespace Platform::Files {

// A descriptor open for reading, or -1 with errno set (EISDIR for a folder, EINVAL for any other kind of
// file). The open does not wait for the writer of a pipe.
int OpenRegularFile(const std::string& nativePath);

// Opens `file` on a regular file; false with errno set otherwise.
bool OpenRegularFile(QFile& file, const std::string& nativePath);

// The whole content. Files larger than sizeLimit fail with EFBIG.
int ReadRegularFile(const std::string& nativePath, QByteArray& content, int64_t sizeLimit = int64_t(1) << 30);

// Writes content to a hidden temporary file beside the target, syncs it, renames it over the target and syncs
// the folder. A write that fails or falls short removes the temporary and keeps the target byte for byte.
// The target's permission bits are kept, and its group and owner where this user may give them. Stale
// temporaries of earlier killed saves go with a successful one.
int ReplaceFile(const std::string& nativePath, const QByteArray& content);

// Replaces the target with a copy of the regular file at sourcePath, as ReplaceFile does; a new target takes the
// source's permission bits.
int CopyFileOver(const std::string& sourcePath, const std::string& nativePath);

// Replaces a file that belongs to this user, for files kept in the user's own folders (settings, desktop
// entries). A symbolic link is followed only to a regular file this user owns; a link to anything else, a
// dangling link, or a file of another owner is not written (EACCES), so that a program run with more rights
// never writes into, or takes over, a file of someone else. A mode of 0 or more is given to the new file on
// every replace; -1 keeps the old file's mode, as ReplaceFile does.
int ReplaceOwnFile(const std::string& nativePath, const QByteArray& content, int mode = -1);

// Creates the folder and any missing folders above it, each new one 0700: only this user may enter them.
// Folders already there are left as they are. 0 or the errno value.
int MakePrivateFolders(const std::string& nativePath);

// The temporary-file name of a save of `target` ("<folder>/.<name>.<number>.tmp") and its test.
std::string TemporaryPathFor(const std::string& target, uint32_t number);
bool IsTemporaryOf(const std::string& fileName, const std::string& targetName);

// Creates a temporary file for a save of `target` and locks it for as long as it stays open, so that
// RemoveStaleTemporaries can tell a save in progress from one that was killed. -1 with errno on failure.
int CreateTemporaryFile(const std::string& target, std::string& temporaryPath, unsigned mode);

// Removes the temporaries that killed saves of `target` left beside it; one that another save holds open is
// left alone.
void RemoveStaleTemporaries(const std::string& target);

// Makes a rename in the folder of `path` durable.
void SyncFolderOf(const std::string& path);

} // namespace Platform::Files
