#pragma once

#include <string>
#include <vector>

#include "DrawingD2D/IEditorKEPClientProject.h"
#include "DrawingLib/Elements/ProjectRootElement.h"

namespace TestSupport {

// A project as the play windows see it: it owns an attached project root, counts its references (it lives on
// the test's stack, so the count only has to balance), keeps the unresolved named channels the test lists,
// and starts and stops play as the project document does, raising the play events.
class TestPlayProject : public Drawing::Windows::IEditorKEPClientProject {
public:
    TestPlayProject();
    ~TestPlayProject();

    void AddRef() override { ++refCount; }
    void Release() override;

    Drawing::RootElement* GetRootElement() const override { return root.Get(); }
    bool AreUserActionsLocked() const override { return false; }
    bool IsPlaying() const override { return playing; }
    const Drawing::StringBuffer& GetFilePath() const override { return filePath; }
    void RegisterBinding(Drawing::Binding* binding) override { registered.push_back(binding); }
    void UnregisterBinding(Drawing::Binding* binding) override;
    bool AnyBindingRegistered() const override { return !registered.empty(); }
    const void* GetBeforeWriteEventSource() const override { return this; }
    const void* GetAfterWriteEventSource() const override { return this; }
    const std::vector<Drawing::Windows::UnresolvedNamedChannel>& GetUnresolvedNamedChannels() const override
    {
        return unresolved;
    }
    // The drawing's shared colour table, else the predefined colours.
    Drawing::ColorTable* GetColorTable() const override;
    const void* GetPlayStartedEventSource() const override { return this; }
    const void* GetPlayStoppingEventSource() const override { return this; }

    // Replaces the drawing with one read from the bytes as a project reads the file at the path.
    void Load(const std::string& bytes, const Drawing::StringBuffer& path);

    // The elements start playing, then the play windows hear of it; stopping runs the other way round.
    void StartPlaying();
    void StopPlaying();

    Drawing::RefCountedPtr<Drawing::ProjectRootElement> root;
    bool playing = false;
    int refCount = 1;
    Drawing::StringBuffer filePath;
    std::vector<Drawing::Binding*> registered;
    std::vector<Drawing::Windows::UnresolvedNamedChannel> unresolved;
};

} // namespace TestSupport
