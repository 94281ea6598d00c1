#pragma once

#include "DrawingD2D/WindowsUserActions/SetDateTimeTEABase.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing::Windows {

// Writes the typed date or time into the Float retain value of its key. An old action: files that hold it load
// and run, the grid does not show its key.
class SetDateTimeToRetainValueTEA : public SetDateTimeTEABase {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    SetDateTimeToRetainValueTEA() = default;
    SetDateTimeToRetainValueTEA(const SetDateTimeToRetainValueTEA&) = default;
    SetDateTimeToRetainValueTEA* Clone() const override { return new SetDateTimeToRetainValueTEA(*this); }

    const StringBuffer& GetRetainKey() const noexcept { return _retainKey; }
    void SetRetainKey(const StringBuffer& key);

protected:
    void WriteValue(IDrawingApplication* application, uint32_t value) override;

private:
    StringBuffer _retainKey{u"VAR"};
};

} // namespace Drawing::Windows
