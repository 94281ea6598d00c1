#pragma once

#include "DrawingD2D/ChannelRecords.h"
#include "DrawingD2D/IoServer/IoServerRecords.h"
#include "DrawingLib/Elements/FloatingFrame.h"
#include "DrawingLib/Elements/ListView.h"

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

// The lists' row menus. Loading hands the menu the translation table of the window's drawing and the
// current language and loads its drawing again when needed: false when the window's project has no root.
bool LoadContextMenu(FloatingFrame& menu, IPlayWindow* window);
void CloseContextMenu(FloatingFrame& menu, IPlayWindow* window);
// Loads the menu, places it at the release point beside the list, shows it for timeOut seconds (0: until
// closed) and gives it the keyboard.
void ShowRowContextMenu(RectangularElement& list, FloatingFrame& menu, IPlayWindow& window, float x, float y,
                        uint32_t timeOut);

// A list's FileName: the path of its menu's drawing, the list notified around a change.
void SetMenuPath(Object& list, PropertyDescriptor& descriptor, FloatingFrame& menu, const StringBuffer& path);

// The press on a list with a row menu: true when the list view takes it, that is a playing press inside the
// list while user actions are unlocked; any other playing press closes the menu. The editor's design-time
// press carries no button: it selects no row and leaves the menu, which only a playing window shows, alone.
bool RowMenuPressSelects(const ListView& list, FloatingFrame& menu, IPlayWindow* window, bool playing, float x,
                         float y);
// The release on a list with a row menu, before the list view's: playing in a window, with the menu allowed
// and its drawing named, and outside the scroll bar, the menu closes and opens again at the release point
// when the pressed row shows a record.
void ReleaseOnRowMenu(ListView& list, FloatingFrame& menu, IPlayWindow* window, bool playing, float x, float y,
                      bool allowMenu, bool recordRow, uint32_t timeOut);

} // namespace Drawing::Windows
