/*
 * Ties the enum types used as element properties to the texts and numbers that stand for their
 * values. For each enum there is a name, a table of text and number pairs ended by a null name,
 * and an alias that joins the two with the C++ type in EnumPDTraits. Element code such as the
 * ellipse uses only the alias, as the type argument of a property descriptor. A number has meaning
 * only within its own table, since they all start again at 0.
 */
#pragma once

#include <cstdint>

#include "DrawingLib/FillPattern.h"
#include "DrawingLib/HorzAlignment.h"
#include "DrawingLib/LightingStyle.h"
#include "DrawingLib/LineStyle.h"
#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"
#include "DrawingLib/VertAlignment.h"

namespace Drawing {

// The named values of the element properties that buttons, check boxes and curves share.

inline constexpr char16_t LineStyleName[] = u"LineStyle";
// The null name ends the list. The 0 beside it could not do so, because 0 is also the value of
// Flat. A new entry therefore goes before the last pair.
inline constexpr EnumNameValuePair LineStyleNVPs[] = {
    {u"Flat", 0}, {u"Sunken", 1}, {u"Raised", 2}, {u"Dashed", 3}, {nullptr, 0}};
using LineStylePDTraits = EnumPDTraits<LineStyle, LineStyleName, LineStyleNVPs>;

// A named array is needed because a string literal cannot be a template argument. Being inline, it
// is one object in the whole program, so the alias below names the same type wherever it is used.
inline constexpr char16_t FillPatternName[] = u"FillPattern";
inline constexpr EnumNameValuePair FillPatternNVPs[] = {{u"Solid", 0},
                                                        {u"AscendingDiagonalStripes", 1},
                                                        {u"DescendingDiagonalStripes", 2},
                                                        {u"SmallCheckerboard", 3},
                                                        {u"LargeCheckerboard", 4},
                                                        {u"SmallWaves", 5},
                                                        {nullptr, 0}};
using FillPatternPDTraits = EnumPDTraits<FillPattern, FillPatternName, FillPatternNVPs>;

inline constexpr char16_t LightingStyleName[] = u"LightingStyle";
inline constexpr EnumNameValuePair LightingStyleNVPs[] = {
    {u"None", 0}, {u"Horizontal", 1}, {u"Vertical", 2}, {u"Radial", 3}, {u"LinearGradient", 4}, {nullptr, 0}};
using LightingStylePDTraits = EnumPDTraits<LightingStyle, LightingStyleName, LightingStyleNVPs>;

inline constexpr char16_t HorzAlignmentName[] = u"HorzAlignment";
inline constexpr EnumNameValuePair HorzAlignmentNVPs[] = {{u"Left", 0}, {u"Center", 1}, {u"Right", 2}, {nullptr, 0}};
using HorzAlignmentPDTraits = EnumPDTraits<HorzAlignment, HorzAlignmentName, HorzAlignmentNVPs>;

inline constexpr char16_t VertAlignmentName[] = u"VertAlignment";
// Center is 1 here as in the horizontal table, but 3 exists only here, so numbers from the two
// tables cannot be swapped freely.
inline constexpr EnumNameValuePair VertAlignmentNVPs[] = {
    {u"Top", 0}, {u"Center", 1}, {u"Bottom", 2}, {u"Baseline", 3}, {nullptr, 0}};
using VertAlignmentPDTraits = EnumPDTraits<VertAlignment, VertAlignmentName, VertAlignmentNVPs>;

// A Windows virtual-key code; only the keys of the table are offered.
enum class VirtualKey : uint32_t { None = 0 };

inline constexpr char16_t VirtualKeyName[] = u"VirtualKey";
// The enum itself declares only None; its fixed uint32_t base lets it hold the other codes listed
// here. Digits and letters have their ASCII codes, such as 65 for A, while the number pad has its
// own: "1" is 49 and "NumPad1" is 97.
inline constexpr EnumNameValuePair VirtualKeyNVPs[] = {
    {u"None", 0},          {u"0", 48},           {u"1", 49},           {u"2", 50},         {u"3", 51},
    {u"4", 52},            {u"5", 53},           {u"6", 54},           {u"7", 55},         {u"8", 56},
    {u"9", 57},            {u".", 190},          {u"-", 189},          {u"NumPad0", 96},   {u"NumPad1", 97},
    {u"NumPad2", 98},      {u"NumPad3", 99},     {u"NumPad4", 100},    {u"NumPad5", 101},  {u"NumPad6", 102},
    {u"NumPad7", 103},     {u"NumPad8", 104},    {u"NumPad9", 105},    {u"NumPadSeparator", 108},
    {u"NumPadMinus", 109}, {u"Backspace", 8},    {u"Enter", 13},       {u"Escape", 27},    {u"A", 65},
    {u"B", 66},            {u"C", 67},           {u"D", 68},           {u"E", 69},         {u"F", 70},
    {u"G", 71},            {u"H", 72},           {u"I", 73},           {u"J", 74},         {u"K", 75},
    {u"L", 76},            {u"M", 77},           {u"N", 78},           {u"O", 79},         {u"P", 80},
    {u"Q", 81},            {u"R", 82},           {u"S", 83},           {u"T", 84},         {u"U", 85},
    {u"V", 86},            {u"W", 87},           {u"X", 88},           {u"Y", 89},         {u"Z", 90},
    {u"CapLock", 20},      {u"Space", 32},       {nullptr, 0}};
using VirtualKeyPDTraits = EnumPDTraits<VirtualKey, VirtualKeyName, VirtualKeyNVPs>;

} // namespace Drawing
