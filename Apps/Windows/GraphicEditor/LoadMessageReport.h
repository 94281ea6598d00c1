#pragma once

#include <string>
#include <vector>

#include "Dialogs/DialogService.h"
#include "DrawingLib/StringBuffer.h"
#include "DrawingLib/Xml/LoadMessage.h"

// What a read refused and replaced by the property's previous value, as the user and the error log get it:
// one line per message, with the line of the file it stands on (and the file, for a frame's drawing read
// inside), then the message, which names the value, the property, its type and the object.
Drawing::StringBuffer FormatLoadMessages(const std::vector<Drawing::LoadMessage>& messages);

// One error-log entry for the messages of reading the source (a file's path, or "Clipboard"); nothing when there
// are none or no editor application is installed.
void LogLoadMessages(const Drawing::StringBuffer& source, const std::vector<Drawing::LoadMessage>& messages);

// Logs the messages as LogLoadMessages does and shows the warning "Load Errors" with the content over the owner, the messages as its details. Nothing when
// there are none.
void ReportLoadMessages(Platform::WindowHandle owner, const Drawing::StringBuffer& source, std::u16string content,
                        const std::vector<Drawing::LoadMessage>& messages);
