#include "DrawingD2D/RegisterRuntimeTypes.h"

#include "DrawingD2D/WindowsBindings/ChannelBindings.h"
#include "DrawingD2D/WindowsBindings/ChannelValueBindings.h"
#include "DrawingD2D/WindowsBindings/ColorBinding.h"
#include "DrawingD2D/WindowsBindings/NameLookupBinding.h"
#include "DrawingD2D/WindowsBindings/RetainValueBinding.h"
#include "DrawingD2D/WindowsBindings/StringInterpolateBinding.h"
#include "DrawingD2D/WindowsUserActions/TypedRetainValue.h"
#include "DrawingLib/Type.h"

namespace Drawing::Windows {

void RegisterRuntimeTypes()
{
    // Registration order is the order of creatable-type lists: keep it as the system lists its classes.
    static bool registered = false;
    if (registered)
        return;
    registered = true;

    // The channel bindings.
    Type::Register(ChannelLimitTypeBinding::StaticType);
    Type::Register(ChannelFirstLimitBinding::StaticType);
    Type::Register(ChannelSecondLimitBinding::StaticType);
    Type::Register(ChannelLockBinding::StaticType);
    Type::Register(ChannelRangeLowBinding::StaticType);
    Type::Register(ChannelRangeHighBinding::StaticType);
    Type::Register(ChannelDescriptionBinding::StaticType);
    Type::Register(ChannelRDTextValueBinding::StaticType);
    Type::Register(ChannelUnitsBinding::StaticType);
    Type::Register(ChannelSensFailBinding::StaticType);
    Type::Register(ChannelNotAvailableBinding::StaticType);
    Type::Register(ChannelFlashStateBinding::StaticType);
    Type::Register(ChannelSpecialValueBinding::StaticType);
    Type::Register(ChannelSpecialHasValueBinding::StaticType);
    Type::Register(ChannelNrDecimalsBinding::StaticType);
    Type::Register(ChannelTagNameBinding::StaticType);
    Type::Register(ChannelValueBinding::StaticType);
    Type::Register(ChannelCurrentAlarmBinding::StaticType);
    Type::Register(ChannelAlarmBinding::StaticType);
    Type::Register(ChannelInhibitedBinding::StaticType);
    Type::Register(ChannelAlarmNotAckBinding::StaticType);
    Type::Register(ChannelGeoBinding::StaticType);
    Type::Register(ChannelOffSetBinding::StaticType);
    // The name-lookup binding.
    Type::Register(NameLookupBinding::StaticType);
    // The local retain binding, the colour binding and the joined texts.
    Type::Register(RetainValueBinding::StaticType);
    Type::Register(ColorBinding::StaticType);
    Type::Register(StringInterpolateBinding::StaticType);
    Type::Register(StringPropertyCollectionObject::StaticType);
    // The retain values: the kinds are asked in this order when a type is chosen for a property.
    Type::Register(RetainValue::StaticType);
    Type::Register(BoolRetainValue::StaticType);
    Type::Register(FloatRetainValue::StaticType);
    Type::Register(StringRetainValue::StaticType);
}

} // namespace Drawing::Windows
