#include "DrawingD2D/WindowsElements/AlarmListContextMenu.h"

namespace Drawing::Windows {

// Made by their lists only: neither is created by name nor saved on its own.
const Type AlarmListContextMenu::StaticType(u"AlarmListContextMenu", nullptr, &FloatingFrame::StaticType, nullptr,
                                            nullptr, 0);
const Type OperatorLogListContextMenu::StaticType(u"OperatorLogListContextMenu", nullptr, &FloatingFrame::StaticType,
                                                  nullptr, nullptr, 0);

AlarmListEntry MakeChannelEntry(uint32_t channel)
{
    AlarmListEntry entry;
    RecordBytes::WriteLittleEndian(entry.bytes, AlarmListEntry::ChannelOffset, channel);
    return entry;
}

} // namespace Drawing::Windows
