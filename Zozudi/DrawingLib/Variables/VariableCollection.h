#pragma once

#include <cstdint>
#include <vector>

#include "DrawingLib/Object.h"
#include "DrawingLib/RefCountedPtr.h"

namespace Drawing {

class MimicVariable;
class ObjectCollectionPropertyDescriptor;

// The defined mimic variables, in the order of the variable collection file ("VariableCollection").
// The record has no factory: a file is read into an existing collection.
class VariableCollection : public Object {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    static ObjectCollectionPropertyDescriptor& GetVariablesPD();

    uint32_t GetVariableCount() const noexcept { return static_cast<uint32_t>(_variables.size()); }
    MimicVariable* GetVariable(uint32_t index) const { return _variables[index].Get(); }
    // The list takes a reference; both notify with {Variables, 0 or 1, index}.
    void InsertVariable(uint32_t index, MimicVariable* variable);
    void RemoveVariableAt(uint32_t index);

private:
    std::vector<RefCountedPtr<MimicVariable>> _variables;
};

} // namespace Drawing
