/*
 * Converts failures between three numberings: errno to a Win32 code, a Win32 code to an HRESULT,
 * and an HRESULT to its text through ComException.
 */
#include "DrawingD2D/Win32Error.h"

#include <cerrno>

#include "DrawingD2D/ComException.h"

namespace Drawing::Windows {

uint32_t HResultFromWin32(uint32_t lastError) noexcept
{
    // Read as signed, a value with the top bit set is negative. It is already an HRESULT, so it
    // passes through and is not wrapped twice; 5 becomes 0x80070005.
    if (static_cast<int32_t>(lastError) <= 0)
        return lastError;
    return 0x80070000u | (lastError & 0xFFFFu);
}

// Several errno values share one code, so the mapping cannot be reversed. An unlisted errno still
// gives a nonzero code, so a failure is not mistaken for success.
uint32_t Win32ErrorFromErrno(int error) noexcept
{
    switch (error) {
    case 0:
        return 0;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EFBIG:
        return ERROR_FILE_TOO_LARGE;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case EBUSY:
        return ERROR_BUSY;
    case ETXTBSY:
        return ERROR_SHARING_VIOLATION;
    case EIO:
        return ERROR_IO_DEVICE;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case ELOOP:
        return ERROR_CANT_RESOLVE_FILENAME;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ETIMEDOUT:
        return ERROR_TIMEOUT;
    case EOPNOTSUPP:
        return ERROR_NOT_SUPPORTED;
    default:
        return ERROR_INVALID_FUNCTION;
    }
}

StringBuffer GetLastErrorText(uint32_t lastError)
{
    // The exception is a temporary built for its message; it is not thrown.
    return ComException(HResultFromWin32(lastError)).GetMessage();
}

} // namespace Drawing::Windows
