/*
 * Implements the test project around one root element that stays attached to it from construction
 * to destruction, apart from the swap in Load. Play state lives in a flag that StartPlaying and
 * StopPlaying change around the root's own notifications and the play events.
 */
#include "support/TestPlayProject.h"

#include <algorithm>

#include "DrawingLib/Assert.h"
#include "support/ObjectXml.h"

namespace TestSupport {

TestPlayProject::TestPlayProject() : root(Drawing::MakeRefCounted<Drawing::ProjectRootElement>())
{
    root->SetSize(false, 1024, 768);
    root->AttachToProjectOrFrame(this);
}

TestPlayProject::~TestPlayProject()
{
    // Stopping comes first, while the root is still attached and can hear that play ends.
    if (playing)
        StopPlaying();
    root->DetachFromProjectOrFrame(this);
}

void TestPlayProject::Load(const std::string& bytes, const Drawing::StringBuffer& path)
{
    // The old root must let go of this project before the pointer to it is replaced.
    root->DetachFromProjectOrFrame(this);
    filePath = path;
    root = ReadProjectDocument(bytes, path);
    root->AttachToProjectOrFrame(this);
}

void TestPlayProject::Release()
{
    // The count starts at 1 and may fall to 0, but a further release asserts. Reaching 0 deletes
    // nothing.
    if (refCount <= 0)
        Drawing::AssertFailed(u"_refCount > 0", u"TestPlayProject", __LINE__);
    --refCount;
}

void TestPlayProject::UnregisterBinding(Drawing::Binding* binding)
{
    registered.erase(std::remove(registered.begin(), registered.end(), binding), registered.end());
}

void TestPlayProject::StartPlaying()
{
    playing = true;
    root->OnPlayStarted();
    Drawing::RaiseEvent<Drawing::PlayStartedEvent>(GetPlayStartedEventSource(), this, Drawing::NoEventArgument{});
}

void TestPlayProject::StopPlaying()
{
    // The flag is still true here, so handlers that ask IsPlaying() get true.
    Drawing::RaiseEvent<Drawing::PlayStoppingEvent>(GetPlayStoppingEventSource(), this, Drawing::NoEventArgument{});
    root->OnPlayStopped();
    playing = false;
}

Drawing::ColorTable* TestPlayProject::GetColorTable() const
{
    if (root->GetSharedColorTableFile() != nullptr && root->GetSharedColorTableFile()->GetTable() != nullptr)
        return root->GetSharedColorTableFile()->GetTable();
    // Made on first need and shared by all projects in the process.
    static const Drawing::RefCountedPtr<Drawing::ColorTable> predefined = Drawing::MakeRefCounted<Drawing::ColorTable>();
    return predefined.Get();
}

} // namespace TestSupport
