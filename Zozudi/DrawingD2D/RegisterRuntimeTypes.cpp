#include "DrawingD2D/RegisterRuntimeTypes.h"

#include "DrawingD2D/WindowsBindings/ChannelBindings.h"
#include "DrawingD2D/WindowsBindings/ChannelValueBindings.h"
#include "DrawingD2D/WindowsBindings/NameLookupBinding.h"
#include "DrawingD2D/WindowsBindings/SymbolValueBinding.h"
#include "DrawingD2D/WindowsBindings/VariableBinding.h"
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
    // The symbol and variable bindings.
    Type::Register(SymbolValueBinding::StaticType);
    Type::Register(VariableBinding::StaticType);
    // The name-lookup binding.
    Type::Register(NameLookupBinding::StaticType);
}

} // namespace Drawing::Windows
