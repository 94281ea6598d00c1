#include "DrawingLib/Bindings/BindableObject.h"
#include "DrawingLib/Bindings/RangeFormulaBinding.h"
#include "DrawingLib/Bindings/SelectFirstConditionBinding.h"
#include "DrawingLib/Bindings/UnitConversionBinding.h"
#include "DrawingLib/Bindings/ValueCompareBinding.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/ConvertParams/BoolToColorConvertParams.h"
#include "DrawingLib/ConvertParams/BoolToFloatConvertParams.h"
#include "DrawingLib/ConvertParams/BoolToStringConvertParams.h"
#include "DrawingLib/ConvertParams/ConvertParams.h"
#include "DrawingLib/ConvertParams/DateTimeToStringConvertParams.h"
#include "DrawingLib/ConvertParams/DoubleToStringConvertParams.h"
#include "DrawingLib/ConvertParams/FloatToCoordConvertParams.h"
#include "DrawingLib/ConvertParams/FloatToDateTimeStringConvertParams.h"
#include "DrawingLib/ConvertParams/FloatToStringConvertParams.h"
#include "DrawingLib/ConvertParams/PatrolTimerStatusToBoolConvertParams.h"
#include "DrawingLib/ConvertParams/PatrolTimerStatusToColorConvertParams.h"
#include "DrawingLib/ConvertParams/PatrolTimerStatusToStringConvertParams.h"
#include "DrawingLib/ConvertParams/StringToTranslatableStringConvertParams.h"
#include "DrawingLib/ConvertParams/UInt32ToBoolConvertParams.h"
#include "DrawingLib/ConvertParams/UInt32ToColorConvertParams.h"
#include "DrawingLib/ConvertParams/UInt32ToStringConvertParams.h"
#include "DrawingLib/Object.h"

namespace Drawing {

void RegisterLibraryTypes()
{
    // Registration order is the order of creatable-type lists: keep it as the system lists its classes.
    static bool registered = false;
    if (registered)
        return;
    registered = true;

    Type::Register(Object::StaticType);
    Type::Register(BindableObject::StaticType);

    // The binding base has no type name and is not registered; its kinds name it as their base.
    Type::Register(RangeFormulaBinding::StaticType);
    Type::Register(UnitConversionBinding::StaticType);
    Type::Register(ValueCompareBinding::StaticType);
    Type::Register(SelectFirstColorBinding::StaticType);
    Type::Register(SelectFirstTextBinding::StaticType);
    Type::Register(SelectFirstFloatBinding::StaticType);
    Type::Register(SelectFirstCoordBinding::StaticType);
    Type::Register(SelectFirstBoolBinding::StaticType);
    Type::Register(SelectFirstFlashStateBinding::StaticType);
    Type::Register(SelectFirstInt32Binding::StaticType);
    Type::Register(SelectFirstUInt32Binding::StaticType);
    Type::Register(SelectFirstChannelNumberBinding::StaticType);

    Type::Register(ConvertParams::StaticType);
    Type::Register(BoolToColorConvertParams::StaticType);
    Type::Register(BoolToFloatConvertParams::StaticType);
    Type::Register(BoolToPathConvertParams::StaticType);
    Type::Register(BoolToTranslatableStringConvertParams::StaticType);
    Type::Register(BoolToNTStringConvertParams::StaticType);
    Type::Register(DateTimeToStringConvertParams::StaticType);
    Type::Register(DoubleToStringConvertParams::StaticType);
    Type::Register(FloatToCoordConvertParams::StaticType);
    Type::Register(FloatToStringConvertParams::StaticType);
    Type::Register(FloatToDateTimeStringConvertParams::StaticType);
    Type::Register(PatrolTimerStatusToColorConvertParams::StaticType);
    Type::Register(PatrolTimerStatusToStringConvertParams::StaticType);
    Type::Register(PatrolTimerStatusToBoolConvertParams::StaticType);
    Type::Register(StringToTranslatableConvertParams::StaticType);
    Type::Register(UInt32ToBoolConvertParams::StaticType);
    Type::Register(UInt32ToColorConvertParams::StaticType);
    Type::Register(UInt32ToStringConvertParams::StaticType);
    Type::Register(ColorTable::StaticType);
}

} // namespace Drawing
