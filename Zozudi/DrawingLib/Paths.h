#pragma once

#include <string_view>

#include "DrawingLib/StringBuffer.h"

namespace Drawing::Paths {

// Path rules of the stored form that drawings use: backslashes (forward slashes are accepted too),
// drive letters and UNC names, compared without regard to case. The results use backslashes; the
// platform layer turns them into native paths before anything is opened.

// The longest path the stored form allows, terminator included.
inline constexpr uint32_t MaxPath = 260;

// Empty is relative; a drive letter, a leading separator or a UNC prefix make a path absolute.
bool IsRelative(const StringBuffer& path);

// Removes the last component (and the separator before it). False when nothing could be removed.
bool RemoveFileSpec(StringBuffer& path);

// Joins a folder and a path and resolves "." and ".." steps; an absolute second path stands alone.
// False when the result would not fit MaxPath.
bool Combine(const StringBuffer& folder, const StringBuffer& path, StringBuffer& out);

// The path of `to` relative to the file `fromFile` (".\x" or "..\x"); false when they share no root.
bool RelativePathTo(const StringBuffer& fromFile, const StringBuffer& to, StringBuffer& out);

// The folder followed by a relative tail written in the stored form ("\\SETUP\\MIMICS"), the tail's separators
// spelled as the folder spells its own: a folder of forward slashes only (a native folder here) stays native, so
// that no path mixes the two.
StringBuffer Below(const StringBuffer& folder, std::u16string_view tail);

// Case-insensitive comparison of two stored paths (ASCII letters and the separators' two spellings).
bool EqualNoCase(const StringBuffer& a, const StringBuffer& b);

} // namespace Drawing::Paths
