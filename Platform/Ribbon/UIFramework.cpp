#include "Ribbon/UIFramework.h"

namespace Platform::Ribbon {

namespace {

const char* KeyName(PropertyKey key)
{
    switch (key) {
    case PropertyKey::Enabled:
        return "Enabled";
    case PropertyKey::ItemsSource:
        return "ItemsSource";
    case PropertyKey::Label:
        return "Label";
    case PropertyKey::BooleanValue:
        return "BooleanValue";
    }
    return "?";
}

} // namespace

int32_t RecordingUIFramework::InvalidateUICommand(uint32_t commandId, uint32_t flags, PropertyKey key)
{
    calls.push_back("Invalidate " + std::to_string(commandId) + " " + KeyName(key) +
                    (flags == InvalidationsProperty ? "" : " flags=" + std::to_string(flags)));
    return 0;
}

int32_t RecordingUIFramework::ShowContextualUI(uint32_t popupId, int32_t x, int32_t y)
{
    calls.push_back("Show " + std::to_string(popupId) + " at (" + std::to_string(x) + "," + std::to_string(y) + ")");
    return 0;
}

} // namespace Platform::Ribbon
