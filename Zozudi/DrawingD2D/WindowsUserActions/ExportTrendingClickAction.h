#pragma once

#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// Exports the trend chart beside the button to a CSV file in the trending-log folder under the path root,
// named after FileName and the local time; the chart writes the rows on a thread of its own. With
// CopyToRemovableDrive the finished file is also copied to every mounted removable volume.
class ExportTrendingClickAction : public UserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    ExportTrendingClickAction() = default;
    ExportTrendingClickAction(const ExportTrendingClickAction&) = default;
    ExportTrendingClickAction* Clone() const override { return new ExportTrendingClickAction(*this); }

    // Refuses with a Drawing::Exception: no chart beside the owner, a FileName that is not one plain file
    // name, a trending-log folder that cannot be created (with the system's text), a file the chart cannot
    // open. A name already taken gets "_2", "_3" ... before ".csv".
    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    // Both stored without notifications.
    bool GetCopyToRemovableDrive() const noexcept { return _copyToRemovableDrive; }
    void SetCopyToRemovableDrive(bool value) noexcept { _copyToRemovableDrive = value; }
    const StringBuffer& GetFileName() const noexcept { return _fileName; }
    void SetFileName(const StringBuffer& value) { _fileName = value; }
    // The stored path of the last export's file; empty before the first.
    const StringBuffer& GetLastPath() const noexcept { return _lastPath; }

    // One plain file name: no separator, not "." or "..", no control character, no reserved device name.
    static bool IsPlainFileName(std::u16string_view name);

private:
    bool _copyToRemovableDrive = false;
    StringBuffer _fileName{u"trendinglog"};
    StringBuffer _lastPath;
};

} // namespace Drawing::Windows
