#pragma once

#include "DrawingLib/Variables/IVariable.h"

namespace Drawing {

// The identity of a mimic variable ("Variable"): name, group and the local and retain flags. The value
// lives in the typed classes. The identity descriptors store their field without notifications.
class MimicVariable : public IVariable {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    const StringBuffer& GetName() const override { return _name; }
    void SetName(const StringBuffer& name) { _name = name; }
    const StringBuffer& GetGroupName() const override { return _groupName; }
    void SetGroupName(const StringBuffer& groupName) { _groupName = groupName; }
    uint32_t GetGroupNumber() const override { return _groupNumber; }
    void SetGroupNumber(uint32_t groupNumber) { _groupNumber = groupNumber; }
    bool IsLocal() const override { return _isLocal; }
    void SetIsLocal(bool isLocal) { _isLocal = isLocal; }
    bool IsRetain() const override { return _isRetain; }
    void SetIsRetain(bool isRetain) { _isRetain = isRetain; }
    int32_t GetValueType() const override { return _valueType; }

    StringBuffer GetNameWithGroupNumber() const override;
    StringBuffer GetNameWithGroupName() const override;

protected:
    explicit MimicVariable(int32_t valueType) : _valueType(valueType) { }
    MimicVariable(const MimicVariable&) = default;

private:
    StringBuffer _name;
    int32_t _valueType;
    bool _isLocal = true;
    bool _isRetain = false;
    StringBuffer _text; // kept for the editor's variable collection; no descriptor shows it
    uint32_t _groupNumber = 1;
    StringBuffer _groupName;
};

} // namespace Drawing
