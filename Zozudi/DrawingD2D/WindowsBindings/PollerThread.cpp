#include "DrawingD2D/WindowsBindings/PollerThread.h"

#include <QObject>

#include "DrawingD2D/FatalErrorReporter.h"
#include "DrawingD2D/PostedEvent.h"
#include "DrawingLib/Assert.h"

namespace Drawing::Windows {

namespace {

// WM_APP + 1: a read cycle ended.
constexpr QEvent::Type collectedEventType = QEvent::Type(0x8001);
constexpr uint32_t cycleIntervalMs = 250;

} // namespace

// Stands in for the hidden helper window: receives the worker's notifications on the GUI thread.
class PollerThread::HelperWindow : public QObject {
public:
    explicit HelperWindow(PollerThread& poller) : _poller(poller) {}

protected:
    bool event(QEvent* event) override
    {
        // The worker made the event: the mark comes before anything of it is read.
        AcceptPostedEvent(this);
        if (event->type() != collectedEventType)
            return QObject::event(event);
        _poller.OnPosted();
        return true;
    }

private:
    PollerThread& _poller;
};

PollerThread::PollerThread(std::function<bool()> readCycle, std::function<void()> deliver,
                           const char16_t* pendingExpression, const char16_t* assertSource)
    : _readCycle(std::move(readCycle)), _deliver(std::move(deliver)), _pendingExpression(pendingExpression),
      _assertSource(assertSource), _helperWindow(std::make_unique<HelperWindow>(*this))
{
}

PollerThread::~PollerThread()
{
    Stop();
}

void PollerThread::Start()
{
    if (_thread.joinable())
        return;
    _thread = std::thread([this] { Run(); });
    _threadStartedEvent.Wait(UINT32_MAX);
}

void PollerThread::Stop()
{
    _stopRequested = true;
    _keepReading = false;
    _stopEvent.Set();
    if (_thread.joinable())
        _thread.join();
    // Notifications still queued go with the receiver.
    _helperWindow.reset();
}

void PollerThread::Run()
{
    _threadStartedEvent.Set();
    for (;;) {
        if (_stopEvent.Wait(cycleIntervalMs) && _stopRequested)
            break;
        if (_stopRequested)
            break;
        // Two notifications in flight: the GUI thread is behind, so the server is not asked either.
        if (_guiThreadInvokeCount.load() >= 2) {
            ++_skippedCycles;
            continue;
        }
        _keepReading = !_stopRequested;
        if (!_readCycle() || !_keepReading)
            continue;
        ++_guiThreadInvokeCount;
        PostBareEvent(_helperWindow.get(), collectedEventType);
    }
}

void PollerThread::OnPosted()
{
    if (_guiThreadInvokeCount.load() <= 0)
        AssertFailed(_pendingExpression, _assertSource, __LINE__);
    --_guiThreadInvokeCount;
    if (fatalErrorReportInProgress.load())
        return; // this batch is dropped
    _deliver();
}

} // namespace Drawing::Windows
