#pragma once

#include <vector>

#include "DrawingLib/Colors/ColorNames.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptor.h"
#include "DrawingLib/RefCountedPtr.h"
#include "EditActions/SetPropertyEA.h"
#include "UndoRedo.h"

// Gives a colour property of several objects back its default: Redo writes each descriptor's default colour,
// Undo the colour each target held when the action was made. The targets are held by reference.
class ResetColorPropertyEditAction final : public UndoRedoAction {
public:
    using ColorPD = Drawing::TypedValuePropertyDescriptor<Drawing::ColorPDTraits>;
    using Target = SetPropertyTarget<ColorPD>;

    // The list must not be empty.
    explicit ResetColorPropertyEditAction(const std::vector<Target>& targets);

    void Redo() override;
    void Undo() override;

private:
    struct Entry {
        Drawing::RefCountedPtr<Drawing::Object> object;
        ColorPD* descriptor;
    };

    std::vector<Entry> _targets;
    std::vector<Drawing::ColorId> _savedColors;
};
