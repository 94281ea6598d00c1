#include "DrawingFile.h"

#include <cstdio>
#include <filesystem>
#include <optional>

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

int LoadDrawing(const std::string& path, DrawingFile& out)
{
    if (!ReadDrawingFile(path, out))
        return 1;
    PrintLoadMessages(out.messages);
    if (out.errorLine != 0) {
        std::fprintf(stderr, "line %u\n", out.errorLine);
        return 2;
    }
    return 0;
}
