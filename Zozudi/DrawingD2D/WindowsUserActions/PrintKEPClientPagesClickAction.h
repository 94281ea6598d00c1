/*
 * Declares the printable page types, the table that names them and the button action that prints
 * one. The enum and the table feed the traits used by the page type's property descriptor, and the
 * action also searches the table to build its texts.
 */
#pragma once

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"
#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// These numbers are passed to the host's print request as they are, so renumbering an entry
// changes which page is asked for. The fixed underlying type lets a variable hold a number outside
// the list, which the name lookup allows for.
enum _ENUM_PRINTREQUEST_TYPE : int32_t {
    PrintAlarmPage = 0,
    PrintAlarmPageEmergencies = 1,
    PrintAlarmPageAlarms = 2,
    PrintAlarmPageWarnings = 3,
    PrintAlarmPageCautions = 4,
    PrintAlarmsChannelsOfGroup = 5,
    PrintDiagnosticPage = 6,
    PrintInhibitPage = 7,
    PrintActiveInhibitPage = 8,
    PrintSkipPage = 9,
    PrintGroupPage = 10,
    PrintAlarmsSummaryPage = 11,
    PrintDemandLog = 12,
};
inline constexpr char16_t PrintPageTypeName[] = u"PrintPageType";
// The values are written as plain numbers and have to be kept in step with the enum by hand. The
// row with the null name closes the table and must stay last, because the name lookup runs until
// it meets it; a row added after it would never be found.
inline constexpr EnumNameValuePair PrintPageTypeNVPs[] = {{u"Alarm Page", 0},          {u"Alarm Page Emergencys", 1},
                                                          {u"Alarm Page Alarms", 2},   {u"Alarm Page Warnings", 3},
                                                          {u"Alarm Page Cautions", 4}, {u"Alarms Channels of Group", 5},
                                                          {u"Diagnostic Page", 6},     {u"Inhibit Page", 7},
                                                          {u"Active Inhibit Page", 8}, {u"Skip Page", 9},
                                                          {u"Group Page", 10},         {u"Alarms Summary Page", 11},
                                                          {u"Demand Log", 12},         {nullptr, 0}};
using PrintPageTypePDTraits = EnumPDTraits<_ENUM_PRINTREQUEST_TYPE, PrintPageTypeName, PrintPageTypeNVPs>;

// Prints a page of the runtime application.
class PrintKEPClientPagesClickAction : public UserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    PrintKEPClientPagesClickAction() = default;
    PrintKEPClientPagesClickAction(const PrintKEPClientPagesClickAction&) = default;
    PrintKEPClientPagesClickAction* Clone() const override { return new PrintKEPClientPagesClickAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;
    // "Print KEPClient Page: <page type> Group <n>, NrOfDays <n>".
    void GetDisplayName(StringBuffer& out) const override;

    _ENUM_PRINTREQUEST_TYPE GetPrintPageType() const noexcept { return _printPageType; }
    void SetPrintPageType(_ENUM_PRINTREQUEST_TYPE value);
    uint32_t GetPrintAlarmsOfGroup() const noexcept { return _printAlarmsOfGroup; }
    void SetPrintAlarmsOfGroup(uint32_t value);
    uint32_t GetNrOfDays() const noexcept { return _nrOfDays; }
    void SetNrOfDays(uint32_t value);

private:
    friend struct PrintKEPClientPagesClickActionDescriptors;

    // The page type's name; its number for a value without one (a binding may write any number).
    StringBuffer GetPrintPageTypeName() const;

    // The three starting values repeat the defaults given to the property descriptors, so a change
    // to one has to be made in both places.
    _ENUM_PRINTREQUEST_TYPE _printPageType = PrintAlarmPage;
    uint32_t _printAlarmsOfGroup = 0;
    // 0 asks for the complete history rather than for no days.
    uint32_t _nrOfDays = 0;
};

} // namespace Drawing::Windows
