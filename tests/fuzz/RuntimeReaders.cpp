#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

#include <QByteArrayList>
#include <QString>

#include "ClipboardElementReader.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/Elements/Frame.h"
#include "FuzzReaders.h"
#include "DrawingD2D/IoServer/IIoServer.h"
#include "DrawingD2D/IoServer/IoServerScenario.h"
#include "DrawingD2D/SingleInstance.h"
#include "DrawingD2D/WindowsElements/ChatService/ChatMessageTable.h"
#include "DrawingLib/IDrawingApplication.h"
#include "KOVA.pb.h"
#include "IoServerClient.h"
#include "FuzzSupport.h"
#include "ONVIF/ONVIFUser.h"
#include "Registry/Registry.h"
#include "support/UserHiveFile.h"

namespace Fuzz {

void ReadScenario(std::string_view input)
{
    Drawing::Windows::IoServerScenario scenario;
    Drawing::Windows::IoServerScenarioError error;
    Drawing::Windows::IoServerScenario::Read(input, scenario, error);
}

void ParseHandOff(std::string_view input)
{
    Drawing::StringBuffer commandLine;
    Drawing::Windows::ParseHandOffData(reinterpret_cast<const uint8_t*>(input.data()), input.size(), commandLine);
}

namespace {

using namespace Drawing::Windows;

// Takes numbers and bytes from the front of the input; once it is used up, every number is 0.
class InputBytes {
public:
    explicit InputBytes(std::string_view input) : _input(input) {}

    template <typename T>
    T ConsumeIntegral()
    {
        T value{};
        const size_t count = std::min(sizeof(T), _input.size());
        std::memcpy(&value, _input.data(), count);
        _input.remove_prefix(count);
        return value;
    }
    bool ConsumeBool() { return (ConsumeIntegral<uint8_t>() & 1) != 0; }
    template <typename T>
    T ConsumeIntegralInRange(T low, T high)
    {
        const T span = high - low + 1;
        return span == 0 ? ConsumeIntegral<T>() : low + ConsumeIntegral<T>() % span;
    }
    bool IsEmpty() const { return _input.empty(); }
    template <typename T>
    std::vector<T> ConsumeBytes(size_t count)
    {
        count = std::min(count, _input.size());
        std::vector<T> bytes(_input.begin(), _input.begin() + static_cast<std::ptrdiff_t>(count));
        _input.remove_prefix(count);
        return bytes;
    }

private:
    std::string_view _input;
};

class RepliesFromInput final : public IIoServer {
public:
    explicit RepliesFromInput(InputBytes& input) : _input(input) {}

    int32_t ConnectClient(const char16_t*) override { return Result(); }
    int32_t GetActiveServer(uint32_t* state, uint32_t* unused1, uint32_t* unused2) override
    {
        for (uint32_t* out : {state, unused1, unused2})
            if (out)
                *out = _input.ConsumeIntegral<uint32_t>();
        return Result();
    }
    int32_t GetCurrentAlarmList(uint32_t, uint32_t, uint32_t maxCount, const AlarmGroupSet*, int64_t, int64_t,
                                uint32_t, const ChannelRange*, AlarmListCounters* counters, AlarmListEntry* entries,
                                uint32_t* count) override
    {
        if (counters)
            Fill(counters, 1);
        return Rows(entries, maxCount, count);
    }
    int32_t GetChannelRDTexts(uint32_t count, const uint32_t*, _CHANNELRDTEXT* records) override
    {
        if (records)
            Fill(records, count);
        return Result();
    }
    int32_t LookupChannelsByName(uint32_t, const char16_t*, uint32_t* channels, uint32_t* count) override
    {
        return Rows(channels, MaxLookupChannels, count);
    }
    int32_t GetChannelTextRecord(uint32_t, uint32_t, _CHANTEXTRECORD* record) override
    {
        if (record)
            Fill(record, 1);
        return Result();
    }
    int32_t GetConfigLastChange(uint32_t* changeCount, uint32_t* initialised) override
    {
        return GetActiveServer(changeCount, initialised, nullptr);
    }
    int32_t GetGroupChannelList(uint32_t, uint32_t, uint32_t maxCount, uint32_t* total, uint32_t* channels,
                                uint32_t* count) override
    {
        if (total)
            *total = _input.ConsumeIntegral<uint32_t>();
        return Rows(channels, maxCount, count);
    }
    int32_t GetAlarmHistory(uint32_t, uint32_t, uint32_t maxCount, uint32_t* total, AlarmHistoryRecord* records,
                            uint32_t* count) override
    {
        if (total)
            *total = _input.ConsumeIntegral<uint32_t>();
        return Rows(records, maxCount, count);
    }
    int32_t GetAlarmHistoryFiltered(uint32_t flags, uint32_t firstRow, uint32_t maxCount, const AlarmGroupTable*,
                                    int64_t, int64_t, uint32_t, const ChannelRange*, uint32_t* total,
                                    AlarmHistoryRecord* records, uint32_t* count) override
    {
        return GetAlarmHistory(flags, firstRow, maxCount, total, records, count);
    }
    int32_t Initialize(uint32_t, InitializeText) override { return Result(); }
    int32_t GetChannelUpdateRecords(uint32_t count, const uint32_t*, _CHANUPDATERECORD* records,
                                    uint32_t* returned) override
    {
        return Rows(records, count, returned);
    }
    int32_t GetSymbolValues(uint32_t count, const SymbolRequestEntry*, _SYMBOLVALUE* values, uint32_t* returned) override
    {
        return Rows(values, count, returned);
    }
    int32_t GetMimicVariables(uint32_t count, const VariableRequestEntry*, _MIMICVARIABLE* records,
                              uint32_t* returned) override
    {
        return Rows(records, count, returned);
    }
    int32_t GetMimicVariableValues(uint32_t count, const VariableRequestEntry*, VariableValueText* values,
                                   uint32_t* returned) override
    {
        return Rows(values, count, returned);
    }
    int32_t SetMimicVariableValue(const VariableRequestEntry*, const VariableValueText*) override { return Result(); }
    int32_t CreateSystemVariable(const _MIMICVARIABLE*) override { return Result(); }
    int32_t GetSystemVariableValue(const VariableRequestEntry*, SystemVariableText* value) override
    {
        if (value)
            Fill(value, 1);
        return Result();
    }
    int32_t SetSystemVariableValue(const VariableRequestEntry*, const SystemVariableText*) override
    {
        return Result();
    }

private:
    // Mostly success, sometimes any HRESULT, so that both paths are taken.
    int32_t Result() { return _input.ConsumeBool() ? 0 : _input.ConsumeIntegral<int32_t>(); }

    template <typename T>
    void Fill(T* records, uint32_t count)
    {
        auto* bytes = reinterpret_cast<uint8_t*>(records);
        const size_t size = sizeof(T) * count;
        const std::vector<uint8_t> given = _input.ConsumeBytes<uint8_t>(size);
        std::memset(bytes, 0, size);
        if (!given.empty())
            std::memcpy(bytes, given.data(), given.size());
    }

    template <typename T>
    int32_t Rows(T* rows, uint32_t room, uint32_t* count)
    {
        const uint32_t shown = _input.ConsumeIntegralInRange<uint32_t>(0, room);
        if (rows)
            Fill(rows, shown);
        if (count)
            *count = shown;
        return Result();
    }

    InputBytes& _input;
};


} // namespace

// A server whose every answer (result, counts, totals and record bytes) comes from the input, asked by the
// editor's client the way the collectors and list elements ask it. The transport already cuts counts to what
// was asked, so the server here keeps to that too.
void ReadIoServerReplies(std::string_view input)
{
    InputBytes bytes(input);
    IoServerClient client;
    client.SetServer(std::make_shared<RepliesFromInput>(bytes));
    const std::atomic<bool> keepReading{true};
    const std::set<uint32_t> channels = {1, 2, 3, 40, 41, 1000};
    const std::set<Drawing::StringBuffer> names = {Drawing::StringBuffer(u"Tank.Level"), Drawing::StringBuffer(u"Pump")};

    client.ReadUpdateRecords(channels, keepReading, [](int32_t, uint32_t, const _CHANUPDATERECORD*) {});
    client.ReadTextRecords(channels, keepReading, [](int32_t, uint32_t, const _CHANTEXTRECORD*) {});
    client.ReadRDTexts(channels, keepReading, [](int32_t, uint32_t, const _CHANNELRDTEXT*) {});
    client.ReadSymbolValues(names, keepReading, [](int32_t, Drawing::StringBuffer&, const _SYMBOLVALUE*) {});
    client.ReadVariables(names, keepReading, [](int32_t, Drawing::StringBuffer&, const _MIMICVARIABLE*) {});
    client.ReadVariableValues(names, keepReading, [](int32_t, Drawing::StringBuffer&, Drawing::StringBuffer&&) {});
    for (uint32_t valueType = 0; valueType < 4; ++valueType)
        client.ReadVariableValue(*names.begin(), valueType, [](int32_t, Drawing::StringBuffer&, Drawing::StringBuffer&&) {});

    std::vector<AlarmListEntry> entries;
    UpdateRecordTable updates;
    TextRecordTable texts;
    AlarmListCounters counters{};
    client.GetCurrentAlarms(0, 0, 50, nullptr, entries, updates, texts, &counters);
    std::vector<AlarmHistoryRecord> history;
    uint32_t total = 0;
    client.QueryAlarmHistory(0, 50, history, &total);
    std::vector<uint32_t> groupChannels;
    client.GetGroupChannels(0, 0, 50, &total, groupChannels, updates, texts);
    uint32_t found[IoServerClient::MaxFoundChannels];
    uint32_t foundCount = 0;
    client.FindChannelsByName(0, Drawing::StringBuffer(u"Tank"), 5, found, &foundCount);
    _CHANTEXTRECORD text{};
    client.ReadChannelTextRecord(0, 1, &text);
}

namespace {

namespace Registry = Platform::Registry;

void Require(bool holds, const char* what)
{
    if (!holds)
        throw std::logic_error(what);
}

// A file's lines as the registry keeps them: split at "\n", a "\r" before it dropped.
QByteArrayList LinesOf(const QByteArray& content)
{
    QByteArrayList lines = content.split('\n');
    if (content.isEmpty() || content.endsWith('\n'))
        lines.removeLast();
    for (qsizetype i = 0; i + 1 < lines.size() || (i < lines.size() && content.endsWith('\n')); ++i) {
        if (lines[i].endsWith('\r'))
            lines[i].chop(1);
    }
    return lines;
}

// True when `after` is `before` with at most `added` lines put in between.
bool KeptInOrder(const QByteArrayList& before, const QByteArrayList& after, qsizetype added)
{
    if (after.size() <= before.size() || after.size() > before.size() + added)
        return false;
    qsizetype at = 0;
    for (const QByteArray& line : after) {
        if (at < before.size() && line == before[at])
            ++at;
    }
    return at == before.size();
}

struct NamedValue {
    QString key;
    QString name;
};

// What the file seems to name: every section and the text before each "=" under it, taken loosely (quoted
// names unquoted, "@" as the unnamed value); the registry itself says which of them are values.
std::vector<NamedValue> NamesIn(const QByteArray& content)
{
    constexpr size_t MostNames = 64; // every query reads the whole file again
    std::vector<NamedValue> names;
    QString key;
    for (const QByteArray& raw : content.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            key = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0 || names.size() >= MostNames)
            continue;
        QString name = line.left(equals).trimmed();
        if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
            name = name.mid(1, name.size() - 2).replace(QStringLiteral("\\\""), QStringLiteral("\"")).replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        else if (name == QStringLiteral("@"))
            name.clear();
        // A byte order mark before a name may be read as part of it or not: each reading is tried.
        for (; name.startsWith(QChar(0xFEFF)); name.remove(0, 1))
            names.push_back({key, name});
        names.push_back({key, name});
    }
    return names;
}

} // namespace

// The input is the current user's registry file in a folder of the run's own. Every value the file seems to
// name is read; the first one read (or a new one) is written back and must read back as written, with every
// other line of the file kept byte for byte.
void ReadRegistryFile(std::string_view input)
{
    const TemporaryFolder folder;
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    const bool hadPrevious = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder.GetPath().string()));
    const QByteArray content(input.data(), static_cast<qsizetype>(input.size()));
    TestSupport::WriteUserHive(content);

    std::optional<NamedValue> found;
    Registry::ValueType type = Registry::ValueType::String;
    QByteArray data;
    for (const NamedValue& named : NamesIn(content)) {
        std::unique_ptr<Registry::Key> key;
        if (Registry::Key::Open(Registry::Hive::CurrentUser, named.key, key) != Registry::Success)
            continue;
        Registry::ValueType readType{};
        QByteArray readData;
        if (key->QueryValue(named.name, readType, readData) == Registry::Success && !found) {
            found = named;
            type = readType;
            data = readData;
        }
    }
    // A new value when the file has none: a string with the characters the format treats specially.
    const NamedValue target = found.value_or(NamedValue{QStringLiteral("Software\\Fuzz"), QStringLiteral("a\"=;b")});
    if (!found)
        data = QByteArray("a\0,\0;\0\"\0\\\0\0\0", 12);

    const QByteArray before = TestSupport::ReadUserHive();
    std::unique_ptr<Registry::Key> key;
    if (Registry::Key::Create(Registry::Hive::CurrentUser, target.key, key) == Registry::Success) {
        const QByteArray created = TestSupport::ReadUserHive();
        const int32_t status = key->SetValue(target.name, type, data);
        if (target.name.contains(u'\n') || target.name.contains(u'\r')) {
            Require(status != Registry::Success, "a name with a line break was written");
        } else {
            Require(status == Registry::Success, "the value was not written");
            Registry::ValueType readType{};
            QByteArray readData;
            Require(key->QueryValue(target.name, readType, readData) == Registry::Success, "the value written is not found");
            Require(readType == type && readData == data, "the value written reads back otherwise");
            const QByteArrayList after = LinesOf(TestSupport::ReadUserHive());
            if (found) {
                // The value's own line is replaced in place; all others stay.
                const QByteArrayList old = LinesOf(before);
                qsizetype changed = 0;
                for (qsizetype i = 0; i < old.size() && i < after.size(); ++i)
                    changed += old[i] != after[i];
                Require(old.size() == after.size() && changed <= 1, "writing a value changed other lines");
            } else {
                // The line itself, and a blank line and its section when only a key below it had one.
                Require(KeptInOrder(LinesOf(created), after, 3), "writing a new value changed other lines");
            }
        }
    }

    if (hadPrevious)
        qputenv("XDG_CONFIG_HOME", previous);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

void ReadClipboard(std::string_view input)
{
    // The table only keeps its owner to know it may change: a stand-in owner makes it writable without a file.
    auto table = Drawing::MakeRefCounted<Drawing::ColorTable>(reinterpret_cast<Drawing::SharedColorTableFile*>(0x10));
    std::vector<Drawing::RefCountedPtr<Drawing::Element>> elements;
    std::vector<Drawing::ColorId> addedColors;
    if (!ReadClipboardElements(input, *table, elements, addedColors) || elements.size() != 1)
        return;
    if (auto* frame = dynamic_cast<Drawing::Frame*>(elements.front().Get()))
        CollectRebaseProperties(frame);
}

void ReadChatMessages(std::string_view input)
{
    InputBytes bytes(input);
    Drawing::Windows::ChatMessageTable table;
    Drawing::IDrawingApplication* application = Drawing::GetDrawingApplication();
    while (!bytes.IsEmpty()) {
        const std::vector<char> reply = bytes.ConsumeBytes<char>(bytes.ConsumeIntegral<uint16_t>());
        // A reply the protocol cannot read (text that is not UTF-8 among others) ends the stream before it
        // reaches the table.
        grpcChat::protos::KOVA::Message message;
        if (!message.ParseFromArray(reply.data(), static_cast<int>(reply.size())))
            continue;
        const Drawing::Windows::ChatMessageTable::Arrival arrival = table.TakeIn(message);
        Require(arrival.index >= 0 && static_cast<size_t>(arrival.index) < table.GetSize(), "index in the table");
        Require(arrival.message->id == message.id(), "the arrival is the message");
        Require(arrival.message->status.load() == static_cast<uint32_t>(message.status()), "status taken over");
        uint32_t sent = 0;
        uint32_t read = 0;
        for (const auto& [key, held] : table.GetMessages()) {
            sent += held->status.load() == 1;
            read += held->status.load() == 2;
        }
        Require(table.GetCount(1) == sent && table.GetCount(2) == read, "counts of the held messages");
        // The list shows the time in local time.
        Drawing::LocalTime local{};
        if (application != nullptr)
            application->GetLocalTime(arrival.message->sendTime, local);
    }
}

void ReadCameraAnswers(std::string_view input)
{
    std::string_view rest = input;
    // Each request takes the next answer; once they are used up, the camera closes without one.
    auto client = std::make_unique<DORONVIFLibrary::SoapClient>(
        [&rest](const QByteArray&) {
            const size_t end = rest.find(AnswerSeparator);
            const std::string_view answer = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + AnswerSeparator.size());
            return QByteArray(answer.data(), static_cast<qsizetype>(answer.size()));
        },
        "operator", "pw");
    DORONVIFLibrary::ONVIFUser user("127.0.0.1", "operator", "pw", std::move(client));
    std::string uri;
    user.Connect();
    if (user.GetStreamUri(uri, 0))
        Require(uri.rfind("rtsp://127.0.0.1", 0) == 0, "a stream on the configured host");
    user.MovePTZ(DORONVIFLibrary::PanLeft, 3, 0, 0);
    user.GotoPreset("1", 1);
    user.SetRelay(1, DORONVIFLibrary::Active);
    user.SetRelay(0, DORONVIFLibrary::Inactive);
    user.MovePTZ(DORONVIFLibrary::PTZStop, 0, 0, 0);
}

} // namespace Fuzz
