/*
 * Turns the messages of a read into text and passes that text to the error log and to a warning
 * dialog. Both outputs come from the same formatter, so the log and the dialog's details read
 * alike, and each is left out when the service behind it is absent.
 */
#include "LoadMessageReport.h"

#include "IEditorApplication.h"

using Drawing::StringBuffer;

StringBuffer FormatLoadMessages(const std::vector<Drawing::LoadMessage>& messages)
{
    StringBuffer text;
    for (const Drawing::LoadMessage& message : messages) {
        // The break goes before each message after the first, so the text does not end in an empty
        // line.
        if (!text.IsEmpty())
            text.Append(u"\r\n");
        if (message.source.IsEmpty())
            text.AppendFormat(u"Line %u: %s", message.line, message.text);
        else
            text.AppendFormat(u"%s, line %u: %s", message.source, message.line, message.text);
    }
    return text;
}

void LogLoadMessages(const StringBuffer& source, const std::vector<Drawing::LoadMessage>& messages)
{
    if (IEditorApplication* application = GetEditorApplication(); application != nullptr && !messages.empty())
        application->LogError(StringBuffer::Formatted(u"Load errors in %s:\r\n%s", source, FormatLoadMessages(messages)));
}

void ReportLoadMessages(Platform::WindowHandle owner, const StringBuffer& source, std::u16string content,
                        const std::vector<Drawing::LoadMessage>& messages)
{
    if (messages.empty())
        return;
    // Logging comes before the test for a dialog service, so the messages can reach the log even
    // when no dialog can be shown.
    LogLoadMessages(source, messages);
    IEditorApplication* application = GetEditorApplication();
    Platform::IDialogService* dialogs = Platform::GetDialogService();
    if (dialogs == nullptr)
        return;
    Platform::TaskDialogConfig config;
    config.owner = owner;
    if (application != nullptr)
        config.windowTitle = application->GetProductName();
    config.mainIcon = Platform::TaskDialogIcon::Warning;
    config.mainInstruction = u"Load Errors";
    config.content = std::move(content);
    config.expandedInformation = std::u16string(FormatLoadMessages(messages).View());
    config.buttons = {{Platform::IDOK, u"OK"}};
    int32_t pressed = 0;
    dialogs->ShowTaskDialog(config, pressed);
}
