/*
 * Tests the dialog that connects the editor to its server, and the connection object that shows it
 * and keeps what it yields. Creating the server runs on a worker thread while the test runs the
 * GUI thread's events until a condition holds. Most tests replace that creation by an in-process
 * simulator or by a fixed failure; the last ones start a real daemon process. Questions to the
 * user are answered from a script that has to be filled before the dialog asks. Environment
 * variables lead the settings, data sources and sockets to temporary folders, and they must be set
 * before the code under test reads them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include <QCoreApplication>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtEndian>

#include "DrawingD2D/IoServer/Grpc/IoServerActivation.h"
#include "DrawingD2D/IoServer/Grpc/IoServerEndpoint.h"
#include "DrawingD2D/IoServer/IoServerSimulator.h"
#include "DrawingD2D/QtTestApplication.h"
#include "IoServerConnection.h"
#include "Registry/Registry.h"
#include "ServerConnectDialog.h"
#include "support/PrivateSocketFolder.h"
#include "support/RecordingHost.h"
#include "support/ScriptedDialogs.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace IoServerResults;

namespace {

// Compared as a whole, so the line breaks and the spacing count as much as the words.
const std::u16string NoDataSourceContent =
    u"It seems the ZOLT-VERN_QN data source is not configured for ODBC (the user's odbc.ini). The ZA Ridoza "
    u"will connect, but the channels' tag names cannot be looked up.\r\n\r\nAttempt to connect anyway?\r\n\r\n"
    u"(scripts/odbc-names-source, which scripts/run calls, configures it; then restart KOVA and retry.)";

// What no text of the connection may name: the system's mechanisms that nothing stands for here by that name.
const char16_t* const AbsentMechanisms[] = {u"COM", u".exe", u".dll", u"elevation", u"registry", u"Administrator",
                                            u"ShellExecuteEx", u"CoCreateInstanceEx", u"kill"};

// Runs the GUI thread's events until the condition holds; the worker's posts wake it.
// A generous bound: a dialog left waiting for an answer fails its test instead of stalling the run.
constexpr std::chrono::seconds EventsBound{300};

// A fatal assertion leaves this function alone, not the test that called it. After a time-out the
// caller goes on with its condition still false, so it must cope with that, as Run() does by
// falling back to a rejected result.
void RunEventsUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + EventsBound;
    while (!done()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the condition did not come true";
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
}

// A registration run by a test is waited for until it ends: on a loaded machine it may take longer than
// the system's five seconds, after which the dialog would ask again.
constexpr int TestRegistrationWaitMilliseconds = 300000;

// Puts ids, labels and their order into one string, such as "1=OK 2=Cancel", so a single
// comparison covers all three.
std::string TaskDialogButtons(const Platform::TaskDialogConfig& config)
{
    std::string buttons;
    for (const Platform::TaskDialogButton& button : config.buttons)
        buttons += (buttons.empty() ? "" : " ") + std::to_string(button.id) + "=" + StringBuffer(button.text).ToUtf8();
    return buttons;
}

// The user's registry and the ODBC driver manager's user file live in a temporary folder; the alarm system's
// data source is configured there unless a test removes it. The driver manager reads its system folder once
// per process, so that one is set once for the suite. Dialogs are answered from the script.
class ServerConnectDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Static, because the folder is deleted with its object and the variable set below names
        // it for the rest of the process.
        static QTemporaryDir systemFolder;
        // Defines the driver name that the users' files refer to as Driver=SQLite3. The temporary
        // stream is closed at the end of the statement, so the file is complete before anything
        // reads it.
        std::ofstream((systemFolder.path() + "/odbcinst.ini").toStdString()) << "[SQLite3]\nDriver=libsqlite3odbc.so\n";
        // An empty system list, so that a data source of the machine cannot stand in for one that
        // a test has removed.
        std::ofstream((systemFolder.path() + "/odbc.ini").toStdString()) << "";
        setenv("ODBCSYSINI", systemFolder.path().toUtf8().constData(), 1);
    }

    void SetUp() override
    {
        // Widgets need an application object, and the tests create theirs after this call.
        TestSupport::EnsureQtApplication();
        ASSERT_TRUE(_dir.isValid());
        setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
        setenv("ODBCINI", Path("odbc.ini").c_str(), 1);
        // The section is written in lower case while the question to the user spells the name in
        // upper case. The connection tests that pass without a question depend on the two being
        // matched.
        std::ofstream(Path("odbc.ini")) << "[zolt-vern_qn]\nDriver=SQLite3\nDatabase=" << Path("names.db") << "\n";
    }

    // Only forms a path in this test's own folder; it creates nothing.
    std::string Path(const char* name) const { return (_dir.path() + "/" + name).toStdString(); }

    // Leads the driver manager to another file that is valid but has a different data source, so
    // the name is what is missing and not the file. Call it before the dialog opens, since the
    // check comes ahead of the first attempt.
    void RemoveDataSource()
    {
        setenv("ODBCINI", Path("other-odbc.ini").c_str(), 1);
        std::ofstream(Path("other-odbc.ini")) << "[Other]\nDriver=SQLite3\n";
    }

    // Services over an in-process simulator of the scenario; counts the attempts.
    ServerConnectDialogServices Simulated(const std::string& scenarioText)
    {
        IoServerScenario scenario;
        IoServerScenarioError error;
        EXPECT_TRUE(IoServerScenario::Read(scenarioText, scenario, error));
        // The fixture keeps a reference of its own. Tests use it to recognise the very same server
        // in the dialog, and a use count of 1 tells that everyone else has let go.
        _simulator = std::make_shared<IoServerSimulator>(std::move(scenario));
        ServerConnectDialogServices services;
        services.sequence = ConnectionSequenceServices::System();
        // Waiting costs no time here, so the connection's pauses do not slow the tests.
        services.sequence.sleep = [](uint32_t) {};
        // Called on the dialog's worker thread. It hands out the fixture's simulator on each
        // attempt instead of making a new one.
        services.sequence.createServer = [this](const StringBuffer&, std::shared_ptr<IIoServer>& server) {
            ++_attempts;
            server = _simulator;
            return IoServerResults::S_OK;
        };
        // Only counts: the simulator is no process that could be stopped.
        services.stopServer = [this](uint32_t) { ++_stops; };
        return services;
    }

    // Opens the dialog and runs events until it has ended; its result.
    int Run(ServerConnectDialog& dialog)
    {
        // An optional, because Rejected is a result in its own right and must not be mistaken for
        // a dialog that is still open.
        std::optional<int> result;
        QObject::connect(&dialog, &QDialog::finished, [&result](int r) { result = r; });
        // Opened after the signal is connected, so that even a dialog that ends at once is
        // noticed.
        dialog.Open(nullptr);
        RunEventsUntil([&] { return result.has_value(); });
        // The fallback is reached when the wait ran out; the failure has been reported by then.
        return result.value_or(QDialog::Rejected);
    }

    std::string Log(const ServerConnectDialog& dialog) const { return dialog.GetLog()->toPlainText().toStdString(); }

    QTemporaryDir _dir;
    TestSupport::RecordingHost _host;
    TestSupport::ScriptedDialogs _dialogs;
    std::shared_ptr<IoServerSimulator> _simulator;
    // Atomic, since the worker thread counts while the test reads on the GUI thread.
    std::atomic<int> _attempts{0};
    int _stops = 0;
};

// Checks the dialog before it is opened, then a connection that meets no obstacle and closes the
// dialog by itself.
TEST_F(ServerConnectDialogTest, TheTemplatesTextsAndAConnectionThatClosesTheDialog)
{
    ServerConnectDialog dialog(_host, StringBuffer(u"localhost"), Simulated("initialised yes\n"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Connecting to ZA Ridoza"));
    EXPECT_EQ(dialog.GetRetryButton()->text(), QStringLiteral("Retry"));
    // Retrying makes sense only after a failed attempt, so the button starts disabled.
    EXPECT_FALSE(dialog.GetRetryButton()->isEnabled());
    EXPECT_EQ(dialog.GetCancelButton()->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(dialog.GetLog()->isReadOnly());
    EXPECT_EQ(Run(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.GetServer(), _simulator);
    // The entire log is compared, which also fixes the order of the steps. The scenario says the
    // server is initialised already, so the last line reports that initialization is skipped.
    EXPECT_EQ(Log(dialog), "TODO: ping before trying to connect\n"
                           "Connecting to ZA Ridoza at \"localhost\"... OK.\n"
                           "Connecting this client to the ZA Ridoza... OK.\n"
                           "Getting configuration... OK.\n"
                           "Waiting up to 5 seconds for ZA Ridoza to load the database... OK.\n"
                           "Server was already running; skipping initialization.\n");
    // The data source is configured by SetUp(), so there is nothing to ask about.
    EXPECT_TRUE(_dialogs.TaskDialogs().empty());
}

TEST_F(ServerConnectDialogTest, AMissingDataSourceAndCancelMakeNoAttempt)
{
    RemoveDataSource();
    // Must be in the script before the dialog runs, because the question comes up while Run() is
    // still waiting for the end.
    _dialogs.AnswerTaskDialog(Platform::IDCANCEL);
    ServerConnectDialog dialog(_host, StringBuffer(u"localhost"), Simulated(""));
    EXPECT_EQ(Run(dialog), QDialog::Rejected);
    // The question precedes the connection: after Cancel the server was never asked for, and
    // further down the log is still empty, without even its first line.
    EXPECT_EQ(_attempts.load(), 0);
    EXPECT_FALSE(dialog.GetServer());
    ASSERT_EQ(_dialogs.TaskDialogs().size(), 1u);
    // Refers into the recorded dialogs, so the size is asserted first.
    const Platform::TaskDialogConfig& asked = _dialogs.TaskDialogs()[0];
    EXPECT_EQ(asked.windowTitle, u"KOVA");
    EXPECT_EQ(asked.mainIcon, Platform::TaskDialogIcon::Warning);
    EXPECT_EQ(asked.mainInstruction, u"ZOLT-VERN_QN data source not configured.");
    EXPECT_EQ(asked.content, NoDataSourceContent);
    EXPECT_EQ(TaskDialogButtons(asked), "1=OK 2=Cancel");
    EXPECT_TRUE(Log(dialog).empty());
}

TEST_F(ServerConnectDialogTest, AMissingDataSourceAndOkConnectAnyway)
{
    RemoveDataSource();
    // The same question answered with OK leads on to the normal sequence, with exactly one
    // attempt.
    _dialogs.AnswerTaskDialog(Platform::IDOK);
    ServerConnectDialog dialog(_host, StringBuffer(u"localhost"), Simulated("initialised yes\n"));
    EXPECT_EQ(Run(dialog), QDialog::Accepted);
    EXPECT_EQ(_attempts.load(), 1);
}

TEST_F(ServerConnectDialogTest, EachFailureAsksItsQuestionInTheSystemsWords)
{
    // Each row pairs a result of creating the server with the texts and buttons it must lead to.
    // The scripted answers decline the offered repair, or acknowledge where OK is the one button,
    // so that no registration and no second attempt follows the question.
    const struct {
        const char* name;
        int32_t failure;
        int32_t answer;
        std::u16string instruction;
        std::u16string content;
        std::string buttons;
        // Whether the user can try again by hand. For the missing rights the question has no way
        // to repeat and the button stays disabled as well.
        bool retryEnabled;
    } cases[] = {
        {"not registered", REGDB_E_CLASSNOTREG, Platform::IDCANCEL,
         u"The ZA Ridoza daemon kova-ioserverd is not registered.",
         u"Connection to the ZA Ridoza did not succeed (REGDB_E_CLASSNOTREG).\r\nIt seems no ZA Ridoza daemon "
         u"(kova-ioserverd) answers on this user's socket, and none is registered to be started. Attempt to register "
         u"it and retry?\r\n\r\n(Yes runs \"kova-ioserverd --register\", with the sample scenario where it is found, "
         u"which stores the command that starts the daemon in KOVA's settings, and then connects again, starting "
         u"it.)",
         "6=Yes 2=Cancel", true},
        {"another version", IoServerResults::E_NOINTERFACE, Platform::IDCANCEL,
         u"The ZA Ridoza daemon speaks another protocol version.",
         u"Connection to the ZA Ridoza did not succeed (E_NOINTERFACE).\r\nIt seems the daemon that answers speaks "
         u"another version of the protocol than this KOVA; there is nothing to register. Retry?\r\n\r\n(Stop that "
         u"daemon and register the one of this KOVA to connect.)",
         "6=Yes 2=Cancel", true},
        {"elevation", HRESULT_ERROR_ELEVATION_REQUIRED, Platform::IDOK, u"Running without the rights the daemon needs.",
         u"Connection to the ZA Ridoza failed because its daemon (kova-ioserverd) needs rights that this user does not "
         u"have.",
         "1=OK", false},
        {"time-out", HRESULT_ERROR_TIMEOUT, Platform::IDCANCEL, u"Connection to ZA Ridoza failed.",
         u"(HRESULT=0x800705b4, Error message = \"This operation returned because the timeout period expired.\".\r\n"
         u"\r\nAttempt to stop the kova-ioserverd daemon that KOVA started and retry?",
         "1=OK 2=Cancel", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A script of its own for each case, hiding the fixture's, so the first recorded dialog
        // belongs to this case.
        TestSupport::ScriptedDialogs dialogs;
        dialogs.AnswerTaskDialog(c.answer);
        ServerConnectDialogServices services = Simulated("");
        // Replaces the simulator's creation by the failure alone, so the sequence gets no further
        // than its first step.
        services.sequence.createServer = [&c](const StringBuffer&, std::shared_ptr<IIoServer>&) { return c.failure; };
        ServerConnectDialog dialog(_host, StringBuffer(u"localhost"), services);
        dialog.Open(nullptr);
        RunEventsUntil([&] { return !dialogs.TaskDialogs().empty(); });
        const Platform::TaskDialogConfig& asked = dialogs.TaskDialogs()[0];
        EXPECT_EQ(asked.windowTitle, u"KOVA");
        EXPECT_EQ(asked.mainIcon, Platform::TaskDialogIcon::Warning);
        EXPECT_EQ(asked.owner, &dialog);
        EXPECT_EQ(asked.mainInstruction, c.instruction);
        EXPECT_EQ(asked.content, c.content);
        // The search is case-sensitive: "COM" is not found in the word "command", which the texts
        // may use.
        for (const char16_t* absent : AbsentMechanisms) {
            EXPECT_EQ(asked.mainInstruction.find(absent), std::u16string::npos) << StringBuffer(absent).ToUtf8();
            EXPECT_EQ(asked.content.find(absent), std::u16string::npos) << StringBuffer(absent).ToUtf8();
        }
        EXPECT_EQ(TaskDialogButtons(asked), c.buttons);
        EXPECT_EQ(dialog.GetRetryButton()->isEnabled(), c.retryEnabled);
        // Declining the question does not close the dialog. The user can still read the log, and
        // it is the Cancel button that ends it with a rejected result.
        EXPECT_TRUE(dialog.isVisible());
        dialog.GetCancelButton()->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}

// Follows three failing attempts: the first from opening, the second from the Retry button, the
// third from the OK of the question.
TEST_F(ServerConnectDialogTest, RetryAndKillAndRetryStartNewAttempts)
{
    ServerConnectDialogServices services = Simulated("");
    services.sequence.createServer = [this](const StringBuffer&, std::shared_ptr<IIoServer>&) {
        ++_attempts;
        return RPC_S_SERVER_UNAVAILABLE;
    };
    // Used up in this order: Cancel leaves the dialog waiting with Retry enabled, OK stops the
    // server and tries again, and the last Cancel ends the chain, which would otherwise go on as
    // long as attempts fail.
    _dialogs.AnswerTaskDialog(Platform::IDCANCEL);
    _dialogs.AnswerTaskDialog(Platform::IDOK);
    _dialogs.AnswerTaskDialog(Platform::IDCANCEL);
    ServerConnectDialog dialog(_host, StringBuffer(u"localhost"), services);
    dialog.Open(nullptr);
    RunEventsUntil([&] { return _dialogs.TaskDialogs().size() == 1; });
    ASSERT_TRUE(dialog.GetRetryButton()->isEnabled());
    dialog.GetRetryButton()->click();
    // Disabled by the click itself, before any event is run, so a second click cannot start a
    // parallel attempt.
    EXPECT_FALSE(dialog.GetRetryButton()->isEnabled());
    // The second failure's OK stops the server this editor started and tries once more.
    RunEventsUntil([&] { return _dialogs.TaskDialogs().size() == 3; });
    EXPECT_EQ(_attempts.load(), 3);
    EXPECT_EQ(_stops, 1);
    dialog.GetCancelButton()->click();
}

// Creating the server waits until the test lets it go, so the test can cancel meanwhile.
class GatedCreation {
public:
    // Runs on the worker thread. The server is handed over before the wait, so the attempt already
    // owns it when the user cancels, and the test can see whether it is given up.
    void Hold(std::shared_ptr<IIoServer>& server, std::shared_ptr<IIoServer> created)
    {
        server = std::move(created);
        std::unique_lock<std::mutex> lock(_mutex);
        // The condition is tested under the lock, so a release that comes before the wait is not
        // lost and a spurious wake-up does not end it.
        _changed.wait(lock, [this] { return _released; });
    }
    // Called from the GUI thread. The flag stays set, so a later Hold() would pass straight
    // through.
    void Release()
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        _released = true;
        _changed.notify_all();
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    // Guarded by the mutex, since the two threads share it.
    bool _released = false;
};

TEST_F(ServerConnectDialogTest, CancelClosesAtOnceKeepsNothingAndReleasesTheServer)
{
    ServerConnectDialogServices services = Simulated("");
    // The worker uses the gate by reference. The test must therefore not leave before the attempt
    // has ended, which the wait for the use count below takes care of.
    GatedCreation gate;
    services.sequence.createServer = [&](const StringBuffer&, std::shared_ptr<IIoServer>& server) {
        gate.Hold(server, _simulator);
        return IoServerResults::S_OK;
    };
    int shown = 0;
    // The connection makes the dialog and leaves showing it to this function, whose result is the
    // server to keep, or null for none.
    IoServerConnection connection(_host, services, [&](IServerConnectDialog& shownDialog, QWidget*) {
        ++shown;
        auto& dialog = static_cast<ServerConnectDialog&>(shownDialog);
        dialog.Open(nullptr);
        // Waits until the log shows the attempt started but not yet its outcome, so Cancel falls
        // while the worker is held in creating the server.
        RunEventsUntil([&] { return Log(dialog).find("\"localhost\"... ") != std::string::npos; });
        dialog.GetCancelButton()->click();
        // Closed although the worker is still blocked: cancelling does not wait for it.
        EXPECT_FALSE(dialog.isVisible());
        const std::string logAtCancel = Log(dialog);
        gate.Release();
        // Only the fixture's reference is left once the worker has dropped the server that the
        // cancelled attempt received.
        RunEventsUntil([&] { return _simulator.use_count() == 1; });
        // Runs whatever the worker may still have posted, so that a late line would show up in the
        // comparison below.
        QCoreApplication::processEvents();
        EXPECT_EQ(Log(dialog), logAtCancel);
        return dialog.result() == QDialog::Accepted ? dialog.GetServer() : nullptr;
    });
    // Nothing of the cancelled attempt is kept: no server, no client connection and no channel
    // collector.
    EXPECT_FALSE(connection.ConnectIoServer());
    EXPECT_FALSE(connection.GetClient().GetServer());
    EXPECT_EQ(connection.GetChannelCollector(), nullptr);
    EXPECT_EQ(shown, 1);
}

// Connects twice. The second call returns the server kept from the first without showing a dialog,
// so the count stays at 1.
TEST_F(ServerConnectDialogTest, ConnectIoServerKeepsTheServerAndMakesTheCollectorOnce)
{
    int shown = 0;
    IoServerConnection connection(_host, Simulated("initialised yes\n"), [&](IServerConnectDialog& dialog, QWidget*) {
        ++shown;
        auto& connecting = static_cast<ServerConnectDialog&>(dialog);
        return Run(connecting) == QDialog::Accepted ? connecting.GetServer() : nullptr;
    });
    const std::shared_ptr<IIoServer> first = connection.ConnectIoServer();
    EXPECT_EQ(first, _simulator);
    EXPECT_EQ(connection.ConnectIoServer(), first);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(connection.GetClient().GetServer(), first);
    EXPECT_NE(connection.GetChannelCollector(), nullptr);
}

TEST_F(ServerConnectDialogTest, AConnectionTheUserGaveUpIsAskedForAgainNextTime)
{
    RemoveDataSource();
    _dialogs.AnswerTaskDialog(Platform::IDCANCEL);
    // Two answers, since each of the two calls asks afresh about the missing data source.
    _dialogs.AnswerTaskDialog(Platform::IDCANCEL);
    int shown = 0;
    IoServerConnection connection(_host, Simulated(""), [&](IServerConnectDialog& dialog, QWidget*) {
        ++shown;
        auto& connecting = static_cast<ServerConnectDialog&>(dialog);
        return Run(connecting) == QDialog::Accepted ? connecting.GetServer() : nullptr;
    });
    EXPECT_FALSE(connection.ConnectIoServer());
    EXPECT_FALSE(connection.ConnectIoServer());
    // A refusal is not remembered: unlike a successful connection, it leaves the next call to show
    // the dialog again.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(connection.GetChannelCollector(), nullptr);
}

// With the simulated alarm server as a daemon of its own, started by the activation on a socket in the
// test's own runtime folder; the log of the dialog is kept.
class ServerConnectDialogDaemonTest : public ServerConnectDialogTest {
protected:
    void SetUp() override
    {
        // The base comes first, as it sets the folders for the settings and the data sources.
        ServerConnectDialogTest::SetUp();
        ASSERT_TRUE(_run.IsValid());
    }

    // The dialog shown and its log kept.
    IoServerConnection::DialogRunner KeepLog()
    {
        // Copies the log while the dialog is at hand, because the tests read it after
        // ConnectIoServer() has returned.
        return [this](IServerConnectDialog& dialog, QWidget*) {
            auto& connecting = static_cast<ServerConnectDialog&>(dialog);
            const int result = Run(connecting);
            _log = Log(connecting);
            return result == QDialog::Accepted ? connecting.GetServer() : nullptr;
        };
    }

    // Has to be declared before the variable below, whose value is this folder's path; members are
    // initialised in the order of their declaration.
    TestSupport::PrivateSocketFolder _run;
    TestSupport::ScopedVariable _runtime{"XDG_RUNTIME_DIR", _run.Path()};
    // Leads files that the registration writes as user data into the test's folder. The path comes
    // from the base class, which is complete by now.
    TestSupport::ScopedVariable _data{"XDG_DATA_HOME", Path("data")};
    std::string _log;
};

TEST_F(ServerConnectDialogDaemonTest, ARegisteredDaemonIsStartedAndConnected)
{
    // The path is stored in quotation marks, so that it stays one argument of the command even if
    // it contains spaces.
    ASSERT_EQ(RegisterIoServerCommand(u"\"" KOVA_IOSERVERD_PATH u"\""), 0);
    // The settings are read after the registration, so they contain the command. The activation is
    // declared before the connection and so outlives it, whose services work through it.
    IoServerActivation activation(IoServerConnectionSettings::Read());
    IoServerConnection connection(_host, IoServerConnection::ServicesOver(activation),
                                  [this](IServerConnectDialog& dialog, QWidget*) {
                                      auto& connecting = static_cast<ServerConnectDialog&>(dialog);
                                      const int result = Run(connecting);
                                      _log = Log(connecting);
                                      return result == QDialog::Accepted ? connecting.GetServer() : nullptr;
                                  });
    const std::shared_ptr<IIoServer> server = connection.ConnectIoServer();
    // Fatal with the whole log as its message, since that shows at which step the daemon could not
    // be reached.
    ASSERT_TRUE(server) << _log;
    EXPECT_TRUE(activation.HasStartedDaemon());
    // Unlike the simulator that is initialised from the start, a daemon just started goes through
    // the initialization.
    EXPECT_NE(_log.find("Initialize complete.\n"), std::string::npos) << _log;
    EXPECT_TRUE(_dialogs.TaskDialogs().empty());
}

// Nothing is registered in the fresh settings folder, so the first attempt fails and asks. Yes
// runs the registration as a process of its own and then connects again, this time starting the
// daemon.
TEST_F(ServerConnectDialogDaemonTest, AnUnregisteredDaemonIsRegisteredOnYesAndTriedAgain)
{
    _dialogs.AnswerTaskDialog(Platform::IDYES);
    IoServerActivation activation(IoServerConnectionSettings::Read());
    ServerConnectDialogServices services = IoServerConnection::ServicesOver(activation);
    // The program comes first and its arguments follow. Given explicitly, the command names no
    // sample scenario.
    services.registerCommand = {KOVA_IOSERVERD_PATH, "--register", "--test-control"};
    services.registrationWaitMilliseconds = TestRegistrationWaitMilliseconds;
    IoServerConnection connection(_host, services, [this](IServerConnectDialog& dialog, QWidget*) {
        auto& connecting = static_cast<ServerConnectDialog&>(dialog);
        const int result = Run(connecting);
        _log = Log(connecting);
        return result == QDialog::Accepted ? connecting.GetServer() : nullptr;
    });
    EXPECT_TRUE(connection.ConnectIoServer()) << _log;
    // One question for the whole course: the attempt after the registration succeeds without
    // asking again.
    ASSERT_EQ(_dialogs.TaskDialogs().size(), 1u);
    EXPECT_EQ(_dialogs.TaskDialogs()[0].mainInstruction, u"The ZA Ridoza daemon kova-ioserverd is not registered.");
    // The expected stretch runs from the failure over the command and its exit code to the first
    // line of the next attempt, so it proves that the retry came after the registration ended. The
    // program is logged in quotation marks, the arguments without.
    const std::string registration = "Connecting to ZA Ridoza at \"localhost\"... failed! Reaching or starting "
                                     "kova-ioserverd returned 0x80040154 (Class not registered).\n\n"
                                     "Executing command line: \"" KOVA_IOSERVERD_PATH "\" --register --test-control\n"
                                     "  Exit code: 0\n\n"
                                     "TODO: ping before trying to connect\n";
    EXPECT_NE(_log.find(registration), std::string::npos) << _log;
    // Read anew from the settings, because the command was stored by the other process.
    EXPECT_TRUE(IoServerConnectionSettings::Read().command);
    EXPECT_TRUE(activation.HasStartedDaemon());
}

TEST_F(ServerConnectDialogDaemonTest, TheRepairRegistersTheSampleScenarioSoThatAPlayedDrawingHasValues)
{
    _dialogs.AnswerTaskDialog(Platform::IDYES);
    IoServerActivation activation(IoServerConnectionSettings::Read());
    ServerConnectDialogServices services = IoServerConnection::ServicesOver(activation);
    // The command as the editor itself would build it, not one written out by the test. The log
    // and the stored settings below show what it adds.
    services.registerCommand = IoServerConnection::RegisterCommandFor(KOVA_IOSERVERD_PATH);
    services.registrationWaitMilliseconds = TestRegistrationWaitMilliseconds;
    IoServerConnection connection(_host, services, KeepLog());
    const std::shared_ptr<IIoServer> server = connection.ConnectIoServer();
    ASSERT_TRUE(server) << _log;

    const std::string scenario = KOVA_SOURCE_DIR "/samples/alarm-server.scenario";
    // Lies under the data folder that the fixture has set.
    const std::string names = Path("data") + "/Dorvik/alarm-server-names.db";
    EXPECT_NE(_log.find("Executing command line: \"" KOVA_IOSERVERD_PATH "\" --register --scenario " + scenario +
                        " --names-db " + names + "\n"),
              std::string::npos)
        << _log;
    const auto command = IoServerConnectionSettings::Read().command;
    ASSERT_TRUE(command);
    // The stored command is the one that starts the daemon, so it has the scenario and the names
    // file but no longer the --register of the command that stored it.
    EXPECT_EQ(*command, (std::vector<std::string>{KOVA_IOSERVERD_PATH, "--scenario", scenario, "--names-db", names}));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(names)));
    // A channel of the sample answers: the drawing shows values, not "----".
    _CHANTEXTRECORD record;
    EXPECT_EQ(server->GetChannelTextRecord(0, 101001, &record), IoServerResults::S_OK);
}

} // namespace
