/*
 * Has the play window save a screenshot, with an optional folder of the user's choice. The folder
 * is the action's one property; Execute passes it on without testing it, so an empty value reaches
 * the play window too.
 */
#include "DrawingD2D/WindowsUserActions/TakeSnapshotClickAction.h"

#include "DrawingD2D/WindowsUserActions/UserActionHost.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"

namespace Drawing::Windows {

struct TakeSnapshotClickActionDescriptors {
    // The description is shown text that states the default folder; it does not set it, so a
    // change of the real default must be repeated here.
    static inline StaticValuePropertyDescriptor<StringPDTraits> customDirPD{
        u"CustomDir",
        u"Overrides default snapshot path set in PATHS.ini under SNAPSHOT key.\r\nDefault snapshot path: "
        u"'D:\\Software\\System\\Data\\SNAPSHOTS\\'",
        nullptr,
        true,
        true,
        std::nullopt,
        Members<&TakeSnapshotClickAction::GetCustomDir, &TakeSnapshotClickAction::SetCustomDir>{}};
    static inline PropertyDescriptor* const table[] = {&customDirPD};
};

using D = TakeSnapshotClickActionDescriptors;

const Type TakeSnapshotClickAction::StaticType(
    u"TakeSnapshotClickAction", u"Take Snapshot", &UserAction::StaticType,
    [] { return static_cast<Object*>(new TakeSnapshotClickAction()); }, D::table, std::size(D::table));

void TakeSnapshotClickAction::SetCustomDir(const StringBuffer& customDir)
{
    // Goes through the descriptor so that a change made in code is treated like an edit of the
    // property.
    D::customDirPD.SetIfChanged(this, _customDir, customDir);
}

void TakeSnapshotClickAction::Execute(IDrawingApplication*, IPlayWindow* playWindow, IProject*)
{
    PlayWindowOf(playWindow).SaveScreenshot(_customDir);
}

} // namespace Drawing::Windows
