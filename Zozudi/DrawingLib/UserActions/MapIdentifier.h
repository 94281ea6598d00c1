#pragma once

namespace Drawing {

// The help text of the MapIdentifier property that every map action has; -1 picks the closest map.
inline constexpr char16_t MapIdentifierHelpText[] =
    u"Identifier of the Map (0 based index).\r\nUse default (-1) for closest Map.";

} // namespace Drawing
