/*
 * Checks that subscribers to a file's changes are called when they should be and not otherwise.
 * Tests change files in a temporary folder, by writing in place or by renaming a new file over the
 * old one, then run a Qt event loop in which the notifications arrive. Each call appends the
 * subscriber's name to a log shared by the whole test, and the log's order and length are the
 * evidence. A subscription lasts as long as its token, so the subscriber handed over as context
 * has to outlive that token.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "DrawingD2D/FileWatcher.h"
#include "QtTestApplication.h"
#include "support/FatalErrors.h"

namespace {

using Drawing::IFileChangeNotificationToken;
using Drawing::RefCountedPtr;
using Drawing::Windows::WatchFileChanges;

// A subscriber: records its calls in a shared log and may act when called.
struct Subscriber {
    // Points to the fixture's log and is not owned.
    std::vector<std::string>* log;
    std::string name;
    // May be empty, in which case the call is only recorded.
    std::function<void()> onChange;
};

// Has the plain callback signature the watcher takes and gets its subscriber back through the
// context. The name is logged before onChange runs, so the log shows the call whatever the action
// does.
void Record(void* context)
{
    auto* subscriber = static_cast<Subscriber*>(context);
    subscriber->log->push_back(subscriber->name);
    if (subscriber->onChange)
        subscriber->onChange();
}

class FileWatcherTest : public testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        ASSERT_TRUE(_dir.isValid());
        // Written before any subscription, so that creating the file does not count as a change.
        Write("watched.dorv", "first");
    }

    QString Path(const QString& name) const { return _dir.filePath(name); }
    std::u16string Stored(const QString& name) const { return Path(name).toStdU16String(); }

    // Truncates and writes the existing file in place, so it stays the same file to the system,
    // unlike after Replace.
    void Write(const QString& name, const QByteArray& content)
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    // Replaces the file the way saving does: a new file renamed over the old one.
    void Replace(const QString& name, const QByteArray& content)
    {
        Write(name + ".new", content);
        // QFile::rename does not overwrite an existing file, so the system call is used. Both
        // names lie in the same folder, as an atomic replacement needs a single file system.
        ASSERT_EQ(::rename(Path(name + ".new").toUtf8().constData(), Path(name).toUtf8().constData()), 0);
    }

    RefCountedPtr<IFileChangeNotificationToken> Watch(Subscriber& subscriber, const QString& name = "watched.dorv")
    {
        // The temporary path string is gone once the call returns, and the context is the
        // subscriber's own address, so the subscriber must not be moved or copied while
        // subscribed.
        return WatchFileChanges(Stored(name).c_str(), Record, &subscriber, false);
    }

    // Runs the event loop until the log holds count calls, or for at most the given time: by default a bound
    // that a loaded machine does not reach, for calls that must come; shorter where none may come.
    void WaitForCalls(size_t count, int milliseconds = 60000)
    {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The count covers the whole test, since the log is not emptied between waits. Callers
            // check the log afterwards, because a timeout ends the loop just as quietly.
            if (_log.size() >= count)
                loop.quit();
        });
        poll.start(20);
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    }

    QTemporaryDir _dir;
    std::vector<std::string> _log;
};

TEST_F(FileWatcherTest, WriteCallsEverySubscriberOnceInSubscriptionOrder)
{
    Subscriber first{&_log, "first", {}};
    Subscriber second{&_log, "second", {}};
    auto firstToken = Watch(first);
    auto secondToken = Watch(second);
    ASSERT_TRUE(firstToken && secondToken);

    Write("watched.dorv", "second write");
    WaitForCalls(2);
    // Nothing more arrives for the same change.
    WaitForCalls(3, 1500);
    EXPECT_EQ(_log, (std::vector<std::string>{"first", "second"}));
}

TEST_F(FileWatcherTest, ReplacementByRenameIsDeliveredAndTheNewFileIsWatched)
{
    Subscriber subscriber{&_log, "s", {}};
    auto token = Watch(subscriber);

    Replace("watched.dorv", "replaced");
    WaitForCalls(1);
    ASSERT_EQ(_log.size(), 1u);

    // A watch tied to the old file would have ended with the rename, so a second change shows that
    // the new one is followed.
    Write("watched.dorv", "written in place after the replacement");
    WaitForCalls(2);
    EXPECT_EQ(_log.size(), 2u);
}

TEST_F(FileWatcherTest, FileCreatedAfterSubscribingIsDelivered)
{
    Subscriber subscriber{&_log, "s", {}};
    // The folder exists but the file does not, which is enough for a token. The ".new" file that
    // Replace writes first has another name and must not add a call.
    auto token = Watch(subscriber, "later.dorv");
    ASSERT_TRUE(token);

    Replace("later.dorv", "now here");
    WaitForCalls(1);
    EXPECT_EQ(_log.size(), 1u);
}

TEST_F(FileWatcherTest, FileWhoseNameDiffersOnlyInCaseIsDelivered)
{
    Subscriber subscriber{&_log, "s", {}};
    auto token = Watch(subscriber, "WATCHED.DORV");
    ASSERT_TRUE(token);

    Write("watched.dorv", "changed");
    WaitForCalls(1);
    EXPECT_EQ(_log.size(), 1u);
}

TEST_F(FileWatcherTest, TwoSpellingsOfOneFileShareItsWatch)
{
    Subscriber lower{&_log, "lower", {}};
    Subscriber upper{&_log, "upper", {}};
    auto lowerToken = Watch(lower, "watched.dorv");
    auto upperToken = Watch(upper, "WATCHED.DORV");

    Write("watched.dorv", "changed");
    WaitForCalls(2);
    // The order between the two spellings is left open here, so the log is sorted first. The later
    // call is then appended as the third entry.
    std::sort(_log.begin(), _log.end());
    EXPECT_EQ(_log, (std::vector<std::string>{"lower", "upper"}));

    // Ending one spelling's subscription leaves the other's watch in place.
    upperToken.Reset();
    Write("watched.dorv", "changed again");
    WaitForCalls(3);
    EXPECT_EQ(_log, (std::vector<std::string>{"lower", "upper", "lower"}));
}

TEST_F(FileWatcherTest, ChangesToOtherFilesOfTheFolderAreNotDelivered)
{
    Subscriber subscriber{&_log, "s", {}};
    auto token = Watch(subscriber);

    Write("other.dorv", "x");
    Replace("third.dorv", "y");
    // No call may come, so this waits out the full 1.5 seconds.
    WaitForCalls(1, 1500);
    EXPECT_TRUE(_log.empty());
}

TEST_F(FileWatcherTest, FileRemovedBeforeItSettledIsNotDelivered)
{
    Subscriber subscriber{&_log, "s", {}};
    auto token = Watch(subscriber);

    Write("watched.dorv", "changed");
    // Let the change be seen first, so that the file goes while the change settles.
    WaitForCalls(1, 300);
    ASSERT_TRUE(QFile::remove(Path("watched.dorv")));
    WaitForCalls(1, 1500);
    EXPECT_TRUE(_log.empty());
}

TEST_F(FileWatcherTest, ReleasedTokenIsNotCalledAndLastReleaseEndsTheWatch)
{
    Subscriber kept{&_log, "kept", {}};
    Subscriber dropped{&_log, "dropped", {}};
    auto keptToken = Watch(kept);
    auto droppedToken = Watch(dropped);
    droppedToken.Reset();

    Write("watched.dorv", "changed");
    WaitForCalls(1);
    EXPECT_EQ(_log, std::vector<std::string>{"kept"});

    keptToken.Reset();
    Write("watched.dorv", "changed again");
    // One call is already logged, so waiting for a second one runs to the time limit if the
    // released token stays silent.
    WaitForCalls(2, 1500);
    EXPECT_EQ(_log.size(), 1u);

    // A new subscription after the last one ended starts watching again.
    keptToken = Watch(kept);
    Write("watched.dorv", "and again");
    WaitForCalls(2);
    EXPECT_EQ(_log.size(), 2u);
}

TEST_F(FileWatcherTest, CallbackThatEndsAnotherSubscriptionSparesItsContext)
{
    Subscriber second{&_log, "second", {}};
    RefCountedPtr<IFileChangeNotificationToken> secondToken;
    // Captures the token by reference, because it is still empty here and is filled only after the
    // first subscription, which fixes the order of the calls.
    Subscriber first{&_log, "first", [&] { secondToken.Reset(); }};
    auto firstToken = Watch(first);
    secondToken = Watch(second);

    Write("watched.dorv", "changed");
    // The second subscriber was due for this same change, but its token is released during the
    // first call, so its context must no longer be touched.
    WaitForCalls(2, 2500);
    EXPECT_EQ(_log, std::vector<std::string>{"first"});
}

TEST_F(FileWatcherTest, SamePairTwiceIsABrokenInvariant)
{
    Subscriber subscriber{&_log, "s", {}};
    auto token = Watch(subscriber);
    // The pair is the callback and its context. The first token is still held, so the same pair is
    // found among the file's callbacks.
    EXPECT_BROKEN_INVARIANT(Watch(subscriber), u"existing == fileInfo->_callbacks.end()");
}

TEST_F(FileWatcherTest, RelativePathIsABrokenInvariant)
{
    Subscriber subscriber{&_log, "s", {}};
    EXPECT_BROKEN_INVARIANT(WatchFileChanges(u"mimics\\watched.dorv", Record, &subscriber, false),
                            u"!PathIsRelative(filePath)");
}

TEST_F(FileWatcherTest, PathThatCannotBeWatchedGivesNoToken)
{
    Subscriber subscriber{&_log, "s", {}};
    // A missing folder gives an empty token, whereas a missing file in an existing folder can be
    // watched.
    EXPECT_FALSE(Watch(subscriber, "missing/watched.dorv"));
    // A path with a drive letter does not count as relative, so it ends in an empty token and not
    // in a broken invariant.
    EXPECT_FALSE(WatchFileChanges(u"C:\\Mimics\\watched.dorv", Record, &subscriber, false));
}

} // namespace
