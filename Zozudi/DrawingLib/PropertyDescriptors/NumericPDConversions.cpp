/*
 * Moves bool, uint32, float and double values between typed value descriptors whose stored type
 * may differ. The Is...CompatiblePD checks say which targets a source type accepts, and the Write
 * and Read functions for that type handle the same set, so a caller asks the check first; a
 * descriptor outside the set ends in an assert. Each function tries casts to the typed descriptors
 * in turn, converts the value and goes through that descriptor's own SetValue or GetValue. No
 * state is kept here.
 */
#include "DrawingLib/PropertyDescriptors/NumericPDConversions.h"

#include "DrawingLib/Assert.h"
#include "DrawingLib/FloatToInteger.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/DoublePDTraits.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/Int32PDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"PropertyDescriptors\\NumericPDConversions");

namespace {

// The typed face of a descriptor over T, or null.
template <typename T>
const TypedValuePropertyDescriptor<T>* As(const PropertyDescriptor* descriptor)
{
    // A null descriptor also gives null, so it fails the compatibility checks and reaches the
    // asserts in the readers and writers.
    return dynamic_cast<const TypedValuePropertyDescriptor<T>*>(descriptor);
}

// Float and Coord targets both hold a 32-bit float. Coord first: the places and sizes that live values move are
// Coord, and a cast that fails walks the whole class tree.
template <typename Function>
bool WithFloatTarget(const PropertyDescriptor* descriptor, Function function)
{
    // The function is called at most once, with a pointer of the matched type, so callers pass a
    // generic lambda that compiles for both. The result tells whether it ran.
    if (const auto* pd = As<CoordPDTraits>(descriptor)) {
        function(pd);
        return true;
    }
    if (const auto* pd = As<FloatPDTraits>(descriptor)) {
        function(pd);
        return true;
    }
    return false;
}

bool IsFloatOrCoord(const PropertyDescriptor* descriptor)
{
    return As<CoordPDTraits>(descriptor) != nullptr || As<FloatPDTraits>(descriptor) != nullptr;
}

bool IsInteger(const PropertyDescriptor* descriptor)
{
    return As<UInt32PDTraits>(descriptor) != nullptr || As<Int32PDTraits>(descriptor) != nullptr;
}

// Floating values into Bool, UInt32 and Int32 targets, shared by the Float and Double writers.
bool WriteRoundedToIntegerOrBool(const PropertyDescriptor* descriptor, Object* object, double value)
{
    // The threshold for Bool is one half: 0.5 gives true, while 0.49, any negative number and NaN
    // give false. This differs from ReadBoolFromNumericPD, where any nonzero integer is true.
    if (const auto* pd = As<BoolPDTraits>(descriptor))
        pd->SetValue(object, value >= 0.5);
    else if (const auto* pd = As<UInt32PDTraits>(descriptor))
        pd->SetValue(object, FloatToInteger<uint32_t>(value));
    else if (const auto* pd = As<Int32PDTraits>(descriptor))
        pd->SetValue(object, FloatToInteger<int32_t>(value));
    else
        return false;
    return true;
}

} // namespace

// Floating targets are left out, matching the bool reader and writer below.
bool IsBoolCompatiblePD(const PropertyDescriptor* descriptor)
{
    return As<BoolPDTraits>(descriptor) != nullptr || IsInteger(descriptor);
}

// Bool is not accepted here, although a bool source accepts a UInt32 target: the relation is not
// symmetric.
bool IsUInt32CompatiblePD(const PropertyDescriptor* descriptor)
{
    return IsInteger(descriptor) || IsFloatOrCoord(descriptor);
}

// Double is missing from this set, so a float source cannot feed a Double target.
bool IsFloatCompatiblePD(const PropertyDescriptor* descriptor)
{
    return IsFloatOrCoord(descriptor) || IsInteger(descriptor) || As<BoolPDTraits>(descriptor) != nullptr;
}

// The widest set: Double plus all that a float source accepts.
bool IsDoubleCompatiblePD(const PropertyDescriptor* descriptor)
{
    return As<DoublePDTraits>(descriptor) != nullptr || IsFloatCompatiblePD(descriptor);
}

void WriteBoolToNumericPD(const PropertyDescriptor* descriptor, Object* object, bool value)
{
    if (const auto* pd = As<BoolPDTraits>(descriptor))
        pd->SetValue(object, value);
    else if (const auto* pd = As<UInt32PDTraits>(descriptor))
        pd->SetValue(object, value ? 1u : 0u);
    else if (const auto* pd = As<Int32PDTraits>(descriptor))
        pd->SetValue(object, value ? 1 : 0);
    else
        DRAWING_ASSERT(false, u"false");
}

// An Int32 target receives the same 32 bits, so 4294967295 is stored as -1 and
// ReadUInt32FromNumericPD turns it back. A floating target rounds above 24 bits: 16777217 is
// stored as 16777216.
void WriteUInt32ToNumericPD(const PropertyDescriptor* descriptor, Object* object, uint32_t value)
{
    if (const auto* pd = As<UInt32PDTraits>(descriptor))
        pd->SetValue(object, value);
    else if (const auto* pd = As<Int32PDTraits>(descriptor))
        pd->SetValue(object, static_cast<int32_t>(value));
    else if (!WithFloatTarget(descriptor, [&](const auto* pd) { pd->SetValue(object, static_cast<float>(value)); }))
        DRAWING_ASSERT(false, u"Not implemented.");
}

void WriteFloatToNumericPD(const PropertyDescriptor* descriptor, Object* object, float value)
{
    if (WithFloatTarget(descriptor, [&](const auto* pd) { pd->SetValue(object, value); }))
        return;
    // The float widens to double exactly, so the shared helper sees the same value.
    if (!WriteRoundedToIntegerOrBool(descriptor, object, value))
        DRAWING_ASSERT(false, u"false");
}

void WriteDoubleToNumericPD(const PropertyDescriptor* descriptor, Object* object, double value)
{
    // Double has to be tried first, as it is the one target that keeps full precision; the
    // floating targets below narrow the value to 32 bits.
    if (const auto* pd = As<DoublePDTraits>(descriptor)) {
        pd->SetValue(object, value);
        return;
    }
    if (WithFloatTarget(descriptor, [&](const auto* pd) { pd->SetValue(object, static_cast<float>(value)); }))
        return;
    if (!WriteRoundedToIntegerOrBool(descriptor, object, value))
        DRAWING_ASSERT(false, u"false");
}

bool ReadBoolFromNumericPD(const PropertyDescriptor* descriptor, const Object* object)
{
    if (const auto* pd = As<BoolPDTraits>(descriptor))
        return pd->GetValue(object);
    // Any nonzero integer counts as true, so an Int32 of -3 reads as true.
    if (const auto* pd = As<UInt32PDTraits>(descriptor))
        return pd->GetValue(object) != 0;
    if (const auto* pd = As<Int32PDTraits>(descriptor))
        return pd->GetValue(object) != 0;
    DRAWING_ASSERT(false, u"false");
    return false;
}

uint32_t ReadUInt32FromNumericPD(const PropertyDescriptor* descriptor, const Object* object)
{
    if (const auto* pd = As<UInt32PDTraits>(descriptor))
        return pd->GetValue(object);
    // A negative value wraps modulo 2^32: -1 reads as 4294967295.
    if (const auto* pd = As<Int32PDTraits>(descriptor))
        return static_cast<uint32_t>(pd->GetValue(object));
    uint32_t value = 0;
    // The lambda writes its result into the local above, which is returned only when a floating
    // descriptor matched.
    if (WithFloatTarget(descriptor, [&](const auto* pd) { value = FloatToInteger<uint32_t>(pd->GetValue(object)); }))
        return value;
    DRAWING_ASSERT(false, u"Not implemented.");
    return 0;
}

// Integers beyond 24 bits lose their low digits here, and ReadDoubleFromNumericPD inherits that
// for the types it passes on.
float ReadFloatFromNumericPD(const PropertyDescriptor* descriptor, const Object* object)
{
    if (const auto* pd = As<BoolPDTraits>(descriptor))
        return pd->GetValue(object) ? 1.0f : 0.0f;
    if (const auto* pd = As<UInt32PDTraits>(descriptor))
        return static_cast<float>(pd->GetValue(object));
    if (const auto* pd = As<Int32PDTraits>(descriptor))
        return static_cast<float>(pd->GetValue(object));
    float value = 0;
    if (WithFloatTarget(descriptor, [&](const auto* pd) { value = pd->GetValue(object); }))
        return value;
    DRAWING_ASSERT(false, u"false");
    return 0;
}

double ReadDoubleFromNumericPD(const PropertyDescriptor* descriptor, const Object* object)
{
    if (const auto* pd = As<DoublePDTraits>(descriptor))
        return pd->GetValue(object);
    // Every int32 fits a double exactly, so 16777217 stays 16777217. This test must come before
    // the float path below, which also accepts Int32 and would round it.
    if (const auto* pd = As<Int32PDTraits>(descriptor))
        return pd->GetValue(object);
    // Everything else passes through single precision, as the system's Float reader does: a UInt32 of
    // 16777217 reads as 16777216.
    if (IsFloatCompatiblePD(descriptor))
        return ReadFloatFromNumericPD(descriptor, object);
    DRAWING_ASSERT(false, u"false");
    return 0;
}

} // namespace Drawing
