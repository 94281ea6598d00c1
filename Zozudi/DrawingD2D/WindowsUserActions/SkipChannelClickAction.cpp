/*
 * Asks the host application to skip or unskip one channel when the button is clicked. Channel
 * number and direction are two properties, changed through their descriptors and read by Execute.
 * The host's answer is a result code, which ends in an exception if it reports failure.
 */
#include "DrawingD2D/WindowsUserActions/SkipChannelClickAction.h"

#include "DrawingD2D/WindowsUserActions/UserActionHost.h"
#include "DrawingLib/PropertyDescriptors/ChannelNumberPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing::Windows {

namespace {

using A = SkipChannelClickAction;

// The top bit is set, so as a signed 32-bit number this is -2147467259, negative as HRESULT
// failures are.
constexpr int32_t UnspecifiedFailure = static_cast<int32_t>(0x80004005);

struct Descriptors {
    // No default value is stated for the channel number, unlike the skip action below; the field
    // itself starts at 0.
    static inline StaticValuePropertyDescriptor<ChannelNumberPDTraits> channelNumberPD{
        u"ChannelNumber", nullptr, nullptr, true, true, std::nullopt,
        Members<&A::GetChannelNumber, &A::SetChannelNumber>{}};
    static inline StaticValuePropertyDescriptor<SkipActionPDTraits> skipActionPD{
        u"SkipAction", nullptr, nullptr, true, true, SkipChannelAction,
        Members<&A::GetSkipAction, &A::SetSkipAction>{}};
    static inline PropertyDescriptor* const table[] = {&channelNumberPD, &skipActionPD};
};

using D = Descriptors;

} // namespace

const Type SkipChannelClickAction::StaticType(
    u"SkipChannelClickAction", u"Skip Channel", &UserAction::StaticType,
    [] { return static_cast<Object*>(new SkipChannelClickAction()); }, D::table, std::size(D::table));

void SkipChannelClickAction::SetChannelNumber(uint32_t channelNumber)
{
    D::channelNumberPD.SetIfChanged(this, _channelNumber, channelNumber);
}

void SkipChannelClickAction::SetSkipAction(SkipActions skipAction)
{
    D::skipActionPD.SetIfChanged(this, _skipAction, skipAction);
}

// A value without a row (set through a binding) calls nothing and fails as an unspecified error.
void SkipChannelClickAction::Execute(IDrawingApplication* application, IPlayWindow*, IProject*)
{
    IEditorKEPClientApplication& host = HostOf(application);
    // Starts as a failure so that a value matching neither branch cannot pass for success.
    int32_t result = UnspecifiedFailure;
    // One host call serves both directions: true skips the channel, false takes the skip back.
    if (_skipAction == SkipChannelAction)
        result = host.SkipChannel(_channelNumber, true);
    else if (_skipAction == UnskipChannelAction)
        result = host.SkipChannel(_channelNumber, false);
    // Takes the application by reference, so Execute needs a non-null one even when no host call
    // was made.
    ThrowSystemTextOnFailure(*application, result);
}

} // namespace Drawing::Windows
