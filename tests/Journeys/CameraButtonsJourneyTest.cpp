// The camera buttons of a playing drawing, pressed with the mouse, reach a scripted ONVIF camera on loopback
// with the requests their properties ask for.
#include "Journeys/JourneyFixture.h"

#include <chrono>
#include <string>
#include <vector>

#include "DrawingLib/Elements/Element.h"
#include "Platform/ONVIF/FakeONVIFDevice.h"

namespace Journeys {
namespace {

using TestSupport::FakeONVIFDevice;

class CameraButtonsJourneyTest : public JourneyFixture {};

// Four buttons carry one camera action each, and the camera is scripted with the requests and the
// fragments their bodies must contain. Clicking the buttons from top to bottom has to produce
// those requests in that order.
TEST_F(CameraButtonsJourneyTest, PressedCameraButtonsMoveStopPresetAndSwitchTheCamera)
{
    // The buttons' built-in user name and password.
    FakeONVIFDevice camera("qurel", "qurel");
    // Covers GetServices and GetProfiles, which are expected once although four buttons use the
    // camera.
    camera.ExpectDiscovery();
    // MoveSpeed 5 becomes a pan of 0.5, with no tilt for "Pan Right". This button names no profile
    // and gets main.
    camera.Expect({"ContinuousMove", FakeONVIFDevice::EmptyAnswer("tptz", "ContinuousMoveResponse"),
                   {"<tptz:ProfileToken>main</tptz:ProfileToken>", "<tt:PanTilt x=\"0.5\" y=\"0\"/>"}});
    camera.Expect(
        {"Stop", FakeONVIFDevice::EmptyAnswer("tptz", "StopResponse"), {"<tptz:PanTilt>true</tptz:PanTilt>"}});
    // ProfileID 1 leads to the profile token sub.
    camera.Expect({"GotoPreset", FakeONVIFDevice::EmptyAnswer("tptz", "GotoPresetResponse"),
                   {"<tptz:ProfileToken>sub</tptz:ProfileToken>", "<tptz:PresetToken>dock</tptz:PresetToken>"}});
    // The button knows its relay by number, while the camera wants a token. The outputs are asked
    // for first, and number 1 becomes relay-b.
    camera.Expect({"GetRelayOutputs", FakeONVIFDevice::RelayOutputsAnswer()});
    camera.Expect({"SetRelayOutputState", FakeONVIFDevice::EmptyAnswer("tmd", "SetRelayOutputStateResponse"),
                   {"<tmd:RelayOutputToken>relay-b</tmd:RelayOutputToken>",
                    "<tmd:LogicalState>inactive</tmd:LogicalState>"}});
    const std::string address = camera.Address();
    // Buttons 40 high placed 60 apart leave a gap of 20, so a click on a centre hits one button.
    const auto button = [&](int y, const std::string& action) {
        return "<Button X=\"20\" Y=\"" + std::to_string(y) + "\" Width=\"120\" Height=\"40\">\r\n<ClickActions>\r\n" +
               action + "\r\n</ClickActions>\r\n</Button>\r\n";
    };
    OpenDrawingText("camera.dorv",
                    button(20, "<CamContPTZClickAction MoveSpeed=\"5\" PTZActions=\"Pan Right\" CameraAddress=\"" +
                                   address + "\"/>") +
                        button(80, "<StopPTZClickAction CameraAddress=\"" + address + "\"/>") +
                        button(140, "<CamPTZPreset CameraAddress=\"" + address +
                                        "\" ProfileID=\"1\" PresetToken=\"dock\"/>") +
                        button(200, "<SetCameraRelayCA CameraAddress=\"" + address +
                                        "\" RelayNumber=\"1\" RelayState=\"Inactive\"/>"));
    ASSERT_TRUE(HasWindow());
    Start();
    ASSERT_TRUE(IsPlaying());
    const std::vector<Drawing::Element*> buttons = TopLevelElements();
    ASSERT_EQ(buttons.size(), 4u);

    for (Drawing::Element* pressed : buttons)
        Click(CentreOf(pressed));
    // The requests go out on the camera thread; the window never waits for them.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Ends as soon as the script is used up. The limit of 30 seconds turns a request that never
    // comes into a failed comparison below instead of an endless wait.
    while (camera.Pending() > 0 && std::chrono::steady_clock::now() < guard)
        Wait(20);

    EXPECT_EQ(camera.Actions(),
              (std::vector<std::string>{"GetServices", "GetProfiles", "ContinuousMove", "Stop", "GotoPreset",
                                        "GetRelayOutputs", "SetRelayOutputState"}));
    // Compared with an empty list, so that a failure prints the problems themselves.
    EXPECT_EQ(camera.Problems(), std::vector<std::string>{});
    Stop();
    ExpectNoFatalReports("pressing the camera buttons");
}

} // namespace
} // namespace Journeys
