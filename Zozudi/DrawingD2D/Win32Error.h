#pragma once

#include <cstdint>

#include "DrawingLib/StringBuffer.h"

namespace Drawing::Windows {

// The Windows error codes that the file helpers and the reporter use, with their Windows values.
enum : uint32_t {
    ERROR_INVALID_FUNCTION = 1,
    ERROR_FILE_NOT_FOUND = 2,
    ERROR_PATH_NOT_FOUND = 3,
    ERROR_TOO_MANY_OPEN_FILES = 4,
    ERROR_ACCESS_DENIED = 5,
    ERROR_INVALID_HANDLE = 6,
    ERROR_NOT_ENOUGH_MEMORY = 8,
    ERROR_INVALID_DATA = 13,
    ERROR_OUTOFMEMORY = 14,
    ERROR_NOT_SAME_DEVICE = 17,
    ERROR_WRITE_PROTECT = 19,
    ERROR_WRITE_FAULT = 29,
    ERROR_READ_FAULT = 30,
    ERROR_SHARING_VIOLATION = 32,
    ERROR_HANDLE_EOF = 38,
    ERROR_NOT_SUPPORTED = 50,
    ERROR_FILE_EXISTS = 80,
    ERROR_INVALID_PARAMETER = 87,
    ERROR_DISK_FULL = 112,
    ERROR_INVALID_NAME = 123,
    ERROR_DIR_NOT_EMPTY = 145,
    ERROR_BUSY = 170,
    ERROR_ALREADY_EXISTS = 183,
    ERROR_FILENAME_EXCED_RANGE = 206,
    ERROR_FILE_TOO_LARGE = 223,
    ERROR_DIRECTORY = 267,
    ERROR_ASSERTION_FAILURE = 668,
    ERROR_IO_DEVICE = 1117,
    ERROR_FILE_CORRUPT = 1392,
    ERROR_INVALID_WINDOW_HANDLE = 1400,
    ERROR_NO_SYSTEM_RESOURCES = 1450,
    ERROR_TIMEOUT = 1460,
    ERROR_CANT_RESOLVE_FILENAME = 1921,
};

// The HRESULT of a last-error value: 0 and below unchanged, any other in the Win32 facility.
uint32_t HResultFromWin32(uint32_t lastError) noexcept;

// The Win32 code that Windows reports for the failure a POSIX call gives as errno.
uint32_t Win32ErrorFromErrno(int error) noexcept;

// The user-readable text of a last-error value: the COM error text of its HRESULT.
StringBuffer GetLastErrorText(uint32_t lastError);

} // namespace Drawing::Windows
