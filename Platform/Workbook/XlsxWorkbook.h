#pragma once

#include "Workbook/IWorkbook.h"

namespace Platform {

// A new, empty workbook of the Office Open XML format, written with libxlsxwriter when it is saved. Every
// text goes into the shared strings, as spreadsheet programs write them. Release it with release().
IWorkbook* CreateXmlWorkbook();

} // namespace Platform
