/*
 * Turns a line-based text into an IoServerScenario: channels, symbols, variables, alarms, history
 * rows, and the failures, delays and partial answers of operations. Load fetches the file's
 * content for Read, which cuts it into lines and passes them to one ScenarioReader. The reader
 * splits a line into tokens, picks a method by the directive and writes attributes into records
 * through offset tables. Line order matters: a nonzero channel must be declared before a motion,
 * alarm or history line names it. The first LineError ends the reading, and the caller's scenario
 * is replaced only when the whole text was accepted.
 */
#include "DrawingD2D/IoServer/IoServerScenario.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "DrawingLib/Utf.h"
#include "DrawingLib/Variables/VariableValueType.h"

namespace Drawing::Windows {

namespace {

// Spellings accepted for an operation in fail, latency and partial lines. They are UTF-16 like the
// token values, so a lookup compares without converting; an operation absent from this table
// cannot be named in a scenario.
constexpr std::pair<std::u16string_view, IoServerOperation> OperationNames[] = {
    {u"ConnectClient", IoServerOperation::ConnectClient},
    {u"GetActiveServer", IoServerOperation::GetActiveServer},
    {u"GetCurrentAlarmList", IoServerOperation::GetCurrentAlarmList},
    {u"GetChannelRDTexts", IoServerOperation::GetChannelRDTexts},
    {u"LookupChannelsByName", IoServerOperation::LookupChannelsByName},
    {u"GetChannelTextRecord", IoServerOperation::GetChannelTextRecord},
    {u"GetConfigLastChange", IoServerOperation::GetConfigLastChange},
    {u"GetGroupChannelList", IoServerOperation::GetGroupChannelList},
    {u"GetAlarmHistory", IoServerOperation::GetAlarmHistory},
    {u"GetAlarmHistoryFiltered", IoServerOperation::GetAlarmHistoryFiltered},
    {u"Initialize", IoServerOperation::Initialize},
    {u"GetChannelUpdateRecords", IoServerOperation::GetChannelUpdateRecords},
    {u"GetSymbolValues", IoServerOperation::GetSymbolValues},
    {u"GetMimicVariables", IoServerOperation::GetMimicVariables},
    {u"GetMimicVariableValues", IoServerOperation::GetMimicVariableValues},
    {u"SetMimicVariableValue", IoServerOperation::SetMimicVariableValue},
    {u"CreateSystemVariable", IoServerOperation::CreateSystemVariable},
    {u"GetSystemVariableValue", IoServerOperation::GetSystemVariableValue},
    {u"SetSystemVariableValue", IoServerOperation::SetSystemVariableValue},
};

// A line's error: thrown inside the reader only, caught per line and turned into IoServerScenarioError.
struct LineError {
    // Holds the bare reason without a line number, which the code that throws does not know; Read
    // adds the number.
    StringBuffer message;
};

// Being noreturn lets value-returning callers such as FlagValue and OperationValue end in a call
// to Fail without a dummy return. It also means that code after a failed check can rely on the
// check having held.
[[noreturn]] void Fail(StringBuffer message) { throw LineError{std::move(message)}; }

// Puts quotes around a piece of input for an error message. The text is not escaped, so a quote
// inside it shows up as it is.
StringBuffer Quoted(std::u16string_view text) { return StringBuffer::Formatted(u"\"%s\"", StringBuffer(text)); }

// One word of a line: a bare or quoted value, or key=value.
struct Token {
    // SplitLine refuses "=value", so an empty key marks a plain value without ambiguity.
    // CheckValueCount and Attributes both rely on that.
    std::u16string key; // empty for a plain value
    // Holds the text after quotes and backslashes are resolved; it may be empty, as in tag="" or
    // tag=.
    std::u16string value;
};

// Takes a byte, not a character. That is enough for UTF-8 input, because the bytes of a multi-byte
// character are never equal to a space or a tab.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Walks the line once with index i, one token per round. For example, channel 5 tag="A 1" # note
// gives the plain values channel and 5 and the attribute tag with value A 1. A blank line or one
// with just a comment gives an empty list.
std::vector<Token> SplitLine(std::string_view line)
{
    // Malformed bytes do not survive the trip to UTF-16 and back, so a difference shows bad input.
    // Checking the whole line first lets the later conversions of its pieces start from valid
    // text.
    if (Utf16ToUtf8(Utf8ToUtf16(line)) != line)
        Fail(u"the line is not UTF-8");
    std::vector<Token> tokens;
    size_t i = 0;
    while (true) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        // A # opens a comment only where a token would start. Inside an unquoted word, as in a#b,
        // it belongs to the value.
        if (i == line.size() || line[i] == '#')
            return tokens;
        Token token;
        const size_t start = i;
        // Looks ahead for a key. The scan stops at a quote as well, so an = inside a quoted plain
        // value is not taken for the end of a key.
        while (i < line.size() && !IsBlank(line[i]) && line[i] != '=' && line[i] != '"')
            ++i;
        if (i < line.size() && line[i] == '=') {
            if (i == start)
                Fail(u"an attribute without a name");
            token.key = Utf8ToUtf16(line.substr(start, i - start));
            // Steps over the = so that i stands on the first character of the value, or on a blank
            // or the line's end if the value is empty.
            ++i;
        } else {
            // No = followed, so the scanned characters are part of a plain value; going back to
            // start lets the code below read them again as one.
            i = start;
        }
        if (i < line.size() && line[i] == '"') {
            std::string value;
            // Starts past the opening quote and copies bytes until the closing one. Blanks and #
            // are ordinary characters here.
            for (++i;; ++i) {
                if (i == line.size())
                    Fail(u"a quoted text without its closing quote");
                if (line[i] == '"')
                    break;
                if (line[i] == '\\') {
                    if (i + 1 == line.size() || (line[i + 1] != '"' && line[i + 1] != '\\'))
                        Fail(u"a backslash in a quoted text that is not \\\" or \\\\");
                    // Skips the backslash so that the push below takes the escaped character, and
                    // so that an escaped quote does not end the loop.
                    ++i;
                }
                value.push_back(line[i]);
            }
            // Moves past the closing quote. What follows must be a blank, a comment or the end, so
            // "a"b is an error instead of two tokens.
            ++i;
            if (i < line.size() && !IsBlank(line[i]) && line[i] != '#')
                Fail(u"text right after a closing quote");
            token.value = Utf8ToUtf16(value);
        } else {
            // An unquoted value runs to the next blank. A further = stays in it, so a=b=c has the
            // key a and the value b=c.
            const size_t valueStart = i;
            while (i < line.size() && !IsBlank(line[i])) {
                if (line[i] == '"')
                    Fail(u"a quote inside an unquoted value");
                ++i;
            }
            token.value = Utf8ToUtf16(line.substr(valueStart, i - valueStart));
        }
        tokens.push_back(std::move(token));
    }
}

// Gives std::from_chars the char range it needs. An empty result stands for both empty and
// non-ASCII input, which is why the number parsers refuse empty text.
std::string Narrow(std::u16string_view text)
{
    std::string narrow;
    for (char16_t unit : text) {
        if (unit > 0x7F)
            return {}; // numbers and keywords are ASCII; anything else reads as no number
        narrow.push_back(static_cast<char>(unit));
    }
    return narrow;
}

// Decimal, or hexadecimal after 0x; no sign.
std::optional<uint64_t> ParseUnsigned(std::u16string_view text)
{
    const std::string narrow = Narrow(text);
    int base = 10;
    size_t skip = 0;
    // Needs at least one digit after the prefix. A bare 0x stays in base 10, where parsing stops
    // at the x and the text is refused.
    if (narrow.size() > 2 && narrow[0] == '0' && (narrow[1] == 'x' || narrow[1] == 'X')) {
        base = 16;
        skip = 2;
    }
    uint64_t value = 0;
    const char* first = narrow.data() + skip;
    const char* last = narrow.data() + narrow.size();
    if (first == last || *first == '-' || *first == '+')
        return std::nullopt;
    const auto [end, error] = std::from_chars(first, last, value, base);
    // from_chars stops quietly at the first character it cannot use, so end must be compared with
    // last; an overflow is reported through error.
    if (error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

// Checks the range before returning, so callers can cast the result to the width behind maximum
// without losing bits. The token's key appears in the message, so it should be set even for a
// plain value.
uint64_t UnsignedValue(const Token& token, uint64_t maximum)
{
    const std::optional<uint64_t> value = ParseUnsigned(token.value);
    if (!value || *value > maximum)
        Fail(StringBuffer::Formatted(u"%s of %s is not a whole number from 0 to %llu", Quoted(token.value),
                                     Quoted(token.key), static_cast<unsigned long long>(maximum)));
    return *value;
}

// Decimal only, with an optional leading minus; a plus sign or a 0x prefix is refused. Used for
// the times of alarm and history lines.
int64_t SignedValue(const Token& token)
{
    const std::string narrow = Narrow(token.value);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    if (narrow.empty() || error != std::errc() || end != narrow.data() + narrow.size())
        Fail(StringBuffer::Formatted(u"%s of %s is not a whole number", Quoted(token.value), Quoted(token.key)));
    return value;
}

// std::from_chars ignores the locale, so the decimal separator is a point on every machine. It
// also accepts inf and nan, which callers that compare the result must allow for.
double DoubleValue(const Token& token)
{
    const std::string narrow = Narrow(token.value);
    double value = 0;
    const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    if (narrow.empty() || error != std::errc() || end != narrow.data() + narrow.size())
        Fail(StringBuffer::Formatted(u"%s of %s is not a number", Quoted(token.value), Quoted(token.key)));
    return value;
}

// Matches exactly, so Yes, true and 1 are refused.
bool FlagValue(const Token& token)
{
    if (token.value == u"yes")
        return true;
    if (token.value == u"no")
        return false;
    Fail(StringBuffer::Formatted(u"%s of %s is neither yes nor no", Quoted(token.value), Quoted(token.key)));
}

// How an attribute is written into its record.
enum class Kind { Double, Unsigned, Flag, Text };

// Where an attribute goes: the records of a channel line, or the one record of other lines.
enum class Target { Update, Text, RdText, Record };

// One row of a table that ties an attribute name to a place in a record's bytes. WriteAttribute
// does the writing from it, so a further plain field needs just a new row, with an offset and size
// that stay inside its record.
struct AttributeSpec {
    std::u16string_view name;
    Kind kind;
    // Read by ReadChannel to choose among a channel's three records. ReadSymbol and ReadAlarm have
    // one record each and pass its bytes directly.
    Target target;
    // Counted in bytes for every kind, also for texts, whose size is counted in 16-bit units.
    size_t offset;
    size_t size; // bytes of a number or a flag, units of a text with its NUL
};

// The channel records' fields at the offsets their accessors read.
constexpr AttributeSpec ChannelAttributes[] = {
    {u"value", Kind::Double, Target::Update, 0, 8},
    {u"timestamp", Kind::Unsigned, Target::Update, 8, 8},
    {u"status", Kind::Unsigned, Target::Update, 16, 2},
    {u"ack", Kind::Unsigned, Target::Update, 18, 1},
    {u"ack-word", Kind::Unsigned, Target::Update, _CHANUPDATERECORD::AckWordOffset, 2},
    {u"first-limit", Kind::Double, Target::Update, 24, 8},
    {u"second-limit", Kind::Double, Target::Update, 32, 8},
    {u"delay-time", Kind::Double, Target::Update, _CHANUPDATERECORD::DelayTimeOffset, 8},
    {u"special", Kind::Text, Target::Update, _CHANUPDATERECORD::SpecialValueTextOffset,
     _CHANUPDATERECORD::SpecialValueTextUnits},
    {u"average", Kind::Text, Target::Update, _CHANUPDATERECORD::AverageTextOffset, _CHANUPDATERECORD::AverageTextUnits},
    {u"state-code", Kind::Unsigned, Target::Update, 102, 1},
    {u"text-changed", Kind::Flag, Target::Update, 103, 1},
    {u"tag", Kind::Text, Target::Text, 0, 11},
    {u"short", Kind::Text, Target::Text, 22, 12},
    {u"description", Kind::Text, Target::Text, 46, 57},
    {u"value-format", Kind::Text, Target::Text, _CHANTEXTRECORD::ValueFormatOffset, _CHANTEXTRECORD::ValueFormatUnits},
    {u"units", Kind::Text, Target::Text, _CHANTEXTRECORD::UnitsOffset, _CHANTEXTRECORD::UnitsUnits},
    {u"first-limit-text", Kind::Text, Target::Text, _CHANTEXTRECORD::FirstLimitTextOffset,
     _CHANTEXTRECORD::FirstLimitTextUnits},
    {u"second-limit-text", Kind::Text, Target::Text, _CHANTEXTRECORD::SecondLimitTextOffset,
     _CHANTEXTRECORD::SecondLimitTextUnits},
    {u"status-normal", Kind::Text, Target::Text, _CHANTEXTRECORD::StatusTextOffset, _CHANTEXTRECORD::StatusTextUnits},
    {u"status-0", Kind::Text, Target::Text, _CHANTEXTRECORD::StatusTextOffset + 22, _CHANTEXTRECORD::StatusTextUnits},
    {u"status-1", Kind::Text, Target::Text, _CHANTEXTRECORD::StatusTextOffset + 44, _CHANTEXTRECORD::StatusTextUnits},
    {u"status-2", Kind::Text, Target::Text, _CHANTEXTRECORD::StatusTextOffset + 66, _CHANTEXTRECORD::StatusTextUnits},
    {u"colour-normal", Kind::Unsigned, Target::Text, _CHANTEXTRECORD::ColorCodeOffset, 1},
    {u"colour-0", Kind::Unsigned, Target::Text, _CHANTEXTRECORD::ColorCodeOffset + 1, 1},
    {u"colour-1", Kind::Unsigned, Target::Text, _CHANTEXTRECORD::ColorCodeOffset + 2, 1},
    {u"colour-2", Kind::Unsigned, Target::Text, _CHANTEXTRECORD::ColorCodeOffset + 3, 1},
    {u"eng-low", Kind::Double, Target::Text, 616, 8},
    {u"eng-high", Kind::Double, Target::Text, 624, 8},
    {u"kind", Kind::Unsigned, Target::Text, _CHANTEXTRECORD::ChannelKindOffset, 1},
    {u"limit-type", Kind::Unsigned, Target::Text, 634, 1},
    {u"sensor-fail-enabled", Kind::Flag, Target::Text, 635, 1},
    {u"minutes", Kind::Flag, Target::Text, _CHANTEXTRECORD::MinutesFlagOffset, 1},
    {u"special-format", Kind::Flag, Target::Text, 637, 1},
    {u"decimals", Kind::Unsigned, Target::Text, 638, 1},
    {u"rdtext", Kind::Text, Target::RdText, 0, 255},
};

// The valid attribute is not listed, because ReadSymbol turns it into a status code instead of
// storing the flag itself.
constexpr AttributeSpec SymbolAttributes[] = {
    {u"value", Kind::Text, Target::Record, _SYMBOLVALUE::ValueTextOffset, _SYMBOLVALUE::ValueTextUnits},
    {u"type", Kind::Unsigned, Target::Record, _SYMBOLVALUE::DataTypeOffset, 1},
};

// The channel, time and page of an alarm are handled in ReadAlarm: the channel is a plain value,
// time is signed, which no Kind covers, and page is not part of the entry's bytes.
constexpr AttributeSpec AlarmAttributes[] = {
    {u"marker", Kind::Unsigned, Target::Record, AlarmListEntry::MarkerOffset, 2},
    {u"level", Kind::Unsigned, Target::Record, AlarmListEntry::LevelOffset, 1},
};

// Maps to fields instead of offsets, since a history record is written through SetText. The names
// are those used in the scenario text and differ from the field names in places, as with dt1 and
// report.
constexpr std::pair<std::u16string_view, AlarmHistoryText> HistoryTexts[] = {
    {u"tag", AlarmHistoryText::Tag},
    {u"date", AlarmHistoryText::Date},
    {u"time", AlarmHistoryText::Time},
    {u"report", AlarmHistoryText::ReportType},
    {u"description", AlarmHistoryText::Description},
    {u"value", AlarmHistoryText::Value},
    {u"units", AlarmHistoryText::Units},
    {u"first-limit", AlarmHistoryText::FirstLimit},
    {u"second-limit", AlarmHistoryText::SecondLimit},
    {u"dt1", AlarmHistoryText::DelayTimeFirstPart},
    {u"status", AlarmHistoryText::Status},
    {u"dt2", AlarmHistoryText::DelayTimeSecondPart},
};

// The codes go unchanged into the variable's record; system also selects a different length limit
// for the value in ReadVariable.
constexpr std::pair<std::u16string_view, uint32_t> VariableTypes[] = {
    {u"bool", VariableValueTypeBool},
    {u"float", VariableValueTypeFloat},
    {u"string", VariableValueTypeString},
    {u"system", SystemVariableValueType},
};

// Checks a token against its spec and writes it into the record; a value that does not fit fails
// before anything is written. N is deduced, so one function serves records of different lengths.
// The offset is not checked against N, so the table rows must be right.
template <size_t N>
void WriteAttribute(const AttributeSpec& spec, const Token& token, std::array<uint8_t, N>& bytes)
{
    switch (spec.kind) {
    case Kind::Double:
        RecordBytes::WriteLittleEndian(bytes, spec.offset, DoubleValue(token));
        return;
    case Kind::Unsigned: {
        // The largest value that fits the field: 255 for one byte, 65535 for two. Eight bytes need
        // their own case, because shifting a 64-bit value by 64 is undefined.
        const uint64_t maximum =
            spec.size == 8 ? std::numeric_limits<uint64_t>::max() : (uint64_t{1} << (8 * spec.size)) - 1;
        const uint64_t value = UnsignedValue(token, maximum);
        // Stores the lowest byte first whatever the machine's own byte order: 0x0102 in a two-byte
        // field becomes 02 01.
        for (size_t i = 0; i < spec.size; ++i)
            bytes[spec.offset + i] = static_cast<uint8_t>(value >> (8 * i));
        return;
    }
    case Kind::Flag:
        bytes[spec.offset] = FlagValue(token) ? 1 : 0;
        return;
    case Kind::Text:
        // The size includes the NUL, so equality is already too long: tag has 11 units and takes
        // at most 10. Refusing the text here means that a scenario's author sees an error instead
        // of a shortened text.
        if (token.value.size() >= spec.size)
            Fail(StringBuffer::Formatted(u"the text of %s is longer than %u characters", Quoted(token.key),
                                         static_cast<uint32_t>(spec.size - 1)));
        RecordBytes::WriteText(bytes, spec.offset, spec.size, token.value);
        return;
    }
}

// The attributes of a line, each name at most once.
class Attributes {
public:
    // Collects the tokens from index firstAttribute on. Index 0 is the directive, so
    // firstAttribute - 1 is the number of plain values it takes. Pointers to the tokens are kept,
    // so the token vector must outlive this object and stay unchanged.
    Attributes(const std::vector<Token>& tokens, size_t firstAttribute, std::u16string_view directive)
    {
        for (size_t i = firstAttribute; i < tokens.size(); ++i) {
            const Token& token = tokens[i];
            // CheckValueCount stops at the first attribute and does not see a plain value after
            // one, as in channel 5 value=1 7; it is caught here.
            if (token.key.empty())
                Fail(StringBuffer::Formatted(u"%s takes %u value(s) before its attributes",
                                             Quoted(directive), static_cast<uint32_t>(firstAttribute - 1)));
            for (const Token* seen : _tokens)
                if (seen->key == token.key)
                    Fail(StringBuffer::Formatted(u"attribute %s given twice", Quoted(token.key)));
            _tokens.push_back(&token);
        }
    }

    // Takes the attribute out of those not yet used.
    const Token* Take(std::u16string_view name)
    {
        for (auto it = _tokens.begin(); it != _tokens.end(); ++it)
            if ((*it)->key == name) {
                const Token* token = *it;
                _tokens.erase(it);
                return token;
            }
        return nullptr;
    }

    // Every attribute must have been used.
    void CheckAllUsed(std::u16string_view directive) const
    {
        if (!_tokens.empty())
            Fail(StringBuffer::Formatted(u"unknown attribute %s for %s", Quoted(_tokens.front()->key),
                                         Quoted(directive)));
    }

private:
    // The attributes not yet taken, in line order, so the error names the first unknown one.
    std::vector<const Token*> _tokens;
};

// Lives for a whole text, because later lines are checked against what earlier ones stored. A line
// that fails may leave the scenario partly filled, so the reader must not be used further and its
// scenario must be dropped, as Read does.
class ScenarioReader {
public:
    explicit ScenarioReader(IoServerScenario& scenario) : _scenario(scenario) {}

    // Throws LineError on bad input. The tokens are local to this call, so the methods below copy
    // what they keep into the scenario.
    void ReadLine(std::string_view line)
    {
        const std::vector<Token> tokens = SplitLine(line);
        if (tokens.empty())
            return;
        // Without this check a line such as channel=5 would be taken for a directive named 5.
        if (!tokens[0].key.empty())
            Fail(u"a line starts with its directive, not with an attribute");
        const std::u16string& directive = tokens[0].value;
        if (directive == u"loading")
            ReadLoading(tokens);
        else if (directive == u"initialised")
            ReadInitialised(tokens);
        else if (directive == u"fail")
            ReadFail(tokens);
        else if (directive == u"channel")
            ReadChannel(tokens);
        else if (directive == u"symbol")
            ReadSymbol(tokens);
        else if (directive == u"variable")
            ReadVariable(tokens);
        else if (directive == u"alarm")
            ReadAlarm(tokens);
        else if (directive == u"history")
            ReadHistory(tokens);
        else if (directive == u"latency")
            ReadLatency(tokens);
        else if (directive == u"partial")
            ReadPartial(tokens);
        else if (directive == u"motion")
            ReadMotion(tokens);
        else
            Fail(StringBuffer::Formatted(u"unknown directive %s", Quoted(directive)));
    }

private:
    // The directive's values before its attributes.
    static void CheckValueCount(const std::vector<Token>& tokens, size_t count)
    {
        size_t values = 1;
        while (values < tokens.size() && tokens[values].key.empty())
            ++values;
        if (values - 1 != count)
            Fail(StringBuffer::Formatted(u"%s takes %u value(s) before its attributes", Quoted(tokens[0].value),
                                         static_cast<uint32_t>(count)));
    }

    // For directives that set a single field, where a second line would silently replace the
    // first. The set insertion both tests and records the name.
    void CheckOnce(const std::u16string& directive)
    {
        if (!_singleDirectives.insert(directive).second)
            Fail(StringBuffer::Formatted(u"%s given twice", Quoted(directive)));
    }

    void ReadLoading(const std::vector<Token>& tokens)
    {
        CheckValueCount(tokens, 1);
        Attributes(tokens, 2, tokens[0].value).CheckAllUsed(tokens[0].value);
        CheckOnce(tokens[0].value);
        // A plain value has no key, so a copy is given one for the message of UnsignedValue to
        // name. The other methods do the same with their plain values.
        Token milliseconds = tokens[1];
        milliseconds.key = u"loading";
        _scenario.loadingMilliseconds = static_cast<uint32_t>(UnsignedValue(milliseconds, UINT32_MAX));
    }

    void ReadInitialised(const std::vector<Token>& tokens)
    {
        CheckValueCount(tokens, 1);
        Attributes(tokens, 2, tokens[0].value).CheckAllUsed(tokens[0].value);
        CheckOnce(tokens[0].value);
        Token flag = tokens[1];
        flag.key = u"initialised";
        _scenario.initialised = FlagValue(flag);
    }

    void ReadFail(const std::vector<Token>& tokens)
    {
        CheckValueCount(tokens, 2);
        Attributes attributes(tokens, 3, tokens[0].value);
        const std::optional<IoServerOperation> operation = IoServerOperationFromName(tokens[1].value);
        if (!operation)
            Fail(StringBuffer::Formatted(u"unknown operation %s", Quoted(tokens[1].value)));
        Token resultToken = tokens[2];
        resultToken.key = u"fail";
        // The result is written as an unsigned number and reinterpreted: 0x80004005 is 2147500037,
        // which becomes -2147467259 as an int32_t. A value below 0x80000000 stays at zero or above
        // and is refused as a success code.
        const auto result = static_cast<int32_t>(UnsignedValue(resultToken, UINT32_MAX));
        if (result >= 0)
            Fail(StringBuffer::Formatted(u"%s is no failure: a failing result has its top bit set",
                                         Quoted(tokens[2].value)));
        // The part stays empty unless the line gives one, which keeps a failure without a part
        // distinct from one with part=0.
        IoServerScenario::Failure failure{*operation, result, std::nullopt};
        if (const Token* part = attributes.Take(u"part")) {
            if (*operation != IoServerOperation::Initialize)
                Fail(u"only Initialize fails by part");
            failure.part = static_cast<uint32_t>(UnsignedValue(*part, UINT32_MAX));
        }
        attributes.CheckAllUsed(tokens[0].value);
        // Appended without a duplicate check, so several lines may name the same operation; they
        // are kept in line order.
        _scenario.failures.push_back(failure);
    }

    // The operation named by the line's first value.
    static IoServerOperation OperationValue(const Token& token)
    {
        const std::optional<IoServerOperation> operation = IoServerOperationFromName(token.value);
        if (!operation)
            Fail(StringBuffer::Formatted(u"unknown operation %s", Quoted(token.value)));
        return *operation;
    }

    void ReadLatency(const std::vector<Token>& tokens)
    {
        CheckValueCount(tokens, 2);
        Attributes(tokens, 3, tokens[0].value).CheckAllUsed(tokens[0].value);
        const IoServerOperation operation = OperationValue(tokens[1]);
        // Tested before the assignment below, because operator[] would overwrite the earlier
        // latency without notice.
        if (_scenario.latencies.contains(operation))
            Fail(StringBuffer::Formatted(u"the latency of %s is given twice", Quoted(tokens[1].value)));
        Token milliseconds = tokens[2];
        milliseconds.key = u"latency";
        // The limit of 600000 milliseconds is ten minutes; 0 is accepted.
        _scenario.latencies[operation] = static_cast<uint32_t>(UnsignedValue(milliseconds, 600000));
    }

    void ReadPartial(const std::vector<Token>& tokens)
    {
        CheckValueCount(tokens, 2);
        Attributes(tokens, 3, tokens[0].value).CheckAllUsed(tokens[0].value);
        const IoServerOperation operation = OperationValue(tokens[1]);
        // A partial answer needs an operation that reports a count, and these four are the ones
        // accepted here. An operation added to the enum is refused until it is listed.
        if (operation != IoServerOperation::GetChannelUpdateRecords && operation != IoServerOperation::GetSymbolValues &&
            operation != IoServerOperation::GetMimicVariables && operation != IoServerOperation::GetMimicVariableValues)
            Fail(StringBuffer::Formatted(u"%s answers no count, so it cannot answer in part", Quoted(tokens[1].value)));
        if (_scenario.partialBatches.contains(operation))
            Fail(StringBuffer::Formatted(u"the partial answer of %s is given twice", Quoted(tokens[1].value)));
        Token count = tokens[2];
        count.key = u"partial";
        // Accepts 0 to 32, both ends included.
        _scenario.partialBatches[operation] = static_cast<uint32_t>(UnsignedValue(count, 32));
    }

    void ReadMotion(const std::vector<Token>& tokens)
    {
        CheckValueCount(tokens, 2);
        const uint32_t number = ChannelNumber(tokens[1]);
        // The motion is stored apart from the channel, under its number, so the channel line has
        // to come first. This also refuses channel 0, which ReadChannel does not let in.
        if (!_scenario.channels.contains(number))
            Fail(StringBuffer::Formatted(u"channel %u is not declared on an earlier line", number));
        if (_scenario.motions.contains(number))
            Fail(StringBuffer::Formatted(u"channel %u moves twice", number));
        // Starts with the defaults of Motion; an attribute that is missing leaves its field as it
        // is.
        IoServerScenario::Motion motion;
        if (tokens[2].value == u"ramp")
            motion.kind = IoServerScenario::Motion::Kind::Ramp;
        else if (tokens[2].value == u"sine")
            motion.kind = IoServerScenario::Motion::Kind::Sine;
        else if (tokens[2].value == u"walk")
            motion.kind = IoServerScenario::Motion::Kind::Walk;
        else
            Fail(StringBuffer::Formatted(u"unknown motion %s", Quoted(tokens[2].value)));
        Attributes attributes(tokens, 3, tokens[0].value);
        if (const Token* token = attributes.Take(u"low"))
            motion.low = DoubleValue(*token);
        if (const Token* token = attributes.Take(u"high"))
            motion.high = DoubleValue(*token);
        // Runs after both attributes are taken, so a given bound is also compared with the default
        // of the other. The negated form refuses nan as well, since a comparison with nan is
        // false.
        if (!(motion.low <= motion.high))
            Fail(u"low is above high");
        if (const Token* token = attributes.Take(u"period"))
            motion.periodMilliseconds = static_cast<uint32_t>(UnsignedValue(*token, UINT32_MAX));
        if (const Token* token = attributes.Take(u"step"))
            motion.stepMilliseconds = static_cast<uint32_t>(UnsignedValue(*token, UINT32_MAX));
        if (const Token* token = attributes.Take(u"seed"))
            motion.seed = static_cast<uint32_t>(UnsignedValue(*token, UINT32_MAX));
        if (const Token* token = attributes.Take(u"fail"))
            motion.failMilliseconds = static_cast<uint32_t>(UnsignedValue(*token, UINT32_MAX));
        // Checked on the final values, as are the bounds. The fail time may equal the period but
        // not exceed it.
        if (motion.periodMilliseconds == 0 || motion.stepMilliseconds == 0)
            Fail(u"a period or step of 0 milliseconds");
        if (motion.failMilliseconds > motion.periodMilliseconds)
            Fail(u"fail is longer than the period");
        attributes.CheckAllUsed(tokens[0].value);
        _scenario.motions.emplace(number, motion);
    }

    void ReadChannel(const std::vector<Token>& tokens)
    {
        CheckValueCount(tokens, 1);
        const uint32_t number = ChannelNumber(tokens[1]);
        // 0 means no channel in alarm and history lines, so it cannot be declared as one.
        if (number == 0)
            Fail(u"channel 0 is no channel");
        if (_scenario.channels.contains(number))
            Fail(StringBuffer::Formatted(u"channel %u is declared twice", number));
        Attributes attributes(tokens, 2, tokens[0].value);
        IoServerScenario::Channel channel;
        // A quiet channel: a sample present, every condition acknowledged.
        RecordBytes::WriteLittleEndian(channel.update.bytes, 8, uint64_t{1});
        // Offsets 8 and 18 are the timestamp and ack fields of the table. These defaults must be
        // written before the loop below, so that attributes on the line can replace them.
        channel.update.bytes[18] = 0x73;
        // Goes through the table instead of the line's tokens; names missing from the table stay
        // in attributes for CheckAllUsed to report.
        for (const AttributeSpec& spec : ChannelAttributes)
            if (const Token* token = attributes.Take(spec.name)) {
                if (spec.target == Target::Update)
                    WriteAttribute(spec, *token, channel.update.bytes);
                else if (spec.target == Target::Text)
                    WriteAttribute(spec, *token, channel.text.bytes);
                else
                    WriteAttribute(spec, *token, channel.rdText.bytes);
            }
        // Not in the table because the group is kept in the channel itself, outside its three
        // records.
        if (const Token* group = attributes.Take(u"group"))
            channel.group = static_cast<uint8_t>(UnsignedValue(*group, 255));
        attributes.CheckAllUsed(tokens[0].value);
        // Stored last, when the whole line has been accepted.
        _scenario.channels.emplace(number, channel);
    }

    void ReadSymbol(const std::vector<Token>& tokens)
    {
        CheckValueCount(tokens, 1);
        const std::u16string& name = tokens[1].value;
        // One unit below the capacity of a request entry, so that a declared name still fits into
        // a request.
        CheckName(name, SymbolRequestEntry::Capacity - 1, u"a symbol name");
        if (_scenario.symbols.contains(StringBuffer(name)))
            Fail(StringBuffer::Formatted(u"symbol %s is declared twice", Quoted(name)));
        Attributes attributes(tokens, 2, tokens[0].value);
        _SYMBOLVALUE value;
        bool valid = true;
        if (const Token* token = attributes.Take(u"valid"))
            valid = FlagValue(*token);
        // The status is set even without the attribute: a symbol counts as valid unless the line
        // says valid=no, which stores 0.
        value.SetStatus(valid ? _SYMBOLVALUE::ValidStatus : 0);
        for (const AttributeSpec& spec : SymbolAttributes)
            if (const Token* token = attributes.Take(spec.name))
                WriteAttribute(spec, *token, value.bytes);
        attributes.CheckAllUsed(tokens[0].value);
        _scenario.symbols.emplace(StringBuffer(name), value);
    }

    // The type is required while the other attributes are optional. It is settled before the
    // value, because the permitted length depends on it.
    void ReadVariable(const std::vector<Token>& tokens)
    {
        CheckValueCount(tokens, 1);
        const std::u16string& key = tokens[1].value;
        CheckName(key, _MIMICVARIABLE::NameUnits - 1, u"a variable key");
        if (_scenario.variables.contains(StringBuffer(key)))
            Fail(StringBuffer::Formatted(u"variable %s is declared twice", Quoted(key)));
        Attributes attributes(tokens, 2, tokens[0].value);
        const Token* typeToken = attributes.Take(u"type");
        if (!typeToken)
            Fail(u"a variable needs type=bool, float, string or system");
        // Stays empty when no name matches, which tells an unknown type apart from the codes in
        // the table.
        std::optional<uint32_t> type;
        for (const auto& [name, code] : VariableTypes)
            if (typeToken->value == name)
                type = code;
        if (!type)
            Fail(StringBuffer::Formatted(u"%s is no variable type: bool, float, string or system",
                                         Quoted(typeToken->value)));
        IoServerScenario::Variable variable;
        variable.record.SetName(key);
        variable.record.SetValueType(*type);
        if (const Token* token = attributes.Take(u"value")) {
            // System variables have their own text capacity; the other three types share one. Only
            // the length is checked: the text is not tested against the type, so type=float
            // value=abc is accepted.
            const size_t maximum = *type == SystemVariableValueType ? SystemVariableText::Capacity - 1
                                                                    : VariableValueText::Capacity - 1;
            if (token->value.size() > maximum)
                Fail(StringBuffer::Formatted(u"the value is longer than %u characters",
                                             static_cast<uint32_t>(maximum)));
            // The value is kept twice, as the variable's own text and in its record; code that
            // changes one has to keep the other in step.
            variable.value = StringBuffer(token->value);
            variable.record.SetValueText(token->value);
        }
        if (const Token* token = attributes.Take(u"local"))
            variable.record.SetLocal(FlagValue(*token));
        if (const Token* token = attributes.Take(u"retain"))
            variable.record.SetRetain(FlagValue(*token));
        if (const Token* token = attributes.Take(u"group"))
            variable.record.SetGroup(static_cast<uint8_t>(UnsignedValue(*token, 255)));
        attributes.CheckAllUsed(tokens[0].value);
        _scenario.variables.emplace(StringBuffer(key), variable);
    }

    void ReadAlarm(const std::vector<Token>& tokens)
    {
        CheckValueCount(tokens, 1);
        IoServerScenario::Alarm alarm;
        // Channel 0 is allowed here and makes an alarm that belongs to no channel.
        RecordBytes::WriteLittleEndian(alarm.entry.bytes, AlarmListEntry::ChannelOffset, DeclaredChannel(tokens[1]));
        Attributes attributes(tokens, 2, tokens[0].value);
        if (const Token* token = attributes.Take(u"time"))
            RecordBytes::WriteLittleEndian(alarm.entry.bytes, AlarmListEntry::TimeOffset, SignedValue(*token));
        for (const AttributeSpec& spec : AlarmAttributes)
            if (const Token* token = attributes.Take(spec.name))
                WriteAttribute(spec, *token, alarm.entry.bytes);
        if (const Token* token = attributes.Take(u"page"))
            alarm.page = static_cast<uint32_t>(UnsignedValue(*token, UINT32_MAX));
        attributes.CheckAllUsed(tokens[0].value);
        // Alarms have no key to be unique by, so equal lines give equal entries, in line order.
        _scenario.alarms.push_back(alarm);
    }

    // Builds one history row. The at attribute sets the row's numeric time, while the date and
    // time attributes are display texts in the record; none is derived from the other, so the
    // scenario's author has to keep them consistent.
    void ReadHistory(const std::vector<Token>& tokens)
    {
        CheckValueCount(tokens, 1);
        IoServerScenario::HistoryRow row;
        row.record.SetChannel(DeclaredChannel(tokens[1]));
        Attributes attributes(tokens, 2, tokens[0].value);
        if (const Token* token = attributes.Take(u"at"))
            row.time = SignedValue(*token);
        for (const auto& [name, field] : HistoryTexts)
            if (const Token* token = attributes.Take(name)) {
                // MaxTextLength is already the longest permitted length, so the comparison is >
                // here and not >= as in WriteAttribute, where the size includes the NUL.
                const size_t maximum = AlarmHistoryRecord::MaxTextLength(field);
                if (token->value.size() > maximum)
                    Fail(StringBuffer::Formatted(u"the text of %s is longer than %u characters", Quoted(name),
                                                 static_cast<uint32_t>(maximum)));
                row.record.SetText(field, token->value);
            }
        if (const Token* token = attributes.Take(u"acknowledged"))
            row.record.SetAcknowledged(FlagValue(*token));
        attributes.CheckAllUsed(tokens[0].value);
        _scenario.history.push_back(row);
    }

    // Accepts the full 32-bit range including 0. What 0 means is left to the caller: ReadChannel
    // refuses it, DeclaredChannel lets it pass.
    static uint32_t ChannelNumber(const Token& token)
    {
        Token number = token;
        number.key = u"channel";
        return static_cast<uint32_t>(UnsignedValue(number, UINT32_MAX));
    }

    // 0 (no channel) or a channel an earlier line declares.
    uint32_t DeclaredChannel(const Token& token) const
    {
        const uint32_t number = ChannelNumber(token);
        if (number != 0 && !_scenario.channels.contains(number))
            Fail(StringBuffer::Formatted(u"channel %u is not declared on an earlier line", number));
        return number;
    }

    // Refuses an empty name as well, which a line can produce with "". The length is counted in
    // UTF-16 units, so a character outside the basic plane counts as two.
    static void CheckName(std::u16string_view name, size_t maximum, const char16_t* what)
    {
        if (name.empty())
            Fail(StringBuffer::Formatted(u"%s is empty", StringBuffer(what)));
        if (name.size() > maximum)
            Fail(StringBuffer::Formatted(u"%s is longer than %u characters", StringBuffer(what),
                                         static_cast<uint32_t>(maximum)));
    }

    // Refers to the scenario local to Read, which must outlive the reader.
    IoServerScenario& _scenario;
    // Names of the directives seen so far that may appear once; only loading and initialised are
    // entered.
    std::set<std::u16string> _singleDirectives;
};

} // namespace

StringBuffer IoServerScenarioError::ToText() const
{
    return StringBuffer::Formatted(u"line %u: %s", line, message);
}

// Exact, case-sensitive search through OperationNames; nullopt for an unknown name, so the caller
// chooses the message.
std::optional<IoServerOperation> IoServerOperationFromName(std::u16string_view name)
{
    for (const auto& [text, operation] : OperationNames)
        if (text == name)
            return operation;
    return std::nullopt;
}

// Returns true and replaces scenario, or returns false with error filled in and scenario
// unchanged. On success error is not touched. An empty text is valid and gives a default scenario.
bool IoServerScenario::Read(std::string_view text, IoServerScenario& scenario, IoServerScenarioError& error)
{
    // Drops a UTF-8 byte order mark, which would otherwise become part of the first directive and
    // make it unknown.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    IoServerScenario read;
    ScenarioReader reader(read);
    uint32_t lineNumber = 0;
    // Each round removes at least one character, so the loop ends. A final newline leaves the text
    // empty and adds no extra line, and a last line without a newline is still read.
    while (!text.empty()) {
        ++lineNumber;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Lets files with CRLF line ends read like those with LF: x\r\n is cut at the \n, and the
        // \r left at the end goes here.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        try {
            reader.ReadLine(line);
        } catch (LineError& lineError) {
            error.line = lineNumber;
            error.message = std::move(lineError.message);
            return false;
        }
    }
    scenario = std::move(read);
    return true;
}

bool IoServerScenario::Load(const std::string& nativePath, IoServerScenario& scenario, IoServerScenarioError& error)
{
    std::error_code ignored;
    std::ifstream file;
    // Opening a directory succeeds on some platforms, so the file type is tested first. The
    // error_code overload returns false for a missing path instead of throwing.
    if (std::filesystem::is_regular_file(nativePath, ignored))
        file.open(nativePath, std::ios::binary);
    std::ostringstream content;
    if (file.is_open())
        content << file.rdbuf();
    if (!file.is_open() || file.bad()) {
        // Line numbers in Read start at 1, so 0 marks an error of the file as a whole.
        error.line = 0;
        error.message = StringBuffer::Formatted(u"cannot read %s", StringBuffer::FromUtf8(nativePath));
        return false;
    }
    return Read(content.str(), scenario, error);
}

} // namespace Drawing::Windows
