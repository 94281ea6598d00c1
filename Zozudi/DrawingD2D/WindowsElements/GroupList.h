#pragma once

#include <cstdint>
#include <vector>

#include "DrawingD2D/WindowsElements/ChannelXXXList.h"

namespace Drawing::Windows {

// The channels of one alarm group while a drawing plays, with their live texts, value and status and the
// group's description above the rows. It holds the channels of the rows in view; the host reports how many
// the group has.
class GroupList : public ChannelXXXList {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    GroupList();
    ~GroupList() override;

    bool GetShowGroupDescription() const noexcept { return _showGroupDescription; }
    void SetShowGroupDescription(bool value) { _showGroupDescription = value; }
    // 0 asks for the group selected in the group overview; a change queries at the next tick.
    uint32_t GetGroupNumber() const noexcept { return _groupNumber; }
    void SetGroupNumber(uint32_t value) { _groupNumber = value; }

    // The channels held, and their update records: what an acknowledge hands to the host.
    const std::vector<uint32_t>& GetChannels() const noexcept { return _channels; }
    const UpdateRecordTable& GetUpdateRecords() const noexcept { return _updateRecords; }

    std::unique_ptr<ListViewItem> FillRow(uint32_t index) override;
    bool IsRecordRow() const override;
    void OnPlayStarted() override;
    void OnMouseButtonUp(IPlayWindow* window, bool playing, float x, float y) override;

    void Refresh() override;

private:
    uint32_t _groupNumber = 0;
    bool _showGroupDescription = true;
    std::vector<uint32_t> _channels;
    TextRecordTable _textRecords;
    UpdateRecordTable _updateRecords;
    uint32_t _lastGroupNumber = 0xFFFFFFFFu;
};

} // namespace Drawing::Windows
