#include "DrawingD2D/ChannelNameLookup.h"

#include <sql.h>
#include <sqlext.h>

#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Drawing::Windows {

namespace {

constexpr char16_t ConnectionString[] = u"DSN=ZOLT-VERN_QN";
static_assert(std::u16string_view(ConnectionString).substr(4) == AlarmSystemDataSource);
constexpr char16_t AllRowsQuery[] = u"SELECT ChannelName, ChannelNr FROM ChannelName";
// The name travels as a bound parameter, never inside the statement text.
constexpr char16_t OneNameQuery[] = u"SELECT ChannelName, ChannelNr FROM ChannelName WHERE ChannelName = ?";

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager must use 16-bit wide characters");

SQLWCHAR* Wide(const char16_t* text)
{
    return reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(text));
}

bool Succeeded(SQLRETURN result)
{
    return result == SQL_SUCCESS || result == SQL_SUCCESS_WITH_INFO;
}

// "Error returned by <call>: " and the handle's diagnostics, "<state> (<message>)" joined by "; ".
StringBuffer ErrorText(const char16_t* call, SQLRETURN result, SQLSMALLINT handleType, SQLHANDLE handle)
{
    StringBuffer text(u"Error returned by ");
    text.Append(call);
    text.Append(u": ");
    if (result == SQL_INVALID_HANDLE) {
        text.Append(u"Invalid handle.");
        return text;
    }
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER nativeError = 0;
        SQLSMALLINT length = 0;
        SQLRETURN got = SQLGetDiagRecW(handleType, handle, record, state, &nativeError, nullptr, 0, &length);
        if (!Succeeded(got))
            break;
        std::vector<SQLWCHAR> message(static_cast<size_t>(length) + 1);
        got = SQLGetDiagRecW(handleType, handle, record, state, &nativeError, message.data(),
                             static_cast<SQLSMALLINT>(message.size()), &length);
        if (!Succeeded(got))
            break;
        if (record > 1)
            text.Append(u"; ");
        text.Append(reinterpret_cast<const char16_t*>(state));
        text.Append(u" (");
        text.Append(reinterpret_cast<const char16_t*>(message.data()));
        text.Append(u")");
    }
    return text;
}

// The three handles of one call, released on every way out.
struct Handles {
    SQLHENV environment = SQL_NULL_HENV;
    SQLHDBC connection = SQL_NULL_HDBC;
    SQLHSTMT statement = SQL_NULL_HSTMT;
    bool connected = false;

    ~Handles()
    {
        if (statement != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, statement);
        if (connected)
            SQLDisconnect(connection);
        if (connection != SQL_NULL_HDBC)
            SQLFreeHandle(SQL_HANDLE_DBC, connection);
        if (environment != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, environment);
    }
};

bool SameNameIgnoringCase(const char16_t* a, const char16_t* b)
{
    return QString::fromUtf16(a).compare(QString::fromUtf16(b), Qt::CaseInsensitive) == 0;
}

// Whether the statement's diagnostics carry the state ("01004": string data, right truncated).
bool HasDiagnosticState(SQLHSTMT statement, const char16_t* wanted)
{
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER nativeError = 0;
        SQLSMALLINT length = 0;
        if (!Succeeded(SQLGetDiagRecW(SQL_HANDLE_STMT, statement, record, state, &nativeError, nullptr, 0, &length)))
            return false;
        if (std::u16string_view(reinterpret_cast<const char16_t*>(state)) == wanted)
            return true;
    }
}

// Whether the fetched name did not fit its buffer of the given size in units: its length is above what the
// buffer holds, unknown, or the driver reported the truncation.
bool NameWasCut(SQLRETURN fetched, SQLHSTMT statement, SQLLEN indicator, size_t bufferUnits)
{
    if (indicator == SQL_NO_TOTAL)
        return true;
    if (indicator >= 0 && static_cast<size_t>(indicator) / sizeof(char16_t) >= bufferUnits)
        return true;
    return fetched == SQL_SUCCESS_WITH_INFO && HasDiagnosticState(statement, u"01004");
}

// The whole name of the current row, read again through SQLGetData piece by piece; the driver returns the
// column from its start, whatever the fetch put into the bound buffer.
SQLRETURN ReadWholeName(SQLHSTMT statement, std::u16string& name)
{
    name.clear();
    std::vector<char16_t> piece(256);
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN r = SQLGetData(statement, 1, SQL_C_WCHAR, piece.data(),
                                       static_cast<SQLLEN>(piece.size() * sizeof(char16_t)), &indicator);
        if (r == SQL_NO_DATA)
            return SQL_SUCCESS;
        if (!Succeeded(r) || indicator == SQL_NULL_DATA)
            return r;
        // A piece that did not fit fills the buffer but for its terminating null.
        const bool cut = indicator == SQL_NO_TOTAL || static_cast<size_t>(indicator) / sizeof(char16_t) >= piece.size();
        const size_t units = cut ? piece.size() - 1 : static_cast<size_t>(indicator) / sizeof(char16_t);
        name.append(piece.data(), units);
        if (!cut)
            return r;
    }
}

} // namespace

bool IsDataSourceConfigured(const char16_t* name)
{
    Handles h;
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h.environment))) {
        h.environment = SQL_NULL_HENV;
        return false;
    }
    SQLSetEnvAttr(h.environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLWCHAR dataSource[SQL_MAX_DSN_LENGTH + 1];
    // Only the name is wanted; a description cut short still lists the source.
    SQLWCHAR description[64];
    SQLSMALLINT dataSourceLength = 0;
    SQLSMALLINT descriptionLength = 0;
    for (SQLUSMALLINT direction = SQL_FETCH_FIRST;; direction = SQL_FETCH_NEXT) {
        const SQLRETURN r = SQLDataSourcesW(h.environment, direction, dataSource, SQL_MAX_DSN_LENGTH + 1,
                                            &dataSourceLength, description, 64, &descriptionLength);
        if (!Succeeded(r))
            return false;
        if (SameNameIgnoringCase(reinterpret_cast<const char16_t*>(dataSource), name))
            return true;
    }
}

namespace {

// Reads the rows and hands each one the filter lets through to addRow.
bool ReadChannelNames(const char16_t* name, const std::function<void(StringBuffer, uint32_t)>& addRow,
                      StringBuffer& errorText)
{
    Handles h;
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h.environment))) {
        h.environment = SQL_NULL_HENV;
        errorText = StringBuffer(u"ODBC error while allocating the environment handle.");
        return false;
    }

    // Each failing step reports the diagnostics of the handle it failed on.
    auto fail = [&](const char16_t* call, SQLRETURN r, SQLSMALLINT type, SQLHANDLE handle) {
        errorText = ErrorText(call, r, type, handle);
        return false;
    };

    SQLRETURN r = SQLSetEnvAttr(h.environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!Succeeded(r))
        return fail(u"SQLSetEnvAttr", r, SQL_HANDLE_ENV, h.environment);
    r = SQLAllocHandle(SQL_HANDLE_DBC, h.environment, &h.connection);
    if (!Succeeded(r)) {
        h.connection = SQL_NULL_HDBC;
        return fail(u"SQLAllocHandle(SQL_HANDLE_DBC)", r, SQL_HANDLE_ENV, h.environment);
    }
    r = SQLDriverConnectW(h.connection, nullptr, Wide(ConnectionString), SQL_NTS, nullptr, 0, nullptr,
                          SQL_DRIVER_NOPROMPT);
    if (!Succeeded(r))
        return fail(u"SQLDriverConnect", r, SQL_HANDLE_DBC, h.connection);
    h.connected = true;
    r = SQLAllocHandle(SQL_HANDLE_STMT, h.connection, &h.statement);
    if (!Succeeded(r)) {
        h.statement = SQL_NULL_HSTMT;
        return fail(u"SQLAllocHandle", r, SQL_HANDLE_DBC, h.connection);
    }

    SQLLEN nameIndicator = SQL_NTS;
    if (name != nullptr) {
        const SQLULEN nameLength = StringBuffer(name).GetLength();
        r = SQLBindParameter(h.statement, 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                             nameLength == 0 ? 1 : nameLength, 0, Wide(name), 0, &nameIndicator);
        if (!Succeeded(r))
            return fail(u"SQLBindParameter", r, SQL_HANDLE_STMT, h.statement);
    }
    r = SQLExecDirectW(h.statement, Wide(name != nullptr ? OneNameQuery : AllRowsQuery), SQL_NTS);
    if (!Succeeded(r))
        return fail(u"SQLExecDirect", r, SQL_HANDLE_STMT, h.statement);

    SQLLEN displaySize = 0;
    r = SQLColAttributeW(h.statement, 1, SQL_DESC_DISPLAY_SIZE, nullptr, 0, nullptr, &displaySize);
    if (!Succeeded(r))
        return fail(u"SQLColAttribute", r, SQL_HANDLE_STMT, h.statement);
    // Longer names arrive cut to the display size; a driver that answers nothing sensible gets a fair size.
    if (displaySize <= 0 || displaySize > 65535)
        displaySize = 255;
    std::vector<char16_t> rowName(static_cast<size_t>(displaySize) + 1);
    SQLLEN rowNameIndicator = 0;
    SQLINTEGER rowNumber = 0;
    SQLLEN rowNumberIndicator = 0;
    r = SQLBindCol(h.statement, 1, SQL_C_WCHAR, rowName.data(),
                   static_cast<SQLLEN>(rowName.size() * sizeof(char16_t)), &rowNameIndicator);
    if (!Succeeded(r))
        return fail(u"SQLBindCol", r, SQL_HANDLE_STMT, h.statement);
    r = SQLBindCol(h.statement, 2, SQL_C_SLONG, &rowNumber, 0, &rowNumberIndicator);
    if (!Succeeded(r))
        return fail(u"SQLBindCol", r, SQL_HANDLE_STMT, h.statement);

    for (;;) {
        rowName[0] = 0;
        r = SQLFetch(h.statement);
        if (r == SQL_NO_DATA)
            break;
        if (!Succeeded(r))
            return fail(u"SQLFetch", r, SQL_HANDLE_STMT, h.statement);
        // A row without a name or without a number says nothing about any channel.
        if (rowNameIndicator == SQL_NULL_DATA || rowNumberIndicator == SQL_NULL_DATA)
            continue;
        rowName.back() = 0;
        std::u16string wholeName(rowName.data());
        // A name longer than the column's display size arrives cut; a cut name would be another channel's.
        if (NameWasCut(r, h.statement, rowNameIndicator, rowName.size())) {
            const SQLRETURN read = ReadWholeName(h.statement, wholeName);
            if (!Succeeded(read))
                return fail(u"SQLGetData", read, SQL_HANDLE_STMT, h.statement);
        }
        if (name != nullptr && !SameNameIgnoringCase(wholeName.c_str(), name))
            continue;
        addRow(StringBuffer(wholeName), static_cast<uint32_t>(rowNumber));
    }
    return true;
}

} // namespace

bool QueryChannelNumbersByName(const char16_t* name, ChannelNumbersByName& result, StringBuffer& errorText)
{
    return ReadChannelNames(
        name, [&](StringBuffer rowName, uint32_t number) { result.emplace(std::move(rowName), number); }, errorText);
}

bool QueryChannelNumbersByName(const char16_t* name, ChannelNumbersByNameAll& result, StringBuffer& errorText)
{
    return ReadChannelNames(
        name, [&](StringBuffer rowName, uint32_t number) { result.emplace(std::move(rowName), number); }, errorText);
}

} // namespace Drawing::Windows
