#pragma once

// Stands in for the Windows Ribbon framework: command ids, property keys and invalidation, without COM. Only
// the two operations the canvas needs are here: invalidating a property of a command, so that the ribbon asks
// its handler again, and showing a context popup at a point of the screen.

#include <cstdint>
#include <string>
#include <vector>

namespace Platform::Ribbon {

// Property keys of a command, as the ribbon's handlers answer them.
enum class PropertyKey : uint32_t { Enabled = 1, ItemsSource = 2, Label = 3, BooleanValue = 4 };

// UI_INVALIDATIONS_PROPERTY: one property of a command is to be asked again.
constexpr uint32_t InvalidationsProperty = 4;

// The framework as its users hold it. GUI thread only. Both operations answer an HRESULT: 0 on success.
class IUIFramework {
public:
    virtual ~IUIFramework() = default;
    virtual int32_t InvalidateUICommand(uint32_t commandId, uint32_t flags, PropertyKey key) = 0;
    // Shows the context popup (a command id of the markup) at a point in screen pixels.
    virtual int32_t ShowContextualUI(uint32_t popupId, int32_t x, int32_t y) = 0;
};

// A framework without a ribbon on screen: it keeps one readable line per call, for the tests and for a window
// that runs without ribbon markup.
class RecordingUIFramework : public IUIFramework {
public:
    int32_t InvalidateUICommand(uint32_t commandId, uint32_t flags, PropertyKey key) override;
    int32_t ShowContextualUI(uint32_t popupId, int32_t x, int32_t y) override;

    std::vector<std::string> calls;
};

} // namespace Platform::Ribbon
