#pragma once

#include <cstdint>

namespace Drawing {

class Object;
class PropertyDescriptor;

// Moving a value of one numeric type into, or out of, a property of another, as a binding does with its
// target descriptor and target object: a Float binding can so drive an Int32 or Bool property. Test the
// descriptor first; a descriptor outside a function's targets is a broken invariant.
//
// Writing      Bool target   UInt32 target       Int32 target        Float/Coord target   Double target
// Bool         as is         1 or 0              1 or 0              -                    -
// UInt32       -             as is               the same 32 bits    the value as float   -
// Float        >= 0.5        rounded half up     rounded half up     as is                -
// Double       >= 0.5        rounded half up     rounded half up     to single precision  as is
//
// Reading      Bool target   UInt32 target       Int32 target        Float/Coord target   Double target
// Bool         as is         != 0                != 0                -                    -
// UInt32       -             as is               the same 32 bits    rounded half up      -
// Float        1 or 0        the value as float  the value as float  as is                -
// Double       1 or 0        via single precision  exact            widened              as is
//
// Rounding goes through FloatToInteger: NaN gives 0, values out of range clamp.

bool IsBoolCompatiblePD(const PropertyDescriptor* descriptor);   // Bool, UInt32, Int32
bool IsUInt32CompatiblePD(const PropertyDescriptor* descriptor); // UInt32, Int32, Float, Coord
bool IsFloatCompatiblePD(const PropertyDescriptor* descriptor);  // Float, Coord, UInt32, Int32, Bool
bool IsDoubleCompatiblePD(const PropertyDescriptor* descriptor); // Double, Float, Coord, UInt32, Int32, Bool

void WriteBoolToNumericPD(const PropertyDescriptor* descriptor, Object* object, bool value);
void WriteUInt32ToNumericPD(const PropertyDescriptor* descriptor, Object* object, uint32_t value);
void WriteFloatToNumericPD(const PropertyDescriptor* descriptor, Object* object, float value);
void WriteDoubleToNumericPD(const PropertyDescriptor* descriptor, Object* object, double value);

bool ReadBoolFromNumericPD(const PropertyDescriptor* descriptor, const Object* object);
uint32_t ReadUInt32FromNumericPD(const PropertyDescriptor* descriptor, const Object* object);
float ReadFloatFromNumericPD(const PropertyDescriptor* descriptor, const Object* object);
double ReadDoubleFromNumericPD(const PropertyDescriptor* descriptor, const Object* object);

} // namespace Drawing
