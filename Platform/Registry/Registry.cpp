#include "Registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtEndian>

#include <cerrno>
#include <mutex>
#include <optional>
#include <vector>

#include "Files/RegularFile.h"
#include "Files/UserFolders.h"

namespace Platform::Registry {

namespace {

constexpr int32_t InvalidParameter = 87;

// Every read-modify-write of a hive file in this process, so two keys never lose each other's values.
std::mutex hiveMutex;

// A key path as the file names it: backslashes, no empty steps. Both separators are accepted.
QString KeyPathOf(const QString& path)
{
    QStringList steps = QString(path).replace(u'/', u'\\').split(u'\\', Qt::SkipEmptyParts);
    return steps.join(u'\\');
}

bool SameKey(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// True when `key` is `parent` or lies below it.
bool IsAtOrBelow(const QString& key, const QString& parent)
{
    if (parent.isEmpty())
        return true;
    return key.size() >= parent.size() && SameKey(key.left(parent.size()), parent) &&
           (key.size() == parent.size() || key[parent.size()] == u'\\');
}

struct Value {
    QString name;
    ValueType type{};
    QByteArray data;
};

// One line of a hive file. Lines are kept as the bytes they were read as: only a value that is set or deleted
// is written anew, so comments, blank lines and lines that cannot be read survive every write unchanged.
struct Line {
    QByteArray raw;                 // without its line ending
    QByteArray ending;              // "\n" or "\r\n"; empty when the file ended without one
    std::optional<QString> section; // a section header: its key path
    std::optional<Value> value;     // a readable value line
};

std::optional<QByteArray> ParseHexBytes(QStringView text)
{
    QByteArray bytes;
    for (QStringView item : text.split(u',')) {
        item = item.trimmed();
        if (item.isEmpty() && text.trimmed().isEmpty())
            break; // no bytes at all
        bool ok = false;
        const uint value = item.toUInt(&ok, 16);
        if (!ok || item.size() > 2)
            return std::nullopt;
        bytes.append(static_cast<char>(value));
    }
    return bytes;
}

std::optional<uint64_t> ParseHexNumber(QStringView text, qsizetype maxDigits)
{
    text = text.trimmed();
    if (text.isEmpty() || text.size() > maxDigits)
        return std::nullopt;
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok, 16);
    if (!ok || text.startsWith(u'+') || text.startsWith(u'-'))
        return std::nullopt;
    return value;
}

// The name part of a value line: a quoted name ("..." with \" and \\), "@" for the unnamed value, or the text up
// to the first "=". `rest` is left after the "=".
std::optional<QString> ParseName(QStringView line, QStringView& rest)
{
    QString name;
    qsizetype at = 0;
    if (line.startsWith(u'"')) {
        for (at = 1;; ++at) {
            if (at >= line.size())
                return std::nullopt;
            if (line[at] == u'"')
                break;
            if (line[at] == u'\\' && at + 1 < line.size())
                ++at;
            name += line[at];
        }
        // Blanks may stand before the "="; the data's own trailing blanks belong to the value.
        QStringView after = line.mid(at + 1);
        while (!after.isEmpty() && (after.front() == u' ' || after.front() == u'\t'))
            after = after.mid(1);
        if (!after.startsWith(u'='))
            return std::nullopt;
        rest = after.mid(1);
        return name;
    }
    const qsizetype equals = line.indexOf(u'=');
    if (equals <= 0)
        return std::nullopt;
    name = line.left(equals).trimmed().toString();
    if (name.isEmpty())
        return std::nullopt;
    rest = line.mid(equals + 1);
    return name == QStringLiteral("@") ? QString() : name;
}

std::optional<Value> ParseValue(QStringView line)
{
    QStringView rest;
    std::optional<QString> name = ParseName(line, rest);
    if (!name)
        return std::nullopt;
    while (!rest.isEmpty() && (rest.front() == u' ' || rest.front() == u'\t'))
        rest = rest.mid(1);
    const qsizetype colon = rest.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    const QString type = rest.left(colon).trimmed().toString().toLower();
    const QStringView data = rest.mid(colon + 1);
    Value value{*name, {}, {}};
    if (type == QStringLiteral("string")) {
        // The text to the end of the line, exactly as written: "," ";" "\"" and "\\" are plain characters.
        value.type = ValueType::String;
        value.data.resize((data.size() + 1) * 2);
        for (qsizetype i = 0; i <= data.size(); ++i)
            qToLittleEndian<uint16_t>(i < data.size() ? data[i].unicode() : 0, value.data.data() + 2 * i);
    } else if (type == QStringLiteral("dword")) {
        const auto number = ParseHexNumber(data, 8);
        if (!number)
            return std::nullopt;
        value.type = ValueType::DWord;
        value.data.resize(4);
        qToLittleEndian<uint32_t>(static_cast<uint32_t>(*number), value.data.data());
    } else if (type == QStringLiteral("qword")) {
        const auto number = ParseHexNumber(data, 16);
        if (!number)
            return std::nullopt;
        value.type = ValueType::QWord;
        value.data.resize(8);
        qToLittleEndian<uint64_t>(*number, value.data.data());
    } else if (type == QStringLiteral("hex") || (type.startsWith(QStringLiteral("hex(")) && type.endsWith(u')'))) {
        uint32_t typeNumber = static_cast<uint32_t>(ValueType::Binary);
        if (type != QStringLiteral("hex")) {
            const auto number = ParseHexNumber(QStringView(type).mid(4, type.size() - 5), 8);
            if (!number)
                return std::nullopt;
            typeNumber = static_cast<uint32_t>(*number);
        }
        auto bytes = ParseHexBytes(data);
        if (!bytes)
            return std::nullopt;
        value.type = static_cast<ValueType>(typeNumber);
        value.data = *bytes;
    } else {
        return std::nullopt;
    }
    return value;
}

Line ParseLine(const QByteArray& raw, const QByteArray& ending)
{
    Line line{raw, ending, std::nullopt, std::nullopt};
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(raw);
    if (decoder.hasError())
        return line; // kept as bytes, never read
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(u'[') && trimmed.endsWith(u']'))
        line.section = KeyPathOf(trimmed.mid(1, trimmed.size() - 2).trimmed());
    else if (!trimmed.isEmpty() && !trimmed.startsWith(u';') && !trimmed.startsWith(u'#'))
        line.value = ParseValue(QStringView(text).mid(text.indexOf(trimmed.front())));
    return line;
}

// The text of a string value when it can stand on one line and reads back to the same bytes.
std::optional<QString> PlainText(const QByteArray& data)
{
    if (data.size() < 2 || data.size() % 2 != 0)
        return std::nullopt;
    const qsizetype units = data.size() / 2 - 1;
    if (qFromLittleEndian<uint16_t>(data.constData() + 2 * units) != 0)
        return std::nullopt;
    QString text(units, Qt::Uninitialized);
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t unit = qFromLittleEndian<uint16_t>(data.constData() + 2 * i);
        if (unit == 0 || unit == u'\r' || unit == u'\n')
            return std::nullopt;
        text[i] = QChar(unit);
    }
    // Unpaired surrogates would not survive UTF-8.
    if (QString::fromUtf8(text.toUtf8()) != text)
        return std::nullopt;
    return text;
}

QString HexBytes(const QByteArray& data)
{
    QStringList items;
    for (const char byte : data)
        items << QStringLiteral("%1").arg(static_cast<uint8_t>(byte), 2, 16, QChar(u'0'));
    return items.join(u',');
}

// A name that would not read back unquoted: the unnamed value's "@", a "=", what starts another kind of line, or
// a byte order mark, which reading drops from a line's start.
bool NeedsQuotes(const QString& name)
{
    if (name == QStringLiteral("@"))
        return true;
    const QChar first = name.front();
    return name.contains(u'=') || first == u'"' || first == u'[' || first == u';' || first == u'#' ||
           first == QChar(0xFEFF) || first.isSpace() || name.back().isSpace();
}

QByteArray FormatValue(const Value& value)
{
    QString name;
    if (value.name.isEmpty()) {
        name = QStringLiteral("@");
    } else if (NeedsQuotes(value.name)) {
        name = value.name;
        name.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        name = u'"' + name + u'"';
    } else {
        name = value.name;
    }
    QString data;
    const std::optional<QString> text =
        value.type == ValueType::String ? PlainText(value.data) : std::optional<QString>();
    if (text) {
        data = QStringLiteral("string:") + *text;
    } else if (value.type == ValueType::DWord && value.data.size() == 4) {
        data = QStringLiteral("dword:%1").arg(qFromLittleEndian<uint32_t>(value.data.constData()), 8, 16, QChar(u'0'));
    } else if (value.type == ValueType::QWord && value.data.size() == 8) {
        data = QStringLiteral("qword:%1").arg(qFromLittleEndian<uint64_t>(value.data.constData()), 16, 16, QChar(u'0'));
    } else if (value.type == ValueType::Binary) {
        data = QStringLiteral("hex:") + HexBytes(value.data);
    } else {
        data = QStringLiteral("hex(%1):").arg(static_cast<uint32_t>(value.type), 0, 16) + HexBytes(value.data);
    }
    return (name + u'=' + data).toUtf8();
}

// A hive file as lines, read afresh for every call and written back whole and atomically.
class HiveFile {
public:
    explicit HiveFile(Hive hive) : _path(HiveFilePath(hive))
    {
        QByteArray content;
        const int error = Files::ReadRegularFile(QFile::encodeName(_path).toStdString(), content);
        // A hive that is there but cannot be read is never replaced by one holding only the new value.
        _readable = error == 0 || error == ENOENT;
        if (error != 0 || content.isEmpty())
            return;
        QList<QByteArray> raws = content.split('\n');
        const bool endsWithNewline = content.endsWith('\n');
        if (endsWithNewline)
            raws.removeLast();
        if (!raws.isEmpty() && raws.front().endsWith('\r'))
            _newline = "\r\n";
        for (qsizetype i = 0; i < raws.size(); ++i) {
            QByteArray raw = raws[i];
            QByteArray ending = i + 1 < raws.size() || endsWithNewline ? QByteArray("\n") : QByteArray();
            if (raw.endsWith('\r') && !ending.isEmpty()) {
                raw.chop(1);
                ending = "\r\n";
            }
            _lines.push_back(ParseLine(raw, ending));
        }
    }

    bool HasKey(const QString& keyPath) const
    {
        for (const Line& line : _lines) {
            if (line.section && IsAtOrBelow(*line.section, keyPath))
                return true;
        }
        return false;
    }

    // The first readable line of the value in any section of the key.
    const Line* Find(const QString& keyPath, const QString& name) const
    {
        const auto index = IndexOf(keyPath, name);
        return index ? &_lines[*index] : nullptr;
    }

    void AddKey(const QString& keyPath)
    {
        if (!HasSection(keyPath))
            AppendSection(keyPath);
    }

    void Set(const QString& keyPath, const Value& value)
    {
        Line line{FormatValue(value), _newline, std::nullopt, value};
        if (const auto index = IndexOf(keyPath, value.name)) {
            line.ending = _lines[*index].ending.isEmpty() ? _newline : _lines[*index].ending;
            _lines[*index] = std::move(line);
            return;
        }
        if (!HasSection(keyPath))
            AppendSection(keyPath);
        // After the last non-blank line of the first matching section.
        size_t insertAt = 0;
        bool inSection = false;
        for (size_t i = 0; i < _lines.size(); ++i) {
            if (_lines[i].section) {
                if (inSection)
                    break;
                inSection = SameKey(*_lines[i].section, keyPath);
                if (inSection)
                    insertAt = i + 1;
            } else if (inSection && !_lines[i].raw.trimmed().isEmpty()) {
                insertAt = i + 1;
            }
        }
        _lines.insert(_lines.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(line));
    }

    bool Remove(const QString& keyPath, const QString& name)
    {
        const auto index = IndexOf(keyPath, name);
        if (!index)
            return false;
        _lines.erase(_lines.begin() + static_cast<std::ptrdiff_t>(*index));
        return true;
    }

    // False, leaving the file as it was, when any of the new content did not reach the disk.
    bool Save() const
    {
        // The hive holds passwords: only this user may read it, or enter the folders made for it.
        if (!_readable || Files::MakePrivateFolders(QFile::encodeName(QFileInfo(_path).absolutePath()).toStdString()) != 0)
            return false;
        QByteArray content;
        for (size_t i = 0; i < _lines.size(); ++i) {
            content += _lines[i].raw;
            // A last line without an ending gets one when others follow it.
            content += _lines[i].ending.isEmpty() && i + 1 < _lines.size() ? _newline : _lines[i].ending;
        }
        // Saving through a link replaces what the link points at and keeps the link, but only when it points at
        // a file of this user's own; a link to another user's file is never written through.
        return Files::ReplaceOwnFile(QFile::encodeName(_path).toStdString(), content, 0600) == 0;
    }

private:
    std::optional<size_t> IndexOf(const QString& keyPath, const QString& name) const
    {
        bool inSection = false;
        for (size_t i = 0; i < _lines.size(); ++i) {
            if (_lines[i].section)
                inSection = SameKey(*_lines[i].section, keyPath);
            else if (inSection && _lines[i].value && _lines[i].value->name == name)
                return i;
        }
        return std::nullopt;
    }

    bool HasSection(const QString& keyPath) const
    {
        for (const Line& line : _lines) {
            if (line.section && SameKey(*line.section, keyPath))
                return true;
        }
        return false;
    }

    void AppendSection(const QString& keyPath)
    {
        if (!_lines.empty() && !_lines.back().raw.trimmed().isEmpty())
            _lines.push_back(Line{QByteArray(), _newline, std::nullopt, std::nullopt});
        _lines.push_back(Line{(u'[' + keyPath + u']').toUtf8(), _newline, keyPath, std::nullopt});
    }

    QString _path;
    std::vector<Line> _lines;
    QByteArray _newline = "\n";
    bool _readable = true;
};

} // namespace

QString HiveFilePath(Hive hive)
{
    // Without a folder the settings are none: the hive's name alone would be relative to the current folder.
    const QString config = QString::fromStdString(Files::ConfigHomeFolder());
    if (config.isEmpty())
        return QString();
    return config + (hive == Hive::CurrentUser ? QStringLiteral("/Dorvik/registry-user.ini")
                                               : QStringLiteral("/Dorvik/registry-machine.ini"));
}

int32_t Key::Create(Hive hive, const QString& path, std::unique_ptr<Key>& out)
{
    const QString keyPath = KeyPathOf(path);
    const std::lock_guard<std::mutex> lock(hiveMutex);
    HiveFile file(hive);
    // A key's parents exist with it: a section stands for every key above it too.
    if (!keyPath.isEmpty() && !file.HasKey(keyPath)) {
        file.AddKey(keyPath);
        if (!file.Save())
            return AccessDenied;
    }
    out.reset(new Key(hive, keyPath));
    return Success;
}

int32_t Key::Open(Hive hive, const QString& path, std::unique_ptr<Key>& out)
{
    const QString keyPath = KeyPathOf(path);
    const std::lock_guard<std::mutex> lock(hiveMutex);
    if (!keyPath.isEmpty() && !HiveFile(hive).HasKey(keyPath))
        return FileNotFound;
    out.reset(new Key(hive, keyPath));
    return Success;
}

int32_t Key::QueryValue(const QString& name, ValueType& type, QByteArray& data) const
{
    const std::lock_guard<std::mutex> lock(hiveMutex);
    const HiveFile file(_hive);
    const Line* line = file.Find(_group, name);
    if (line == nullptr)
        return FileNotFound;
    type = line->value->type;
    data = line->value->data;
    return Success;
}

int32_t Key::SetValue(const QString& name, ValueType type, const QByteArray& data)
{
    // A line break in a name would end its line.
    if (name.contains(u'\n') || name.contains(u'\r'))
        return InvalidParameter;
    const std::lock_guard<std::mutex> lock(hiveMutex);
    HiveFile file(_hive);
    file.Set(_group, Value{name, type, data});
    return file.Save() ? Success : AccessDenied;
}

int32_t Key::DeleteValue(const QString& name)
{
    const std::lock_guard<std::mutex> lock(hiveMutex);
    HiveFile file(_hive);
    if (!file.Remove(_group, name))
        return FileNotFound;
    return file.Save() ? Success : AccessDenied;
}

} // namespace Platform::Registry
