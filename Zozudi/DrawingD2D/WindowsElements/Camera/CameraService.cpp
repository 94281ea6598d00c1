/*
 * Keeps the cameras by address and routes three kinds of work to them: direct calls such as
 * MovePTZ, feed subscriptions and queued commands. Direct calls go through FindConnectedCamera,
 * which connects on demand, so a camera has to be registered first. SubscribeFeed asks the camera
 * for its stream address, adds the credentials and creates a streamer that later feeds of the same
 * address and profile share. PostCameraCommand hands work to one thread per address, where it may
 * wait for a slow camera without blocking the poster. Three mutexes guard the camera, subscription
 * and command tables separately.
 */
#include "DrawingD2D/WindowsElements/Camera/CameraService.h"

#include <QLoggingCategory>
#include <QString>

#include "DrawingD2D/WindowsElements/Camera/CameraStreamer.h"
#include "DrawingLib/Assert.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"WindowsElements\\Camera\\CameraService");

namespace {

Q_LOGGING_CATEGORY(cameraLog, "kova.camera")

constexpr std::string_view RtspScheme = "rtsp://";

// The camera library takes 8-bit text: a character above U+00FF has no such form and is refused rather
// than cut to its low byte, which would reach another camera or another account.
bool ToLatin1(const StringBuffer* text, std::string& out)
{
    // Null text counts as empty and succeeds. U+00E9 becomes the single byte E9, while U+0141,
    // which would be cut to 41, the letter A, makes the call fail. After a failure the output
    // holds only the characters before the refused one.
    out.clear();
    if (text == nullptr)
        return true;
    for (const char16_t unit : text->View()) {
        if (unit > 0xFF)
            return false;
        out.push_back(static_cast<char>(unit));
    }
    return true;
}

QString Printable(const StringBuffer* text)
{
    return text != nullptr ? QString::fromUtf16(text->GetText(), text->GetLength()) : QString();
}

// Null and empty addresses give the same key. The text is copied, so the tables do not depend on
// the caller's buffer.
std::u16string Key(const StringBuffer* address)
{
    return address != nullptr ? std::u16string(address->View()) : std::u16string();
}

// Leaves letters, digits and the four marks below as they are and writes any other byte as '%' and
// two hex digits. '@' is byte 40, so its high half gives '4', its low half '0', and the result is
// "%40".
void AppendPercentEncoded(std::string& out, const std::string& text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const char c : text) {
        // Bytes from 80 up are negative where char is signed; without this cast the shift below
        // would index outside the hex table.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '.' || byte == '_' || byte == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(hex[byte >> 4]);
            out.push_back(hex[byte & 0xF]);
        }
    }
}

} // namespace

CameraService::CameraService(UserFactory userFactory, StreamerFactory streamerFactory)
    : _userFactory(std::move(userFactory)),
      _streamerFactory(std::move(streamerFactory))
{
    // Both a null argument and an empty function end up here, so SubscribeFeed can call the
    // factory without a check.
    if (!_streamerFactory)
        _streamerFactory = [](std::string playingAddress, uint8_t streamingMode, uint8_t deinterlaceType) {
            return std::make_unique<CameraStreamer>(std::move(playingAddress), streamingMode, deinterlaceType);
        };
    // Comes last, because other code can reach the service from here on and needs the factories in
    // place.
    SetCameraService(this);
}

CameraService::~CameraService()
{
    // Another service may have installed itself since; only this one's own registration is
    // withdrawn.
    if (GetCameraService() == this)
        SetCameraService(nullptr);
    {
        // A command under way ends within its requests' time-outs; those still queued are dropped.
        const std::lock_guard<std::mutex> lock(_commandsMutex);
        // Set under the same mutex that PostCameraCommand holds, so no queue or thread can be
        // added once it is true. The threads are joined before the streamers and cameras go, since
        // a running command may still use both.
        _stopCommands = true;
        for (auto& [address, queue] : _commandQueues)
            queue.commands.clear();
    }
    // All queues wait on this one condition, so every thread has to be woken to see the stop.
    _commandsChanged.notify_all();
    // Threads are only added under the lock while not stopping: the table no longer changes.
    for (auto& [address, queue] : _commandQueues)
        queue.thread.join();
    for (auto& [address, streams] : _feedSubscriptions)
        for (auto& [profile, streamer] : streams) {
            streamer->Stop();
            streamer.reset();
        }
    _cameras.clear();
}

// Encoding keeps a ':', '/' or '@' in the credentials from being read as part of the address
// structure: user "op" with password "a@b" gives "op:a%40b@" before the host. The scheme is
// compared in lower case only, and an address of nothing but the scheme also gives an empty
// result.
std::string CameraService::MakePlayingAddress(const std::string& streamUri, const std::string& user,
                                              const std::string& password)
{
    // Anything else would lose its first characters unseen and dial wherever the rest points.
    if (streamUri.size() <= RtspScheme.size() || streamUri.compare(0, RtspScheme.size(), RtspScheme) != 0)
        return {};
    std::string playing(RtspScheme);
    AppendPercentEncoded(playing, user);
    playing.push_back(':');
    AppendPercentEncoded(playing, password);
    playing.push_back('@');
    playing.append(streamUri, RtspScheme.size());
    return playing;
}

// The first registration of an address wins; a later one returns at once, even with another user
// name or password. When the text is refused or the factory returns null, no entry is made and the
// address stays unknown.
void CameraService::RegisterCamera(const StringBuffer* address, const StringBuffer* userName,
                                   const StringBuffer* password)
{
    DORONVIFLibrary::IDORONVIFUser* registered = nullptr;
    {
        const std::lock_guard<std::mutex> lock(_camerasMutex);
        if (_cameras.contains(Key(address)))
            return;
        std::string address8, user8, password8;
        if (!ToLatin1(address, address8) || !ToLatin1(userName, user8) || !ToLatin1(password, password8)) {
            // Names the camera only: user name and password are never written anywhere.
            qCWarning(cameraLog,
                      "Camera %s not registered: its address, user name or password has a character above U+00FF",
                      qUtf8Printable(Printable(address)));
            return;
        }
        std::unique_ptr<DORONVIFLibrary::IDORONVIFUser> user =
            _userFactory(std::move(address8), std::move(user8), std::move(password8));
        if (user == nullptr)
            return;
        // The raw pointer is taken before ownership moves into the table. It stays valid when the
        // table grows, because only the owning pointer moves, not the object.
        registered = user.get();
        _cameras.emplace(Key(address), std::move(user));
    }
    // Outside the lock: a camera that does not answer must not hold up the other cameras, nor play stop.
    // The object lives until the service goes, and takes calls from several threads.
    registered->Connect();
}

bool CameraService::IsCameraRegistered(const StringBuffer* address)
{
    const std::lock_guard<std::mutex> lock(_camerasMutex);
    return _cameras.contains(Key(address));
}

// An unknown address gives E_FAIL. A camera that is not connected, for instance because the
// attempt at registration failed, is tried again here, so this call may wait for the network and
// must not be made under either the cameras or the subscriptions mutex.
DORONVIFLibrary::IDORONVIFUser* CameraService::FindConnectedCamera(const StringBuffer* address, int32_t& result)
{
    DORONVIFLibrary::IDORONVIFUser* user = nullptr;
    {
        // The object itself is used after the lock: it lives until the service goes.
        const std::lock_guard<std::mutex> lock(_camerasMutex);
        const auto it = _cameras.find(Key(address));
        if (it == _cameras.end()) {
            result = E_FAIL;
            return nullptr;
        }
        user = it->second.get();
    }
    result = 0;
    if (!user->IsConnected())
        if (const int32_t connected = user->Connect(); connected != 0) {
            result = connected;
            return nullptr;
        }
    return user;
}

// Passes on the lookup's error code when the camera is unknown or cannot be reached; a refusal by
// the library itself becomes E_FAIL.
int32_t CameraService::MovePTZ(const StringBuffer* address, int32_t action, uint32_t speed)
{
    int32_t result = 0;
    DORONVIFLibrary::IDORONVIFUser* user = FindConnectedCamera(address, result);
    if (user == nullptr)
        return result;
    return user->MovePTZ(action, speed, 0, 0) ? 0 : E_FAIL;
}

int32_t CameraService::GetStreamUri(const StringBuffer* address, std::string& uri, uint32_t profile)
{
    int32_t result = 0;
    DORONVIFLibrary::IDORONVIFUser* user = FindConnectedCamera(address, result);
    if (user == nullptr)
        return result;
    return user->GetStreamUri(uri, profile) ? 0 : E_FAIL;
}

// The token is converted before the lookup, so a refused one causes no connection attempt.
int32_t CameraService::GotoPreset(const StringBuffer* address, const StringBuffer* presetToken, uint32_t profile)
{
    std::string token;
    if (!ToLatin1(presetToken, token)) {
        qCWarning(cameraLog, "Preset of camera %s refused: its token has a character above U+00FF",
                  qUtf8Printable(Printable(address)));
        return E_FAIL;
    }
    int32_t result = 0;
    DORONVIFLibrary::IDORONVIFUser* user = FindConnectedCamera(address, result);
    if (user == nullptr)
        return result;
    return user->GotoPreset(std::move(token), profile) ? 0 : E_FAIL;
}

int32_t CameraService::SetRelay(const StringBuffer* address, uint32_t relay, int32_t state)
{
    int32_t result = 0;
    DORONVIFLibrary::IDORONVIFUser* user = FindConnectedCamera(address, result);
    if (user == nullptr)
        return result;
    // The library call's outcome is not passed on: 0 here means that the camera was found and
    // connected.
    user->SetRelay(relay, state);
    return 0;
}

// The table is keyed by address and profile only, so the streaming mode and deinterlace type of
// the feed that creates the streamer also apply to the feeds that join it later.
int32_t CameraService::SubscribeFeed(const StringBuffer* address, uint32_t profile, uint8_t streamingMode,
                                     uint8_t deinterlaceType, CameraFeedCallback callback, void* context,
                                     FrameLock** frameLock)
{
    // Must be called with the subscriptions mutex held. It searches afresh each time, because the
    // table may change while the lock is released below.
    const auto findStreamer = [&]() -> ICameraStreamer* {
        const auto streams = _feedSubscriptions.find(Key(address));
        if (streams == _feedSubscriptions.end())
            return nullptr;
        const auto it = streams->second.find(profile);
        return it != streams->second.end() ? it->second.get() : nullptr;
    };
    std::unique_lock<std::mutex> lock(_subscriptionsMutex);
    // Takes the cameras mutex inside the subscriptions mutex, which is the allowed order.
    if (!IsCameraRegistered(address))
        return E_FAIL;
    ICameraStreamer* streamer = findStreamer();
    if (streamer == nullptr) {
        // The camera is asked without the lock, so that play stop of other feeds never waits for it.
        lock.unlock();
        std::string uri;
        if (GetStreamUri(address, uri, profile) != 0)
            return E_FAIL;
        int32_t result = 0;
        // Needed for the credentials. The camera may have dropped its connection since the
        // previous call, so this lookup can fail even though the stream address was obtained.
        DORONVIFLibrary::IDORONVIFUser* user = FindConnectedCamera(address, result);
        if (user == nullptr)
            return E_FAIL;
        const std::string playing = MakePlayingAddress(uri, user->GetUser(), user->GetPassword());
        if (playing.empty()) {
            qCWarning(cameraLog, "Camera %s profile %u: the stream address is not an rtsp:// address",
                      qUtf8Printable(Printable(address)), profile);
            return E_FAIL;
        }
        lock.lock();
        // Another feed may have made the stream meanwhile: the first one made is shared.
        streamer = findStreamer();
        if (streamer == nullptr) {
            std::unique_ptr<ICameraStreamer> created = _streamerFactory(playing, streamingMode, deinterlaceType);
            if (created == nullptr)
                return E_FAIL;
            // The plain pointer outlives the move into the table, and streamers stay there until
            // the service is destroyed.
            streamer = created.get();
            _feedSubscriptions[Key(address)][profile] = std::move(created);
            streamer->Start();
        }
    }
    FrameLock* lockOut = nullptr;
    // Runs for new and existing streamers alike, still under the mutex, so it cannot interleave
    // with an UnsubscribeFeed for the same stream.
    streamer->AddCallback(callback, context, lockOut);
    if (frameLock != nullptr)
        *frameLock = lockOut;
    return 0;
}

// The context identifies the feed, so it must be the one given to SubscribeFeed. Only the callback
// is removed; the streamer keeps its place in the table for the next feed.
int32_t CameraService::UnsubscribeFeed(const StringBuffer* address, uint32_t profile, void* context)
{
    const std::lock_guard<std::mutex> lock(_subscriptionsMutex);
    DRAWING_ASSERT(IsCameraRegistered(address), u"_cameras.find(cameraIP) != _cameras.end()");
    const auto it = _feedSubscriptions.find(Key(address));
    DRAWING_ASSERT(it != _feedSubscriptions.end(), u"it != _feedSubscriptions.end()");
    // Stands beside the assertion so that the end iterator is not used if execution goes on past
    // it.
    if (it == _feedSubscriptions.end())
        return E_FAIL;
    const auto stream = it->second.find(profile);
    DRAWING_ASSERT(stream != it->second.end(), u"stream != it->second.end()");
    if (stream == it->second.end())
        return E_FAIL;
    stream->second->RemoveCallback(context);
    return 0;
}

// Commands for one address run one after another in the order posted; those for different
// addresses can run side by side. Once the service is stopping, a command is dropped without
// notice.
void CameraService::PostCameraCommand(const StringBuffer* address, std::function<void(ICameraService&)> command)
{
    {
        const std::lock_guard<std::mutex> lock(_commandsMutex);
        if (_stopCommands)
            return;
        // Creates the queue on first use. References to unordered_map elements survive rehashing,
        // so the thread can keep its reference while queues for other cameras are added.
        CommandQueue& queue = _commandQueues[Key(address)];
        queue.commands.push_back(std::move(command));
        if (!queue.thread.joinable())
            queue.thread = std::thread(&CameraService::RunCameraCommands, this, std::ref(queue));
    }
    // The condition is shared, so waking a single thread could wake the wrong camera's and leave
    // this command waiting.
    _commandsChanged.notify_all();
}

void CameraService::RunCameraCommands(CommandQueue& queue)
{
    std::unique_lock<std::mutex> lock(_commandsMutex);
    for (;;) {
        _commandsChanged.wait(lock, [&] { return _stopCommands || !queue.commands.empty(); });
        // Checked before the queue is touched, so a stop takes precedence over commands still
        // waiting.
        if (_stopCommands)
            return;
        std::function<void(ICameraService&)> command = std::move(queue.commands.front());
        queue.commands.pop_front();
        // The command runs without the mutex: it may take long, and it may itself post a command,
        // which would deadlock if the mutex were still held.
        lock.unlock();
        command(*this);
        lock.lock();
    }
}

} // namespace Drawing::Windows
