#pragma once

#include <exception>
#include <string>

#include "DrawingLib/StringBuffer.h"

namespace Drawing {

// A recoverable failure with a message the user can read.
class Exception : public std::exception {
public:
    explicit Exception(StringBuffer message) : _message(std::move(message)), _utf8(_message.ToUtf8()) {}

    const StringBuffer& GetMessage() const noexcept { return _message; }
    const char* what() const noexcept override { return _utf8.c_str(); }

private:
    StringBuffer _message;
    std::string _utf8;
};

// An operation this host does not provide: "Not Implemented", or the operation's name followed by
// "Not implemented in KOVA".
class NotImplementedException : public Exception {
public:
    NotImplementedException() : Exception(StringBuffer(u"Not Implemented")) {}
    explicit NotImplementedException(const StringBuffer& operationName)
        : Exception(StringBuffer::Formatted(u"%s Not implemented in KOVA", operationName))
    {
    }
};

} // namespace Drawing
