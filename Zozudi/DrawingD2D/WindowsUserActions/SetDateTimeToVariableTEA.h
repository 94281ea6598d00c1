#pragma once

#include "DrawingD2D/WindowsUserActions/SetDateTimeTEABase.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/Variables/IVariable.h"

namespace Drawing::Windows {

// Writes the typed date or time into its mimic variable; without a variable it writes nothing.
class SetDateTimeToVariableTEA : public SetDateTimeTEABase {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    SetDateTimeToVariableTEA() = default;
    // The copy shares the variable description.
    SetDateTimeToVariableTEA(const SetDateTimeToVariableTEA&) = default;
    SetDateTimeToVariableTEA* Clone() const override { return new SetDateTimeToVariableTEA(*this); }

    IVariable* GetVariable() const noexcept { return _variable.Get(); }
    void SetVariable(IVariable* variable);

protected:
    void WriteValue(IDrawingApplication* application, uint32_t value) override;

private:
    RefCountedPtr<IVariable> _variable;
};

} // namespace Drawing::Windows
