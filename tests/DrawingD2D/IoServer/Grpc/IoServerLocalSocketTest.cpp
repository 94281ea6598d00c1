/*
 * Exercises the rules for a local IO server socket against real folders, sockets and file modes:
 * where it may be placed, which listener a client accepts, which peer a server answers, and what
 * may be replaced or removed. Each test works in a PrivateSocketFolder, starts an endpoint through
 * StartAt where it needs one, and then looks from outside with a probe, a client, a raw peer in a
 * child process, or lstat. Many expectations compare whole error texts, so rewording a message
 * breaks them. Steps that need a second user run only as root and are passed over otherwise.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/file.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "DrawingD2D/IoServer/Grpc/GrpcIoServer.h"
#include "DrawingD2D/IoServer/Grpc/IoServerEndpoint.h"
#include "DrawingD2D/IoServer/Grpc/IoServerLocalSocket.h"
#include "DrawingD2D/IoServer/IoServerSimulator.h"
#include "support/ForeignListener.h"
#include "support/PrivateSocketFolder.h"

using namespace Drawing::Windows;
using namespace IoServerResults;

namespace {

using TestSupport::AddressOf;
using TestSupport::ForeignListener;
using TestSupport::Nobody;

// Every call builds its own simulator from a default scenario, so two endpoints in one test share
// nothing but the path. The result is null when the endpoint cannot listen, and error then holds
// the text that the tests compare.
std::unique_ptr<IoServerEndpoint> StartAt(const std::string& path, std::string& error)
{
    return IoServerEndpoint::StartLocal(std::make_shared<IoServerSimulator>(IoServerScenario{}), path, nullptr, error);
}

// Connects to the socket as the given user in a child process, speaks first as an HTTP/2 client does, and
// tells what came back: "answered", "closed" (the server hung up), "refused" (no connection) or "silent".
std::string ConnectAs(uid_t user, const std::string& path)
{
    const sockaddr_un address = AddressOf(path);
    // Every path through the child ends in _exit, so it never returns into the test runner or runs
    // the exit handlers and buffered output it inherited. Its exit code is the only thing it
    // reports.
    const pid_t child = fork();
    if (child == 0) {
        // The group has to change first: once setuid has given up root, setgid would no longer be
        // allowed. When the wanted user is the current one nothing changes, so that case also
        // works without root.
        if (user != geteuid() && (setgid(user) != 0 || setuid(user) != 0))
            _exit(4);
        const int connection = socket(AF_UNIX, SOCK_STREAM, 0);
        if (connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
            _exit(2);
        // The client preface and an empty SETTINGS frame.
        static const char preface[] = "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n\0\0\0\4\0\0\0\0\0";
        // The server may have hung up already: that is no signal to end on.
        if (send(connection, preface, sizeof(preface) - 1, MSG_NOSIGNAL) < 0)
            _exit(1);
        // A hang-up also wakes poll, so a closed connection does not wait out the ten seconds.
        // Only a server that neither writes nor closes ends as code 3, "silent".
        pollfd wait{connection, POLLIN, 0};
        if (poll(&wait, 1, 10000) <= 0)
            _exit(3);
        char byte;
        // One byte is enough to count as an answer. End of file gives 0 and a reset gives -1, and
        // both count as "closed".
        _exit(read(connection, &byte, 1) == 1 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Indexed by the child's exit code, so the order must match the _exit calls above: 0 is
    // "answered", 2 is "refused". A child ended by a signal has no exit code and falls into the
    // last entry, as would a code above 4.
    const char* outcomes[] = {"answered", "closed", "refused", "silent", "cannot change user"};
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 4;
    return outcomes[code <= 4 ? code : 4];
}

TEST(IoServerLocalSocket, TheDefaultSocketIsInAPrivateRuntimeFolderOrAPrivateFolderOfOurOwn)
{
    TestSupport::PrivateSocketFolder folder;
    // Both values are copied into strings before the first setenv, because the pointer getenv
    // returns may stop being valid once the environment changes.
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    const std::string saved = runtime ? runtime : "";
    const char* temporary = getenv("TMPDIR");
    const std::string savedTemporary = temporary ? temporary : "";
    setenv("TMPDIR", folder.Path().c_str(), 1);

    setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
    EXPECT_EQ(DefaultIoServerSocketPath(), folder.Path("kova-ioserverd"));
    // A runtime folder others may enter is not used: a folder of our own under the temporary folder is.
    ASSERT_EQ(mkdir(folder.Path("open").c_str(), 0755), 0);
    // mkdir's mode is cut down by the umask: under 077 the folder would come out as 0700 and count
    // as private. chmod sets the exact bits.
    chmod(folder.Path("open").c_str(), 0755);
    setenv("XDG_RUNTIME_DIR", folder.Path("open").c_str(), 1);
    // For user id 1000 this is "kova-1000" under TMPDIR, and the expected socket is
    // "kova-1000/kova-ioserverd". The test does not make this folder, so the IsPrivateFolder check
    // below also shows that asking for the path created it.
    const std::string ours = folder.Path("kova-" + std::to_string(geteuid()));
    EXPECT_EQ(DefaultIoServerSocketPath(), ours + "/kova-ioserverd");
    EXPECT_TRUE(IsPrivateFolder(ours));
    // Another user who made that folder first gets no socket of ours.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(ours.c_str(), Nobody, Nobody), 0);
        // The empty path means there is no further fallback: neither the open runtime folder nor
        // another name under TMPDIR is tried.
        EXPECT_EQ(DefaultIoServerSocketPath(), "");
    }

    // The environment belongs to the whole process, so later tests would see the changes. An empty
    // saved string stands for a variable that was not set.
    saved.empty() ? unsetenv("XDG_RUNTIME_DIR") : setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    savedTemporary.empty() ? unsetenv("TMPDIR") : setenv("TMPDIR", savedTemporary.c_str(), 1);
}

TEST(IoServerLocalSocket, OnlyOurOwnListenerInAPrivateFolderIsUsed)
{
    TestSupport::PrivateSocketFolder folder;
    std::string error;
    // Kept in a variable because the endpoint has to go on listening while it is probed. Declared
    // after the folder, it is also destroyed before it.
    auto own = StartAt(folder.Path("own"), error);
    ASSERT_TRUE(own) << error;
    std::string reason;
    EXPECT_EQ(ProbeLocalListener(folder.Path("own"), reason), LocalListener::Own);
    EXPECT_EQ(ProbeLocalListener(folder.Path("nothing"), reason), LocalListener::None);

    // The same listener seen through a folder that others may enter.
    chmod(folder.Path().c_str(), 0711);
    // Emptied so that text from an earlier probe cannot satisfy the search below.
    reason.clear();
    EXPECT_EQ(ProbeLocalListener(folder.Path("own"), reason), LocalListener::Foreign);
    EXPECT_NE(reason.find("is not private to this user"), std::string::npos) << reason;
    std::shared_ptr<GrpcIoServer> client;
    std::string refusal;
    EXPECT_EQ(GrpcIoServer::ConnectLocal(folder.Path("own"), 5000, client, &refusal), E_ACCESSDENIED);
    EXPECT_FALSE(client);
    EXPECT_NE(refusal.find("refused the alarm server at " + folder.Path("own")), std::string::npos) << refusal;
    // Private again, so that in the next part the listener's user is the only thing left to object
    // to. The exact reason expected there depends on it.
    chmod(folder.Path().c_str(), 0700);

    if (geteuid() != 0)
        GTEST_SKIP() << "a listener of another user needs root to make";
    ForeignListener foreign(folder.Path("foreign"));
    ASSERT_TRUE(foreign.IsListening());
    reason.clear();
    EXPECT_EQ(ProbeLocalListener(folder.Path("foreign"), reason), LocalListener::Foreign);
    EXPECT_EQ(reason, "it is served by user id " + std::to_string(Nobody));
    EXPECT_EQ(GrpcIoServer::ConnectLocal(folder.Path("foreign"), 5000, client, &refusal), E_ACCESSDENIED);
    EXPECT_FALSE(client);
}

TEST(IoServerLocalSocket, TheServerHangsUpOnAPeerOfAnotherUser)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a peer of another user needs root to make";
    TestSupport::PrivateSocketFolder folder;
    std::string error;
    auto endpoint = StartAt(folder.Path("kova-ioserverd"), error);
    ASSERT_TRUE(endpoint) << error;
    // Opened up so that another user reaches the socket at all: the server's own check must hold.
    chmod(folder.Path().c_str(), 0711);
    chmod(folder.Path("kova-ioserverd").c_str(), 0666);
    // The control for the next line: with the same opened modes, our own user gets an answer, so
    // "closed" for the other user comes from who the peer is and not from a server that answers
    // nobody.
    EXPECT_EQ(ConnectAs(geteuid(), folder.Path("kova-ioserverd")), "answered");
    EXPECT_EQ(ConnectAs(Nobody, folder.Path("kova-ioserverd")), "closed");
}

TEST(IoServerLocalSocket, ASecondEndpointOnALiveSocketCannotListenButAStaleSocketIsReplaced)
{
    TestSupport::PrivateSocketFolder folder;
    std::string error;
    auto first = StartAt(folder.Path("kova-ioserverd"), error);
    ASSERT_TRUE(first) << error;
    EXPECT_FALSE(StartAt(folder.Path("kova-ioserverd"), error));
    EXPECT_EQ(error, "cannot listen on unix:" + folder.Path("kova-ioserverd") + ": another daemon listens there");
    std::shared_ptr<GrpcIoServer> client;
    // The failed second start must not have disturbed the first endpoint: its socket is still in
    // place and takes clients.
    EXPECT_EQ(GrpcIoServer::ConnectLocal(folder.Path("kova-ioserverd"), 5000, client), S_OK);

    // A killed daemon leaves its socket file behind.
    const int stale = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = AddressOf(folder.Path("stale"));
    ASSERT_EQ(bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    // Closing the descriptor does not remove the file that bind made. Nothing ever called listen
    // on it, so a connection attempt there is refused, which tells it apart from the live socket
    // above.
    close(stale);
    auto replacing = StartAt(folder.Path("stale"), error);
    ASSERT_TRUE(replacing) << error;
    EXPECT_EQ(GrpcIoServer::ConnectLocal(folder.Path("stale"), 5000, client), S_OK);
}

TEST(IoServerLocalSocket, AFolderOthersMayEnterIsNoPlaceToListen)
{
    TestSupport::PrivateSocketFolder folder;
    ASSERT_EQ(mkdir(folder.Path("open").c_str(), 0755), 0);
    // The parent folder is still private, so other users could not get here anyway. The start is
    // refused all the same, because the folder that directly holds the socket is judged by its own
    // mode.
    chmod(folder.Path("open").c_str(), 0755);
    std::string error;
    EXPECT_FALSE(StartAt(folder.Path("open/kova-ioserverd"), error));
    EXPECT_EQ(error, "cannot listen on unix:" + folder.Path("open/kova-ioserverd") +
                         ": the folder is not private to this user");
}

// A socket file where nothing listens, as a killed daemon leaves it.
void MakeStaleSocket(const std::string& path)
{
    const int socketFile = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = AddressOf(path);
    // bind creates the file and fails if anything already has that name, so callers must pass an
    // unused path.
    EXPECT_EQ(bind(socketFile, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0) << path;
    close(socketFile);
}

bool Exists(const std::string& path)
{
    struct stat info{};
    // lstat looks at the last name itself without following it, so a dangling link counts as
    // existing. Links earlier in the path are still followed.
    return lstat(path.c_str(), &info) == 0;
}

// What stands at the socket path is named, left as it was, and the lock made for the start goes with it,
// also a lock a killed daemon left there.
TEST(IoServerLocalSocket, WhatStandsAtTheSocketPathIsNamedAndTheLockGoes)
{
    // Each make returns the words that go into the error text, which lets one loop check every
    // kind. As root this gives twelve rounds, six kinds with and without an earlier lock; without
    // root it gives ten.
    const struct {
        const char* name;
        bool needsRoot;
        // Makes it at the path; what the error says stands there.
        std::function<std::string(const std::string& path, const std::string& folder)> make;
    } cases[] = {
        {"a file", false,
         [](const std::string& path, const std::string&) {
             std::ofstream(path) << "notes";
             return std::string("a file");
         }},
        {"a folder", false,
         [](const std::string& path, const std::string&) {
             mkdir(path.c_str(), 0700);
             return std::string("a folder");
         }},
        {"a link to a file", false,
         [](const std::string& path, const std::string& folder) {
             std::ofstream(folder + "/target") << "notes";
             symlink((folder + "/target").c_str(), path.c_str());
             return "a symbolic link to " + folder + "/target";
         }},
        {"a dangling link", false,
         [](const std::string& path, const std::string& folder) {
             symlink((folder + "/missing").c_str(), path.c_str());
             // The trailing comma belongs to the sentence the server builds: "a symbolic link to
             // <folder>/missing, which leads nowhere, stands there".
             return "a symbolic link to " + folder + "/missing, which leads nowhere,";
         }},
        {"a FIFO", false,
         [](const std::string& path, const std::string&) {
             mkfifo(path.c_str(), 0600);
             return std::string("a FIFO");
         }},
        {"a socket of another user", true,
         [](const std::string& path, const std::string&) {
             // A stale socket of our own would simply be replaced, so the changed owner is the
             // only thing that makes this one stay.
             MakeStaleSocket(path);
             EXPECT_EQ(lchown(path.c_str(), Nobody, Nobody), 0);
             return "a socket of user id " + std::to_string(Nobody);
         }},
    };
    for (const auto& c : cases) {
        for (const bool lockLeftBefore : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (lockLeftBefore ? ", beside a lock a killed daemon left" : ""));
            if (c.needsRoot && geteuid() != 0)
                continue;
            // A new folder for each round, so that neither the object nor a lock from one round
            // can affect the next.
            TestSupport::PrivateSocketFolder folder;
            const std::string path = folder.Path("kova-ioserverd");
            const std::string standing = c.make(path, folder.Path());
            if (lockLeftBefore)
                std::ofstream(path + ".lock");
            struct stat before{};
            ASSERT_EQ(lstat(path.c_str(), &before), 0);
            std::string error;
            EXPECT_FALSE(StartAt(path, error));
            EXPECT_EQ(error, "cannot listen on unix:" + path + ": " + standing + " stands there");
            EXPECT_FALSE(Exists(path + ".lock")) << "the lock stays";
            struct stat after{};
            ASSERT_EQ(lstat(path.c_str(), &after), 0);
            // The same inode and mode mean the object was not deleted and made anew, nor changed
            // in type or permissions. Because lstat is used, for a link this concerns the link and
            // not its target.
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode, before.st_mode);
        }
    }
}

// What stands where the lock goes and is no file is named and left as it was; nothing listens.
TEST(IoServerLocalSocket, WhatStandsAtTheLockPathIsNamedAndLeftAsItIs)
{
    const struct {
        const char* name;
        std::function<std::string(const std::string& lock, const std::string& folder)> make;
    } cases[] = {
        {"a folder",
         [](const std::string& lock, const std::string&) {
             mkdir(lock.c_str(), 0700);
             return std::string("a folder");
         }},
        {"a link to a file",
         [](const std::string& lock, const std::string& folder) {
             std::ofstream(folder + "/target") << "notes";
             symlink((folder + "/target").c_str(), lock.c_str());
             return "a symbolic link to " + folder + "/target";
         }},
        {"a dangling link",
         [](const std::string& lock, const std::string& folder) {
             symlink((folder + "/missing").c_str(), lock.c_str());
             return "a symbolic link to " + folder + "/missing, which leads nowhere,";
         }},
        {"a FIFO",
         [](const std::string& lock, const std::string&) {
             mkfifo(lock.c_str(), 0600);
             return std::string("a FIFO");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::PrivateSocketFolder folder;
        const std::string path = folder.Path("kova-ioserverd");
        // Here the object takes the lock's name and the socket path stays free, so the lock is the
        // only possible cause of the refusal.
        const std::string standing = c.make(path + ".lock", folder.Path());
        struct stat before{};
        ASSERT_EQ(lstat((path + ".lock").c_str(), &before), 0);
        std::string error;
        EXPECT_FALSE(StartAt(path, error));
        EXPECT_EQ(error, "cannot listen on unix:" + path + ": " + standing + " stands at " + path + ".lock");
        struct stat after{};
        ASSERT_EQ(lstat((path + ".lock").c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_FALSE(Exists(path));
        // Opening a dangling link with O_CREAT would create its target. This shows that the start
        // did not write through the link; in the other rounds it holds trivially.
        EXPECT_FALSE(Exists(folder.Path("missing")));
    }
}

// Of the private folders under the temporary folder, only those that killed daemons left are removed.
TEST(IoServerLocalSocket, OnlyFoldersThatKilledDaemonsLeftAreRemoved)
{
    TestSupport::PrivateSocketFolder temporary;
    // Descriptors of the locks taken below. They must stay open until the removal has run, since
    // closing one releases its flock.
    std::vector<int> held;
    // A folder as a daemon leaves it when it is killed: the socket and the lock, which no one holds.
    const auto makeLeft = [](const std::string& folder) {
        mkdir(folder.c_str(), 0700);
        MakeStaleSocket(folder + "/kova-ioserverd");
        std::ofstream(folder + "/kova-ioserverd.lock");
    };
    const struct {
        const char* name;
        bool needsRoot;
        std::function<void(const std::string& folder)> make;
        bool removed;
    } cases[] = {
        {"left by a killed daemon", false, makeLeft, true},
        {"held by a running daemon", false,
         [&](const std::string& folder) {
             makeLeft(folder);
             // flock belongs to the open file, not to the process, so this lock also blocks a
             // second open of the same file from within this test. No other process is needed to
             // play the running daemon.
             const int lock = open((folder + "/kova-ioserverd.lock").c_str(), O_RDWR | O_CLOEXEC);
             EXPECT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
             held.push_back(lock);
         },
         false},
        {"being set up (a lock, no socket yet)", false,
         [](const std::string& folder) {
             // Nobody holds this lock either, so the missing socket is all that sets the folder
             // apart from one that was left behind.
             mkdir(folder.c_str(), 0700);
             std::ofstream(folder + "/kova-ioserverd.lock");
         },
         false},
        {"with a file of someone else's in it", false,
         [&](const std::string& folder) {
             makeLeft(folder);
             std::ofstream(folder + "/notes.txt") << "mine";
         },
         false},
        {"open to other users", false,
         [&](const std::string& folder) {
             makeLeft(folder);
             chmod(folder.c_str(), 0755);
         },
         false},
        {"a link to a left folder", false,
         [&](const std::string& folder) {
             // The real folder gets a name outside the numbered ones and is checked separately at
             // the end, to show that nothing was removed through the link.
             makeLeft(temporary.Path("elsewhere"));
             symlink(temporary.Path("elsewhere").c_str(), folder.c_str());
         },
         false},
        {"of another user", true,
         [&](const std::string& folder) {
             makeLeft(folder);
             // Only the folder changes owner; the socket and lock inside still belong to root. So
             // the folder's owner is enough to keep it.
             EXPECT_EQ(chown(folder.c_str(), Nobody, Nobody), 0);
         },
         false},
    };
    std::vector<std::string> expected;
    std::vector<std::string> kept;
    int index = 0;
    for (const auto& c : cases) {
        if (c.needsRoot && geteuid() != 0)
            continue;
        // "case0" and one digit make six characters, as many as mkdtemp fills in for its XXXXXX,
        // so the names look like real ones: the first ends in "case00". An eleventh case would
        // make seven characters and no longer match.
        const std::string folder = temporary.Path(std::string(PrivateSocketFolderPrefix) + "case0" + std::to_string(index++));
        c.make(folder);
        (c.removed ? expected : kept).push_back(folder);
    }
    // A name mkdtemp does not make from the template.
    makeLeft(temporary.Path(std::string(PrivateSocketFolderPrefix) + "other"));
    kept.push_back(temporary.Path(std::string(PrivateSocketFolderPrefix) + "other"));

    std::vector<std::string> removed = RemoveLeftPrivateSocketFolders(temporary.Path());
    // A folder listing comes in no fixed order. The expected names are already sorted, because the
    // index grows by one digit from case to case.
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, expected);
    for (const std::string& folder : expected)
        EXPECT_FALSE(Exists(folder)) << folder;
    // Looking for the lock inside, not just the folder, also catches a removal that emptied a
    // folder and then stopped. Every kept folder has a lock; for the link case the path leads
    // through the link into "elsewhere".
    for (const std::string& folder : kept)
        EXPECT_TRUE(Exists(folder + "/kova-ioserverd.lock")) << folder;
    EXPECT_TRUE(Exists(temporary.Path("elsewhere/kova-ioserverd")));
    for (const int lock : held)
        close(lock);
}

} // namespace
