/*
 * Checks that an I/O server reached through gRPC answers as it does when called directly, and that
 * client and endpoint cope when the other side misbehaves. Two simulators built from one scenario,
 * one called in process and one behind a Served socket, run the same calls, and Outcome turns
 * their results into bytes to compare. FaultyService sends malformed replies to exercise the
 * client's own checks. The last fixture starts endpoints with generated certificates and covers
 * TLS, a busy port and a full descriptor table.
 */
#include <gtest/gtest.h>

#include <grpcpp/grpcpp.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DrawingD2D/IoServer/Grpc/GrpcIoServer.h"
#include "DrawingD2D/IoServer/Grpc/IoServerEndpoint.h"
#include "DrawingD2D/IoServer/Grpc/IoServerProtocol.h"
#include "DrawingD2D/IoServer/IoServerSimulator.h"
#include "IoServer.grpc.pb.h"
#include "support/ForeignListener.h"
#include "support/PrivateSocketFolder.h"
#include "support/ReadScenario.h"
#include "support/TestCertificates.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace IoServerResults;

namespace {

// Both sides of a comparison are built from this text. It ends in a line break, so a test can
// append a further scenario line directly, as the latency and partial tests do. Channels 4, 5 and
// 7 are absent and serve below as unknown ones.
const char Ship[] = R"(
channel 101001 tag=ME1_RPM description="Main engine speed" value=85.5 eng-high=120 rdtext="on service" group=1
channel 101002 tag=ME1_LOT description="Lube oil temperature" value=71.2 status=0x0001 ack=0x72 group=1
channel 102001 tag=GPS_LAT special=5930.12N group=2
symbol P01.Speed value=1450 type=4
variable 01.Pump type=bool value=1 retain=yes group=1
variable 01.SetPoint type=float value=72.5
variable 00.Note type=system value="Bunkering at 14:00"
alarm 101002 time=3000 level=1 page=3
alarm 102001 time=2000 page=4
history 101002 at=300 tag=ME1_LOT status=ACT
history 102001 at=200 tag=GPS_LAT
fail GetAlarmHistory 0x80004005
)";

std::shared_ptr<IoServerSimulator> Simulator(const std::string& text)
{
    // The callback returns a constant 0, so two simulators built from the same text get the same
    // number from it; a running clock could make their answers differ in the byte comparison.
    return std::make_shared<IoServerSimulator>(TestSupport::ReadScenario(text), [] { return uint64_t{0}; });
}

// A daemon in this process: the server behind a socket in a private folder, and a client connected to it.
struct Served {
    explicit Served(std::shared_ptr<IIoServer> server, IoServerEndpoint::ChannelControl control = nullptr)
    {
        std::string error;
        endpoint = IoServerEndpoint::StartLocal(server, SocketPath(), std::move(control), error);
        // A constructor cannot use the ASSERT macros, which return from the function they are in.
        // A failed start is therefore only recorded here, and each test asserts on client before
        // it uses it.
        EXPECT_TRUE(endpoint) << error;
        EXPECT_EQ(GrpcIoServer::ConnectLocal(SocketPath(), 5000, client), S_OK);
    }
    std::string SocketPath() const { return folder.Path("kova-ioserverd"); }

    // Members are destroyed in reverse order: the client goes first, then the endpoint, then the
    // folder that holds its socket. Keep this order, or the folder goes while the server still
    // listens in it.
    TestSupport::PrivateSocketFolder folder;
    std::unique_ptr<IoServerEndpoint> endpoint;
    std::shared_ptr<GrpcIoServer> client;
};

// Everything a call hands back: its HRESULT and the bytes of every output, in order.
struct Outcome {
    std::string bytes;

    // The value is taken by reference and read when the operator runs, so in "call(&count) <<
    // count" the count is read after the call has filled it.
    template <typename T>
    Outcome& operator<<(const T& value)
    {
        // The raw object goes in, so T has to be trivially copyable and hold no pointers: an
        // address would differ between two runs with equal answers.
        bytes.append(reinterpret_cast<const char*>(&value), sizeof(T));
        return *this;
    }
    template <typename T>
    Outcome& Append(const std::vector<T>& values)
    {
        // The whole vector is added, not just the entries up to the returned count, so a
        // difference in what is left or written behind the count is found too.
        for (const T& value : values)
            *this << value;
        return *this;
    }
};

struct Case {
    const char* name;
    std::function<Outcome(IIoServer&)> call;
};

VariableRequestEntry Key(std::u16string_view key) { return VariableRequestEntry::ForKey(key); }

// The cases run in this order against the same two servers and some of them change state, so a
// later case sees what an earlier one wrote. Outputs mostly start at 9, which makes an output left
// alone differ from one set to zero.
const Case Cases[] = {
    {"ConnectClient", [](IIoServer& s) { return Outcome() << s.ConnectClient(u"BRIDGE-PC"); }},
    {"ConnectClientWithoutName", [](IIoServer& s) { return Outcome() << s.ConnectClient(nullptr); }},
    {"GetActiveServer",
     [](IIoServer& s) {
         uint32_t state = 9, a = 9, b = 9;
         Outcome o;
         o << s.GetActiveServer(&state, &a, &b) << state << a << b;
         // With no place for any output only the HRESULT can be compared.
         return o << s.GetActiveServer(nullptr, nullptr, nullptr);
     }},
    {"GetConfigLastChange",
     [](IIoServer& s) {
         uint32_t changes = 9, initialised = 9;
         return Outcome() << s.GetConfigLastChange(&changes, &initialised) << changes << initialised;
     }},
    {"InitializeEveryPartAndOneTooMany",
     [](IIoServer& s) {
         Outcome o;
         // The bound is inclusive: the last round passes ConfigurationPartCount itself, one past
         // the highest part. The change counters read afterwards show whether both servers took
         // the same calls as successful.
         for (uint32_t part = 0; part <= IIoServer::ConfigurationPartCount; ++part)
             o << s.Initialize(part, InitializeText::From(u"MEZ"));
         uint32_t changes = 0, initialised = 0;
         return o << s.GetConfigLastChange(&changes, &initialised) << changes << initialised;
     }},
    {"GetCurrentAlarmListFilteredAndPaged",
     [](IIoServer& s) {
         // The first call passes a group set, a channel range and counters, the second passes null
         // for all three. Both sides have to treat an absent filter alike. The entries are not
         // cleared in between, so what the second call leaves of the first one's four is compared
         // as well.
         AlarmGroupSet groups;
         groups.Add(1);
         const ChannelRange range{1000, 119999};
         AlarmListCounters counters{9, 9, 9, 9};
         std::vector<AlarmListEntry> entries(4);
         uint32_t count = 9;
         Outcome o;
         o << s.GetCurrentAlarmList(0, 0, 4, &groups, 0, 0, 1, &range, &counters, entries.data(), &count) << count
           << counters;
         o.Append(entries);
         o << s.GetCurrentAlarmList(0, 1, 1, nullptr, 0, 0, 0, nullptr, nullptr, entries.data(), &count) << count;
         return o.Append(entries);
     }},
    {"GetChannelRDTexts",
     [](IIoServer& s) {
         // One channel of the scenario and one that it lacks, so the record given for an unknown
         // channel is compared too.
         const uint32_t channels[] = {101001, 5};
         std::vector<_CHANNELRDTEXT> records(2);
         Outcome o;
         o << s.GetChannelRDTexts(2, channels, records.data());
         return o.Append(records);
     }},
    {"LookupChannelsByName",
     [](IIoServer& s) {
         std::vector<uint32_t> channels(IIoServer::MaxLookupChannels);
         uint32_t count = 9;
         Outcome o;
         o << s.LookupChannelsByName(0, u"me1_rpm", channels.data(), &count) << count;
         o << s.LookupChannelsByName(1, u"ME1_RPM", channels.data(), &count) << count;
         return o.Append(channels);
     }},
    {"GetChannelTextRecordKnownAndUnknown",
     [](IIoServer& s) {
         // One record serves both calls without being reset. After the lookup of the unknown
         // channel 7 it shows whether that call cleared it or left the text of 101002, and both
         // servers have to do the same.
         _CHANTEXTRECORD record;
         Outcome o;
         o << s.GetChannelTextRecord(0, 101002, &record) << record;
         return o << s.GetChannelTextRecord(0, 7, &record) << record;
     }},
    {"GetGroupChannelList",
     [](IIoServer& s) {
         std::vector<uint32_t> channels(3);
         uint32_t total = 9, count = 9;
         Outcome o;
         o << s.GetGroupChannelList(1, 0, 3, &total, channels.data(), &count) << total << count;
         return o.Append(channels);
     }},
    {"GetAlarmHistoryFailsAsScripted",
     [](IIoServer& s) {
         // The scenario's fail line makes this call return an error. The count and both records
         // are added all the same, because outputs have to match after a failure too.
         std::vector<AlarmHistoryRecord> records(2);
         uint32_t total = 9, count = 9;
         Outcome o;
         o << s.GetAlarmHistory(0, 0, 2, &total, records.data(), &count) << count;
         return o.Append(records);
     }},
    {"GetAlarmHistoryFiltered",
     [](IIoServer& s) {
         AlarmGroupTable groups;
         groups.SetEntry(0, 3);
         const ChannelRange range{998, 119999};
         std::vector<AlarmHistoryRecord> records(3);
         uint32_t total = 9, count = 9;
         Outcome o;
         o << s.GetAlarmHistoryFiltered(0, 0, 3, &groups, 0, 0, 1, &range, &total, records.data(), &count) << total
           << count;
         return o.Append(records);
     }},
    {"GetChannelUpdateRecordsAndTooLargeABatch",
     [](IIoServer& s) {
         std::vector<uint32_t> channels = {101001, 101002, 4};
         // Sized for the second, larger call from the start, so that call has room for each answer
         // it could give.
         std::vector<_CHANUPDATERECORD> records(33);
         uint32_t returned = 9;
         Outcome o;
         o << s.GetChannelUpdateRecords(3, channels.data(), records.data(), &returned) << returned;
         o.Append(records);
         // The list grows from 3 to 33 entries by 30 copies of 101001. For this batch just the
         // status and the returned count are compared.
         channels.resize(33, 101001);
         return o << s.GetChannelUpdateRecords(33, channels.data(), records.data(), &returned) << returned;
     }},
    {"GetSymbolValues",
     [](IIoServer& s) {
         const SymbolRequestEntry names[] = {SymbolRequestEntry::From(u"P01.Speed"), SymbolRequestEntry::From(u"X")};
         std::vector<_SYMBOLVALUE> values(2);
         uint32_t returned = 9;
         Outcome o;
         o << s.GetSymbolValues(2, names, values.data(), &returned) << returned;
         return o.Append(values);
     }},
    {"GetMimicVariablesStopAtAnUnknownKey",
     [](IIoServer& s) {
         // The unknown key stands between two known ones, so the returned count and the third
         // record tell whether the answer stops at it or skips it.
         const VariableRequestEntry keys[] = {Key(u"01.Pump"), Key(u"missing"), Key(u"01.SetPoint")};
         std::vector<_MIMICVARIABLE> records(3);
         uint32_t returned = 9;
         Outcome o;
         o << s.GetMimicVariables(3, keys, records.data(), &returned) << returned;
         return o.Append(records);
     }},
    {"WrittenValuesReadBack",
     [](IIoServer& s) {
         const VariableRequestEntry keys[] = {Key(u"01.SetPoint"), Key(u"01.Pump")};
         std::vector<VariableValueText> values(2);
         uint32_t returned = 9;
         Outcome o;
         // The one-element array gives a pointer to a temporary, which lives until the end of the
         // full expression and thus through the call.
         o << s.SetMimicVariableValue(&keys[0], std::array{VariableValueText::From(u"80")}.data());
         // A null value after a good one: the read below shows whether the 80 written before is
         // still there.
         o << s.SetMimicVariableValue(&keys[0], nullptr);
         o << s.GetMimicVariableValues(2, keys, values.data(), &returned) << returned;
         return o.Append(values);
     }},
    {"SystemVariables",
     [](IIoServer& s) {
         // Creates a variable, writes a long text to it and reads that back, which also sends 3999
         // characters in both directions.
         _MIMICVARIABLE created;
         created.SetName(u"00.New");
         created.SetValueType(3);
         const VariableRequestEntry key = Key(u"00.New");
         const SystemVariableText text = SystemVariableText::From(std::u16string(3999, u'x'));
         SystemVariableText value;
         Outcome o;
         // The second call meets the name the first one has just created. The operands of << are
         // evaluated from left to right since C++17, which fixes the order of the two.
         o << s.CreateSystemVariable(&created) << s.CreateSystemVariable(&created);
         o << s.SetSystemVariableValue(&key, &text);
         return o << s.GetSystemVariableValue(&key, &value) << value;
     }},
};

class GrpcIoServerTest : public ::testing::Test {};

TEST_F(GrpcIoServerTest, AnswersAreByteIdenticalToTheServerInProcess)
{
    // Two simulators, not one shared: the cases write. On a shared one the variable 00.New,
    // created by the direct run, would already exist when the remote run tried to create it, and
    // the results would differ.
    const std::shared_ptr<IoServerSimulator> local = Simulator(Ship);
    Served remote(Simulator(Ship));
    ASSERT_TRUE(remote.client);
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        const Outcome expected = c.call(*local);
        const Outcome got = c.call(*remote.client);
        EXPECT_EQ(got.bytes, expected.bytes);
    }
}

// Several batches in one exchange: each answered as the server in this process answers that batch alone,
// a batch beyond the server's batch size refused on its own, and an exchange beyond its batch count refused
// whole.
TEST_F(GrpcIoServerTest, BatchesOfAnExchangeAreAnsweredEachAsTheServerInProcessAnswersThem)
{
    // The added line goes to both simulators, so the direct call remains a valid expectation for
    // the remote one.
    const std::shared_ptr<IoServerSimulator> local = Simulator(Ship + std::string("partial GetChannelUpdateRecords 1\n"));
    Served remote(Simulator(Ship + std::string("partial GetChannelUpdateRecords 1\n")));
    ASSERT_TRUE(remote.client);
    // One channel more than a batch may hold.
    std::vector<uint32_t> many(IIoServer::MaxBatchCount + 1, 101001);
    // In order: two known channels, an unknown one before a known one, a batch that gets no room
    // for records further down, and the batch that is too large.
    const std::vector<uint32_t> batchChannels[] = {{101001, 101002}, {5, 101001}, {102001}, many};
    std::vector<std::vector<_CHANUPDATERECORD>> records;
    std::vector<IUpdateRecordBatches::Batch> batches;
    for (const std::vector<uint32_t>& channels : batchChannels) {
        // When the outer vector grows, it moves the inner ones and their buffers stay where they
        // are. The pointers taken below from records.back() therefore remain valid while further
        // batches are added.
        records.emplace_back(channels.size());
        IUpdateRecordBatches::Batch batch;
        batch.count = static_cast<uint32_t>(channels.size());
        batch.channels = channels.data();
        batch.records = records.back().data();
        // A preset that no batch here should keep; the comparison below shows that the exchange
        // wrote the field.
        batch.returned = 9;
        batches.push_back(batch);
    }
    // The null pointer is set after the batches are built and is passed on to the direct call as
    // well, so both sides see a request without room for records.
    batches[2].records = nullptr;
    remote.client->GetChannelUpdateRecordBatches(batches);
    for (size_t i = 0; i < batches.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<_CHANUPDATERECORD> expected(batchChannels[i].size());
        uint32_t returned = 0;
        // The batch at index 3 is not sent to the local server: its expectation is E_INVALIDARG,
        // with returned still at the 0 set above.
        const int32_t result =
            i == 3 ? E_INVALIDARG
                   : local->GetChannelUpdateRecords(batches[i].count, batchChannels[i].data(),
                                                    batches[i].records ? expected.data() : nullptr, &returned);
        EXPECT_EQ(batches[i].result, result);
        EXPECT_EQ(batches[i].returned, returned);
        // For the batch without room there is nothing to compare but the status and the count.
        if (batches[i].records) {
            EXPECT_EQ(records[i], expected);
        }
    }

    // The copies start with the result and the count that the first exchange left in batches[0],
    // and they share its records. The refusal has to overwrite both fields in each copy, down to
    // the last.
    std::vector<IUpdateRecordBatches::Batch> tooMany(IUpdateRecordBatches::MaxBatches + 1, batches[0]);
    remote.client->GetChannelUpdateRecordBatches(tooMany);
    for (const IUpdateRecordBatches::Batch& batch : tooMany) {
        EXPECT_EQ(batch.result, RPC_S_CALL_FAILED);
        EXPECT_EQ(batch.returned, 0u);
    }
}

TEST_F(GrpcIoServerTest, ATestControlChangesAChannelWhileTheServerRuns)
{
    const std::shared_ptr<IoServerSimulator> simulator = Simulator(Ship);
    // The callback holds its own shared pointer, so the simulator lives as long as anything keeps
    // the callback. The test writes through the client and not through its own pointer, which is
    // what takes the value along the remote path.
    Served served(simulator, [simulator](uint32_t channel, double value) {
        return simulator->SetChannelValue(channel, value);
    });
    ASSERT_TRUE(served.client);
    const std::shared_ptr<GrpcIoServer>& client = served.client;

    EXPECT_EQ(client->SetChannelValue(101001, 42.25), S_OK);
    // The scenario has no channel 5; the callback's failure has to reach the caller as an HRESULT.
    EXPECT_EQ(client->SetChannelValue(5, 1), HRESULT_ERROR_NOT_FOUND);
    const uint32_t channel = 101001;
    _CHANUPDATERECORD record;
    uint32_t returned = 0;
    ASSERT_EQ(client->GetChannelUpdateRecords(1, &channel, &record, &returned), S_OK);
    // 42.25 has an exact binary form, so the values can be compared without a tolerance.
    EXPECT_EQ(record.value(), 42.25);
}

TEST_F(GrpcIoServerTest, ACallBeyondTheDeadlineIsATimeout)
{
    // The deadline is a setting: a short one here, against an operation that takes longer.
    Served slow(Simulator(std::string(Ship) + "latency GetChannelTextRecord 400\n"));
    ASSERT_TRUE(slow.client);
    // Set after connecting, so the short limit applies to the call below and not to the handshake.
    // The scenario delays GetChannelTextRecord by 400, far beyond 50.
    slow.client->SetDeadline(50);
    _CHANTEXTRECORD record;
    EXPECT_EQ(slow.client->GetChannelTextRecord(0, 101001, &record), HRESULT_ERROR_TIMEOUT);
    // The connection outlives the time-out; this call has a bound that a loaded machine does not reach.
    slow.client->SetDeadline(60000);
    uint32_t state = 0;
    EXPECT_EQ(slow.client->GetActiveServer(&state, nullptr, nullptr), S_OK);
}

TEST_F(GrpcIoServerTest, NothingListeningIsAnUnavailableServer)
{
    TestSupport::PrivateSocketFolder folder;
    std::string error;
    // A daemon that was killed leaves its socket behind; one that ended took it along.
    const int stale = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, folder.Path("stale").c_str());
    // Bound but not listened on. Closing the descriptor does not remove the socket file, so a path
    // remains on which a connection is refused.
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    close(stale);
    {
        // The inner block destroys this endpoint before the loop connects. Starting it first shows
        // that the path was usable, so the failure below comes from the server having ended.
        auto gone = IoServerEndpoint::StartLocal(Simulator(Ship), folder.Path("gone"), nullptr, error);
        ASSERT_TRUE(gone) << error;
    }
    // A file nobody listens on, a file that was there and a file that was never there all give the
    // same code, and the client pointer stays empty.
    for (const char* name : {"stale", "gone", "missing"}) {
        std::shared_ptr<GrpcIoServer> client;
        EXPECT_EQ(GrpcIoServer::ConnectLocal(folder.Path(name), 2000, client), RPC_S_SERVER_UNAVAILABLE) << name;
        EXPECT_FALSE(client);
    }
}

TEST_F(GrpcIoServerTest, AListenerThatNeverAnswersIsAnUnavailableServer)
{
    // The kernel takes the connection, but nothing on the other end ever speaks.
    TestSupport::PrivateSocketFolder folder;
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, folder.Path("silent").c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // There is no accept anywhere. The backlog lets the kernel complete the connection by itself,
    // so a successful connect says nothing about a server being there, and the 300 ms limit has to
    // end the wait for an answer.
    ASSERT_EQ(listen(listener, 4), 0);

    std::shared_ptr<GrpcIoServer> client;
    EXPECT_EQ(GrpcIoServer::ConnectLocal(folder.Path("silent"), 300, client), RPC_S_SERVER_UNAVAILABLE);
    EXPECT_FALSE(client);
    close(listener);
}

TEST_F(GrpcIoServerTest, TcpEvenOnLoopbackNeedsMutualTls)
{
    // Any local account reaches a loopback port: without certificates only the local socket tells who calls.
    for (const char* host : {"192.0.2.1", "127.0.0.1"}) {
        std::shared_ptr<GrpcIoServer> client;
        // The null pointer is the missing TLS setting. E_INVALIDARG, and not the code for an
        // unavailable server, shows that the arguments are refused rather than a connection tried
        // and lost.
        EXPECT_EQ(GrpcIoServer::Connect(host, 1, 50, nullptr, client), E_INVALIDARG) << host;
    }
    for (const char* address : {"0.0.0.0", "127.0.0.1"}) {
        std::string error;
        // Port 0 would let the system pick any free port, so a busy port cannot be the cause. The
        // text compared below makes sure that the missing TLS is.
        EXPECT_FALSE(IoServerEndpoint::Start(Simulator(Ship), address, 0, nullptr, nullptr, error));
        EXPECT_EQ(error, "an address without mutual TLS is refused: this host's clients use the local socket")
            << address;
    }
}

// A server that answers with what it likes: another version, counts beyond the request, records of the
// wrong size.
class FaultyService final : public kova::ioserver::IoServer::Service {
public:
    // Tests change this before they connect, because the client asks for the version while
    // connecting.
    uint32_t version = IoServerProtocol::Version;

    // The other faults are reached only after this call succeeds: with the default version a
    // client connects normally and then meets the bad replies. Calls without an override here are
    // answered as unimplemented by the generated base class.
    grpc::Status GetVersion(grpc::ServerContext*, const kova::ioserver::Empty*,
                            kova::ioserver::Version* reply) override
    {
        reply->set_version(version);
        return grpc::Status::OK;
    }
    grpc::Status LookupChannelsByName(grpc::ServerContext*, const kova::ioserver::Call*,
                                      kova::ioserver::Filled* reply) override
    {
        // 40 is more than MaxLookupChannels, the room a caller provides.
        return Numbers(reply, 40);
    }
    grpc::Status GetChannelUpdateRecords(grpc::ServerContext*, const kova::ioserver::Call* call,
                                         kova::ioserver::Filled* reply) override
    {
        // One record more than was asked for. The data is sized for the raised count, so the reply
        // is consistent in itself and can be found wrong only by comparing it with the request.
        const uint32_t count = call->numbers(0) + 1;
        reply->set_count(count);
        reply->set_data(std::string(count * _CHANUPDATERECORD::Size, '\x11'));
        return grpc::Status::OK;
    }
    grpc::Status GetChannelTextRecord(grpc::ServerContext*, const kova::ioserver::Call*,
                                      kova::ioserver::Filled* reply) override
    {
        // One byte short of a record.
        reply->set_data(std::string(_CHANTEXTRECORD::Size - 1, '\x22'));
        return grpc::Status::OK;
    }
    grpc::Status GetSymbolValues(grpc::ServerContext*, const kova::ioserver::Call*,
                                 kova::ioserver::Filled* reply) override
    {
        reply->set_count(2);
        reply->set_data(std::string(_SYMBOLVALUE::Size, '\x33')); // one record for a count of two
        return grpc::Status::OK;
    }

    grpc::Status GetChannelUpdateRecordBatches(grpc::ServerContext*, const kova::ioserver::Calls*,
                                               kova::ioserver::FilledList* reply) override
    {
        reply->add_replies()->set_count(0); // one answer, whatever was asked
        return grpc::Status::OK;
    }

private:
    // Replies with count copies of 7 and data of exactly that length. 7 differs from the zeros the
    // test fills its buffer with, so each place that was written can be told from one that was
    // not.
    static grpc::Status Numbers(kova::ioserver::Filled* reply, uint32_t count)
    {
        std::vector<uint32_t> numbers(count, 7);
        reply->set_count(count);
        reply->set_data(IoServerProtocol::ToBytes(numbers.data(), numbers.size()));
        return grpc::Status::OK;
    }
};

// Runs FaultyService on a plain gRPC server, without IoServerEndpoint, so that the client under
// test meets replies the real endpoint would not produce.
class FaultyServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grpc::ServerBuilder builder;
        builder.AddListeningPort("unix:" + _folder.Path("faulty"), grpc::InsecureServerCredentials());
        // The builder keeps just the pointer: the service has to outlive the server.
        builder.RegisterService(&_service);
        _server = builder.BuildAndStart();
        ASSERT_TRUE(_server);
    }
    void TearDown() override { _server->Shutdown(); }

    int32_t Connect(std::shared_ptr<GrpcIoServer>& client)
    {
        return GrpcIoServer::ConnectLocal(_folder.Path("faulty"), 5000, client);
    }

    // The order matters for destruction: the server goes before the service it points to, and the
    // folder with the socket goes last.
    TestSupport::PrivateSocketFolder _folder;
    FaultyService _service;
    std::unique_ptr<grpc::Server> _server;
};

TEST_F(FaultyServerTest, AServerOfAnotherVersionIsNoInterface)
{
    // The fixture's server is already running, but no client has connected yet, so nothing has
    // read the old version.
    _service.version = IoServerProtocol::Version + 1;
    std::shared_ptr<GrpcIoServer> client;
    EXPECT_EQ(Connect(client), E_NOINTERFACE);
    EXPECT_FALSE(client);
}

TEST_F(FaultyServerTest, CountsAreCutToTheRequestAndTheCallersRoom)
{
    std::shared_ptr<GrpcIoServer> client;
    ASSERT_EQ(Connect(client), S_OK);

    // Room for 30 numbers, and a guard behind them that must stay untouched.
    std::vector<uint32_t> channels(IIoServer::MaxLookupChannels + 1, 0);
    uint32_t count = 0;
    EXPECT_EQ(client->LookupChannelsByName(0, u"ME1", channels.data(), &count), S_OK);
    // The service sent 40 numbers; the count is cut to the room, not passed on.
    EXPECT_EQ(count, IIoServer::MaxLookupChannels);
    // The last place inside the room is filled and the one behind it, checked next, still holds
    // its zero.
    EXPECT_EQ(channels[IIoServer::MaxLookupChannels - 1], 7u);
    EXPECT_EQ(channels[IIoServer::MaxLookupChannels], 0u);

    const uint32_t asked[2] = {1, 2};
    // Room for three although two are asked for. The service sends three records of 0x11 bytes, so
    // a client that believed the reply's count would fill the third.
    std::vector<_CHANUPDATERECORD> records(3);
    uint32_t returned = 0;
    EXPECT_EQ(client->GetChannelUpdateRecords(2, asked, records.data(), &returned), S_OK);
    EXPECT_EQ(returned, 2u);
    EXPECT_EQ(records[1].bytes[0], 0x11);
    EXPECT_EQ(records[2], _CHANUPDATERECORD{});
}

TEST_F(FaultyServerTest, RecordsOfAnotherSizeAreRefused)
{
    std::shared_ptr<GrpcIoServer> client;
    ASSERT_EQ(Connect(client), S_OK);
    _CHANTEXTRECORD record;
    // A short record is refused whole; the caller's record stays as it was constructed instead of
    // being filled in part.
    EXPECT_EQ(client->GetChannelTextRecord(0, 1, &record), RPC_X_BAD_STUB_DATA);
    EXPECT_EQ(record, _CHANTEXTRECORD{});

    const SymbolRequestEntry names[2] = {SymbolRequestEntry::From(u"a"), SymbolRequestEntry::From(u"b")};
    std::vector<_SYMBOLVALUE> values(2);
    uint32_t returned = 9;
    // The reply claims two records and carries the bytes of one. The count goes from 9 to 0, and
    // even the first record, which did arrive complete, is not handed out.
    EXPECT_EQ(client->GetSymbolValues(2, names, values.data(), &returned), RPC_X_BAD_STUB_DATA);
    EXPECT_EQ(returned, 0u);
    EXPECT_EQ(values[0], _SYMBOLVALUE{});
}

TEST_F(FaultyServerTest, AnExchangeAnsweringAnotherNumberOfBatchesFailsEveryBatch)
{
    std::shared_ptr<GrpcIoServer> client;
    ASSERT_EQ(Connect(client), S_OK);
    const uint32_t channels[2] = {1, 2};
    _CHANUPDATERECORD records[2];
    std::vector<IUpdateRecordBatches::Batch> batches(2);
    // Each batch starts with S_OK and a count of 9, so the failure and the zero below must have
    // been written by the client.
    for (size_t i = 0; i < batches.size(); ++i)
        batches[i] = {1, &channels[i], &records[i], 9, S_OK};
    client->GetChannelUpdateRecordBatches(batches);
    for (const IUpdateRecordBatches::Batch& batch : batches) {
        // One reply for two batches cannot be assigned with certainty, so the first batch fails as
        // well, although an answer for it may have come.
        EXPECT_EQ(batch.result, RPC_X_BAD_STUB_DATA);
        EXPECT_EQ(batch.returned, 0u);
    }
    EXPECT_EQ(records[0], _CHANUPDATERECORD{});
}

} // namespace

namespace {

// Certificates made for the test: an authority with a server and a client certificate, and a client
// certificate from another authority.
class MutualTlsTest : public ::testing::Test {
protected:
    // Stops the test at once if the certificates could not be made; the files read below would be
    // missing.
    void SetUp() override { ASSERT_TRUE(_certificates.IsValid()); }

    std::string File(const std::string& name)
    {
        std::string text;
        // EXPECT and not ASSERT, because the function returns a value. A failed read is recorded,
        // and the test goes on with whatever text holds.
        EXPECT_TRUE(ReadPemFile(_certificates.Path(name), text)) << name;
        return text;
    }

    TestSupport::TestCertificates _certificates;
};

// A certificate option that names a pipe, a folder or nothing is refused at once: the daemon never waits on a
// writer that does not come.
TEST_F(MutualTlsTest, ACertificateThatIsNoRegularFileIsRefusedWithoutWaiting)
{
    // Opening a pipe for reading normally blocks until a writer opens it, and here none does: a
    // reader that simply opened the file would hang this test instead of failing it.
    ASSERT_EQ(mkfifo(_certificates.Path("pipe.pem").c_str(), 0600), 0);
    for (const char* name : {"pipe.pem", ".", "missing.pem"}) {
        SCOPED_TRACE(name);
        std::string text = "left alone";
        EXPECT_FALSE(ReadPemFile(_certificates.Path(name), text));
    }
}

TEST_F(MutualTlsTest, OnlyClientsWithACertificateOfTheAuthorityConnect)
{
    // The order is certificate, key, then the authority that client certificates are checked
    // against.
    const IoServerTls tls{File("server.pem"), File("server.key"), File("ca.pem")};
    std::string error;
    // Port 0 lets the system choose a free port; clients get the chosen one from GetPort.
    auto endpoint = IoServerEndpoint::Start(Simulator(Ship), "127.0.0.1", 0, &tls, nullptr, error);
    ASSERT_TRUE(endpoint) << error;

    const struct {
        const char* name;
        // All three cases name the server's real authority, so the client accepts the server each
        // time and the outcome depends on the client's own certificate.
        IoServerClientTls tls;
        bool connects;
    } cases[] = {
        {"a client of the authority", {File("client.pem"), File("client.key"), File("ca.pem")}, true},
        {"a client of another authority", {File("stranger.pem"), File("stranger.key"), File("ca.pem")}, false},
        {"a client without a certificate", {"", "", File("ca.pem")}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<GrpcIoServer> client;
        const int32_t result = GrpcIoServer::Connect("127.0.0.1", endpoint->GetPort(), 5000, &c.tls, client);
        // Which error a rejected client gets is left open; what counts is that it is not S_OK and
        // that no client object is handed out.
        EXPECT_EQ(result == S_OK, c.connects) << std::hex << result;
        EXPECT_EQ(client != nullptr, c.connects);
    }
}

// Certificates that cannot serve are refused at the start, with what is wrong, not at each client's handshake.
TEST_F(MutualTlsTest, CertificatesThatCannotServeAreRefusedAtTheStart)
{
    // Each case spoils one of three otherwise good fields, so the message has to name that very
    // field.
    const struct {
        const char* name;
        IoServerTls tls;
        const char* error;
    } cases[] = {
        {"no certificate", {"not a certificate", File("server.key"), File("ca.pem")},
         "the TLS certificate holds no PEM certificate"},
        {"no key", {File("server.pem"), "", File("ca.pem")}, "the TLS key holds no PEM private key"},
        {"the key of another certificate", {File("server.pem"), File("client.key"), File("ca.pem")},
         "the TLS key does not go with the certificate"},
        {"no client authority", {File("server.pem"), File("server.key"), ""},
         "the client authority holds no PEM certificate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(IoServerEndpoint::Start(Simulator(Ship), "127.0.0.1", 0, &c.tls, nullptr, error));
        // rfind with position 0 tests for a prefix: the error has to begin with the expected text
        // and may go on with details.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST_F(MutualTlsTest, ASecondServerOnABusyPortCannotListen)
{
    // With port reuse the second would listen too and take half of the new clients.
    const IoServerTls tls{File("server.pem"), File("server.key"), File("ca.pem")};
    std::string error;
    auto first = IoServerEndpoint::Start(Simulator(Ship), "127.0.0.1", 0, &tls, nullptr, error);
    ASSERT_TRUE(first) << error;
    // The first endpoint is still alive here and holds the port that is passed on.
    auto second = IoServerEndpoint::Start(Simulator(Ship), "127.0.0.1", first->GetPort(), &tls, nullptr, error);
    EXPECT_FALSE(second);
    EXPECT_EQ(error, "cannot listen on 127.0.0.1:" + std::to_string(first->GetPort()));
}


// This process's descriptors all taken: the soft limit lowered to a little above the highest one open and
// every free number below it filled. Given back, with the old limit, at the end.
class FullDescriptorTable {
public:
    FullDescriptorTable()
    {
        getrlimit(RLIMIT_NOFILE, &_old);
        // Starts at the number of standard error, so the result is sensible even if the folder
        // listed nothing higher. The descriptor that the listing itself uses may be counted too,
        // which merely raises the limit a little.
        int highest = 2;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
            highest = std::max(highest, std::atoi(entry.path().filename().c_str()));
        // Just the soft limit is changed. The hard one keeps its old value, so the destructor can
        // raise the soft limit again without privileges.
        rlimit lowered = _old;
        // With 20 as the highest open descriptor the limit becomes 84, leaving numbers 0 to 83.
        // This keeps the number of files to open small, and the minimum avoids raising a limit
        // that is already lower.
        lowered.rlim_cur = std::min<rlim_t>(_old.rlim_cur, static_cast<rlim_t>(highest) + 64);
        setrlimit(RLIMIT_NOFILE, &lowered);
        for (int taken; (taken = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            _taken.push_back(taken);
        // errno still belongs to the open that ended the loop, as nothing runs in between. EMFILE
        // means the table is full; any other error would have ended the filling early.
        _full = errno == EMFILE;
    }
    ~FullDescriptorTable()
    {
        for (const int taken : _taken)
            close(taken);
        setrlimit(RLIMIT_NOFILE, &_old);
    }
    // A copy would close the same numbers a second time, when they may already belong to something
    // else.
    FullDescriptorTable(const FullDescriptorTable&) = delete;
    FullDescriptorTable& operator=(const FullDescriptorTable&) = delete;

    bool IsFull() const { return _full; }

private:
    rlimit _old{};
    std::vector<int> _taken;
    bool _full = false;
};

// Whether the other end closes the connection within the time.
bool HangsUp(int connection, int milliseconds)
{
    // A result of 0 is the time running out and -1 an error; neither counts as a hang-up.
    pollfd wait{connection, POLLIN, 0};
    if (poll(&wait, 1, milliseconds) != 1)
        return false;
    char byte = 0;
    // 0 is an orderly close and a negative result an error such as a reset. A byte received means
    // that the other end is still talking.
    return recv(connection, &byte, 1, MSG_DONTWAIT) <= 0;
}

// Each listener of the daemon, local socket and TLS port: a connection that arrives while the process has no
// descriptor left is taken with the reserve one and closed, so it is not left waiting and the listener does
// not stay readable for ever; once descriptors are free again, clients are served.
TEST_F(MutualTlsTest, ConnectionsArrivingWhileDescriptorsHaveRunOutAreClosedAndAcceptingGoesOn)
{
    const IoServerTls tls{File("server.pem"), File("server.key"), File("ca.pem")};
    const IoServerClientTls clientTls{File("client.pem"), File("client.key"), File("ca.pem")};
    TestSupport::PrivateSocketFolder folder;
    const std::string socketPath = folder.Path("kova-ioserverd");
    // What differs between the two listeners: how to start one, how to connect a bare socket to it
    // and how to connect a proper client. The loop below runs the same steps on both.
    struct Listener {
        const char* name;
        std::function<std::unique_ptr<IoServerEndpoint>(std::string&)> start;
        int family;
        std::function<int(int, const IoServerEndpoint&)> connectRaw;
        std::function<int32_t(const IoServerEndpoint&, std::shared_ptr<GrpcIoServer>&)> connectClient;
    };
    const Listener listeners[] = {
        {"the local socket",
         [&](std::string& error) { return IoServerEndpoint::StartLocal(Simulator(Ship), socketPath, nullptr, error); },
         AF_UNIX,
         [&](int connection, const IoServerEndpoint&) {
             const sockaddr_un address = TestSupport::AddressOf(socketPath);
             return connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
         },
         [&](const IoServerEndpoint&, std::shared_ptr<GrpcIoServer>& client) {
             return GrpcIoServer::ConnectLocal(socketPath, 5000, client);
         }},
        {"the TLS port",
         [&](std::string& error) { return IoServerEndpoint::Start(Simulator(Ship), "127.0.0.1", 0, &tls, nullptr, error); },
         AF_INET,
         [](int connection, const IoServerEndpoint& endpoint) {
             sockaddr_in address{};
             address.sin_family = AF_INET;
             // The port is known only once the endpoint has started, which is why connectRaw is
             // given the endpoint.
             address.sin_port = htons(endpoint.GetPort());
             address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
             return connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
         },
         [&](const IoServerEndpoint& endpoint, std::shared_ptr<GrpcIoServer>& client) {
             return GrpcIoServer::Connect("127.0.0.1", endpoint.GetPort(), 5000, &clientTls, client);
         }},
    };
    for (const Listener& listener : listeners) {
        SCOPED_TRACE(listener.name);
        std::string error;
        const std::unique_ptr<IoServerEndpoint> endpoint = listener.start(error);
        ASSERT_TRUE(endpoint) << error;
        // The connections' own descriptors are made while there is room.
        std::vector<int> burst;
        // connect needs no new descriptor, so these sockets can still be used once the table is
        // full.
        for (int i = 0; i < 6; ++i)
            burst.push_back(socket(listener.family, SOCK_STREAM | SOCK_CLOEXEC, 0));
        {
            // The endpoint runs in this process and shares its descriptor table, so filling the
            // table here starves the endpoint's accept as well.
            FullDescriptorTable full;
            ASSERT_TRUE(full.IsFull());
            // The connects succeed although nothing can be accepted normally, because the kernel
            // queues them on the listener.
            for (const int connection : burst)
                EXPECT_EQ(listener.connectRaw(connection, *endpoint), 0) << std::strerror(errno);
            // Checked inside the block, while the table is still full: the connections have to be
            // closed during the shortage, not after it. The long limit allows for a loaded
            // machine.
            for (const int connection : burst)
                EXPECT_TRUE(HangsUp(connection, 60000));
        }
        for (const int connection : burst)
            close(connection);

        std::shared_ptr<GrpcIoServer> client;
        // The block has ended, so descriptors are free again. A new client has to get through on
        // the same endpoint, which shows that accepting did not stop.
        ASSERT_EQ(listener.connectClient(*endpoint, client), S_OK);
        uint32_t state = 0;
        EXPECT_EQ(client->GetActiveServer(&state, nullptr, nullptr), S_OK);
    }
}

} // namespace
