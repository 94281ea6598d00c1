#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include <QTemporaryDir>

namespace TestSupport {

// The loopback RTSP server of tests/tools/rtsp-test-server.py, started for one test: a live test pattern as
// H.264 at /h264 and MJPEG at /mjpeg, optionally behind Basic authentication, with a log of its clients.
// The server is a child process that ends with the thread that started it; its output goes to a log file in
// the test's temporary folder, never to the test's own output, and it is killed and reaped on destruction.
class RtspTestServer {
public:
    struct Options {
        std::string user; // empty: no authentication
        std::string password;
        int width = 352;
        int height = 288;
    };

    explicit RtspTestServer(const Options& options);
    RtspTestServer() : RtspTestServer(Options{}) {}
    ~RtspTestServer();
    RtspTestServer(const RtspTestServer&) = delete;
    RtspTestServer& operator=(const RtspTestServer&) = delete;

    // False when the server could not start; the test then fails on its first check.
    bool IsListening() const { return _port != 0; }
    uint16_t GetPort() const { return _port; }
    // "rtsp://127.0.0.1:PORT" + path.
    std::string Address(const std::string& path) const;
    // The connections the server accepted so far.
    int GetClientCount() const;
    // Ends the server at once, as a crashed camera would.
    void Kill();
    // Stops and resumes the process: its connections stay open and fall silent.
    void Freeze();
    void Thaw();
    // What the server wrote, for a failure's message.
    std::string Output() const;

    // A loopback port that nothing listens on.
    static uint16_t ClosedPort();

private:
    // Waits for the process to end, at most timeoutMs; true when it was reaped.
    bool Reap(int timeoutMs);

    QTemporaryDir _dir;
    pid_t _pid = -1;
    uint16_t _port = 0;
};

} // namespace TestSupport
