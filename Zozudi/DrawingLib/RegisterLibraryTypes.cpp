#include "DrawingLib/Bindings/BindableObject.h"
#include "DrawingLib/Bindings/RangeFormulaBinding.h"
#include "DrawingLib/Bindings/SelectFirstConditionBinding.h"
#include "DrawingLib/Bindings/UnitConversionBinding.h"
#include "DrawingLib/Bindings/ValueCompareBinding.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/ConvertParams/ConvertParams.h"
#include "DrawingLib/Elements/FrameRootElement.h"
#include "DrawingLib/Elements/ProjectRootElement.h"
#include "DrawingLib/Elements/RotatableRectangularElement.h"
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
    Type::Register(Element::StaticType);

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
    Type::Register(ColorTable::StaticType);

    // The rectangular family and the roots register in one group, after the elements.
    Type::Register(RectangularElement::StaticType);
    Type::Register(SizableRectangularElement::StaticType);
    Type::Register(MovableSizableRectangularElement::StaticType);
    Type::Register(RotatableRectangularElement::StaticType);
    Type::Register(RootElement::StaticType);
    Type::Register(FrameRootElement::StaticType);
    Type::Register(ProjectRootElement::StaticType);
}

} // namespace Drawing
