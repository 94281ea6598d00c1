/*
 * Fills in a path property's file dialog choices from a static table, so the pointers stay valid.
 */
#include "DrawingLib/PropertyDescriptors/FileFilter.h"

namespace Drawing {

namespace {

constexpr FileFilterEntry drawingFileFilter[] = {{u"Drawing Files", u"*.dorv"}, {u"All Files", u"*.*"}};

} // namespace

void GetDrawingFileFilter(FileFilter& filter)
{
    filter = {drawingFileFilter, 2, u"dorv"};
}

} // namespace Drawing
