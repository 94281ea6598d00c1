#pragma once

#include "DrawingD2D/WindowsUserActions/SetRetainValueUserAction.h"
#include "DrawingLib/UserActions/IButtonUserAction.h"

namespace Drawing::Windows {

// Applies its retain value to the local retain service. An old action: files that hold it load and run, the editor
// offers it no more (its record has no base).
class SetRetainValueClickAction : public SetRetainValueUserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    SetRetainValueClickAction();
    SetRetainValueClickAction(const SetRetainValueClickAction& other);
    SetRetainValueClickAction* Clone() const override { return new SetRetainValueClickAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    RetainValue* GetRetainValue() const noexcept { return _retainValue.Get(); }
    void SetRetainValue(RetainValue* value);

protected:
    const char16_t* GetDisplayFormat() const override { return u"Set Retain: %s to value (obsolete)"; }
    std::vector<RefCountedPtr<RetainValue>*> GetHeldRetainValues() override { return {&_retainValue}; }
    void OnRetainValueTypeChanged() override;

private:
    RefCountedPtr<RetainValue> _retainValue;
};

} // namespace Drawing::Windows
