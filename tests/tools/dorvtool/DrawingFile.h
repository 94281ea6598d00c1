#pragma once

#include <string>
#include <vector>

#include "DrawingLib/Elements/ProjectRootElement.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/Xml/LoadMessage.h"

// A drawing file read with the project reader into a project root, as the editor opens it.
struct DrawingFile {
    Drawing::RefCountedPtr<Drawing::ProjectRootElement> root;
    std::vector<Drawing::LoadMessage> messages;
    unsigned errorLine = 0; // the line of a read error; 0 when the file was read
    std::string errorReason; // why, where the reader says
};

// Reads the file with its load messages on stderr: 0 when read, 1 when it cannot be opened, 2 (with "line N"
// and the reason where known on stderr) on a read error.
int LoadDrawing(const std::string& path, DrawingFile& out);

// Load messages to stderr, one per line.
void PrintLoadMessages(const std::vector<Drawing::LoadMessage>& messages);

// The absolute form of a native path, as the reader and the writer take it.
Drawing::StringBuffer AbsoluteDrawingPath(const std::string& path);

// The render command, built when Qt is there: dorvtool render IN OUT.png [--zoom Z] [--theme T] [--size WxH].
int Render(int argc, char** argv);
