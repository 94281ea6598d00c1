#include "DrawingFile.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <filesystem>
#include <optional>

#include "DrawingLib/Type.h"
#include "DrawingLib/Xml/XmlProjectReader.h"
#include "DrawingLib/Xml/XmlReadError.h"
#include "support/ObjectXml.h"
#include "ToolApplication.h"

Drawing::StringBuffer AbsoluteDrawingPath(const std::string& path)
{
    return Drawing::StringBuffer::FromUtf8(std::filesystem::absolute(path).lexically_normal().string().c_str());
}

namespace {

// False (with a message on stderr) when the file cannot be opened.
bool ReadDrawingFile(const std::string& path, DrawingFile& out)
{
    std::string bytes;
    if (!ReadToolFile(path, bytes)) {
        std::fprintf(stderr, "dorvtool: cannot read %s\n", path.c_str());
        return false;
    }
    out.root = Drawing::MakeRefCounted<Drawing::ProjectRootElement>();
    // The reader decodes the bytes as it is made: a bad byte fails there.
    std::optional<Drawing::XmlProjectReader> reader;
    try {
        reader.emplace(bytes, AbsoluteDrawingPath(path), out.root.Get(), 0);
        reader->Read();
    } catch (const Drawing::XmlReadError& e) {
        out.errorLine = e.line;
        if (e.reason != nullptr)
            out.errorReason = Drawing::StringBuffer(e.reason).ToUtf8();
    }
    if (reader)
        out.messages = reader->GetLoadMessages();
    return true;
}

} // namespace

void PrintLoadMessages(const std::vector<Drawing::LoadMessage>& messages)
{
    for (const Drawing::LoadMessage& message : messages)
        std::fprintf(stderr, "line %u: %s\n", message.line, message.text.ToUtf8().c_str());
}

namespace {

bool IsNameStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == ':' || c == '-';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whether a well-formed start tag's rest begins at text[at]: attributes `name = "value"`, then `>` or `/>`.
// Scanned by hand in one pass: a pattern over the rest of a line recurses once per character and overflows
// the stack on a long line.
bool StartTagRestIsWellFormed(const std::string& text, size_t at)
{
    const auto skipBlanks = [&] {
        while (at < text.size() && IsBlank(text[at]))
            ++at;
    };
    for (;;) {
        skipBlanks();
        if (at >= text.size())
            return false;
        if (text[at] == '>')
            return true;
        if (text[at] == '/')
            return at + 1 < text.size() && text[at + 1] == '>';
        if (!IsNameStart(text[at]))
            return false;
        while (at < text.size() && IsNameChar(text[at]))
            ++at;
        skipBlanks();
        if (at >= text.size() || text[at] != '=')
            return false;
        ++at;
        skipBlanks();
        if (at >= text.size() || text[at] != '"')
            return false;
        const size_t close = text.find('"', at + 1);
        if (close == std::string::npos)
            return false;
        at = close + 1;
    }
}

// The name of the first element that opens on the line, when no class of that name is registered.
std::string UnknownKindOnLine(const std::string& path, unsigned line)
{
    std::ifstream in(path, std::ios::binary);
    std::string text;
    for (unsigned n = 0; n < line && std::getline(in, text); ++n) {
    }
    for (size_t open = text.find('<'); open != std::string::npos; open = text.find('<', open + 1)) {
        size_t end = open + 1;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_' ||
                                     text[end] == '.' || text[end] == ':'))
            ++end;
        if (end == open + 1)
            continue;
        const std::string name = text.substr(open + 1, end - open - 1);
        // Only a well-formed start tag names a kind: a line that fails on its syntax is not blamed on its name.
        if (!StartTagRestIsWellFormed(text, end))
            return std::string();
        if (Drawing::Type::FindByName(Drawing::StringBuffer::FromUtf8(name).View()) == nullptr)
            return name;
        return std::string();
    }
    return std::string();
}

} // namespace

int LoadDrawing(const std::string& path, DrawingFile& out)
{
    if (!ReadDrawingFile(path, out))
        return 1;
    PrintLoadMessages(out.messages);
    if (out.errorLine != 0) {
        // A kind the tool does not know is named, so that the reader of a failed check sees why.
        const std::string unknown = UnknownKindOnLine(path, out.errorLine);
        if (!unknown.empty())
            std::fprintf(stderr, "line %u: unknown element kind '%s'\n", out.errorLine, unknown.c_str());
        else if (!out.errorReason.empty())
            std::fprintf(stderr, "line %u: %s\n", out.errorLine, out.errorReason.c_str());
        else
            std::fprintf(stderr, "line %u\n", out.errorLine);
        return 2;
    }
    return 0;
}
