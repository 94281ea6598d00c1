#include "DrawingLib/Font.h"

namespace Drawing {

bool operator==(const Font& a, const Font& b)
{
    return a._name == b._name && a._size == b._size && a._bold == b._bold && a._italic == b._italic &&
           a._underline == b._underline;
}

} // namespace Drawing
