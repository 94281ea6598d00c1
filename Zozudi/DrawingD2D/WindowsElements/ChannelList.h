#pragma once

#include <cstdint>
#include <vector>

#include "DrawingD2D/WindowsElements/ChannelXXXList.h"

namespace Drawing::Windows {

// The list in which the operator collects channels while a drawing plays, by number or by name through the
// user actions of other elements. It holds all its channels and their records; the host keeps a copy of
// the numbers under the list's vertical centre, so the list finds them again when the drawing plays again.
class ChannelList : public ChannelXXXList {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    ChannelList();
    ~ChannelList() override;

    // The channels of a name (1 to 10 units): those not listed yet are added and recorded with the host.
    // False when the name is refused or adds no channel.
    bool AddChannelsByName(const StringBuffer& name);
    // A valid, configured channel (its engineering range not empty) is added, also when listed already.
    // False when the number is refused or the channel is not added.
    bool AddChannelNumber(uint32_t channel);
    // Empties the list and the host's numbers of it; the records stay.
    void Reset();

    const std::vector<uint32_t>& GetChannels() const noexcept { return _channels; }
    // The key of the host's numbers: the list's vertical centre.
    float GetStateKey() const;

    std::vector<std::unique_ptr<ListViewItem>> GetRows(uint32_t first, uint32_t count) override;
    std::unique_ptr<ListViewItem> FillRow(uint32_t index) override;
    bool IsRecordRow() const override;
    void OnPlayStarted() override;
    void OnPlayStopped() override;
    void OnMouseButtonUp(IPlayWindow* window, bool playing, float x, float y) override;

    void Refresh() override;
    void RestoreChannels();

private:
    // Reads the records of every listed channel and shows the list from its end.
    void ShowAddedChannels(IEditorKEPClientApplication& host);

    std::vector<uint32_t> _channels;
    TextRecordTable _textRecords;
    UpdateRecordTable _updateRecords;
};

} // namespace Drawing::Windows
