#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <vector>

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QUuid>

#include "DrawingD2D/SingleInstance.h"
#include "QtTestApplication.h"

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

TEST(HandOffData, HoldsTheMarkerAndTheTextWithItsNul)
{
    struct Case {
        const char16_t* text;
        size_t bytes;
    };
    const Case cases[] = {
        {u"", 18},
        {u"\"C:\\Mimics\\Engine room.dorv\"", 16 + 2 * 29},
        {u"  /play a.dorv", 16 + 2 * 15},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> data = MakeHandOffData(StringBuffer(c.text));
        EXPECT_EQ(data.size(), c.bytes);
        StringBuffer back;
        ASSERT_TRUE(ParseHandOffData(data.data(), data.size(), back));
        EXPECT_EQ(back, StringBuffer(c.text));
    }
}

TEST(HandOffData, ShortDataOrAnotherMarkerIsNoHandOff)
{
    std::vector<uint8_t> data = MakeHandOffData(StringBuffer(u"x"));
    StringBuffer text;
    EXPECT_FALSE(ParseHandOffData(data.data(), 15, text));
    data[3] ^= 0xFF;
    EXPECT_FALSE(ParseHandOffData(data.data(), data.size(), text));
    // A marker alone is a hand-off of the empty text; a missing NUL or an odd byte does no harm.
    data = MakeHandOffData(StringBuffer(u"ab"));
    ASSERT_TRUE(ParseHandOffData(data.data(), 16, text));
    EXPECT_TRUE(text.IsEmpty());
    ASSERT_TRUE(ParseHandOffData(data.data(), 19, text));
    EXPECT_EQ(text, StringBuffer(u"a"));
}

// A running instance in this process and a second start on another thread, each test on its own channel.
class HandOffTest : public testing::Test {
protected:
    void SetUp() override { TestSupport::EnsureQtApplication(); }

    // The offer runs blocking on a worker while this thread serves the listener.
    bool Offer(const char16_t* text)
    {
        const StringBuffer commandLine(text);
        std::future<bool> answer = std::async(std::launch::async,
                                              [&] { return ActivateRunningInstance(commandLine, channel); });
        while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            QCoreApplication::processEvents();
        return answer.get();
    }

    QString channel = QStringLiteral("kova-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::vector<StringBuffer> opened;
    bool accept = true;
    HandOffListener listener{[this](const StringBuffer& text) {
        opened.push_back(text);
        return accept;
    }};
};

TEST_F(HandOffTest, NoRunningInstanceMeansStartNormally)
{
    EXPECT_FALSE(ActivateRunningInstance(StringBuffer(u"a.dorv"), channel));
}

TEST_F(HandOffTest, TheRunningInstanceGetsTheTextUnchangedAndItsAnswerDecides)
{
    ASSERT_TRUE(listener.Listen(channel));
    EXPECT_TRUE(Offer(u"\"/home/op/Engine room.dorv\""));
    EXPECT_TRUE(Offer(u""));
    accept = false;
    EXPECT_FALSE(Offer(u"b.dorv"));
    EXPECT_EQ(opened, (std::vector<StringBuffer>{StringBuffer(u"\"/home/op/Engine room.dorv\""), StringBuffer(u""),
                                                 StringBuffer(u"b.dorv")}));
}

TEST_F(HandOffTest, ASecondListenerStandsBackWhileTheFirstLivesAndReplacesADeadOne)
{
    ASSERT_TRUE(listener.Listen(channel));
    HandOffListener second{[](const StringBuffer&) { return true; }};
    EXPECT_FALSE(second.Listen(channel));

    // A channel left behind by an instance that ended without closing it.
    const QString stale = channel + QStringLiteral("-stale");
    {
        QLocalServer crashed;
        crashed.setSocketOptions(QLocalServer::UserAccessOption);
        ASSERT_TRUE(crashed.listen(stale));
        crashed.close();
    }
    HandOffListener third{[](const StringBuffer&) { return true; }};
    EXPECT_TRUE(third.Listen(stale));
}

TEST_F(HandOffTest, AMessageThatIsNoHandOffIsAnsweredZeroAndAnOversizedOneIsDropped)
{
    ASSERT_TRUE(listener.Listen(channel));
    auto send = [&](QByteArray message) {
        std::future<QByteArray> answer = std::async(std::launch::async, [&] {
            QLocalSocket socket;
            socket.connectToServer(channel);
            if (!socket.waitForConnected(1000))
                return QByteArray("no connection");
            socket.write(message);
            socket.waitForBytesWritten(1000);
            socket.waitForReadyRead(1000);
            return socket.readAll();
        });
        while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            QCoreApplication::processEvents();
        return answer.get();
    };
    EXPECT_EQ(send(QByteArray("\x05\x00\x00\x00hello", 9)), QByteArray("\x00\x00\x00\x00", 4));
    EXPECT_EQ(send(QByteArray("\xFF\xFF\xFF\x7F", 4)), QByteArray());
    EXPECT_TRUE(opened.empty());
}

} // namespace
