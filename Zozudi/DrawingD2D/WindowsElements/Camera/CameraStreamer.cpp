/*
 * Runs one worker thread that opens a capture, reads frames and retries after failures, while
 * subscribers come and go from other threads. AddCallback and RemoveCallback start and stop the
 * worker by the subscriber count, and SetStatus carries each state change back through the
 * callbacks. Three concerns have separate mutexes: the callback map, the wake-up of the worker,
 * and start and stop. The frame lock, shared with subscribers, covers the status and the capture
 * pointer. Stopping joins the worker while the start-stop lock is held, so a callback, which runs
 * on the worker, must not stop the stream.
 */
#include "DrawingD2D/WindowsElements/Camera/CameraStreamer.h"

#include <system_error>

#include <QLoggingCategory>

#include "DrawingLib/Assert.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"WindowsElements\\Camera\\CameraStreamer");

namespace {

// The threshold is info, so the debug messages of the worker stay silent until the category is
// enabled.
Q_LOGGING_CATEGORY(streamerLog, "kova.camera.streamer", QtInfoMsg)

} // namespace

CameraStreamer::CameraStreamer(std::string playingAddress, uint8_t streamingMode, uint8_t deinterlaceType,
                               std::chrono::milliseconds pause, CaptureFactory captureFactory)
    : _playingAddress(std::move(playingAddress)),
      _pause(pause),
      _captureFactory(std::move(captureFactory)),
      _streamingMode(streamingMode),
      _deinterlaceType(deinterlaceType)
{
    // Subscribers receive just the FrameLock from AddCallback and reach the streamer through its
    // owner pointer.
    _frameLock.owner = this;
}

CameraStreamer::~CameraStreamer()
{
    {
        const std::lock_guard<std::mutex> lock(_callbacksMutex);
        DRAWING_ASSERT(_callbacks.empty(), u"_callbacks.empty()");
    }
    // A worker must not outlive its streamer, whatever the caller forgot.
    Stop();
}

bool CameraStreamer::Start()
{
    const std::lock_guard<std::mutex> lock(_startStopMutex);
    return StartLocked();
}

bool CameraStreamer::Stop()
{
    const std::lock_guard<std::mutex> lock(_startStopMutex);
    StopLocked();
    return true;
}

bool CameraStreamer::StartLocked()
{
    if (_streaming.load())
        return true;
    // Cleared before the thread exists; a flag left over from the last stop would end the new
    // worker at once.
    _stopRequested.store(false);
    try {
        _worker = std::thread(&CameraStreamer::Run, this);
    } catch (const std::system_error&) {
        // _streaming is still false here, so a later Start tries again.
        return false;
    }
    _streaming.store(true);
    return true;
}

void CameraStreamer::StopLocked()
{
    if (!_streaming.load())
        return;
    {
        // Setting the flag under the wake mutex keeps it from falling between the worker's test
        // and its wait, where the notification would be lost.
        const std::lock_guard<std::mutex> wake(_wakeMutex);
        _stopRequested.store(true);
    }
    _wake.notify_all();
    // Joined before _streaming is cleared: StartLocked assigns a new thread to _worker, and
    // assigning over a joinable thread terminates the process.
    _worker.join();
    _streaming.store(false);
}

void CameraStreamer::Draw(IRenderer* renderer, float x, float y, float width, float height)
{
    // Takes no lock itself. The caller must hold the frame lock, or the worker could replace the
    // capture during the call.
    if (_capture != nullptr)
        _capture->Draw(renderer, x, y, width, height);
}

void CameraStreamer::AddCallback(CameraFeedCallback callback, void* context, FrameLock*& frameLock)
{
    {
        const std::lock_guard<std::mutex> lock(_callbacksMutex);
        // Keyed by context: adding the same context again replaces its callback and leaves the
        // count unchanged.
        _callbacks[context] = callback;
        _callbackCount.store(_callbacks.size());
        frameLock = &_frameLock;
    }
    {
        // Taken so that a worker between its test and its wait cannot miss the new subscriber.
        const std::lock_guard<std::mutex> wake(_wakeMutex);
    }
    _wake.notify_all();
    // Outside the callbacks lock: a Stop waiting for the worker must not wait for this thread as well.
    const std::lock_guard<std::mutex> lock(_startStopMutex);
    // Tested again under the start-stop lock, because the subscriber may have left meanwhile and
    // nobody would then stop the stream.
    if (_callbackCount.load() > 0)
        StartLocked();
}

void CameraStreamer::RemoveCallback(void* context)
{
    {
        // SetStatus calls the callbacks under this mutex, so after the erase the context is not
        // called again. A callback that adds or removes subscribers would lock the mutex twice.
        const std::lock_guard<std::mutex> lock(_callbacksMutex);
        const auto it = _callbacks.find(context);
        DRAWING_ASSERT(it != _callbacks.end(), u"it != _callbacks.end()");
        if (it == _callbacks.end())
            return;
        _callbacks.erase(it);
        _callbackCount.store(_callbacks.size());
    }
    const std::lock_guard<std::mutex> lock(_startStopMutex);
    // A subscriber that came meanwhile keeps the stream.
    if (_callbackCount.load() == 0)
        StopLocked();
}

const char16_t* CameraStreamer::GetStatusText()
{
    switch (_status.load()) {
    case StatusStarted:
    case StatusFrame:
        return u"Connected! Waiting for Video...";
    case StatusReconnecting:
        return u"Reconnecting...";
    default:
        return u"No Signal";
    }
}

void CameraStreamer::SetStatus(int32_t status)
{
    {
        // Whoever holds the frame lock sees a status that cannot change under it. It is released
        // before the callbacks run, so they may take it.
        const std::lock_guard<std::mutex> lock(_frameLock.mutex);
        _status.store(status);
    }
    const std::lock_guard<std::mutex> lock(_callbacksMutex);
    for (const auto& [context, callback] : _callbacks)
        if (callback != nullptr)
            callback(context);
}

bool CameraStreamer::WaitForSubscriber()
{
    std::unique_lock<std::mutex> lock(_wakeMutex);
    _wake.wait(lock, [this] { return _stopRequested.load() || _callbackCount.load() > 0; });
    // A stop wins over a subscriber when both are present.
    return !_stopRequested.load();
}

bool CameraStreamer::PauseAfterFailure()
{
    std::unique_lock<std::mutex> lock(_wakeMutex);
    // wait_for returns the predicate's value: false after the full pause, so the result is true
    // and the worker retries; true on a stop, so the result is false. A new subscriber's
    // notification does not shorten the pause.
    return !_wake.wait_for(lock, _pause, [this] { return _stopRequested.load(); });
}

void CameraStreamer::ReplaceCapture(std::unique_ptr<ICameraCapture> capture)
{
    // Declared outside the locked block, so the old capture is destroyed after the frame lock is
    // released and a drawing thread does not wait for it to close.
    std::unique_ptr<ICameraCapture> previous;
    {
        // Draw never meets a capture being destroyed.
        const std::lock_guard<std::mutex> lock(_frameLock.mutex);
        previous = std::move(_capture);
        _capture = std::move(capture);
    }
}

void CameraStreamer::Run()
{
    qCDebug(streamerLog, "Entering worker thread for %p.", static_cast<void*>(this));
    SetStatus(StatusStarted);
    bool opened = false;
    bool reopen = false;
    bool lastReadOk = false;
    bool frameOk = false;
    while (!_stopRequested.load()) {
        // Nobody watches: wait instead of reading, and instead of counting that as a failure.
        if (!WaitForSubscriber())
            break;
        if (!opened || reopen) {
            // The old capture goes before the new one is created, so two never hold the stream
            // together.
            ReplaceCapture(nullptr);
            std::unique_ptr<ICameraCapture> capture;
            try {
                capture = _captureFactory(&_stopRequested);
                opened = capture != nullptr &&
                         capture->Open(_playingAddress, _streamingMode.load(), _deinterlaceType.load());
            } catch (...) {
                opened = false;
            }
            reopen = !opened;
            // Only the worker replaces the capture, so it reads it without the frame lock.
            ReplaceCapture(std::move(capture));
        }
        if (opened) {
            try {
                lastReadOk = _capture->ReadFrame();
            } catch (...) {
                // Opened anew on the next pass, without the pause.
                reopen = true;
            }
            frameOk = lastReadOk;
            if (frameOk) {
                SetStatus(StatusFrame);
                continue;
            }
        }
        // A requested stop is not reported to the subscribers as a lost signal.
        if (_stopRequested.load())
            break;
        SetStatus(StatusNoSignal);
        if (!PauseAfterFailure())
            break;
        SetStatus(StatusReconnecting);
        ReplaceCapture(nullptr);
        opened = reopen = lastReadOk = frameOk = false;
    }
    ReplaceCapture(nullptr);
    qCDebug(streamerLog, "Exiting worker thread for %p.", static_cast<void*>(this));
}

} // namespace Drawing::Windows
