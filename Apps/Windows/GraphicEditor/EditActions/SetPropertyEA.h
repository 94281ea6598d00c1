#pragma once

#include <utility>
#include <vector>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Object.h"
#include "DrawingLib/PropertyDescriptors/PathPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptor.h"
#include "DrawingLib/RefCountedPtr.h"
#include "UndoRedo.h"

// One object to change and the descriptor of the property for that object.
template <typename PD>
struct SetPropertyTarget {
    Drawing::Object* object;
    PD* descriptor;
};

// Sets one property of several objects to one value: Redo writes the new value to every target, Undo writes
// back what each target held when the action was made. The targets are held by reference, so the action
// stays valid whatever happens to the rows or the selection that made it.
template <typename PD>
class UndoRedoSetProperty : public UndoRedoAction {
public:
    using ValueType = typename PD::ValueType;
    using Target = SetPropertyTarget<PD>;

    // Takes the caller's targets over; the list must not be empty.
    UndoRedoSetProperty(const char16_t* displayName, std::vector<Target>& targets, ValueType newValue)
        : UndoRedoAction(displayName), _newValue(std::move(newValue))
    {
        Init(targets);
    }
    // The path action always names itself.
    UndoRedoSetProperty(std::vector<Target>& targets, ValueType newValue)
        requires std::is_same_v<PD, Drawing::TypedValuePropertyDescriptor<Drawing::PathPDTraits>>
        : UndoRedoAction(u"Change Path"), _newValue(std::move(newValue))
    {
        Init(targets);
    }

    void Redo() override
    {
        for (const Entry& entry : _targets)
            entry.descriptor->SetValue(entry.object.Get(), _newValue);
    }
    void Undo() override
    {
        for (size_t i = 0; i < _targets.size(); ++i)
            _targets[i].descriptor->SetValue(_targets[i].object.Get(), _savedValues[i]);
    }

private:
    struct Entry {
        Drawing::RefCountedPtr<Drawing::Object> object;
        PD* descriptor;
    };

    void Init(std::vector<Target>& targets)
    {
        static constexpr const char16_t* kDrawingAssertSource = u"EditActions\\SetPropertyEA";
        DRAWING_ASSERT(!targets.empty(), u"!targets.empty()");
        _savedValues.reserve(targets.size());
        for (const Target& target : targets) {
            _targets.push_back({Drawing::RefCountedPtr<Drawing::Object>(target.object, Drawing::addRef), target.descriptor});
            _savedValues.push_back(target.descriptor->GetValue(target.object));
        }
        targets.clear();
    }

    std::vector<Entry> _targets;
    ValueType _newValue;
    std::vector<ValueType> _savedValues;
};

using SetPathPropertyEditAction = UndoRedoSetProperty<Drawing::TypedValuePropertyDescriptor<Drawing::PathPDTraits>>;
