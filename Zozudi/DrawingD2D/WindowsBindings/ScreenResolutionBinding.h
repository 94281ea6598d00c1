/*
 * Defines the choice of screen figure, the table that names each choice, and the binding that
 * stores the choice and writes the figure.
 */
#pragma once

#include <cstdint>

#include "DrawingD2D/WindowsBindings/HostStateBinding.h"
#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

// What the screen-resolution binding returns.
enum class ENUM_SCREEN_RES_BINDING : uint32_t { XResolution = 0, YResolution = 1, AspectRatio = 2 };
// As inline variables, the name and the table are single objects across the program, so
// EnumPDTraits built on them is the same type in each source that includes this.
inline constexpr char16_t ScreenResReturnTypeName[] = u"ReturnType";
// The numbers repeat the enum's values and must follow a change there. The last row's 0 is also X
// Resolution's, so only the null name sets it apart.
inline constexpr Drawing::EnumNameValuePair SelectReturnTypeIDNVPS[] = {
    {u"X Resolution", 0}, {u"Y Resolution", 1}, {u"Aspect Ratio", 2}, {nullptr, 0}};
using ScreenResReturnTypePDTraits =
    Drawing::EnumPDTraits<ENUM_SCREEN_RES_BINDING, ScreenResReturnTypeName, SelectReturnTypeIDNVPS>;

// The desktop's right edge, bottom edge or their ratio, as a float.
class ScreenResolutionBinding
    : public Drawing::Windows::HostStateBinding<Drawing::FloatPDTraits, ScreenResolutionBinding> {
public:
    static const Drawing::Type StaticType;
    static const char16_t* const description;
    static const char16_t* const assertSource;

    void GetDisplayName(Drawing::StringBuffer& out) const override;
    void Refresh();

    ENUM_SCREEN_RES_BINDING GetReturnType() const noexcept { return _returnType; }
    void SetReturnType(ENUM_SCREEN_RES_BINDING value);

private:
    ENUM_SCREEN_RES_BINDING _returnType = ENUM_SCREEN_RES_BINDING::XResolution;
};
