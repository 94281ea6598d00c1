#pragma once

#include <exception>

#include "DrawingLib/StringBuffer.h"

namespace Drawing {

// A recoverable failure with a message the user can read. Handlers read the wide message; the standard
// narrow text stays the library's default.
class Exception : public std::exception {
public:
    explicit Exception(const char16_t* message) : _message(message) {}
    explicit Exception(StringBuffer&& message) : _message(std::move(message)) {}
    explicit Exception(const StringBuffer& message) : _message(message) {}

    const StringBuffer& GetMessage() const noexcept { return _message; }

private:
    StringBuffer _message;
};

// An operation this host does not provide: "Not Implemented", or the text given, such as
// "Set Channel Value Not implemented in KOVA".
class NotImplementedException : public Exception {
public:
    NotImplementedException() : Exception(u"Not Implemented") {}
    explicit NotImplementedException(const char16_t* message) : Exception(message) {}
    explicit NotImplementedException(StringBuffer&& message) : Exception(std::move(message)) {}
    explicit NotImplementedException(const StringBuffer& message) : Exception(message) {}
};

} // namespace Drawing
