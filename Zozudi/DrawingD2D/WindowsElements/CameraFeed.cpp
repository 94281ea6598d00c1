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

const EnumNameValuePair StreamingModeNVPs[] = {
    {u"UsingUDP", 0}, {u"UsingTCP", 1}, {u"TunnelingOverHTTP", 2}, {nullptr, 0}};
const EnumNameValuePair DeinterlaceTypeNVPs[] = {
    {u"Progressive", 0}, {u"TopFieldFirst", 1}, {u"BottomFieldFirst", 2}, {nullptr, 0}};

namespace {

using StreamingModePDTraits = EnumPDTraits<StreamingMode, StreamingModeName, StreamingModeNVPs>;
using DeinterlaceTypePDTraits = EnumPDTraits<DeinterlaceType, DeinterlaceTypeName, DeinterlaceTypeNVPs>;

// The password is a plain text and never shown: the grid masks it.
class PasswordPD : public StaticValuePropertyDescriptor<StringPDTraits> {
public:
    using StaticValuePropertyDescriptor<StringPDTraits>::StaticValuePropertyDescriptor;
    bool IsSecret() const override { return true; }
};

constexpr float defaultWidth = 320;
constexpr float defaultHeight = 180;

} // namespace

struct CameraFeedDescriptors {
    using E = CameraFeed;
    using StringPD = StaticValuePropertyDescriptor<StringPDTraits>;
    static constexpr const char16_t* Common = u"COMMON";

    static inline StringPD cameraAddressPD{
        u"CameraAddress", u"I.P address of the desired camera in the format \"xxx.xxx.xxx.xxx\".", Common, true, true,
        StringBuffer(u"10.1.1.1"), {&E::GetCameraAddress, &E::SetCameraAddress}};
    static inline StringPD cameraUsernamePD{
        u"CameraUsername", u"ONVIF username of the target camera, if unknown leave with the default value.", Common,
        true, true, StringBuffer(DefaultCameraUsername), {&E::GetCameraUsername, &E::SetCameraUsername}};
    static inline PasswordPD cameraPasswordPD{
        u"CameraPassword", u"ONVIF password of the target camera, if unknown, leave with the default value.", Common,
        true, true, StringBuffer(DefaultCameraPassword), {&E::GetCameraPassword, &E::SetCameraPassword}};
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> mediaProfilePD{
        u"MediaProfile", nullptr, Common, true, true, 0u, {&E::GetMediaProfile, &E::SetMediaProfile}};
    static inline StaticValuePropertyDescriptor<StreamingModePDTraits> streamingModePD{
        u"StreamingMode", nullptr, Common, true, true, StreamingMode::UsingUDP,
        {&E::GetStreamingMode, &E::SetStreamingMode}};
    static inline StaticValuePropertyDescriptor<DeinterlaceTypePDTraits> deinterlaceTypePD{
        u"DeinterlaceType", nullptr, Common, true, true, DeinterlaceType::Progressive,
        {&E::GetDeinterlaceType, &E::SetDeinterlaceType}};

    static inline PropertyDescriptor* const table[] = {&cameraAddressPD, &cameraUsernamePD, &cameraPasswordPD,
                                                       &mediaProfilePD,  &streamingModePD,  &deinterlaceTypePD};
};

using D = CameraFeedDescriptors;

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
    if (IDrawingApplication* application = GetDrawingApplication())
        if (IScheduler* scheduler = application->GetScheduler())
            scheduler->ScheduleTimer1(_timerHandle, &CameraFeed::OnTimer, this, RepaintIntervalMs, true);
}

CameraFeed::~CameraFeed()
{
    _timerHandle.reset();
    // A feed released while it plays must neither leave its thread running nor stay a subscriber.
    WaitForStartUp();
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
    WaitForStartUp();
    _subscribedAddress = _cameraAddress;
    _subscribedProfile = _mediaProfile;
    // The thread works on copies: drawing objects belong to the GUI thread.
    _startUpThread = std::thread([this, address = _cameraAddress, user = _cameraUsername,
                                  password = _cameraPassword, profile = _mediaProfile,
                                  mode = static_cast<uint8_t>(_streamingMode),
                                  deinterlace = static_cast<uint8_t>(_deinterlaceType)] {
        ICameraService* service = GetCameraService();
        if (service == nullptr)
            return;
        if (!service->IsCameraRegistered(&address))
            service->RegisterCamera(&address, &user, &password);
        FrameLock* frameLock = nullptr;
        if (service->SubscribeFeed(&address, profile, mode, deinterlace, &CameraFeed::OnFrame, this, &frameLock) >= 0) {
            _frameLock.store(frameLock);
            _subscribed.store(true);
        }
    });
}

void CameraFeed::OnPlayStopped()
{
    WaitForStartUp();
    Unsubscribe();
    Invalidate();
    RotatableRectangularElement::OnPlayStopped();
}

void CameraFeed::WaitForStartUp()
{
    if (_startUpThread.joinable())
        _startUpThread.join();
}

void CameraFeed::Unsubscribe()
{
    if (!_subscribed.load())
        return;
    _frameLock.store(nullptr);
    if (ICameraService* service = GetCameraService())
        service->UnsubscribeFeed(&_subscribedAddress, _subscribedProfile, this);
    _subscribed.store(false);
}

void CameraFeed::OnFrame(void* context)
{
    static_cast<CameraFeed*>(context)->_newFrame.store(true);
}

void CameraFeed::OnTimer(void* context, bool cancelled)
{
    auto* self = static_cast<CameraFeed*>(context);
    if (cancelled) {
        self->_timerHandle.reset();
        return;
    }
    if (self->_newFrame.exchange(false))
        self->Invalidate();
}

// ---- Painting ----

void CameraFeed::Invalidate()
{
    PointF corners[4];
    GetRectCorners(GetBounds(), corners);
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
    if (FrameLock* frameLock = _frameLock.load()) {
        bool drawn = false;
        {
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
    if (context.faded)
        color = (color & 0x00FFFFFFu) | ((color >> 2) & 0x3F000000u);
    IDrawingApplication* application = GetDrawingApplication();
    if (application == nullptr)
        return;
    const RefCountedPtr<ITextLayout> layout = application->CreateTextLayout(text, -1, DefaultTextFont(), 0, false);
    if (!layout)
        return;
    // 0.4, not 0.5: the text sits slightly below the centre line.
    const float x = bounds.x + bounds.width * 0.5f - layout->GetWidth() * 0.5f;
    const float y = bounds.y + bounds.height * 0.5f - layout->GetHeight() * 0.4f;
    renderer->DrawTextLayout(layout.Get(), x, y, color, Matrix3x2::Identity(), nullptr, HorzAlignment::Center);
}

} // namespace Drawing::Windows
