/*
 * Runs QueryChannelNumbersByName against a real ODBC connection. The suite set-up writes the
 * driver manager's ini files into a temporary directory and points the environment at them; the
 * database file lies beside them. Each test starts with an empty ChannelName table, fills it
 * through Execute on a connection that closes again, then lets the lookup connect by itself and
 * compares the map it filled. Rows pass from one connection to the next only through that file, so
 * a test must insert before it queries.
 */
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <QTemporaryDir>

#include "DrawingD2D/ChannelNameLookup.h"

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

// The alarm system's data source, played by an SQLite file behind the SQLite ODBC driver; the driver
// manager reads only this test's own ini files.
class ChannelNameLookupTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir();
        ASSERT_TRUE(dir->isValid());
        const std::string path = dir->path().toStdString();
        // The section name is what the Driver entry in odbc.ini refers to, so it must equal the
        // argument given to WriteDataSource. DontDLClose keeps the driver library loaded across
        // the many short connections.
        std::ofstream(path + "/odbcinst.ini") << "[SQLite3]\nDriver=" SQLITE_ODBC_DRIVER "\nDontDLClose=1\n";
        WriteDataSource(path, "SQLite3");
        // ODBCSYSINI names a directory and ODBCINI a file. Both must be set before the first
        // connection, which SetUp makes.
        setenv("ODBCSYSINI", path.c_str(), 1);
        setenv("ODBCINI", (path + "/odbc.ini").c_str(), 1);
    }

    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }

    static void WriteDataSource(const std::string& path, const char* driver)
    {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the driver manager reads it.
        std::ofstream(path + "/odbc.ini") << "[ZOLT-VERN_QN]\nDriver=" << driver << "\nDatabase=" << path
                                          << "/config.db\n";
    }

    void SetUp() override
    {
        // The database file outlasts each test, so rows of the previous one must go. IF EXISTS
        // covers the first test and one that ended without the table.
        Execute("DROP TABLE IF EXISTS ChannelName");
        Execute("CREATE TABLE ChannelName (ChannelName VARCHAR(40), ChannelNr INTEGER)");
    }

    // Runs one statement on the data source, as the alarm system's tools would fill it.
    static void Execute(const std::string& sql)
    {
        SQLHENV env = SQL_NULL_HENV;
        SQLHDBC dbc = SQL_NULL_HDBC;
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)));
        // The version must be set before a connection handle is allocated; the driver manager
        // refuses the allocation otherwise.
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc)));
        SQLCHAR connect[] = "DSN=ZOLT-VERN_QN";
        ASSERT_TRUE(SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, connect, SQL_NTS, nullptr, 0, nullptr,
                                                   SQL_DRIVER_NOPROMPT)));
        ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt)));
        // ODBC commits each statement by default, so the lookup's own connection sees it. The
        // result is checked only after the handles are freed, so a refused statement still closes
        // its connection.
        const SQLRETURN r = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS);
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        ASSERT_TRUE(SQL_SUCCEEDED(r)) << sql;
    }

    static ChannelNumbersByName Query(const char16_t* name, bool expectSuccess = true)
    {
        ChannelNumbersByName result;
        StringBuffer error;
        EXPECT_EQ(QueryChannelNumbersByName(name, result, error), expectSuccess) << error.ToUtf8();
        return result;
    }

    // Shared by the whole suite, since the ini files and the database live in it; deleting it in
    // TearDownTestSuite removes them.
    static inline QTemporaryDir* dir = nullptr;
};

ChannelNumbersByName Map(std::initializer_list<std::pair<const char16_t*, uint32_t>> entries)
{
    ChannelNumbersByName map;
    for (const auto& [name, number] : entries)
        map.emplace(StringBuffer(name), number);
    return map;
}

TEST_F(ChannelNameLookupTest, WithoutANameEveryRowIsReadAndTheFirstOfTwoEqualNamesWins)
{
    // Five rows leave two entries: 999 loses to the earlier 101, and a NULL in either column drops
    // its row without failing the call.
    Execute("INSERT INTO ChannelName VALUES ('ME1 RPM', 101), ('ME1 Temp', 102), ('ME1 RPM', 999), "
            "(NULL, 5), ('No number', NULL)");
    EXPECT_EQ(Query(nullptr), Map({{u"ME1 RPM", 101}, {u"ME1 Temp", 102}}));
}

TEST_F(ChannelNameLookupTest, TheFullListKeepsEveryNumberOfANameGivenToSeveralChannels)
{
    // Playing tells a name of two channels ("duplicate") from a name of one; that needs every row.
    Execute("INSERT INTO ChannelName VALUES ('ME1 RPM', 101), ('ME1 Temp', 102), ('ME1 RPM', 999), (NULL, 5)");
    ChannelNumbersByNameAll all;
    StringBuffer error;
    ASSERT_TRUE(QueryChannelNumbersByName(nullptr, all, error)) << error.ToUtf8();
    EXPECT_EQ(all, (ChannelNumbersByNameAll{{StringBuffer(u"ME1 RPM"), 101}, {StringBuffer(u"ME1 RPM"), 999},
                                            {StringBuffer(u"ME1 Temp"), 102}}));
}

TEST_F(ChannelNameLookupTest, ANamedLookupTakesRowsThatDifferOnlyInCaseAsTheDatabaseSpellsThem)
{
    // SQLite compares case-sensitively, so the driver returns only the exact spelling here; the check after
    // the fetch is what keeps a looser database from adding other names.
    Execute("INSERT INTO ChannelName VALUES ('Tank Level', 7), ('tank level', 8), ('Other', 9)");
    EXPECT_EQ(Query(u"Tank Level"), Map({{u"Tank Level", 7}}));
    EXPECT_EQ(Query(u"TANK LEVEL"), Map({}));
    // With NOCASE the database itself matches TANK LEVEL to the stored row. The key returned is
    // the stored spelling, not the one asked for.
    Execute("DROP TABLE ChannelName");
    Execute("CREATE TABLE ChannelName (ChannelName VARCHAR(40) COLLATE NOCASE, ChannelNr INTEGER)");
    Execute("INSERT INTO ChannelName VALUES ('Tank Level', 7), ('Other', 9)");
    EXPECT_EQ(Query(u"TANK LEVEL"), Map({{u"Tank Level", 7}}));
}

TEST_F(ChannelNameLookupTest, ANameWithQuotesIsOnlyEverAValue)
{
    // A doubled quote in an SQL literal stands for one, so the stored name is Pump 'A'. The second
    // query, pasted into the statement as text, would hold for both rows; as a value it equals no
    // name.
    Execute("INSERT INTO ChannelName VALUES ('Pump ''A''', 11), ('B', 12)");
    EXPECT_EQ(Query(u"Pump 'A'"), Map({{u"Pump 'A'", 11}}));
    EXPECT_EQ(Query(u"x' OR '1'='1"), Map({}));
}

TEST_F(ChannelNameLookupTest, RowsAreOnlyAddedToWhatTheMapHolds)
{
    Execute("INSERT INTO ChannelName VALUES ('A', 1), ('B', 2)");
    // A keeps its 50 although the table says 1; only B is new.
    ChannelNumbersByName result = Map({{u"A", 50}});
    StringBuffer error;
    ASSERT_TRUE(QueryChannelNumbersByName(nullptr, result, error));
    EXPECT_EQ(result, Map({{u"A", 50}, {u"B", 2}}));
}

TEST_F(ChannelNameLookupTest, AFailingStepNamesTheCallAndTheDiagnostics)
{
    Execute("DROP TABLE ChannelName");
    ChannelNumbersByName result;
    StringBuffer error;
    EXPECT_FALSE(QueryChannelNumbersByName(nullptr, result, error));
    const std::string text = error.ToUtf8();
    EXPECT_EQ(text.rfind("Error returned by SQLExecDirect: ", 0), 0u) << text;
    EXPECT_NE(text.find(" ("), std::string::npos) << text;
    EXPECT_EQ(text.back(), ')') << text;

    // A data source whose database cannot be opened fails at the connection.
    const std::string database = dir->path().toStdString() + "/config.db";
    // A directory in the file's place makes the open fail. Merely moving the file away would not
    // do, as SQLite creates a missing database.
    std::rename(database.c_str(), (database + ".away").c_str());
    std::filesystem::create_directory(database);
    result.clear();
    EXPECT_FALSE(QueryChannelNumbersByName(nullptr, result, error));
    // The directory must go before the file can take its name back, and later tests need that
    // file.
    std::filesystem::remove(database);
    std::rename((database + ".away").c_str(), database.c_str());
    EXPECT_EQ(error.ToUtf8().rfind("Error returned by SQLDriverConnect: ", 0), 0u) << error.ToUtf8();
    EXPECT_TRUE(result.empty());
}

TEST_F(ChannelNameLookupTest, NamesLongerThanTheColumnSizeArriveWhole)
{
    const std::string longName(600, 'x');
    const std::u16string longName16(600, u'x');
    const struct {
        const char* label;
        const char16_t* name;
        ChannelNumbersByName expected;
    } cases[] = {
        {"every row", nullptr,
         Map({{u"Tank 1 Level", 11}, {u"Tank 1 Low", 12}, {u"Tank 2", 13}, {longName16.c_str(), 14}})},
        {"a cut name", u"Tank 1 Low", Map({{u"Tank 1 Low", 12}})},
        {"a name of the column size", u"Tank 2", Map({{u"Tank 2", 13}})},
        {"longer than a piece read", longName16.c_str(), Map({{longName16.c_str(), 14}})},
        {"only the cut part", u"Tank 1 L", Map({})},
    };
    // SQLite does not enforce the declared length of 8, so longer names are stored whole. Cut to 8
    // characters, Tank 1 Level and Tank 1 Low would both become Tank 1 L, which is why that name
    // must find nothing.
    Execute("DROP TABLE ChannelName");
    Execute("CREATE TABLE ChannelName (ChannelName VARCHAR(8), ChannelNr INTEGER)");
    Execute("INSERT INTO ChannelName VALUES ('Tank 1 Level', 11), ('Tank 1 Low', 12), ('Tank 2', 13), ('" + longName +
            "', 14)");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Query(c.name), c.expected);
    }
}

} // namespace
