#pragma once

#include <cstdint>

#include "DrawingLib/Object.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/Variables/MimicVariable.h"
#include "DrawingLib/Variables/OwnedObjectList.h"

namespace Drawing {

// The defined mimic variables, in the order of the variable collection file ("VariableCollection").
// The record has no factory: a file is read into an existing collection.
class VariableCollection : public Object {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    static ObjectCollectionPropertyDescriptor& GetVariablesPD();

    uint32_t GetVariableCount() const noexcept { return _variables.GetCount(); }
    MimicVariable* GetVariable(uint32_t index) const { return _variables.GetAt(index); }
    // The list takes a reference; both notify with {Variables, 0 or 1, index}.
    void InsertVariable(uint32_t index, MimicVariable* variable)
    {
        _variables.Insert(this, &GetVariablesPD(), index, variable);
    }
    void RemoveVariableAt(uint32_t index) { _variables.RemoveAt(this, &GetVariablesPD(), index); }

private:
    OwnedObjectList<MimicVariable> _variables;
};

} // namespace Drawing
