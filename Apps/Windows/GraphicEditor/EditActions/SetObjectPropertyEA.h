#pragma once

#include <vector>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Object.h"
#include "DrawingLib/PropertyDescriptors/ObjectPropertyDescriptor.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/Symbols/ISymbol.h"
#include "DrawingLib/Variables/IVariable.h"
#include "UndoRedo.h"

// Sets an object property of several objects to one object of class C (or none): Redo writes the new object
// to every target, Undo gives each target back the object it held when the action was made. Targets, new
// and former objects are held by reference.
template <typename C>
class UndoRedoSetObjectProperty : public UndoRedoAction {
public:
    // One object to change and its own descriptor of the property.
    struct Target {
        Drawing::Object* object;
        Drawing::ObjectPropertyDescriptor* descriptor;
    };

    // Takes the caller's targets over; the list must not be empty.
    UndoRedoSetObjectProperty(const char16_t* displayName, std::vector<Target>& targets, C* newValue)
        : UndoRedoAction(displayName), _newValue(newValue, Drawing::addRef)
    {
        static constexpr const char16_t* kDrawingAssertSource =
            u"EditActions\\SetObjectPropertyEA";
        DRAWING_ASSERT(!targets.empty(), u"!targets.empty()");
        for (const Target& target : targets)
            _targets.push_back({Drawing::RefCountedPtr<Drawing::Object>(target.object, Drawing::addRef),
                                target.descriptor,
                                Drawing::RefCountedPtr<Drawing::Object>(target.descriptor->GetObject(target.object),
                                                                        Drawing::addRef)});
        targets.clear();
    }

    void Redo() override
    {
        for (const Entry& entry : _targets)
            entry.descriptor->SetObject(entry.object.Get(), _newValue.Get());
    }
    void Undo() override
    {
        for (const Entry& entry : _targets)
            entry.descriptor->SetObject(entry.object.Get(), entry.savedValue.Get());
    }

private:
    struct Entry {
        Drawing::RefCountedPtr<Drawing::Object> object;
        Drawing::ObjectPropertyDescriptor* descriptor;
        Drawing::RefCountedPtr<Drawing::Object> savedValue;
    };

    std::vector<Entry> _targets;
    Drawing::RefCountedPtr<C> _newValue;
};

// The creators name them ("Change %s symbol.", "Change %s variable.").
using SetSymbolPropertyEditAction = UndoRedoSetObjectProperty<Drawing::ISymbol>;
using SetVariablePropertyEditAction = UndoRedoSetObjectProperty<Drawing::IVariable>;
