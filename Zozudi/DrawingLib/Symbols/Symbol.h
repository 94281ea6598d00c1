#pragma once

#include "DrawingLib/Symbols/ISymbol.h"

namespace Drawing {

// The names and value kind of a symbol ("Symbol"). The descriptors store the fields without
// notifications: the symbol manager sets them before anyone watches.
class Symbol : public ISymbol {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    const StringBuffer& GetName() const override { return _name; }
    void SetName(const StringBuffer& name) { _name = name; }
    const StringBuffer& GetFullName() const override { return _fullName; }
    void SetFullName(const StringBuffer& fullName) { _fullName = fullName; }
    int32_t GetValueType() const override { return _valueType; }
    void SetValueType(int32_t valueType) { _valueType = valueType; }

protected:
    explicit Symbol(int32_t valueType) : _valueType(valueType) { }
    Symbol(const Symbol&) = default;

private:
    StringBuffer _name;
    int32_t _valueType;
    StringBuffer _fullName;
};

} // namespace Drawing
