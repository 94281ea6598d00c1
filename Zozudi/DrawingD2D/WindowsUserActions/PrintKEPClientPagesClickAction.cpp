/*
 * Sends a print request for a chosen page to the host application and turns both a refusal and an
 * empty result into exceptions. The three settings are edited through property descriptors, whose
 * setters store a value when it differs, and Execute passes them on together. The page type's
 * readable name is looked up in one place and shared by the display name and the error messages.
 */
#include "DrawingD2D/WindowsUserActions/PrintKEPClientPagesClickAction.h"

#include "DrawingD2D/WindowsUserActions/UserActionHost.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing::Windows {

struct PrintKEPClientPagesClickActionDescriptors {
    using A = PrintKEPClientPagesClickAction;
    static inline StaticValuePropertyDescriptor<PrintPageTypePDTraits> printPageTypePD{
        u"PrintPageType",
        u"Select the desired operation",
        nullptr,
        true,
        true,
        PrintAlarmPage,
        Members<&A::GetPrintPageType, &A::SetPrintPageType>{}};
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> printAlarmsOfGroupPD{
        u"PrintAlarmsOfGroup",
        u"Print the Alarms of Groups: 0 Follow SetUp of KEPClient, 1 - 255 Print Alarms of Group. Not used for Alarm "
        u"Summary and Demand Log.",
        u"COMMON",
        true,
        true,
        0u,
        Members<&A::GetPrintAlarmsOfGroup, &A::SetPrintAlarmsOfGroup>{}};
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> nrOfDaysPD{
        u"NrOfDays",
        u"Only used to Print the Alarm Summary to Print N days if 0 complete history is printed.",
        u"COMMON",
        true,
        true,
        0u,
        Members<&A::GetNrOfDays, &A::SetNrOfDays>{}};
    static inline PropertyDescriptor* const table[] = {&printPageTypePD, &printAlarmsOfGroupPD, &nrOfDaysPD};
};

using D = PrintKEPClientPagesClickActionDescriptors;

const Type PrintKEPClientPagesClickAction::StaticType(
    u"PrintKEPClientPagesClickAction", u"Print KEPClient Page", &UserAction::StaticType,
    [] { return static_cast<Object*>(new PrintKEPClientPagesClickAction()); }, D::table, std::size(D::table));

void PrintKEPClientPagesClickAction::SetPrintPageType(_ENUM_PRINTREQUEST_TYPE value)
{
    D::printPageTypePD.SetIfChanged(this, _printPageType, value);
}

void PrintKEPClientPagesClickAction::SetPrintAlarmsOfGroup(uint32_t value)
{
    D::printAlarmsOfGroupPD.SetIfChanged(this, _printAlarmsOfGroup, value);
}

void PrintKEPClientPagesClickAction::SetNrOfDays(uint32_t value)
{
    D::nrOfDaysPD.SetIfChanged(this, _nrOfDays, value);
}

StringBuffer PrintKEPClientPagesClickAction::GetPrintPageTypeName() const
{
    // The loop ends on the null name, not on the value, because the closing row's value is 0, the
    // same as PrintAlarmPage. A page type of 11 gives "Alarms Summary Page"; 13 matches no row and
    // falls through to the text "13".
    for (const EnumNameValuePair* row = PrintPageTypeNVPs; row->name != nullptr; ++row)
        if (row->value == _printPageType)
            return StringBuffer(row->name);
    return StringBuffer::Formatted(u"%d", static_cast<int32_t>(_printPageType));
}

void PrintKEPClientPagesClickAction::GetDisplayName(StringBuffer& out) const
{
    // A new action reads "Print KEPClient Page: Alarm Page Group 0, NrOfDays 0". Group and days
    // are shown for all page types, including those that do not use them.
    out = StringBuffer::Formatted(u"Print KEPClient Page: %s Group %d, NrOfDays %d", GetPrintPageTypeName(),
                                  _printAlarmsOfGroup, _nrOfDays);
}

void PrintKEPClientPagesClickAction::Execute(IDrawingApplication* application, IPlayWindow*, IProject*)
{
    // Starts at 0 so that a request that reports nothing back counts as having no data.
    uint32_t dataAvailable = 0;
    const int32_t result =
        HostOf(application)
            .RequestPrint(static_cast<uint32_t>(_printPageType), &dataAvailable, _printAlarmsOfGroup, _nrOfDays);
    // The result is tested before the data flag: a failed request may leave the flag at 0, and
    // would then be reported as a lack of data rather than as a failure.
    if (result < 0)
        throw Exception(StringBuffer::Formatted(u"Could not Print Page %s.", GetPrintPageTypeName()));
    if (dataAvailable == 0)
        throw Exception(StringBuffer::Formatted(u"Could not Print Page %s. No Data to be printed is available",
                                                GetPrintPageTypeName()));
}

} // namespace Drawing::Windows
