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

// Marks a hand-off among other messages: {697058AB-880F-4019-8FD3-0F4A19BFA7A0} in the GUID's byte order.
inline constexpr std::array<uint8_t, 16> HandOffMarker = {0xAB, 0x58, 0x70, 0x69, 0x0F, 0x88, 0x19, 0x40,
                                                          0x8F, 0xD3, 0x0F, 0x4A, 0x19, 0xBF, 0xA7, 0xA0};

// The user id of this process; both ends of a hand-off talk only to a peer of this id.
uint32_t CurrentUserId();

// The channel of this user's running instance: in $XDG_RUNTIME_DIR, or when that is unset in a folder of this
// user's own inside the temporary folder. Empty when no such private folder can be had.
QString HandOffChannelName();

// The hand-off data: the marker, then the text in UTF-16 with its terminating NUL.
std::vector<uint8_t> MakeHandOffData(const StringBuffer& commandLine);
// The text of a hand-off; false for data shorter than the marker or with another marker.
bool ParseHandOffData(const uint8_t* data, size_t size, StringBuffer& commandLine);

// Offers the command line (after the program name, quotes kept, possibly empty) to a running instance.
// True when one of the given user was found and accepted it: this process should then end with exit code 0.
// A channel held by another user is left alone: nothing is sent to it.
bool ActivateRunningInstance(const StringBuffer& commandLine, const QString& channel = HandOffChannelName(),
                             uint32_t peerUser = CurrentUserId());

// The running instance's side: listens for hand-offs of the given user and answers each at once, 1 for a
// hand-off and 0 for anything else. The text of a hand-off goes to the opener afterwards, posted to the
// listener's thread, so that a dialog shown while opening never keeps the second start waiting. Connections
// of another user are closed unanswered.
class HandOffListener {
public:
    using Opener = std::function<void(const StringBuffer& commandLine)>;

    explicit HandOffListener(Opener opener, uint32_t peerUser = CurrentUserId());
    ~HandOffListener();
    HandOffListener(const HandOffListener&) = delete;
    HandOffListener& operator=(const HandOffListener&) = delete;

    // False when another live instance already listens.
    bool Listen(const QString& channel = HandOffChannelName());

private:
    void OnNewConnection();

    Opener _opener;
    uint32_t _peerUser;
    std::unique_ptr<QLocalServer> _server;
};

} // namespace Drawing::Windows
