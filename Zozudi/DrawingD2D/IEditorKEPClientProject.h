#pragma once

#include <cstdint>
#include <vector>

#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/Elements/ProjectRootElement.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/IProject.h"
#include "DrawingLib/IRefCounted.h"

namespace Drawing::Windows {

class NameLookupBinding;

// Why a binding that names its channel could not be resolved when play started.
enum class UnresolvedChannelKind : uint32_t { Missing = 0, Duplicate = 1 };

struct UnresolvedNamedChannel {
    NameLookupBinding* binding;
    UnresolvedChannelKind kind;
};

// What the play runtime needs of a top-level drawing beyond the library's project: its lifetime, and the
// named channels that did not resolve when play started. The play windows keep a reference to it.
class IEditorKEPClientProject : public Drawing::IProject, public virtual Drawing::IRefCounted {
public:
    virtual const std::vector<UnresolvedNamedChannel>& GetUnresolvedNamedChannels() const = 0;
    // The colours the drawing is painted with: its shared colour table, else the predefined colours.
    virtual const ColorTable* GetColorTable() const
    {
        const auto* root = dynamic_cast<const ProjectRootElement*>(GetRootElement());
        if (root != nullptr && root->GetSharedColorTableFile() != nullptr &&
            root->GetSharedColorTableFile()->GetTable() != nullptr)
            return root->GetSharedColorTableFile()->GetTable();
        static const RefCountedPtr<ColorTable> predefined = MakeRefCounted<ColorTable>();
        return predefined.Get();
    }

protected:
    ~IEditorKEPClientProject() = default;
};

} // namespace Drawing::Windows

namespace Drawing {

// Raised after the project started playing and before it stops, with the project (as its
// IEditorKEPClientProject) as source and sender; the play windows create and drop their play state then.
struct PlayStartedEvent {
    using Sender = Windows::IEditorKEPClientProject;
    using Argument = NoEventArgument;
};
struct PlayStoppingEvent {
    using Sender = Windows::IEditorKEPClientProject;
    using Argument = NoEventArgument;
};

} // namespace Drawing
