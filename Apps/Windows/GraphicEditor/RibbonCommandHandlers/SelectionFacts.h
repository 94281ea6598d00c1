#pragma once

#include <optional>

class ISelection;

// What several ribbon commands ask of the whole selection, gathered in one walk the first time one of them asks
// during a refresh. The window's handler table makes it when a refresh starts and drops it when the refresh
// ends; a change of the selection or of a selected element's property meanwhile makes it walk again. So it is
// never read outside the refresh it was gathered in. GUI thread only.
class SelectionFacts {
public:
    struct Summary {
        // Every selected element takes the transform; false without selection.
        bool allRotate = false;
        bool allRotate90 = false;
        bool allFlip = false;
        // Clip To Bounds over the selected containers that have it: enabled while at least one has it and all
        // of them agree, then showing their value.
        bool clipEnabled = false;
        bool clipValue = false;
    };

    explicit SelectionFacts(const ISelection& selection) : _selection(selection) {}
    SelectionFacts(const SelectionFacts&) = delete;
    SelectionFacts& operator=(const SelectionFacts&) = delete;

    const Summary& Get();
    void Forget() noexcept { _summary.reset(); }

    // The walk itself, as every command answered it before the facts were shared.
    static Summary Gather(const ISelection& selection);

private:
    const ISelection& _selection;
    std::optional<Summary> _summary;
};
