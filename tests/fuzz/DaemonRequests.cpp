/*
 * Drives the daemon's gRPC service in-process with arbitrary bytes, calling its methods directly
 * with no server or channel between. Each input gets its own scenario, simulator and service,
 * while the requests within one input share them, so a later call can meet what an earlier one
 * changed. Replies and statuses are dropped: a failure shows only as a crash, an escaping
 * exception or a report from the tooling around it.
 */
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "DrawingD2D/IoServer/Grpc/IoServerService.h"
#include "DrawingD2D/IoServer/IoServerScenario.h"
#include "DrawingD2D/IoServer/IoServerSimulator.h"
#include "FuzzReaders.h"

namespace Fuzz {

namespace {

using namespace Drawing::Windows;
namespace pb = kova::ioserver;

// A small engine room with every kind of record and variable; nothing waits, so each input is quick.
constexpr std::string_view Scenario = R"(initialised no
channel 101001 tag=ME1_RPM description="Main engine speed" units=rpm value=85.5 eng-high=120 limit-type=5 second-limit=110 decimals=1 group=1
channel 101003 tag=ME1_LOP units=bar value=1.1 eng-high=10 limit-type=4 first-limit=1.5 status=0x0001 ack=0x72 group=1
channel 102001 tag=GPS_LAT special="5930.12N" special-format=yes group=2 rdtext="Level transmitter on service"
symbol P01.PumpSpeed value=1450 type=4
symbol P01.Mode value="AUTO" type=9
symbol P02.Offline valid=no
variable 01.PumpRunning type=bool value=1 retain=yes group=1
variable 01.SetPoint type=float value=72.5 group=1
variable 02.Operator type=string value="Duty engineer" local=yes group=2
variable 00.ShiftNote type=system value="Bunkering at 14:00"
alarm 101003 time=1765868400000 level=1 page=3
history 101003 at=1765868400 tag=ME1_LOP report=ALARM value=1.1 status=ACT
partial GetSymbolValues 1
motion 101001 sine low=80 high=90 period=20000
)";

// One call of the service: the request parsed from the bytes as the call's own message type, then handled.
template <typename Request, typename Reply>
void Handle(pb::IoServer::Service& service,
            grpc::Status (pb::IoServer::Service::*call)(grpc::ServerContext*, const Request*, Reply*),
            std::string_view bytes)
{
    // Request and Reply are deduced from the member pointer, so only methods of this unary shape
    // fit.
    Request request;
    // Malformed bytes skip just this call, and the caller goes on with the next request. The cast
    // to int cannot overflow, since the length field caps the size at 65535.
    if (!request.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())))
        return;
    // The call gets a null server context, so a handler reached from here must not dereference it.
    Reply reply;
    (service.*call)(nullptr, &request, &reply);
}

} // namespace

// The input is a series of requests, each a byte choosing the call, a 16-bit little-endian length and that
// many bytes of the call's request message; they go, in order, to one daemon service over a fresh simulator.
void HandleDaemonRequests(std::string_view input)
{
    IoServerScenario scenario;
    IoServerScenarioError error;
    // The text is constant, so a failed read is never the input's doing. Returning quietly instead
    // would let every input pass without one call being made.
    if (!IoServerScenario::Read(Scenario, scenario, error))
        throw std::logic_error("the daemon requests' scenario does not read");
    // Shared, because the callback below captures its own reference to the simulator.
    auto simulator = std::make_shared<IoServerSimulator>(std::move(scenario));
    const std::unique_ptr<pb::IoServer::Service> service = MakeIoServerService(
        simulator, [simulator](uint32_t channel, double value) { return simulator->SetChannelValue(channel, value); });
    using S = pb::IoServer::Service;
    // One or two leftover bytes cannot form a header and are ignored.
    while (input.size() >= 3) {
        const auto call = static_cast<uint8_t>(input[0]);
        // Bytes 0x2C 0x01 give 44 + 256 = 300. Going through uint8_t keeps a byte above 0x7F from
        // sign-extending where char is signed.
        const size_t length = static_cast<uint8_t>(input[1]) | static_cast<size_t>(static_cast<uint8_t>(input[2])) << 8;
        input.remove_prefix(3);
        // substr clamps to what is left: a length of 300 with 10 bytes remaining yields 10. Hence
        // the prefix removed next is bytes.size(), as removing more than remains is undefined.
        const std::string_view bytes = input.substr(0, length);
        input.remove_prefix(bytes.size());
        // Every byte value selects a call: 22 wraps to 0 and 255 to 13. The modulus must grow with
        // a new case or that case is unreachable, and changing it gives existing inputs other
        // calls.
        switch (call % 22) {
        case 0: Handle(*service, &S::GetVersion, bytes); break;
        case 1: Handle(*service, &S::ConnectClient, bytes); break;
        case 2: Handle(*service, &S::GetActiveServer, bytes); break;
        case 3: Handle(*service, &S::GetCurrentAlarmList, bytes); break;
        case 4: Handle(*service, &S::GetChannelRDTexts, bytes); break;
        case 5: Handle(*service, &S::LookupChannelsByName, bytes); break;
        case 6: Handle(*service, &S::GetChannelTextRecord, bytes); break;
        case 7: Handle(*service, &S::GetConfigLastChange, bytes); break;
        case 8: Handle(*service, &S::GetGroupChannelList, bytes); break;
        case 9: Handle(*service, &S::GetAlarmHistory, bytes); break;
        case 10: Handle(*service, &S::GetAlarmHistoryFiltered, bytes); break;
        // The scenario starts with "initialised no", so an input can place other calls before or
        // after this one.
        case 11: Handle(*service, &S::Initialize, bytes); break;
        case 12: Handle(*service, &S::GetChannelUpdateRecords, bytes); break;
        case 13: Handle(*service, &S::GetSymbolValues, bytes); break;
        case 14: Handle(*service, &S::GetMimicVariables, bytes); break;
        case 15: Handle(*service, &S::GetMimicVariableValues, bytes); break;
        case 16: Handle(*service, &S::SetMimicVariableValue, bytes); break;
        case 17: Handle(*service, &S::CreateSystemVariable, bytes); break;
        case 18: Handle(*service, &S::GetSystemVariableValue, bytes); break;
        case 19: Handle(*service, &S::SetSystemVariableValue, bytes); break;
        case 20: Handle(*service, &S::SetChannelValue, bytes); break;
        case 21: Handle(*service, &S::GetChannelUpdateRecordBatches, bytes); break;
        }
    }
}

} // namespace Fuzz
