/*
 * Declares the snapshot button action, whose one setting is a folder name. A clone carries the
 * folder along through the defaulted copy.
 */
#pragma once

#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// Saves a picture of the play window.
class TakeSnapshotClickAction : public UserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    TakeSnapshotClickAction() = default;
    TakeSnapshotClickAction(const TakeSnapshotClickAction&) = default;
    TakeSnapshotClickAction* Clone() const override { return new TakeSnapshotClickAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    // Returns a reference to the member, so it follows later changes and ends with the action.
    const StringBuffer& GetCustomDir() const noexcept { return _customDir; }
    void SetCustomDir(const StringBuffer& customDir);

private:
    friend struct TakeSnapshotClickActionDescriptors;

    StringBuffer _customDir; // empty: the snapshot folder
};

} // namespace Drawing::Windows
