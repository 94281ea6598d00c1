/*
 * Checks how a second start hands its command line to the running instance over a local socket.
 * The packing functions and the channel's path are tested by themselves; the fixture then joins
 * both ends in one process. The client call blocks and the listener works from Qt's event loop, so
 * the client runs on another thread while the test thread processes events.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <future>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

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
    // Sizes are 16 marker bytes plus two per UTF-16 unit, the NUL included: the empty text gives
    // 16 + 2 = 18, and the 14 units of the last give 16 + 30 = 46. Quotes and leading blanks must
    // come back as they were.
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

TEST(HandOffData, TheMarkerIsTakenAndShortDataOrAnotherMarkerIsNot)
{
    // {697058AB-880F-4019-8FD3-0F4A19BFA7A0} as a GUID lies in memory, then "a" and its NUL.
    std::vector<uint8_t> data = {0xAB, 0x58, 0x70, 0x69, 0x0F, 0x88, 0x19, 0x40, 0x8F, 0xD3,
                                 0x0F, 0x4A, 0x19, 0xBF, 0xA7, 0xA0, 'a', 0, 0, 0};
    EXPECT_EQ(MakeHandOffData(StringBuffer(u"a")), data);
    StringBuffer text;
    ASSERT_TRUE(ParseHandOffData(data.data(), data.size(), text));
    EXPECT_EQ(text, StringBuffer(u"a"));

    EXPECT_FALSE(ParseHandOffData(data.data(), 15, text));
    data[3] ^= 0xFF;
    EXPECT_FALSE(ParseHandOffData(data.data(), data.size(), text));
    // A marker alone is a hand-off of the empty text; a missing NUL or an odd byte does no harm.
    data = MakeHandOffData(StringBuffer(u"ab"));
    // The full data is 16 + 6 = 22 bytes. Cut to 16, only the marker is left; cut to 19, there is
    // one whole unit and half of the next, which is dropped.
    ASSERT_TRUE(ParseHandOffData(data.data(), 16, text));
    EXPECT_TRUE(text.IsEmpty());
    ASSERT_TRUE(ParseHandOffData(data.data(), 19, text));
    EXPECT_EQ(text, StringBuffer(u"a"));
}

TEST(HandOffChannel, LivesInTheUsersRuntimeFolderOrAPrivateOneInTheTemporaryFolder)
{
    QTemporaryDir dir;
    // A null array means the variable was unset, an empty one that it was set to nothing; the
    // restore at the end needs the difference.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray temporary = qgetenv("TMPDIR");
    const QString suffix = u'/' + QString::fromUtf16(ProjectWindowClassName) + QStringLiteral("-%1").arg(getuid());

    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path() + "/run"));
    EXPECT_EQ(HandOffChannelName(), dir.path() + "/run" + suffix);

    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    const QString own = dir.path() + QStringLiteral("/kova-%1").arg(getuid());
    EXPECT_EQ(HandOffChannelName(), own + suffix);
    EXPECT_EQ(QFileInfo(own).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    // A folder of that name that others may enter is not used.
    QFile::setPermissions(own, QFile::permissions(own) | QFile::ReadOther | QFile::ExeOther);
    // An empty name is the refusal, and offering to it fails, so the second start would carry on
    // as a normal one.
    EXPECT_TRUE(HandOffChannelName().isEmpty());
    EXPECT_FALSE(ActivateRunningInstance(StringBuffer(u"a.dorv"), HandOffChannelName()));

    qputenv("XDG_RUNTIME_DIR", runtime);
    if (runtime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", temporary);
    if (temporary.isNull())
        qunsetenv("TMPDIR");
}

// A running instance in this process and a second start on another thread, each test on its own channel.
class HandOffTest : public testing::Test {
protected:
    void SetUp() override { TestSupport::EnsureQtApplication(); }

    // The offer runs blocking on a worker while this thread serves the listener; then the posted openings run.
    bool Offer(const char16_t* text, uint32_t peerUser = CurrentUserId())
    {
        const StringBuffer commandLine(text);
        // The async policy matters: a deferred call would never report ready and the loop below
        // would not end.
        std::future<bool> answer = std::async(std::launch::async, [&] {
            return ActivateRunningInstance(commandLine, channel, peerUser);
        });
        while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            QCoreApplication::processEvents();
        // The answer can arrive before the opening has run, so one more round delivers an opening
        // that is still posted.
        QCoreApplication::processEvents();
        return answer.get();
    }

    // Order matters: channel is built from dir, and the listener is destroyed first, before the
    // vector its callback writes to and the folder holding its socket.
    QTemporaryDir dir;
    QString channel = dir.path() + QStringLiteral("/channel");
    std::vector<StringBuffer> opened;
    HandOffListener listener{[this](const StringBuffer& text) { opened.push_back(text); }};
};

TEST_F(HandOffTest, NoRunningInstanceMeansStartNormally)
{
    EXPECT_FALSE(ActivateRunningInstance(StringBuffer(u"a.dorv"), channel));
}

TEST_F(HandOffTest, TheRunningInstanceTakesTheTextUnchanged)
{
    ASSERT_TRUE(listener.Listen(channel));
    EXPECT_TRUE(Offer(u"\"/home/op/Engine room.dorv\""));
    EXPECT_TRUE(Offer(u""));
    EXPECT_EQ(opened, (std::vector<StringBuffer>{StringBuffer(u"\"/home/op/Engine room.dorv\""), StringBuffer(u"")}));
}

TEST_F(HandOffTest, TheAnswerComesBeforeTheOpeningSoADialogThereDoesNotFailTheSecondStart)
{
    // The opening waits, as a modal dialog would, until the second start has its answer.
    std::shared_future<bool> answer;
    std::optional<bool> answerWhileOpening;
    // Blocks the listener's own thread until the client has returned. If the reply were sent only
    // after this callback, each side would wait for the other and no true answer could come.
    HandOffListener blocking{[&](const StringBuffer&) { answerWhileOpening = answer.get(); }};
    ASSERT_TRUE(blocking.Listen(channel));
    answer = std::async(std::launch::async, [this] {
                 return ActivateRunningInstance(StringBuffer(u"a.dorv"), channel);
             }).share();
    while (!answerWhileOpening)
        QCoreApplication::processEvents();
    EXPECT_TRUE(*answerWhileOpening);
}

// Another user cannot be made here, so each end is told to expect a user id other than ours.
TEST_F(HandOffTest, AChannelOfAnotherUserIsNeitherUsedNorAnswered)
{
    ASSERT_TRUE(listener.Listen(channel));
    EXPECT_FALSE(Offer(u"secret.dorv", CurrentUserId() + 1));

    // The roles swap: this listener expects the other id, while Offer keeps its default, so the
    // refusal must come from the listener's end.
    HandOffListener otherUsers{[this](const StringBuffer& text) { opened.push_back(text); }, CurrentUserId() + 1};
    const QString otherChannel = dir.path() + QStringLiteral("/other");
    ASSERT_TRUE(otherUsers.Listen(otherChannel));
    channel = otherChannel;
    EXPECT_FALSE(Offer(u"secret.dorv"));
    EXPECT_TRUE(opened.empty());
}

TEST_F(HandOffTest, ASecondListenerStandsBackWhileTheFirstLivesAndReplacesADeadOne)
{
    ASSERT_TRUE(listener.Listen(channel));
    HandOffListener second{[](const StringBuffer&) {}};
    EXPECT_FALSE(second.Listen(channel));

    // A channel left behind by an instance that ended without closing it.
    const QString stale = dir.path() + QStringLiteral("/stale");
    {
        QLocalServer crashed;
        crashed.setSocketOptions(QLocalServer::UserAccessOption);
        ASSERT_TRUE(crashed.listen(stale));
        crashed.close();
    }
    HandOffListener third{[](const StringBuffer&) {}};
    EXPECT_TRUE(third.Listen(stale));
}

TEST_F(HandOffTest, AMessageThatIsNoHandOffIsAnsweredZeroAndAnOversizedOneIsDropped)
{
    ASSERT_TRUE(listener.Listen(channel));
    // A bare socket in place of ActivateRunningInstance, so that any bytes can be sent. A failed
    // connection returns a text that neither expected reply matches.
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
    // A four-byte little-endian length, 5, then five bytes, too few to hold the marker. The size 9
    // is given because the literal contains NULs.
    EXPECT_EQ(send(QByteArray("\x05\x00\x00\x00hello", 9)), QByteArray("\x00\x00\x00\x00", 4));
    // Announces 0x7FFFFFFF bytes and sends no body; the sender reads back nothing, not even the
    // zero reply.
    EXPECT_EQ(send(QByteArray("\xFF\xFF\xFF\x7F", 4)), QByteArray());
    EXPECT_TRUE(opened.empty());
}

} // namespace
