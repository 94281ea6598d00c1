#pragma once

#include <cstdint>

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

namespace Drawing {

// A keyboard key as its Windows virtual-key code, the form drawing files store. Only the keys of the table
// are offered; 0 is no key.
enum class VirtualKey : uint32_t { None = 0 };

inline constexpr char16_t VirtualKeyName[] = u"VirtualKey";
// In the order the property grid offers them.
inline constexpr EnumNameValuePair VirtualKeyNVPs[] = {
    {u"None", 0},
    {u"0", 48}, {u"1", 49}, {u"2", 50}, {u"3", 51}, {u"4", 52},
    {u"5", 53}, {u"6", 54}, {u"7", 55}, {u"8", 56}, {u"9", 57},
    {u".", 190}, {u"-", 189},
    {u"NumPad0", 96}, {u"NumPad1", 97}, {u"NumPad2", 98}, {u"NumPad3", 99}, {u"NumPad4", 100},
    {u"NumPad5", 101}, {u"NumPad6", 102}, {u"NumPad7", 103}, {u"NumPad8", 104}, {u"NumPad9", 105},
    {u"NumPadSeparator", 108}, {u"NumPadMinus", 109},
    {u"Backspace", 8}, {u"Enter", 13}, {u"Escape", 27},
    {u"A", 65}, {u"B", 66}, {u"C", 67}, {u"D", 68}, {u"E", 69}, {u"F", 70}, {u"G", 71},
    {u"H", 72}, {u"I", 73}, {u"J", 74}, {u"K", 75}, {u"L", 76}, {u"M", 77}, {u"N", 78},
    {u"O", 79}, {u"P", 80}, {u"Q", 81}, {u"R", 82}, {u"S", 83}, {u"T", 84}, {u"U", 85},
    {u"V", 86}, {u"W", 87}, {u"X", 88}, {u"Y", 89}, {u"Z", 90},
    {u"CapLock", 20}, {u"Space", 32},
    {nullptr, 0}};

using VirtualKeyPDTraits = EnumPDTraits<VirtualKey, VirtualKeyName, VirtualKeyNVPs>;

} // namespace Drawing
