/*
 * Holds the settings for adding one fixed channel to the trend charts: the number, the range and
 * three flags. They are plain values with no links to a chart, because the charts are looked up
 * again at each Execute. The three marker interfaces let check boxes, buttons and text boxes carry
 * the action.
 */
#pragma once

#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/ICheckBoxUserAction.h"
#include "DrawingLib/UserActions/ITextBoxUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// Adds its channel to the trend charts of the mimic: the last run chart ("Trending") and the first log
// chart that the drawing-wide search visits.
class AddChannelToTrendingClickAction : public UserAction,
                                        public ICheckBoxUserAction,
                                        public IButtonUserAction,
                                        public ITextBoxUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    AddChannelToTrendingClickAction() = default;
    AddChannelToTrendingClickAction(const AddChannelToTrendingClickAction&) = default;
    // The copy takes over all six settings through the defaulted copy constructor.
    AddChannelToTrendingClickAction* Clone() const override { return new AddChannelToTrendingClickAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }
    void SetChannelNumber(uint32_t channelNumber);
    float GetRangeLow() const noexcept { return _rangeLow; }
    void SetRangeLow(float value);
    float GetRangeHigh() const noexcept { return _rangeHigh; }
    void SetRangeHigh(float value);
    // The flags have no setters: outside the class they change through the descriptors, which
    // reach the fields as a friend.
    bool GetBindToRange() const noexcept { return _bindToRange; }
    bool GetAutoScale() const noexcept { return _autoScale; }
    bool GetShowYAxis() const noexcept { return _showYAxis; }

private:
    friend struct AddChannelToTrendingClickActionDescriptors;

    // When a default here changes, the one in the matching bool descriptor has to follow.
    bool _bindToRange = true;
    uint32_t _channelNumber = 0;
    // The range is passed to the charts even while _bindToRange is true, so both limits stay 0
    // there until they are set.
    float _rangeLow = 0;
    float _rangeHigh = 0;
    bool _autoScale = false;
    bool _showYAxis = false;
};

} // namespace Drawing::Windows
