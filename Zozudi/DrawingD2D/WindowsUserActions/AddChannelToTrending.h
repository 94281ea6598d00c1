#pragma once

#include "DrawingLib/UserActions/ITextBoxUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// The help text of BindToRange, which both add-to-trending actions carry.
inline constexpr char16_t BindToRangeHelpText[] =
    u"When True, the channel range is read from the ZA Ridoza. This should be left True as there's currently no way to "
    u"enter the range in KEPClient.";

// Adds the channel number typed into a text box to the trend chart beside the box, and puts the prompt
// back into the box.
class AddChannelToTrending : public UserAction, public ITextBoxUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    AddChannelToTrending() = default;
    AddChannelToTrending(const AddChannelToTrending&) = default;
    AddChannelToTrending* Clone() const override { return new AddChannelToTrending(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    bool GetBindToRange() const noexcept { return _bindToRange; }
    bool GetBindToDescr() const noexcept { return _bindToDescr; }

private:
    friend struct AddChannelToTrendingDescriptors;

    bool _bindToRange = true;
    bool _bindToDescr = true;
};

} // namespace Drawing::Windows
