#pragma once

#include <string>
#include <vector>

#include "DrawingLib/Elements/ProjectRootElement.h"
#include "DrawingLib/IProject.h"

namespace TestSupport {

// A project for element tests: it owns a project root (not attached until the test says so), keeps the
// registered bindings and writes "register <property>", "unregister <property>" and "invalidate drawing"
// (no points, every window) lines into a shared log.
class TestProject : public Drawing::IProject {
public:
    explicit TestProject(std::vector<std::string>* log = nullptr);
    ~TestProject();

    Drawing::RootElement* GetRootElement() const override { return root.Get(); }
    void InvalidateRegion(const Drawing::PointF* points, uint32_t count, float lineWidth,
                          Drawing::IPlayWindow* window) override;
    bool AreUserActionsLocked() const override { return false; }
    bool IsPlaying() const override { return playing; }
    bool ShowsDesignView() const override { return designView && !playing; }
    const Drawing::StringBuffer& GetFilePath() const override { return filePath; }
    void RegisterBinding(Drawing::Binding* binding) override;
    void UnregisterBinding(Drawing::Binding* binding) override;
    bool AnyBindingRegistered() const override { return !registered.empty(); }
    const void* GetBeforeWriteEventSource() const override { return this; }
    const void* GetAfterWriteEventSource() const override { return this; }

    void Attach() { root->AttachToProjectOrFrame(this); }
    void Detach() { root->DetachFromProjectOrFrame(this); }

    Drawing::RefCountedPtr<Drawing::ProjectRootElement> root;
    bool playing = false;
    // Whether a window shows the drawing in a design view while it does not play.
    bool designView = false;
    Drawing::StringBuffer filePath;
    std::vector<Drawing::Binding*> registered;
    std::vector<std::string>* log;
};

} // namespace TestSupport
