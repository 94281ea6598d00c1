/*
 * Finds the English text of a system error code in a constant table. The code is searched for as
 * it stands and, only if that fails, by the low half of a Win32-facility HRESULT, so both
 * spellings of an error reach the same row. The search is binary and relies on the rows' ascending
 * order. What comes back points at a string literal, so it stays valid for the life of the program
 * and the caller must not free it.
 */
#include "DrawingD2D/SystemMessageTable.h"

#include <algorithm>
#include <iterator>

#include "DrawingD2D/Win32Error.h"

namespace Drawing::Windows {

namespace {

// The code is unsigned so that HRESULTs such as 0x80004001 sort after the plain Win32 codes and
// not before them as negative numbers.
struct SystemMessage {
    uint32_t code;
    const char16_t* text;
};

// Sorted by code.
constexpr SystemMessage kMessages[] = {
    {0, u"The operation completed successfully.\r\n"},
    {ERROR_INVALID_FUNCTION, u"Incorrect function.\r\n"},
    {ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified.\r\n"},
    {ERROR_PATH_NOT_FOUND, u"The system cannot find the path specified.\r\n"},
    {ERROR_TOO_MANY_OPEN_FILES, u"The system cannot open the file.\r\n"},
    {ERROR_ACCESS_DENIED, u"Access is denied.\r\n"},
    {ERROR_INVALID_HANDLE, u"The handle is invalid.\r\n"},
    {ERROR_NOT_ENOUGH_MEMORY, u"Not enough memory resources are available to process this command.\r\n"},
    {ERROR_INVALID_DATA, u"The data is invalid.\r\n"},
    {ERROR_OUTOFMEMORY, u"Not enough memory resources are available to complete this operation.\r\n"},
    {ERROR_NOT_SAME_DEVICE, u"The system cannot move the file to a different disk drive.\r\n"},
    {ERROR_WRITE_PROTECT, u"The media is write protected.\r\n"},
    {ERROR_WRITE_FAULT, u"The system cannot write to the specified device.\r\n"},
    {ERROR_READ_FAULT, u"The system cannot read from the specified device.\r\n"},
    {ERROR_SHARING_VIOLATION,
     u"The process cannot access the file because it is being used by another process.\r\n"},
    {ERROR_HANDLE_EOF, u"Reached the end of the file.\r\n"},
    {ERROR_NOT_SUPPORTED, u"The request is not supported.\r\n"},
    {ERROR_FILE_EXISTS, u"The file exists.\r\n"},
    {ERROR_INVALID_PARAMETER, u"The parameter is incorrect.\r\n"},
    {ERROR_DISK_FULL, u"There is not enough space on the disk.\r\n"},
    {ERROR_INVALID_NAME, u"The filename, directory name, or volume label syntax is incorrect.\r\n"},
    {ERROR_DIR_NOT_EMPTY, u"The directory is not empty.\r\n"},
    {ERROR_BUSY, u"The requested resource is in use.\r\n"},
    {ERROR_ALREADY_EXISTS, u"Cannot create a file when that file already exists.\r\n"},
    {ERROR_FILENAME_EXCED_RANGE, u"The filename or extension is too long.\r\n"},
    {ERROR_FILE_TOO_LARGE, u"The file size exceeds the limit allowed and cannot be saved.\r\n"},
    {ERROR_DIRECTORY, u"The directory name is invalid.\r\n"},
    {ERROR_ASSERTION_FAILURE, u"An assertion failure has occurred.\r\n"},
    {740, u"The requested operation requires elevation.\r\n"},
    {ERROR_IO_DEVICE, u"The request could not be performed because of an I/O device error.\r\n"},
    {ERROR_FILE_CORRUPT, u"The file or directory is corrupted and unreadable.\r\n"},
    {ERROR_INVALID_WINDOW_HANDLE, u"Invalid window handle.\r\n"},
    {ERROR_NO_SYSTEM_RESOURCES, u"Insufficient system resources exist to complete the requested service.\r\n"},
    {ERROR_TIMEOUT, u"This operation returned because the timeout period expired.\r\n"},
    {1722, u"The RPC server is unavailable.\r\n"},
    {1726, u"The remote procedure call failed.\r\n"},
    {1783, u"The stub received bad data.\r\n"},
    {ERROR_CANT_RESOLVE_FILENAME, u"The name of the file cannot be resolved by the system.\r\n"},
    {5023, u"The group or resource is not in the correct state to perform the requested operation.\r\n"},
    {0x80004001, u"Not implemented\r\n"},
    {0x80004002, u"No such interface supported\r\n"},
    {0x80004003, u"Invalid pointer\r\n"},
    {0x80004004, u"Operation aborted\r\n"},
    {0x80004005, u"Unspecified error\r\n"},
    {0x8000FFFF, u"Catastrophic failure\r\n"},
    {0x80040154, u"Class not registered\r\n"},
    {0x800401F0, u"CoInitialize has not been called.\r\n"},
    {0x80080005, u"Server execution failed\r\n"},
};

// A new row has to go in at its numeric place: the search halves the table by comparing codes, so
// a row out of order can hide itself or its neighbours.
const char16_t* FindInTable(uint32_t code) noexcept
{
    // This stops at the first row whose code is not below the one sought, or at the end when there
    // is none.
    const auto it = std::lower_bound(std::begin(kMessages), std::end(kMessages), code,
                                     [](const SystemMessage& m, uint32_t c) { return m.code < c; });
    // The end must be ruled out before the row is read, and the code compared, because a miss
    // stops at the next larger row: 1723 stops at the row of 1726 and has to give null.
    return it != std::end(kMessages) && it->code == code ? it->text : nullptr;
}

} // namespace

const char16_t* FindSystemMessage(uint32_t code) noexcept
{
    // The full code goes first because the table has HRESULT rows of its own, such as 0x80004005.
    if (const char16_t* text = FindInTable(code))
        return text;
    // An upper half of 0x8007 marks a failure that wraps a Win32 code in the lower 16 bits:
    // 0x800706BA carries 0x06BA, which is 1722, and gets that row's text.
    if ((code & 0xFFFF0000u) == 0x80070000u)
        return FindInTable(code & 0xFFFFu);
    return nullptr;
}

} // namespace Drawing::Windows
