#pragma once

class IEditorProject;

// A project window as the project document sees it: the drawing it shows and its canvas's editing state.
// GUI thread only.
class IEditorProjectWindow {
public:
    virtual IEditorProject* GetProject() const = 0;
    // Ends the canvas's current editing state as cancelled; nothing when there is none.
    virtual void CancelViewState() = 0;

protected:
    ~IEditorProjectWindow() = default;
};
