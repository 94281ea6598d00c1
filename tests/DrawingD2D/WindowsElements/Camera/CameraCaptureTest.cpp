#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include <QImage>
#include <QTemporaryDir>

#include "DrawingD2D/WindowsElements/Camera/CameraCapture.h"
#include "RtspTestServer.h"

using Drawing::Windows::CameraCapture;
using TestSupport::RtspTestServer;

namespace {

// A guard against a hang only: a live stream gives its first picture within a few dozen packets.
constexpr int MaxReads = 2000;

// Reads until the first picture; false when a read fails first.
bool ReadUntilPicture(CameraCapture& capture)
{
    for (int i = 0; i < MaxReads && capture.GetFrameCount() == 0; ++i)
        if (!capture.ReadFrame())
            return false;
    return capture.GetFrameCount() > 0;
}

// The share of pixels that are not black.
double LitShare(const QImage& image)
{
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0x00FFFFFF) > 0x00101010)
                ++lit;
    return image.isNull() ? 0.0 : double(lit) / (image.width() * image.height());
}

struct StreamCase {
    const char* label;
    const char* path;
    uint8_t streamingMode;
};

class CameraCaptureStreamTest : public testing::TestWithParam<StreamCase> {};

TEST_P(CameraCaptureStreamTest, DecodesPicturesAtTheStreamsSize)
{
    RtspTestServer server;
    ASSERT_TRUE(server.IsListening()) << server.Output();
    CameraCapture capture(nullptr);

    ASSERT_TRUE(capture.Open(server.Address(GetParam().path), GetParam().streamingMode, 0));
    ASSERT_TRUE(ReadUntilPicture(capture));

    const QImage picture = capture.GetLatestFrame();
    EXPECT_EQ(picture.width(), 352);
    EXPECT_EQ(picture.height(), 288);
    EXPECT_GT(LitShare(picture), 0.5);
}

INSTANTIATE_TEST_SUITE_P(Modes, CameraCaptureStreamTest,
                         testing::Values(StreamCase{"H264OverUdpModeGoesTcp", "/h264", 0},
                                         StreamCase{"H264OverTcp", "/h264", 1},
                                         StreamCase{"H264TunnelledOverHttp", "/h264", 2},
                                         StreamCase{"MjpegOverTcp", "/mjpeg", 1},
                                         StreamCase{"MjpegTunnelledOverHttp", "/mjpeg", 2}),
                         [](const testing::TestParamInfo<StreamCase>& info) { return info.param.label; });

TEST(CameraCaptureTest, RefusedConnectionsMessagesHoldNoCredentials)
{
    const std::string address =
        "rtsp://secretuser:secretword@127.0.0.1:" + std::to_string(RtspTestServer::ClosedPort()) + "/h264";
    CameraCapture capture(nullptr);

    testing::internal::CaptureStderr();
    const bool opened = capture.Open(address, 1, 0);
    const std::string messages = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(opened);
    EXPECT_NE(messages.find("Cannot open input file 'rtsp://127.0.0.1:"), std::string::npos) << messages;
    EXPECT_EQ(messages.find("secretuser"), std::string::npos) << messages;
    EXPECT_EQ(messages.find("secretword"), std::string::npos) << messages;
}

TEST(CameraCaptureTest, WrongPasswordFailsTheOpen)
{
    RtspTestServer server({.user = "viewer", .password = "right"});
    ASSERT_TRUE(server.IsListening()) << server.Output();
    CameraCapture capture(nullptr);

    testing::internal::CaptureStderr();
    const bool opened =
        capture.Open("rtsp://viewer:wrong@127.0.0.1:" + std::to_string(server.GetPort()) + "/h264", 1, 0);
    const std::string messages = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(opened);
    EXPECT_EQ(messages.find("wrong"), std::string::npos) << messages;
}

TEST(CameraCaptureTest, HideCredentialsLeavesOutEveryAddresssUserPart)
{
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"rtsp://u:p@host/a", "rtsp://host/a"},
        {"[rtsp @ 0x1] rtsp://u:p@host:554/a failed", "[rtsp @ 0x1] rtsp://host:554/a failed"},
        {"'rtsp://a%40b:c%2Fd@h/x' and http://x:y@z", "'rtsp://h/x' and http://z"},
        {"rtsp://host/a@b", "rtsp://host/a@b"},
        {"no address here", "no address here"},
        {"rtsp://u:p@", "rtsp://"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CameraCapture::HideCredentials(c.text), c.expected) << c.text;
}

class CameraCaptureClipTest : public testing::Test {
protected:
    // A short progressive clip made by ffmpeg; empty when ffmpeg failed.
    std::string MakeClip(const char* size)
    {
        const std::string path = _dir.filePath(QStringLiteral("clip.mkv")).toStdString();
        const std::string command = "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=" + std::string(size) +
                                    ":rate=10 -t 1 -c:v mpeg4 '" + path + "'";
        return std::system(command.c_str()) == 0 ? path : std::string();
    }

    QTemporaryDir _dir;
};

TEST_F(CameraCaptureClipTest, DeinterlacesInTheNamedFieldOrderAtTheSameSize)
{
    const std::string clip = MakeClip("160x120");
    ASSERT_FALSE(clip.empty());
    for (const uint8_t type : {uint8_t(0), uint8_t(1), uint8_t(2)}) {
        CameraCapture capture(nullptr);
        ASSERT_TRUE(capture.Open(clip, 0, type));
        ASSERT_TRUE(ReadUntilPicture(capture)) << int(type);
        const QImage picture = capture.GetLatestFrame();
        EXPECT_EQ(picture.size(), QSize(160, 120)) << int(type);
        EXPECT_GT(LitShare(picture), 0.5) << int(type);
    }
}

TEST_F(CameraCaptureClipTest, EndOfStreamFailsTheRead)
{
    const std::string clip = MakeClip("64x48");
    ASSERT_FALSE(clip.empty());
    CameraCapture capture(nullptr);
    ASSERT_TRUE(capture.Open(clip, 1, 0));

    int reads = 0;
    while (reads < MaxReads && capture.ReadFrame())
        ++reads;

    EXPECT_LT(reads, MaxReads);
    EXPECT_GT(capture.GetFrameCount(), 0u);
}

TEST(CameraCaptureTest, SetStopFlagInterruptsTheOpen)
{
    RtspTestServer server;
    ASSERT_TRUE(server.IsListening()) << server.Output();
    const std::atomic<bool> stop{true};
    CameraCapture capture(&stop);

    EXPECT_FALSE(capture.Open(server.Address("/h264"), 1, 0));
}

} // namespace
