#pragma once

#include "DrawingD2D/WindowsUserActions/SetRetainValueUserAction.h"
#include "DrawingLib/UserActions/ICheckBoxUserAction.h"

namespace Drawing::Windows {

// Applies the retain value of the check box's state to the local retain service. An old action: files that hold it load
// and run, the editor offers it no more (its record has no base).
class SetRetainValueCheckBoxAction : public SetRetainValueUserAction, public ICheckBoxUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    SetRetainValueCheckBoxAction();
    SetRetainValueCheckBoxAction(const SetRetainValueCheckBoxAction& other);
    SetRetainValueCheckBoxAction* Clone() const override { return new SetRetainValueCheckBoxAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    RetainValue* GetCheckedRetainValue() const noexcept { return _checkedRetainValue.Get(); }
    void SetCheckedRetainValue(RetainValue* value);
    RetainValue* GetUnCheckedRetainValue() const noexcept { return _uncheckedRetainValue.Get(); }
    void SetUnCheckedRetainValue(RetainValue* value);

protected:
    std::vector<RefCountedPtr<RetainValue>*> GetHeldRetainValues() override
    {
        return {&_checkedRetainValue, &_uncheckedRetainValue};
    }
    void OnRetainValueTypeChanged() override;

private:
    RefCountedPtr<RetainValue> _checkedRetainValue;
    RefCountedPtr<RetainValue> _uncheckedRetainValue;
};

} // namespace Drawing::Windows
