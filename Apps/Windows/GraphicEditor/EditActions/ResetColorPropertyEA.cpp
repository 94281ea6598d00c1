/*
 * Captures each target's colour in the constructor, then switches the targets between that colour
 * and the default. Constructing the action writes nothing; the first change comes with Redo.
 */
#include "EditActions/ResetColorPropertyEA.h"

#include "DrawingLib/Assert.h"
#include "DrawingLib/StringBuffer.h"

DRAWING_ASSERT_SOURCE(u"EditActions\\ResetColorPropertyEA");

using namespace Drawing;

ResetColorPropertyEditAction::ResetColorPropertyEditAction(const std::vector<Target>& targets)
    : UndoRedoAction(
          StringBuffer::Formatted(u"Reset color on %d element(s).", static_cast<int32_t>(targets.size())).GetText())
{
    DRAWING_ASSERT(!targets.empty(), u"!targets.empty()");
    _targets.reserve(targets.size());
    _savedColors.reserve(targets.size());
    for (const Target& target : targets) {
        // Both lists grow in step, so index i in Undo pairs a target with its own colour.
        _targets.push_back({RefCountedPtr<Object>(target.object, addRef), target.descriptor});
        _savedColors.push_back(target.descriptor->GetValue(target.object));
    }
}

void ResetColorPropertyEditAction::Redo()
{
    // The default is asked of each entry's own descriptor at every Redo, not stored.
    for (const Entry& entry : _targets)
        entry.descriptor->SetValue(entry.object.Get(), entry.descriptor->GetDefaultValue());
}

void ResetColorPropertyEditAction::Undo()
{
    for (size_t i = 0; i < _targets.size(); ++i)
        _targets[i].descriptor->SetValue(_targets[i].object.Get(), _savedColors[i]);
}
