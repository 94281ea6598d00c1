/*
 * Takes one number from the host's desktop rectangle and writes it to the target property. The
 * return type, set through the property descriptor, decides which number: Refresh reads it on each
 * call, and the display name shows its row from the enum table.
 */
#include "DrawingD2D/WindowsBindings/ScreenResolutionBinding.h"

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

using namespace Drawing;

namespace {

// Four lines; the first three end in a blank.
constexpr char16_t ReturnTypeHelp[] =
    u"This property will determine what will be returned by the binding. The following three options are "
    u"available: \n"
    u"- The 'X Resolution' will return the number of horizontal pixels. \n"
    u"- The 'Y Resolution' will return the number of vertical pixels. \n"
    u"- The 'Aspect Ratio' will return the aspect ratio of the screen.";

} // namespace

struct ScreenResolutionBindingDescriptors {
    using B = ScreenResolutionBinding;

    // The default given here repeats the initialiser of _returnType in the class; the two have to
    // agree.
    static inline StaticValuePropertyDescriptor<ScreenResReturnTypePDTraits> returnTypePD{
        u"ReturnType",
        ReturnTypeHelp,
        nullptr,
        true,
        true,
        ENUM_SCREEN_RES_BINDING::XResolution,
        Members<&B::GetReturnType, &B::SetReturnType>{}};

    static inline PropertyDescriptor* const table[] = {&returnTypePD};
};

using D = ScreenResolutionBindingDescriptors;

const Type ScreenResolutionBinding::StaticType(
    u"ScreenResolutionBinding", u"Screen Resolution", &Binding::StaticType,
    [] { return static_cast<Object*>(new ScreenResolutionBinding()); }, D::table, std::size(D::table));
const char16_t* const ScreenResolutionBinding::description = u"Binds the property to the screen resolution";
const char16_t* const ScreenResolutionBinding::assertSource =
    u"WindowsBindings\\ScreenResolutionBinding";

void ScreenResolutionBinding::GetDisplayName(StringBuffer& out) const
{
    out = StringBuffer::Formatted(u"Return: %s", RowName<ScreenResReturnTypePDTraits>(_returnType));
}

void ScreenResolutionBinding::Refresh()
{
    auto* host = Host();
    // Without a host nothing is written and the property keeps its last value.
    if (host == nullptr)
        return;
    const PixelRect desktop = host->GetDesktopWindowRect();
    // The edges equal width and height when the rectangle starts at 0,0. Converting before the
    // division keeps the fraction: 1920 by 1080 gives about 1.778, where integers would give 1.
    const float right = static_cast<float>(desktop.right);
    const float bottom = static_cast<float>(desktop.bottom);
    switch (_returnType) {
    case ENUM_SCREEN_RES_BINDING::YResolution:
        SetValue(bottom);
        return;
    case ENUM_SCREEN_RES_BINDING::AspectRatio:
        SetValue(right / bottom);
        return;
    // XResolution comes here, and so would a number outside the enum.
    default:
        SetValue(right);
        return;
    }
}

void ScreenResolutionBinding::SetReturnType(ENUM_SCREEN_RES_BINDING value)
{
    D::returnTypePD.SetIfChanged(this, _returnType, value);
}
