// The camera feed element: its properties, what it draws without a picture, and play start and stop through
// a recording camera service and through the real one against the loopback RTSP server.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "CameraTestSupport.h"
#include "DrawingD2D/WindowsElements/Camera/CameraService.h"
#include "DrawingD2D/WindowsElements/CameraFeed.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "DrawingLib/Type.h"
#include "RtspTestServer.h"
#include "support/FakeApplication.h"
#include "support/FixedTextLayout.h"
#include "support/ManualScheduler.h"
#include "support/ObjectXml.h"
#include "support/RecordingCameraService.h"
#include "support/RecordingONVIFUser.h"
#include "support/RecordingRenderer.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace TestSupport;

namespace {

// Layouts of 8 units per character and 20 high.
class TextApplication : public FakeApplication {
public:
    RefCountedPtr<ITextLayout> CreateTextLayout(const char16_t* text, int32_t, const Font& font, float,
                                                bool) override
    {
        return RefCountedPtr<ITextLayout>(new FixedTextLayout(text, font), adoptRef);
    }
};

// Notes the texts it draws, where and in which colour.
class FeedRecordingRenderer : public RecordingRenderer {
public:
    struct Text {
        std::u16string text;
        float x, y;
        uint32_t color;
    };
    void DrawTextLayout(ITextLayout* layout, float x, float y, uint32_t color, Matrix3x2 transform, const Rect* clip,
                        HorzAlignment alignment) override
    {
        texts.push_back({std::u16string(layout->GetText().View()), x, y, color});
        RecordingRenderer::DrawTextLayout(layout, x, y, color, transform, clip, alignment);
    }
    bool DrewImage() const
    {
        for (const std::string& call : calls)
            if (call.rfind("DrawImage image", 0) == 0)
                return true;
        return false;
    }
    std::vector<Text> texts;
};

class CameraFeedTest : public testing::Test {
protected:
    CameraFeedTest()
    {
        application.scheduler = &scheduler;
        context.colorTable = colors.Get();
        feed = RefCountedPtr<CameraFeed>(new CameraFeed(), adoptRef);
        feed->SetLocation(10, 20);
    }

    void Draw()
    {
        renderer.calls.clear();
        renderer.texts.clear();
        feed->Draw(&renderer, context);
    }

    TextApplication application;
    ManualScheduler scheduler;
    RefCountedPtr<ColorTable> colors = MakeRefCounted<ColorTable>();
    DrawContext context;
    FeedRecordingRenderer renderer;
    RefCountedPtr<CameraFeed> feed;
};

TEST_F(CameraFeedTest, PropertiesKeepTheirOrderDefaultsAndTheMaskedPassword)
{
    const Type* type = Type::FindByName(u"CameraFeed");
    ASSERT_NE(type, nullptr);
    const char16_t* names[] = {u"CameraAddress", u"CameraUsername", u"CameraPassword",
                               u"MediaProfile",  u"StreamingMode",  u"DeinterlaceType"};
    ASSERT_EQ(type->descriptorCount, std::size(names));
    for (size_t i = 0; i < std::size(names); ++i) {
        const auto* descriptor = dynamic_cast<const ValuePropertyDescriptor*>(type->descriptors[i]);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_EQ(descriptor->GetName().View(), std::u16string_view(names[i]));
        EXPECT_EQ(descriptor->IsSecret(), i == 2) << i;
    }
    EXPECT_EQ(feed->GetCameraAddress(), u"10.1.1.1");
    EXPECT_EQ(feed->GetCameraUsername(), u"admin");
    EXPECT_EQ(feed->GetCameraPassword(), u"qorvu");
    EXPECT_EQ(feed->GetMediaProfile(), 0u);
    EXPECT_EQ(feed->GetStreamingMode(), StreamingMode::UsingUDP);
    EXPECT_EQ(feed->GetDeinterlaceType(), DeinterlaceType::Progressive);
    EXPECT_EQ(scheduler.RunningCount(), 1u);
}

TEST_F(CameraFeedTest, AFileLeavingOutTheCredentialsReadsTheirDefaultsAndEnumsIgnoreCase)
{
    const RefCountedPtr<Object> read = ReadObjectDocument(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<CameraFeed CameraAddress=\"10.2.2.2\" "
        "StreamingMode=\"tunnelingoverhttp\" DeinterlaceType=\"BOTTOMFIELDFIRST\" MediaProfile=\"1\" />\r\n");
    auto* readFeed = dynamic_cast<CameraFeed*>(read.Get());
    ASSERT_NE(readFeed, nullptr);

    EXPECT_EQ(readFeed->GetCameraAddress(), u"10.2.2.2");
    EXPECT_EQ(readFeed->GetCameraUsername(), u"admin");
    EXPECT_EQ(readFeed->GetCameraPassword(), u"qorvu");
    EXPECT_EQ(readFeed->GetStreamingMode(), StreamingMode::TunnelingOverHTTP);
    EXPECT_EQ(readFeed->GetDeinterlaceType(), DeinterlaceType::BottomFieldFirst);
    EXPECT_EQ(readFeed->GetMediaProfile(), 1u);
    // Written back, the defaults stay out of the file again.
    const std::string written = WriteObjectDocument(readFeed);
    EXPECT_EQ(written.find("CameraPassword"), std::string::npos) << written;
    EXPECT_NE(written.find("StreamingMode=\"TunnelingOverHTTP\""), std::string::npos) << written;
}

TEST_F(CameraFeedTest, InTheEditorShowsNoSignalWhiteOnBlackJustBelowTheCentre)
{
    Draw();

    ASSERT_EQ(renderer.texts.size(), 1u);
    const auto& text = renderer.texts.front();
    EXPECT_EQ(text.text, u"No Signal");
    // 72 wide and 20 high in a 320 × 180 rectangle at (10, 20).
    EXPECT_FLOAT_EQ(text.x, 10 + 160 - 36);
    EXPECT_FLOAT_EQ(text.y, 20 + 90 - 8);
    EXPECT_EQ(text.color, colors->GetArgb(Element::GetPredefinedColorId(u"White")));
    bool filled = false;
    for (const std::string& call : renderer.calls)
        filled |= call.rfind("FillRectangle", 0) == 0;
    EXPECT_TRUE(filled);
}

TEST_F(CameraFeedTest, ADimmedFeedQuartersTheTextsAlpha)
{
    context.faded = true;
    Draw();

    ASSERT_EQ(renderer.texts.size(), 1u);
    const uint32_t white = colors->GetArgb(Element::GetPredefinedColorId(u"White"));
    EXPECT_EQ(renderer.texts.front().color, (white & 0x00FFFFFFu) | ((white >> 2) & 0x3F000000u));
}

TEST_F(CameraFeedTest, PlayRegistersSubscribesAndStopUnsubscribes)
{
    RecordingCameraService service;
    feed->SetCameraPassword(StringBuffer(u"pw"));
    feed->SetMediaProfile(2);
    feed->SetStreamingMode(StreamingMode::TunnelingOverHTTP);

    feed->OnPlayStarted();
    feed->WaitForStartUp();
    EXPECT_TRUE(feed->IsSubscribed());
    feed->OnPlayStopped();

    EXPECT_FALSE(feed->IsSubscribed());
    EXPECT_EQ(service.Calls(), (std::vector<std::string>{"IsCameraRegistered 10.1.1.1",
                                                          "RegisterCamera 10.1.1.1 admin pw",
                                                          "SubscribeFeed 10.1.1.1 2 2 0",
                                                          "UnsubscribeFeed 10.1.1.1 2"}));
}

TEST_F(CameraFeedTest, AFailedSubscriptionKeepsNoSignalAndIsNotUnsubscribed)
{
    RecordingCameraService service;
    service.registered = true;
    service.subscribeResult = ICameraService::E_FAIL;

    feed->OnPlayStarted();
    feed->WaitForStartUp();
    Draw();
    feed->OnPlayStopped();

    EXPECT_FALSE(feed->IsSubscribed());
    ASSERT_EQ(renderer.texts.size(), 1u);
    EXPECT_EQ(renderer.texts.front().text, u"No Signal");
    EXPECT_EQ(service.Calls(),
              (std::vector<std::string>{"IsCameraRegistered 10.1.1.1", "SubscribeFeed 10.1.1.1 0 0 0"}));
}

TEST_F(CameraFeedTest, PlayStopDoesNotWaitForACameraStillAskedAndALateSubscriptionIsUndone)
{
    RecordingCameraService service;
    std::promise<void> asked, answer;
    std::shared_future<void> answered = answer.get_future().share();
    service.subscribeGate = [&] {
        asked.set_value();
        answered.wait();
    };
    feed->OnPlayStarted();
    ASSERT_EQ(asked.get_future().wait_for(HangGuard), std::future_status::ready);

    // The camera has not answered: stop returns all the same, with nothing to unsubscribe yet.
    feed->OnPlayStopped();
    EXPECT_FALSE(feed->IsSubscribed());
    EXPECT_EQ(service.Calls().back(), "SubscribeFeed 10.1.1.1 0 0 0");
    answer.set_value();
    feed->WaitForStartUp();

    // The subscription made after the stop was undone by the thread that made it.
    EXPECT_EQ(service.Calls().back(), "UnsubscribeFeed 10.1.1.1 0");
    EXPECT_FALSE(feed->IsSubscribed());
}

TEST_F(CameraFeedTest, ShowsTheLivePictureAndPlaysAgainAfterAStop)
{
    RtspTestServer server;
    ASSERT_TRUE(server.IsListening()) << server.Output();
    RecordingONVIFLibrary library;
    library.streamUris[0] = server.Address("/h264");
    CameraService service(library.Factory());
    feed->SetCameraAddress(StringBuffer(u"127.0.0.1"));
    feed->SetStreamingMode(StreamingMode::UsingTCP);

    for (int play = 0; play < 2; ++play) {
        feed->OnPlayStarted();
        feed->WaitForStartUp();
        ASSERT_TRUE(feed->IsSubscribed());
        const auto guard = std::chrono::steady_clock::now() + HangGuard;
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            scheduler.FireAll();
            Draw();
        } while (!renderer.DrewImage() && std::chrono::steady_clock::now() < guard);
        EXPECT_TRUE(renderer.DrewImage()) << play;
        EXPECT_TRUE(renderer.texts.empty()) << play;
        feed->OnPlayStopped();
        EXPECT_FALSE(feed->IsSubscribed());
    }
    // The second play reused the kept stream.
    EXPECT_EQ(library.Count("GetStreamUri"), 1u);
}

} // namespace
