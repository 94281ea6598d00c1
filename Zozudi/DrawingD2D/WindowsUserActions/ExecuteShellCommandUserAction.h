/*
 * Declares an action described by three texts: what to run, with which parameters, and where. It
 * keeps no process handle or result.
 */
#pragma once

#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// Starts a program, or opens a document with the desktop's application for it.
class ExecuteShellCommandUserAction : public UserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    ExecuteShellCommandUserAction() = default;
    ExecuteShellCommandUserAction(const ExecuteShellCommandUserAction&) = default;
    ExecuteShellCommandUserAction* Clone() const override { return new ExecuteShellCommandUserAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    const StringBuffer& GetFile() const noexcept { return _file; }
    void SetFile(const StringBuffer& file);
    const StringBuffer& GetParameters() const noexcept { return _parameters; }
    void SetParameters(const StringBuffer& parameters);
    const StringBuffer& GetWorkingDir() const noexcept { return _workingDir; }
    void SetWorkingDir(const StringBuffer& workingDir);

private:
    friend struct ExecuteShellCommandUserActionDescriptors;

    // Held unexpanded, so the getters return the text with its variables, and a changed
    // environment takes effect at the next Execute.
    StringBuffer _file;
    StringBuffer _parameters;
    StringBuffer _workingDir;
};

} // namespace Drawing::Windows
