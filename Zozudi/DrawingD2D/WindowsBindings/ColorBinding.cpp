/*
 * Packs four numbers into one ARGB colour and writes it to the bound property at animation ticks.
 * Start and Stop add and remove the static tick handler, which receives the binding as its context
 * and calls WriteColor. _addedHandler records whether that subscription exists, and the destructor
 * uses it to end one that is still open. The four numbers are exposed as properties through
 * descriptors that point straight at the members.
 */
#include "DrawingD2D/WindowsBindings/ColorBinding.h"

#include <algorithm>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/ShapeHelpers.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

DRAWING_ASSERT_SOURCE(u"WindowsBindings\\ColorBinding");

struct ColorBindingDescriptors {
    // The defaults repeat the field initializers, so an untouched binding gives opaque black,
    // 0xFF000000.
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> alphaPD{
        u"AlphaValue", nullptr, nullptr, true, true, 255u, {&ColorBinding::alpha}};
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> redPD{
        u"RedValue", nullptr, nullptr, true, true, 0u, {&ColorBinding::red}};
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> greenPD{
        u"GreenValue", nullptr, nullptr, true, true, 0u, {&ColorBinding::green}};
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> bluePD{
        u"BlueValue", nullptr, nullptr, true, true, 0u, {&ColorBinding::blue}};

    static inline PropertyDescriptor* const table[] = {&alphaPD, &redPD, &greenPD, &bluePD};
};

using D = ColorBindingDescriptors;

} // namespace

namespace Drawing::Windows {

const Type ColorBinding::StaticType(
    u"ColorBinding", u"Color Binding", &Binding::StaticType, [] { return static_cast<Object*>(new ColorBinding()); },
    D::table, std::size(D::table));

// _addedHandler stays false, since the tick subscription was made with the original's address; a
// copied true would make the destructor remove a handler it never added.
ColorBinding::ColorBinding(const ColorBinding& other)
    : TypedBinding(other), IFormulaBinding(other), alpha(other.alpha), red(other.red), green(other.green),
      blue(other.blue)
{
}

ColorBinding::~ColorBinding()
{
    // The event was given a raw pointer to this binding, so the subscription must not outlive it.
    if (_addedHandler)
        UnsubscribeEvent<AnimationTickEvent>(GetDrawingApplication(), &OnAnimationTick, this);
}

void ColorBinding::GetDisplayName(StringBuffer& out) const
{
    const StringBuffer argb = StringBuffer::Formatted(u"0x%02X %02X %02X %02X", alpha, red, green, blue);
    out = StringBuffer::Formatted(u"Color Binding(ARGB) : %s", argb);
}

const char16_t* ColorBinding::GetDescription() const
{
    return u" Binds the property to channels to get {A,R,G,B} values and obtain the required color";
}

void ColorBinding::Start()
{
    DRAWING_ASSERT(!_addedHandler, u"!_addedHandler");
    if (_addedHandler)
        return;
    SubscribeEvent<AnimationTickEvent>(GetDrawingApplication(), &OnAnimationTick, this);
    _addedHandler = true;
}

void ColorBinding::Stop()
{
    DRAWING_ASSERT(_addedHandler, u"_addedHandler");
    if (!_addedHandler)
        return;
    UnsubscribeEvent<AnimationTickEvent>(GetDrawingApplication(), &OnAnimationTick, this);
    _addedHandler = false;
}

void ColorBinding::OnAnimationTick(void* context, void*, const NoEventArgument&)
{
    static_cast<ColorBinding*>(context)->WriteColor();
}

void ColorBinding::WriteColor()
{
    // The fields keep the clamped numbers, without notifications.
    for (uint32_t* channel : {&alpha, &red, &green, &blue})
        *channel = std::min(*channel, 255u);
    // Clamping comes first because a larger number would spill into the next byte: red 256 shifted
    // by 16 sets the lowest alpha bit. Alpha 255, red 255, green 128 and blue 0 give 0xFFFF8000.
    const uint32_t argb = alpha << 24 | red << 16 | green << 8 | blue;

    const auto* element = dynamic_cast<const Element*>(GetTargetObject());
    ColorTable* table = element != nullptr ? GetRepaintColorTable(element) : nullptr;
    if (table == nullptr)
        return; // not shown in a play window
    // The property takes the table's id for the colour, not the ARGB number itself.
    SetValue(table->EnsureBindingColor(argb));
}

} // namespace Drawing::Windows
