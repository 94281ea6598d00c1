/*
 * Shows a camera stream as a drawing element, with the slow camera calls moved to a thread for
 * each play start. OnPlayStarted hands StartUp a shared Subscription; once subscribed, OnFrame
 * flags it from the stream's worker, OnTimer turns the flag into a repaint, and Draw paints
 * through the stream's frame lock. The Subscription's mutex settles the race between a start-up
 * that succeeds and a play that ends, so one side gives the stream back. The element itself is
 * touched on the GUI thread alone. The property descriptors here also supply the defaults for new
 * elements.
 */
#include "DrawingD2D/WindowsElements/CameraFeed.h"

#include <iterator>

#include "DrawingD2D/WindowsElements/CameraSettings.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/ShapeHelpers.h"
#include "DrawingLib/Font.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/Matrix3x2.h"
#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing::Windows {

// The header declares this array without a size, so the row with the null name marks its end; new
// values go before it.
const EnumNameValuePair StreamingModeNVPs[] = {
    {u"UsingUDP", 0}, {u"UsingTCP", 1}, {u"TunnelingOverHTTP", 2}, {nullptr, 0}};
const EnumNameValuePair DeinterlaceTypeNVPs[] = {
    {u"Progressive", 0}, {u"TopFieldFirst", 1}, {u"BottomFieldFirst", 2}, {nullptr, 0}};

namespace {

using StreamingModePDTraits = EnumPDTraits<StreamingMode, StreamingModeName, StreamingModeNVPs>;
using DeinterlaceTypePDTraits = EnumPDTraits<DeinterlaceType, DeinterlaceTypeName, DeinterlaceTypeNVPs>;

constexpr float defaultWidth = 320;
constexpr float defaultHeight = 180;

} // namespace

// Defined in this source file and a friend of CameraFeed. Each descriptor pairs a property's name
// and default with its getter and setter; the constructor takes its initial values from these same
// defaults.
struct CameraFeedDescriptors {
    using E = CameraFeed;
    using StringPD = StaticValuePropertyDescriptor<StringPDTraits>;
    static constexpr const char16_t* Common = u"COMMON";

    static inline StringPD cameraAddressPD{
        u"CameraAddress", u"I.P address of the desired camera in the format \"xxx.xxx.xxx.xxx\".", Common, true, true,
        StringBuffer(u"10.1.1.1"), Members<&E::GetCameraAddress, &E::SetCameraAddress>{}};
    // The false is the secret flag: the user name stays readable, while the password below passes
    // true and is masked.
    static inline CameraCredentialPD cameraUsernamePD{
        u"CameraUsername", u"ONVIF username of the target camera, if unknown leave with the default value.", Common,
        false, DefaultCameraUsername, Members<&E::GetCameraUsername, &E::SetCameraUsername>{}};
    static inline CameraCredentialPD cameraPasswordPD{
        u"CameraPassword", u"ONVIF password of the target camera, if unknown, leave with the default value.", Common,
        true, DefaultCameraPassword, Members<&E::GetCameraPassword, &E::SetCameraPassword>{}};
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> mediaProfilePD{
        u"MediaProfile", nullptr, Common, true, true, 0u, Members<&E::GetMediaProfile, &E::SetMediaProfile>{}};
    static inline StaticValuePropertyDescriptor<StreamingModePDTraits> streamingModePD{
        u"StreamingMode", nullptr, Common, true, true, StreamingMode::UsingUDP,
        Members<&E::GetStreamingMode, &E::SetStreamingMode>{}};
    static inline StaticValuePropertyDescriptor<DeinterlaceTypePDTraits> deinterlaceTypePD{
        u"DeinterlaceType", nullptr, Common, true, true, DeinterlaceType::Progressive,
        Members<&E::GetDeinterlaceType, &E::SetDeinterlaceType>{}};

    // StaticType is given this table, so a new descriptor must be listed here as well.
    static inline PropertyDescriptor* const table[] = {&cameraAddressPD, &cameraUsernamePD, &cameraPasswordPD,
                                                       &mediaProfilePD,  &streamingModePD,  &deinterlaceTypePD};
};

using D = CameraFeedDescriptors;

// The descriptors are not visible outside this source file; the settings code changes their
// defaults through this reference and the one below.
CameraCredentialPD& CameraFeed::UsernameDescriptor()
{
    return D::cameraUsernamePD;
}

CameraCredentialPD& CameraFeed::PasswordDescriptor()
{
    return D::cameraPasswordPD;
}

const Type CameraFeed::StaticType(u"CameraFeed", u"CameraFeed", &RotatableRectangularElement::StaticType,
                                  [] { return static_cast<Object*>(new CameraFeed()); }, D::table,
                                  std::size(D::table));

CameraFeed::CameraFeed()
    : _cameraAddress(D::cameraAddressPD.GetDefaultValue()),
      _cameraUsername(D::cameraUsernamePD.GetDefaultValue()),
      _cameraPassword(D::cameraPasswordPD.GetDefaultValue()),
      _mediaProfile(D::mediaProfilePD.GetDefaultValue()),
      _streamingMode(D::streamingModePD.GetDefaultValue()),
      _deinterlaceType(D::deinterlaceTypePD.GetDefaultValue())
{
    SetSize(false, defaultWidth, defaultHeight);
    // Without an application or a scheduler the element still works, but new frames do not trigger
    // a repaint. The timer also runs outside play, where OnTimer finds no subscription and does
    // nothing.
    if (IDrawingApplication* application = GetDrawingApplication())
        if (IScheduler* scheduler = application->GetScheduler())
            scheduler->ScheduleTimer1(_timerHandle, &CameraFeed::OnTimer, this, RepaintIntervalMs, true);
}

CameraFeed::~CameraFeed()
{
    _timerHandle.reset();
    // A feed released while it plays must neither leave its thread running nor stay a subscriber.
    WaitForStartUp();
    // After the join the outcome of the start-up is final, so a stream it obtained is marked as
    // subscribed and is left here.
    Unsubscribe();
}

// ---- Properties ----

void CameraFeed::SetCameraAddress(const StringBuffer& value)
{
    D::cameraAddressPD.SetIfChanged(this, _cameraAddress, value);
}

void CameraFeed::SetCameraUsername(const StringBuffer& value)
{
    D::cameraUsernamePD.SetIfChanged(this, _cameraUsername, value);
}

void CameraFeed::SetCameraPassword(const StringBuffer& value)
{
    D::cameraPasswordPD.SetIfChanged(this, _cameraPassword, value);
}

void CameraFeed::SetMediaProfile(uint32_t value)
{
    D::mediaProfilePD.SetIfChanged(this, _mediaProfile, value);
}

void CameraFeed::SetStreamingMode(StreamingMode value)
{
    D::streamingModePD.SetIfChanged(this, _streamingMode, value);
}

void CameraFeed::SetDeinterlaceType(DeinterlaceType value)
{
    D::deinterlaceTypePD.SetIfChanged(this, _deinterlaceType, value);
}

// ---- Play ----

void CameraFeed::OnPlayStarted()
{
    RotatableRectangularElement::OnPlayStarted();
    // Collects threads of earlier plays that have ended in the meantime; those still busy stay in
    // the list.
    ReapStartUps();
    // Covers a start that follows another start without a stop between them.
    Unsubscribe();
    auto subscription = std::make_shared<Subscription>();
    subscription->address = _cameraAddress;
    subscription->profile = _mediaProfile;
    _subscription = subscription;
    // The thread works on copies: drawing objects belong to the GUI thread.
    std::thread startUp(&CameraFeed::StartUp, subscription, _cameraUsername, _cameraPassword,
                        static_cast<uint8_t>(_streamingMode), static_cast<uint8_t>(_deinterlaceType));
    _startUps.emplace_back(std::move(startUp), std::move(subscription));
}

// Runs on the start-up thread. It is static and owns a share of the subscription, so it needs
// nothing from the element. A failed or absent service leaves subscribed false, and Draw keeps its
// "No Signal" text.
void CameraFeed::StartUp(std::shared_ptr<Subscription> subscription, StringBuffer user, StringBuffer password,
                         uint8_t mode, uint8_t deinterlace)
{
    Subscription& s = *subscription;
    if (ICameraService* service = GetCameraService()) {
        if (!service->IsCameraRegistered(&s.address))
            service->RegisterCamera(&s.address, &user, &password);
        FrameLock* frameLock = nullptr;
        if (service->SubscribeFeed(&s.address, s.profile, mode, deinterlace, &CameraFeed::OnFrame, &s, &frameLock) >=
            0) {
            // Unsubscribe sets stopped under the same mutex. If it came first, this thread leaves
            // the stream; if this thread came first, Unsubscribe finds subscribed set and leaves
            // it. The mutex is released before the service call, so the GUI thread does not wait
            // for the service here.
            std::unique_lock<std::mutex> lock(s.mutex);
            if (s.stopped) {
                // The play ended while the camera was asked: nobody shows this stream.
                lock.unlock();
                service->UnsubscribeFeed(&s.address, s.profile, &s);
            } else {
                s.frameLock.store(frameLock);
                s.subscribed = true;
            }
        }
    }
    // Set last and on every normal path, so that a join by ReapStartUps waits only for the
    // thread's final return.
    s.startUpEnded.store(true);
}

void CameraFeed::OnPlayStopped()
{
    // Marks the subscription as stopped first, then collects just the threads that have ended, so
    // a slow camera does not hold up the GUI thread.
    Unsubscribe();
    ReapStartUps();
    Invalidate();
    RotatableRectangularElement::OnPlayStopped();
}

bool CameraFeed::IsSubscribed() const
{
    if (_subscription == nullptr)
        return false;
    // False also while the start-up thread is still asking the camera.
    const std::lock_guard<std::mutex> lock(_subscription->mutex);
    return _subscription->subscribed;
}

void CameraFeed::WaitForStartUp()
{
    for (auto& [thread, subscription] : _startUps)
        thread.join();
    // Destroying a thread that is still joinable terminates the process, hence the joins before
    // this.
    _startUps.clear();
}

void CameraFeed::ReapStartUps()
{
    // The predicate joins a thread before reporting it for removal, so no joinable thread is
    // destroyed.
    std::erase_if(_startUps, [](auto& startUp) {
        if (!startUp.second->startUpEnded.load())
            return false;
        startUp.first.join();
        return true;
    });
}

void CameraFeed::Unsubscribe()
{
    // Emptying the member makes a second call return early. The local pointer keeps the
    // subscription alive until UnsubscribeFeed returns, since its address is the context the
    // stream calls back with.
    const std::shared_ptr<Subscription> subscription = std::move(_subscription);
    if (subscription == nullptr)
        return;
    bool subscribed = false;
    {
        const std::lock_guard<std::mutex> lock(subscription->mutex);
        subscription->stopped = true;
        // Takes the flag and clears it in one step: if true, the service call below follows; if
        // false, either nothing was subscribed or the start-up thread will see stopped and undo
        // its own subscription.
        std::swap(subscribed, subscription->subscribed);
        subscription->frameLock.store(nullptr);
    }
    if (subscribed)
        if (ICameraService* service = GetCameraService())
            service->UnsubscribeFeed(&subscription->address, subscription->profile, subscription.get());
}

void CameraFeed::OnFrame(void* context)
{
    // Called on the stream's worker, so it sets an atomic flag and leaves the element alone.
    static_cast<Subscription*>(context)->newFrame.store(true);
}

void CameraFeed::OnTimer(void* context, bool cancelled)
{
    auto* self = static_cast<CameraFeed*>(context);
    if (cancelled) {
        self->_timerHandle.reset();
        return;
    }
    // The exchange clears the flag before the repaint, so a frame arriving later is kept for the
    // next tick. At 25 frames a second, two or three frames fall in one 100 ms interval and cause
    // one repaint.
    if (self->_subscription != nullptr && self->_subscription->newFrame.exchange(false))
        self->Invalidate();
}

// ---- Painting ----

void CameraFeed::Invalidate()
{
    PointF corners[4];
    GetRectCorners(GetBounds(), corners);
    // Uses the same corners that Draw tests with IsRectDirty, so the area marked here matches that
    // test.
    InvalidatePolygon(corners, 4, 0);
}

void CameraFeed::Draw(IRenderer* renderer, const DrawContext& context)
{
    const Rect bounds = GetBounds();
    PointF corners[4];
    GetRectCorners(bounds, corners);
    if (!renderer->IsRectDirty(corners, 4))
        return;

    const char16_t* text = NoSignalText;
    // Null until the start-up has subscribed, and again after Unsubscribe.
    if (FrameLock* frameLock = _subscription != nullptr ? _subscription->frameLock.load() : nullptr) {
        bool drawn = false;
        {
            // Held across text, status and drawing, so all three describe the same moment and the
            // worker cannot replace the capture meanwhile. The text is used after the release,
            // which works because CameraStreamer returns string literals.
            const std::lock_guard<std::mutex> lock(frameLock->mutex);
            text = frameLock->owner->GetStatusText();
            if (frameLock->owner->GetStatus() == ICameraStreamer::StatusFrame) {
                frameLock->owner->Draw(renderer, bounds.x, bounds.y, bounds.width, bounds.height);
                drawn = true;
            }
        }
        if (drawn)
            return;
    }

    DrawFill(renderer, context, 0.0f, GetPredefinedColorId(u"Black"), FillPattern::Solid,
             GetPredefinedColorId(u"Transparent"), LightingStyle::None, 0);
    uint32_t color = ResolveColor(context, GetPredefinedColorId(u"White"), false);
    // Quarters the top byte and keeps the colour: 0xFFFFFFFF becomes 0x3FFFFFFF. The mask drops
    // the two bits that the shift pushes into the colour part.
    if (context.faded)
        color = (color & 0x00FFFFFFu) | ((color >> 2) & 0x3F000000u);
    IDrawingApplication* application = GetDrawingApplication();
    // The black fill is already drawn, so without an application or a layout the element is a
    // plain black box.
    if (application == nullptr)
        return;
    const RefCountedPtr<ITextLayout> layout = application->CreateTextLayout(text, -1, DefaultTextFont(), 0, false);
    if (!layout)
        return;
    // 0.4, not 0.5: the text sits slightly below the centre line.
    const float x = bounds.x + bounds.width * 0.5f - layout->GetWidth() * 0.5f;
    // With a height of 180 and a layout 20 high, the text starts at 90 - 8 = 82 and its middle
    // lies at 92, two units below the centre.
    const float y = bounds.y + bounds.height * 0.5f - layout->GetHeight() * 0.4f;
    renderer->DrawTextLayout(layout.Get(), x, y, color, Matrix3x2::Identity(), nullptr, HorzAlignment::Center);
}

} // namespace Drawing::Windows
