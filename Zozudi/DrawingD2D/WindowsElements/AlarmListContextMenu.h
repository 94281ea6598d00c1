#pragma once

#include "DrawingD2D/ChannelRecords.h"
#include "DrawingD2D/IoServer/IoServerRecords.h"
#include "DrawingLib/Elements/FloatingFrame.h"

namespace Drawing::Windows {

class ChannelXXXList;

// The row context menu of a channel list: a drawing shown as a floating frame where a row is released.
// The list hands it the row's alarm entry and update record first, so actions inside the menu's drawing
// (acknowledging that alarm) find them among their ancestors.
class AlarmListContextMenu : public FloatingFrame {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    explicit AlarmListContextMenu(ChannelXXXList* ownerList) : _ownerList(ownerList) {}

    ChannelXXXList* GetOwnerList() const noexcept { return _ownerList; }
    const AlarmListEntry& GetSelectedEntry() const noexcept { return _selectedEntry; }
    const _CHANUPDATERECORD& GetSelectedUpdateRecord() const noexcept { return _selectedUpdateRecord; }
    void SetSelection(const AlarmListEntry& entry, const _CHANUPDATERECORD& updateRecord)
    {
        _selectedEntry = entry;
        _selectedUpdateRecord = updateRecord;
    }

private:
    ChannelXXXList* _ownerList; // not counted: the list owns the menu
    AlarmListEntry _selectedEntry;
    _CHANUPDATERECORD _selectedUpdateRecord;
};

// The row context menu of the operator log list; it adds nothing to the floating frame.
class OperatorLogListContextMenu : public FloatingFrame {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
};

// An alarm-list entry for a channel alone: time 0, marker 0, level 0.
AlarmListEntry MakeChannelEntry(uint32_t channel);

} // namespace Drawing::Windows
