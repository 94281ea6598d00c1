#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <optional>

#include "DrawingLib/Colors/ColorNames.h"
#include "DrawingLib/Elements/Element.h"

class ISelection;

// What several ribbon commands ask of the whole selection, gathered in one walk the first time one of them asks
// during a refresh. The window's handler table makes it when a refresh starts and drops it when the refresh
// ends; a change of the selection or of a selected element's property meanwhile makes it walk again. So it is
// never read outside the refresh it was gathered in. GUI thread only.
class SelectionFacts {
public:
    using ColorGetter = Drawing::PropertyDescriptor* (Drawing::Element::*)();

    // The colour properties the colour commands set, in the order of Summary::colors.
    static constexpr std::array<ColorGetter, 4> colorGetters = {
        &Drawing::Element::GetLineColorPD,
        &Drawing::Element::GetFillColorPD,
        &Drawing::Element::GetFillPatternColorPD,
        &Drawing::Element::GetTextColorPD,
    };

    // One colour property over the selected elements that have it.
    struct ColorFacts {
        bool any = false;
        // The colour all of them hold, and the default all of their descriptors have; none where one differs
        // or no element has the property.
        std::optional<Drawing::ColorId> value;
        std::optional<Drawing::ColorId> defaultValue;
    };

    // An enumerated text alignment over the selected elements that have it: the values any of them holds.
    struct HeldValues {
        bool any = false;
        std::bitset<256> values;
    };

    struct Summary {
        // Every selected element takes the transform; false without selection.
        bool allRotate = false;
        bool allRotate90 = false;
        bool allFlip = false;
        // Clip To Bounds over the selected containers that have it: enabled while at least one has it and all
        // of them agree, then showing their value.
        bool clipEnabled = false;
        bool clipValue = false;
        // The alignments of elements to one another: two or more elements, none a tab page (it has no anchors)
        // nor the root.
        bool alignable = false;
        std::array<ColorFacts, colorGetters.size()> colors;
        // Keep Horizontal and MultiLine: the value of the first selected element that has each.
        std::optional<bool> keepHorizontal;
        std::optional<bool> multiLine;
        HeldValues horzAlignment;
        HeldValues vertAlignment;
    };

    explicit SelectionFacts(const ISelection& selection) : _selection(selection) {}
    SelectionFacts(const SelectionFacts&) = delete;
    SelectionFacts& operator=(const SelectionFacts&) = delete;

    const Summary& Get();
    void Forget() noexcept { _summary.reset(); }

    // The facts of one of colorGetters, or null for another getter.
    static const ColorFacts* FindColor(const Summary& summary, ColorGetter getter);

    // The walk itself, as every command answered it before the facts were shared.
    static Summary Gather(const ISelection& selection);

private:
    const ISelection& _selection;
    std::optional<Summary> _summary;
};
