/*
 * Supplies the UTF-16 texts that the ChannelColumnPDs constructor hands to its Boolean
 * descriptors, one for each Show property. The pointers refer to string literals, which live as
 * long as the program, so a descriptor can hold one without owning it.
 */
#pragma once

// The help texts of the lists' column-visibility properties.
namespace Drawing::Windows::ShowColumnHelp {

inline constexpr const char16_t* Index = u"True to show the Index column, False to hide it.";
inline constexpr const char16_t* Tag = u"True to show the Tag column, False to hide it.";
inline constexpr const char16_t* Channel = u"True to show the Channel column, False to hide it.";
inline constexpr const char16_t* Date = u"True to show the Date column, False to hide it.";
inline constexpr const char16_t* Time = u"True to show the Time column, False to hide it.";
inline constexpr const char16_t* ReportType = u"True to show the ReportType column, False to hide it.";
inline constexpr const char16_t* Description = u"True to show the Description column, False to hide it.";
inline constexpr const char16_t* Value = u"True to show the Value column, False to hide it.";
inline constexpr const char16_t* Units = u"True to show the Units column, False to hide it.";
// Covers two columns, since ShowLimits switches the first and the second limit column together.
inline constexpr const char16_t* Limits = u"True to show the Limits column, False to hide it.";
// Belongs to the ShowDT property, whose column is titled "DT" in the catalogue.
inline constexpr const char16_t* DelayTime = u"True to show the DelayTime column, False to hide it.";
inline constexpr const char16_t* Status = u"True to show the Status column, False to hide it.";
inline constexpr const char16_t* Acknowledge = u"True to show the Acknowledge column, False to hide it.";

} // namespace Drawing::Windows::ShowColumnHelp
