#include "DrawingLib/Colors/ColorTable.h"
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
    Type::Register(ColorTable::StaticType);
}

} // namespace Drawing
