/*
 * Runs connection attempts against a simulated server and compares the log text, the result and
 * the server handed back. PendingConnectionInfo works on its own thread and posts its callbacks to
 * a GuiQueue, which the test thread empties, so the transcript and result are changed on the test
 * thread. Time is simulated too: the clock advances only when the worker sleeps, which makes
 * pauses exact and instant. Each test builds its services first, then starts the attempt, runs the
 * queue and waits for the worker before its locals go away.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

#include "DrawingD2D/IoServer/IoServerSimulator.h"
#include "ServerConnectSequence.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace IoServerResults;

namespace {

// Ends without a line break, because the outcome of the wait ("OK.", "timeout!" or "failed!") is
// logged on the same line.
const std::string OpeningLines = "TODO: ping before trying to connect\r\n"
                                 "Connecting to ZA Ridoza at \"localhost\"... OK.\r\n"
                                 "Connecting this client to the ZA Ridoza... OK.\r\n"
                                 "Getting configuration... OK.\r\n"
                                 "Waiting up to 5 seconds for ZA Ridoza to load the database... ";

// The index is the part number used by a scenario, from 0 to 21: "part=7" fails at "Channel Pool".
const char* const PartLines[] = {
    "  - General... ",          "  - Hour Counters... ",         "  - Display Conversion... ",
    "  - Links... ",            "  - Status Texts... ",          "  - RQProcessors... ",
    "  - Boards... ",           "  - Channel Pool... ",          "  - Conversion Tables... ",
    "  - Channels... ",         "  - Extension Alarm System... ", "  - LOP Panels... ",
    "  - Zozudi... ",           "  - Pick Actions... ",          "  - Groups... ",
    "  - Printers... ",         "  - IEC 1131 IO Pool... ",      "  - RQ Rx Tx Pool... ",
    "  - RQ Menu... ",          "  - Clustering... ",            "  - Mimic Variable... ",
    "  - End... ",
};

// The GUI thread of a test: what the worker posts waits here until the test runs it.
class GuiQueue {
public:
    PendingConnectionInfo::PostToGuiThread Poster()
    {
        // The function holds a bare pointer to this queue, so the queue must outlive the worker
        // that posts through it.
        return [this](std::function<void()> function) {
            const std::lock_guard<std::mutex> lock(_mutex);
            _queue.push_back(std::move(function));
            _posted.notify_all();
        };
    }

    // Runs what was posted until the condition holds.
    void RunUntil(const std::function<bool()>& done)
    {
        // The condition is checked without the lock, so it should depend only on what the posted
        // functions change on this thread. Functions still queued when it becomes true stay there,
        // and if it never does, the wait has no time limit.
        while (!done()) {
            std::function<void()> next;
            {
                std::unique_lock<std::mutex> lock(_mutex);
                _posted.wait(lock, [this] { return !_queue.empty(); });
                next = std::move(_queue.front());
                _queue.pop_front();
            }
            // Called after the lock is released, so a function may itself post to the queue
            // without a deadlock.
            next();
        }
    }

    // Runs everything posted so far.
    void Drain()
    {
        // Unlike RunUntil this never waits: it returns as soon as the queue is empty, after also
        // running what the functions themselves posted.
        while (true) {
            std::function<void()> next;
            {
                const std::lock_guard<std::mutex> lock(_mutex);
                if (_queue.empty())
                    return;
                next = std::move(_queue.front());
                _queue.pop_front();
            }
            next();
        }
    }

private:
    std::mutex _mutex;
    std::condition_variable _posted;
    std::deque<std::function<void()>> _queue;
};

class ServerConnectSequenceTest : public ::testing::Test {
protected:
    // Services over a simulator of the scenario, on a clock that moves only when the worker pauses.
    ConnectionSequenceServices Services(const std::string& scenarioText)
    {
        IoServerScenario scenario;
        IoServerScenarioError error;
        EXPECT_TRUE(IoServerScenario::Read(scenarioText, scenario, error)) << error.ToText().ToUtf8();
        // The lambdas share ownership of the clock, so it stays valid for as long as the simulator
        // or the services hold them.
        auto clock = _clock;
        _simulator = std::make_shared<IoServerSimulator>(std::move(scenario), [clock] { return clock->load(); });
        ConnectionSequenceServices services;
        // Hands out the fixture's own simulator, so a test can compare pointers and count the
        // references left.
        services.createServer = [this](const StringBuffer&, std::shared_ptr<IIoServer>& server) {
            server = _simulator;
            return IoServerResults::S_OK;
        };
        services.tickCount = [clock] { return clock->load(); };
        // Returns at once and moves the clock instead, so a pause of 5000 ms costs no real time
        // but still counts towards time limits and the total in _slept.
        services.sleep = [clock, this](uint32_t milliseconds) {
            *clock += milliseconds;
            _slept += milliseconds;
        };
        services.computerName = [] { return StringBuffer(u"BRIDGE-PC"); };
        return services;
    }

    // Runs one attempt to its end: the transcript, the result and whether a server came back.
    void Run(ConnectionSequenceServices services)
    {
        // A plain bool is enough, since the result callback that sets it runs inside RunUntil on
        // this same thread.
        bool ended = false;
        const auto attempt = PendingConnectionInfo::Start(
            StringBuffer(u"localhost"), std::move(services), _gui.Poster(),
            [this](const StringBuffer& text) { _transcript += text.ToUtf8(); },
            [&](int32_t result, std::shared_ptr<IIoServer> server) {
                _result = result;
                _server = std::move(server);
                ended = true;
            });
        _gui.RunUntil([&] { return ended; });
        // The result can arrive while the worker is still finishing. Waiting here keeps it from
        // using the queue, the fixture or a caller's captured locals after they are gone.
        attempt->WaitForWorker();
    }

    std::shared_ptr<std::atomic<uint64_t>> _clock = std::make_shared<std::atomic<uint64_t>>(1000);
    std::atomic<uint32_t> _slept{0};
    std::shared_ptr<IoServerSimulator> _simulator;
    GuiQueue _gui;
    std::string _transcript;
    // Starts as a value that no test expects, so a result that was not delivered cannot pass for
    // success.
    int32_t _result = E_PENDING;
    std::shared_ptr<IIoServer> _server;
};

// Leaves the last part without an outcome so the caller can append it: PartsUpTo(1) gives "  -
// General... OK.", a line break, then "  - Hour Counters... ". The argument must not exceed 21.
std::string PartsUpTo(size_t last)
{
    std::string lines;
    for (size_t part = 0; part <= last; ++part)
        lines += std::string(PartLines[part]) + (part < last ? "OK.\r\n" : "");
    return lines;
}

TEST_F(ServerConnectSequenceTest, ASuccessfulConnectionInitialisesAllTwentyTwoParts)
{
    // With loading taking 250 ms, the questions after 0, 100 and 200 ms find the server busy and
    // the one after 300 ms finds it ready, hence three pauses of 100 ms.
    Run(Services("loading 250\n"));
    EXPECT_EQ(_transcript, OpeningLines + "OK.\r\nInitializing stuff on server:\r\n" + PartsUpTo(21) +
                               "OK.\r\nInitialize complete.\r\n");
    EXPECT_EQ(_result, IoServerResults::S_OK);
    EXPECT_EQ(_server, _simulator);
    // The loading server was asked again every 100 ms, not in a spin.
    EXPECT_EQ(_slept.load(), 300u);
}

TEST_F(ServerConnectSequenceTest, AnInitialisedServerIsNotInitialisedAgain)
{
    Run(Services("initialised yes\n"));
    EXPECT_EQ(_transcript, OpeningLines + "OK.\r\nServer was already running; skipping initialization.\r\n");
    EXPECT_EQ(_result, IoServerResults::S_OK);
    EXPECT_TRUE(_server);
}

TEST_F(ServerConnectSequenceTest, LoadingBeyondTheLimitTimesOut)
{
    ConnectionSequenceServices services = Services("loading 100000\n");
    // Only the limit changes. The logged text still says 5 seconds, so it does not follow this
    // field.
    services.loadingLimitMilliseconds = 300;
    Run(std::move(services));
    EXPECT_EQ(_transcript, OpeningLines + "timeout!\r\n");
    EXPECT_EQ(_result, HRESULT_ERROR_TIMEOUT);
    EXPECT_FALSE(_server);
}

TEST_F(ServerConnectSequenceTest, AFailingPartIsReportedAfterAPause)
{
    // Parts 0 to 6 succeed and part 7 fails, so the transcript must stop there without trying part
    // 8.
    Run(Services("fail Initialize 0x80004005 part=7\n"));
    EXPECT_EQ(_transcript, OpeningLines + "OK.\r\nInitializing stuff on server:\r\n" + PartsUpTo(7) +
                               "failed! (Initialize returned 0x80004005).\r\n\r\nSleeping 5 seconds...\r\n");
    // The scenario has no loading time, so the whole total comes from the pause after the failure.
    EXPECT_EQ(_slept.load(), 5000u);
    EXPECT_EQ(_result, IoServerResults::E_FAIL);
    EXPECT_FALSE(_server);
}

TEST_F(ServerConnectSequenceTest, FailuresOfTheFirstStepsEndTheAttempt)
{
    // Only the end of the transcript is compared. A value of created other than S_OK makes
    // creation itself fail; otherwise the scenario text decides which later call fails.
    const struct {
        const char* name;
        std::string scenario;
        int32_t created;
        std::string ending;
        int32_t result;
    } cases[] = {
        {"no server", "", REGDB_E_CLASSNOTREG,
         "TODO: ping before trying to connect\r\nConnecting to ZA Ridoza at \"localhost\"... failed! "
         "Reaching or starting kova-ioserverd returned 0x80040154 (Class not registered).\r\n\r\n",
         REGDB_E_CLASSNOTREG},
        {"unreachable", "", RPC_S_SERVER_UNAVAILABLE,
         "TODO: ping before trying to connect\r\nConnecting to ZA Ridoza at \"localhost\"... failed! "
         "Reaching or starting kova-ioserverd returned 0x800706ba (The RPC server is unavailable.).\r\n\r\n",
         RPC_S_SERVER_UNAVAILABLE},
        {"client refused", "fail ConnectClient 0x80070005\n", IoServerResults::S_OK,
         "Connecting this client to the ZA Ridoza... failed! (ConnectClient returned 0x80070005).\r\n\r\n",
         static_cast<int32_t>(0x80070005)},
        {"state refused", "fail GetActiveServer 0x8000ffff\n", IoServerResults::S_OK,
         "Waiting up to 5 seconds for ZA Ridoza to load the database... failed! (GetActiveServer returned "
         "0x8000ffff).\r\n",
         static_cast<int32_t>(0x8000FFFF)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Run appends to the transcript, so text from the previous case has to go first.
        _transcript.clear();
        ConnectionSequenceServices services = Services(c.scenario);
        // Capturing the case by reference is fine because Run returns only after the worker has
        // ended.
        if (c.created != IoServerResults::S_OK)
            services.createServer = [&c](const StringBuffer&, std::shared_ptr<IIoServer>&) { return c.created; };
        Run(std::move(services));
        // Stops on a transcript that is too short, since the unsigned subtraction below would wrap
        // and make substr throw.
        ASSERT_GE(_transcript.size(), c.ending.size());
        EXPECT_EQ(_transcript.substr(_transcript.size() - c.ending.size()), c.ending);
        EXPECT_EQ(_result, c.result);
        EXPECT_FALSE(_server);
    }
}

TEST_F(ServerConnectSequenceTest, AnAbandonedAttemptLogsNothingMoreAndReleasesTheServer)
{
    ConnectionSequenceServices services = Services("");
    // Creating the server waits until the test has abandoned the attempt.
    std::mutex gateMutex;
    std::condition_variable gateChanged;
    bool creating = false;
    bool abandoned = false;
    services.createServer = [&](const StringBuffer&, std::shared_ptr<IIoServer>& server) {
        // The reference is handed over before the wait, so the worker already holds the server
        // when the attempt is abandoned and has something to release.
        server = _simulator;
        std::unique_lock<std::mutex> lock(gateMutex);
        creating = true;
        gateChanged.notify_all();
        // Waiting releases the mutex, which lets the test thread see that creation has begun and
        // later set abandoned.
        gateChanged.wait(lock, [&] { return abandoned; });
        return IoServerResults::S_OK;
    };
    bool resultSeen = false;
    const auto attempt = PendingConnectionInfo::Start(
        StringBuffer(u"localhost"), std::move(services), _gui.Poster(),
        [this](const StringBuffer& text) { _transcript += text.ToUtf8(); },
        [&](int32_t, std::shared_ptr<IIoServer>) { resultSeen = true; });
    {
        std::unique_lock<std::mutex> lock(gateMutex);
        gateChanged.wait(lock, [&] { return creating; });
    }
    // Delivers the texts posted before creation began, so the transcript has a known content when
    // the attempt is abandoned.
    _gui.Drain();
    attempt->Abandon();
    {
        // Set only after Abandon has returned, so creation cannot succeed in an attempt that is
        // still wanted.
        const std::lock_guard<std::mutex> lock(gateMutex);
        abandoned = true;
        gateChanged.notify_all();
    }
    // The worker must end before the second drain, or it could post something after the queue was
    // found empty. It also uses the gate variables, which are locals of this test.
    attempt->WaitForWorker();
    _gui.Drain();
    EXPECT_EQ(_transcript, "TODO: ping before trying to connect\r\nConnecting to ZA Ridoza at \"localhost\"... ");
    EXPECT_FALSE(resultSeen);
    // The one reference left is the fixture's. The attempt object still exists here, so it must
    // not keep the server either.
    EXPECT_EQ(_simulator.use_count(), 1);
}

// A timeout and an unavailable server share one repair, while a class that is not registered calls
// for registration. The other two results have answers of their own.
TEST(ConnectionRepair, DependsOnTheFailure)
{
    EXPECT_EQ(GetConnectionRepair(REGDB_E_CLASSNOTREG), ConnectionRepair::RegisterServer);
    EXPECT_EQ(GetConnectionRepair(IoServerResults::E_NOINTERFACE), ConnectionRepair::NothingToRegister);
    EXPECT_EQ(GetConnectionRepair(HRESULT_ERROR_ELEVATION_REQUIRED), ConnectionRepair::NoElevation);
    EXPECT_EQ(GetConnectionRepair(HRESULT_ERROR_TIMEOUT), ConnectionRepair::KillAndRetry);
    EXPECT_EQ(GetConnectionRepair(RPC_S_SERVER_UNAVAILABLE), ConnectionRepair::KillAndRetry);
}

TEST(ComputerName, IsTheHostNameCutToFifteenCharacters)
{
    // Fifteen characters is the longest NetBIOS computer name.
    EXPECT_LE(GetComputerName().GetLength(), 15u);
    EXPECT_FALSE(GetComputerName().IsEmpty());
}

} // namespace
