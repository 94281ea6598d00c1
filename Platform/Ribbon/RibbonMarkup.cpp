/*
 * Reads the ribbon's XML into a flat command table and a tree of views, and answers lookups on
 * both. Load fetches the bytes and hands them to Parse, which drives one QXmlStreamReader forward
 * through the text. ReadView recurses on that same reader, so each level must leave it at the end
 * of its own element. Views refer to commands by id alone, and Parse checks those ids once the
 * whole text is read. FindCommand and FindView return pointers into the two vectors, which the
 * next Parse invalidates.
 */
#include "Ribbon/RibbonMarkup.h"

#include <QFile>
#include <QXmlStreamReader>

#include "Files/RegularFile.h"

namespace Platform::Ribbon {

namespace {

// False both for a missing attribute and for text that is no unsigned 32-bit decimal number, such
// as "-1" or "12a". The id then keeps its former value, so the caller's default stands.
bool ReadId(const QXmlStreamAttributes& attributes, const char* name, uint32_t& id)
{
    if (!attributes.hasAttribute(QLatin1String(name)))
        return false;
    bool ok = false;
    const uint32_t value = attributes.value(QLatin1String(name)).toUInt(&ok);
    if (!ok)
        return false;
    id = value;
    return true;
}

std::u16string ToU16(QStringView text)
{
    // The view need not end in a null character, so its length is passed along.
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

// Expects the reader on the view's start element and consumes up to its end tag. When it fails,
// error holds a text for a bad id but stays empty for malformed XML, where the reader itself has
// the message.
bool ReadView(QXmlStreamReader& reader, RibbonView& view, std::string& error)
{
    view.kind = reader.name().toString().toStdString();
    const QXmlStreamAttributes attributes = reader.attributes();
    // A missing Command leaves the id at 0, which is allowed; one that is present but unreadable
    // fails the parse.
    if (attributes.hasAttribute(QLatin1String("Command")) && !ReadId(attributes, "Command", view.commandId)) {
        error = "bad command id";
        return false;
    }
    view.editable = attributes.value(QLatin1String("Editable")) == QLatin1String("true");
    // The result is ignored: a missing or unreadable MaxCount stays 0.
    ReadId(attributes, "MaxCount", view.maxCount);
    while (reader.readNextStartElement()) {
        RibbonView child;
        if (!ReadView(reader, child, error))
            return false;
        view.children.push_back(std::move(child));
    }
    // The loop ends the same way at the end tag and on an XML error; only hasError tells them
    // apart.
    return !reader.hasError();
}

// Writes a node before its children. A Button for command 151 labelled Cut at depth 2 gives four
// blanks, then Button 151 "Cut"; without a label the quoted part is dropped.
void DescribeView(const RibbonMarkup& markup, const RibbonView& view, int depth, std::vector<std::string>& lines)
{
    std::string line(static_cast<size_t>(depth) * 2, ' ');
    line += view.kind;
    if (view.commandId != 0) {
        line += " " + std::to_string(view.commandId);
        if (const RibbonCommand* command = markup.FindCommand(view.commandId); command && !command->label.empty())
            line += " \"" + QString::fromStdU16String(command->label).toStdString() + "\"";
    }
    lines.push_back(std::move(line));
    for (const RibbonView& child : view.children)
        DescribeView(markup, child, depth + 1, lines);
}

} // namespace

bool RibbonMarkup::Parse(const QByteArray& xml, std::string& error)
{
    _commands.clear();
    _views.clear();
    QXmlStreamReader reader(xml);
    // Empties both tables, so a failed parse leaves no half-read markup behind.
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(reader.lineNumber()) + ": " + what;
        _commands.clear();
        _views.clear();
        return false;
    };
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("Ribbon"))
        return fail("no Ribbon element");
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("Commands")) {
            while (reader.readNextStartElement()) {
                const QXmlStreamAttributes attributes = reader.attributes();
                RibbonCommand command;
                if (reader.name() != QLatin1String("Command") || !ReadId(attributes, "Id", command.id))
                    return fail("bad command");
                // Lookups stop at the first match, so a second command with the same id could
                // never be found.
                if (FindCommand(command.id) != nullptr)
                    return fail("command " + std::to_string(command.id) + " declared twice");
                command.label = ToU16(attributes.value(QLatin1String("Label")));
                command.control = attributes.value(QLatin1String("Control")).toString().toStdString();
                command.handler = attributes.value(QLatin1String("Handler")).toString().toStdString();
                command.images = attributes.value(QLatin1String("Images")).toString().toStdString();
                _commands.push_back(std::move(command));
                // Moves to the end of this Command. Otherwise the next readNextStartElement would
                // stop at that end tag and return false, and the loop would finish after the first
                // command.
                reader.skipCurrentElement();
            }
        } else if (reader.name() == QLatin1String("Views")) {
            while (reader.readNextStartElement()) {
                RibbonView view;
                std::string what;
                // An empty text means the XML itself was malformed, so the reader's message is
                // used.
                if (!ReadView(reader, view, what))
                    return fail(what.empty() ? reader.errorString().toStdString() : what);
                _views.push_back(std::move(view));
            }
        } else {
            reader.skipCurrentElement();
        }
    }
    // Malformed XML also ends the loops above quietly, so it has to be asked for here.
    if (reader.hasError())
        return fail(reader.errorString().toStdString());
    // Every placed command must be declared.
    std::vector<const RibbonView*> stack;
    // Views may come before Commands in the text, so the check waits until both are read. The
    // stack points into _views, which must not change during the walk.
    for (const RibbonView& view : _views)
        stack.push_back(&view);
    while (!stack.empty()) {
        const RibbonView* view = stack.back();
        stack.pop_back();
        if (view->commandId != 0 && FindCommand(view->commandId) == nullptr)
            return fail("view names undeclared command " + std::to_string(view->commandId));
        for (const RibbonView& child : view->children)
            stack.push_back(&child);
    }
    return true;
}

// When the file cannot be opened or read, the former tables stay as they were; once the bytes
// reach Parse, they are replaced or emptied.
bool RibbonMarkup::Load(const QString& path, std::string& error)
{
    // A resource, or a regular file only: a pipe would hold the open.
    QFile file(path);
    const bool opened = path.startsWith(u':') ? file.open(QIODevice::ReadOnly)
                                              : Files::OpenRegularFile(file, QFile::encodeName(path).toStdString());
    if (!opened) {
        error = "cannot read " + path.toStdString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    // After a read error readAll returns what it got so far, so a cut-off text is refused here.
    if (file.error() != QFileDevice::NoError) {
        error = "cannot read " + path.toStdString();
        return false;
    }
    return Parse(bytes, error);
}

const RibbonCommand* RibbonMarkup::FindCommand(uint32_t id) const
{
    for (const RibbonCommand& command : _commands)
        if (command.id == id)
            return &command;
    return nullptr;
}

// Nested views are not searched. A commandId of 0 finds a view of that kind that shows no command.
const RibbonView* RibbonMarkup::FindView(const std::string& kind, uint32_t commandId) const
{
    for (const RibbonView& view : _views)
        if (view.kind == kind && view.commandId == commandId)
            return &view;
    return nullptr;
}

std::vector<std::string> RibbonMarkup::Describe() const
{
    std::vector<std::string> lines;
    for (const RibbonCommand& command : _commands)
        lines.push_back(std::to_string(command.id) + "\t" + QString::fromStdU16String(command.label).toStdString() +
                        "\t" + command.control + "\t" + (command.handler.empty() ? "-" : command.handler));
    for (const RibbonView& view : _views)
        DescribeView(*this, view, 0, lines);
    return lines;
}

// Appends without clearing, so one vector can gather the placements from several top-level views
// in turn. The pointers lead into the given tree and last as long as it stays unchanged.
void CollectPlacements(const RibbonView& view, uint32_t commandId, std::vector<const RibbonView*>& placements)
{
    if (view.commandId == commandId)
        placements.push_back(&view);
    for (const RibbonView& child : view.children)
        CollectPlacements(child, commandId, placements);
}

} // namespace Platform::Ribbon
