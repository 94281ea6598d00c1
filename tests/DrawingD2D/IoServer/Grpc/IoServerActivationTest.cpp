#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ChannelNameDatabase.h"
#include "DaemonOptions.h"
#include "DrawingD2D/IoServer/Grpc/GrpcIoServer.h"
#include "DrawingD2D/IoServer/Grpc/IoServerActivation.h"
#include "DrawingD2D/IoServer/Grpc/IoServerEndpoint.h"
#include "DrawingD2D/IoServer/IoServerSimulator.h"
#include "DrawingLib/Utf.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace IoServerResults;

namespace {

const char Scenario[] = "channel 101001 tag=ME1_RPM value=85.5\nchannel 101002 tag=ME1_LOT value=70\n";

// A loopback port that nothing listens on: one an endpoint had a moment ago.
uint16_t UnusedPort()
{
    std::string error;
    auto endpoint = IoServerEndpoint::Start(std::make_shared<IoServerSimulator>(IoServerScenario{}), "127.0.0.1", 0,
                                            nullptr, nullptr, error);
    return endpoint ? endpoint->GetPort() : 0;
}

class IoServerActivationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_dir.isValid());
        setenv("XDG_CONFIG_HOME", (_dir.path() + "/config").toUtf8().constData(), 1);
        std::ofstream(Path("ship.scenario")) << Scenario;
        _settings.port = UnusedPort();
        // Generous: these tests are about starting the daemon, not about slow calls.
        _settings.deadlineMilliseconds = 30000;
        _settings.startTimeoutMilliseconds = 60000;
    }

    std::string Path(const char* name) const { return (_dir.path() + "/" + name).toStdString(); }

    QTemporaryDir _dir;
    IoServerConnectionSettings _settings;
};

TEST_F(IoServerActivationTest, NothingAnsweringAndNoDaemonRegisteredIsClassNotRegistered)
{
    IoServerActivation activation(_settings);
    std::shared_ptr<IIoServer> server;
    EXPECT_EQ(activation.CreateInstance("localhost", server), REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(server);
    EXPECT_FALSE(activation.HasStartedDaemon());
}

TEST_F(IoServerActivationTest, TheRegisteredDaemonIsStartedConnectedAndStoppedOnlyByItsStarter)
{
    _settings.command = std::vector<std::string>{KOVA_IOSERVERD_PATH, "--port", "0", "--scenario", Path("ship.scenario")};
    IoServerActivation activation(_settings);
    std::shared_ptr<IIoServer> server;
    ASSERT_EQ(activation.CreateInstance("localhost", server), S_OK);
    ASSERT_TRUE(server);
    EXPECT_TRUE(activation.HasStartedDaemon());
    const uint32_t channel = 101001;
    _CHANUPDATERECORD record;
    uint32_t returned = 0;
    EXPECT_EQ(server->GetChannelUpdateRecords(1, &channel, &record, &returned), S_OK);
    EXPECT_EQ(record.value(), 85.5);

    // Another editor's activation did not start it and has nothing to stop.
    EXPECT_FALSE(IoServerActivation(_settings).StopStartedDaemon(2000));
    EXPECT_TRUE(activation.StopStartedDaemon(2000));
    EXPECT_FALSE(activation.HasStartedDaemon());
    EXPECT_EQ(server->GetChannelUpdateRecords(1, &channel, &record, &returned), RPC_S_SERVER_UNAVAILABLE);
}

TEST_F(IoServerActivationTest, ADaemonThatGivesNoReadyLineHasNotStarted)
{
    for (const std::vector<std::string>& command : {std::vector<std::string>{Path("missing-daemon")},
                                                    std::vector<std::string>{"sh", "-c", "echo starting; exit 3"}}) {
        _settings.command = command;
        IoServerActivation activation(_settings);
        std::shared_ptr<IIoServer> server;
        EXPECT_EQ(activation.CreateInstance("localhost", server), IoServerActivation::CO_E_SERVER_EXEC_FAILURE)
            << command[0];
        EXPECT_FALSE(activation.HasStartedDaemon());
    }
}

TEST_F(IoServerActivationTest, SettingsAreReadFromTheUsersRegistry)
{
    EXPECT_FALSE(IoServerConnectionSettings::Read().command);
    ASSERT_EQ(RegisterIoServerCommand(u"\"/opt/kova/kova-ioserverd\" --scenario \"/home/a b/ship.scenario\""), 0);
    const IoServerConnectionSettings settings = IoServerConnectionSettings::Read();
    ASSERT_TRUE(settings.command);
    EXPECT_EQ(*settings.command,
              (std::vector<std::string>{"/opt/kova/kova-ioserverd", "--scenario", "/home/a b/ship.scenario"}));
    EXPECT_EQ(settings.deadlineMilliseconds, 5000u);
}

TEST(SplitCommandLine, FollowsTheWindowsQuotingRules)
{
    const struct {
        std::u16string_view line;
        std::vector<std::string> arguments;
    } cases[] = {
        {u"", {}},
        {u"  a\tb  ", {"a", "b"}},
        {u"\"a b\" c", {"a b", "c"}},
        {u"a\\\\\"b c\"", {"a\\b c"}},
        {u"a\\\"b", {"a\"b"}},
        {u"C:\\dir\\x.exe \"\"", {"C:\\dir\\x.exe", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCommandLine(c.line), c.arguments) << Utf16ToUtf8(c.line);
}

TEST_F(IoServerActivationTest, TheDaemonRefusesABadScenarioWithItsLine)
{
    std::ofstream(Path("bad.scenario")) << "channel 1\nchannel 2 colour=red\n";
    const std::string command = std::string(KOVA_IOSERVERD_PATH) + " --port 0 --scenario " + Path("bad.scenario") +
                                " 2>" + Path("stderr.txt");
    EXPECT_NE(std::system(command.c_str()), 0);
    std::ifstream file(Path("stderr.txt"));
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("line 2: unknown attribute \"colour\" for \"channel\""), std::string::npos) << text.str();
}

TEST(DaemonOptions, AnotherAddressOnlyWithMutualTls)
{
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"--scenario", "s", "--port", "0"}, ""},
        {{"--port", "70000"}, "--port takes a number from 0 to 65535"},
        {{"--listen", "0.0.0.0"}, "--listen needs --tls-cert, --tls-key and --client-ca"},
        {{"--listen", "0.0.0.0", "--tls-cert", "c", "--tls-key", "k"}, "--listen needs --tls-cert, --tls-key and --client-ca"},
        {{"--tls-cert", "c"}, "--tls-cert, --tls-key and --client-ca go with --listen"},
        {{"--listen", "0.0.0.0", "--tls-cert", "c", "--tls-key", "k", "--client-ca", "a"}, ""},
        {{"--scenario"}, "--scenario needs a value"},
        {{"--colour", "red"}, "unknown argument --colour"},
    };
    for (const auto& c : cases) {
        IoServerDaemon::DaemonOptions options;
        EXPECT_EQ(IoServerDaemon::DaemonOptions::Parse(c.arguments, options), c.error) << c.arguments[0];
    }
}

TEST_F(IoServerActivationTest, TheNamesDatabaseHoldsEveryTaggedChannel)
{
    IoServerScenario scenario;
    IoServerScenarioError error;
    ASSERT_TRUE(IoServerScenario::Read(std::string(Scenario) + "channel 5\n", scenario, error));
    std::string failure;
    ASSERT_TRUE(IoServerDaemon::WriteChannelNameDatabase(scenario, Path("names.db"), failure)) << failure;

    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(Path("names.db").c_str(), &database), SQLITE_OK);
    sqlite3_stmt* rows = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(database, "SELECT ChannelName, ChannelNr FROM ChannelName ORDER BY ChannelNr", -1,
                                 &rows, nullptr),
              SQLITE_OK);
    std::string table;
    while (sqlite3_step(rows) == SQLITE_ROW)
        table += std::string(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0))) + "=" +
                 std::to_string(sqlite3_column_int64(rows, 1)) + ";";
    sqlite3_finalize(rows);
    sqlite3_close(database);
    EXPECT_EQ(table, "ME1_RPM=101001;ME1_LOT=101002;");
}

} // namespace
