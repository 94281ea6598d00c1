#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "DrawingLib/StringBuffer.h"

class QLocalServer;

namespace Drawing::Windows {

// The class name that identifies the running instance's project window; the hand-off channel is named after
// it and the user, so only the same user's instance is found.
inline constexpr char16_t ProjectWindowClassName[] = u"ProjectWnd-{3F06BF46-EFA8-47E5-906A-0771A9F2D1BC}";

// Marks a hand-off among other messages; sender and receiver share it.
inline constexpr std::array<uint8_t, 16> HandOffMarker = {0x5B, 0x2E, 0x91, 0xC4, 0x7D, 0x3A, 0x4F, 0x18,
                                                          0xA6, 0x0B, 0xE2, 0x57, 0x93, 0xDC, 0x41, 0x6F};

// The channel of this user's running instance.
QString HandOffChannelName();

// The hand-off data: the marker, then the text in UTF-16 with its terminating NUL.
std::vector<uint8_t> MakeHandOffData(const StringBuffer& commandLine);
// The text of a hand-off; false for data shorter than the marker or with another marker.
bool ParseHandOffData(const uint8_t* data, size_t size, StringBuffer& commandLine);

// Offers the command line (after the program name, quotes kept, possibly empty) to a running instance.
// True when one was found and accepted it: this process should then end with exit code 0.
bool ActivateRunningInstance(const StringBuffer& commandLine, const QString& channel = HandOffChannelName());

// The running instance's side: listens for hand-offs of the same user and passes each text to the opener,
// whose answer goes back to the sender. Messages that are no hand-off are answered 0.
class HandOffListener {
public:
    using Opener = std::function<bool(const StringBuffer& commandLine)>;

    explicit HandOffListener(Opener opener);
    ~HandOffListener();
    HandOffListener(const HandOffListener&) = delete;
    HandOffListener& operator=(const HandOffListener&) = delete;

    // False when another live instance already listens.
    bool Listen(const QString& channel = HandOffChannelName());

private:
    void OnNewConnection();

    Opener _opener;
    std::unique_ptr<QLocalServer> _server;
};

} // namespace Drawing::Windows
