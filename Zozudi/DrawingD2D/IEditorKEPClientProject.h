#pragma once

#include <cstdint>
#include <vector>

#include "DrawingLib/Colors/ColorTable.h"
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
    // The colours of the drawing: its colour-table file's, or the application's default table.
    virtual ColorTable* GetColorTable() const = 0;
    // The objects on which Drawing::PlayStartedEvent and Drawing::PlayStoppingEvent are raised.
    virtual const void* GetPlayStartedEventSource() const = 0;
    virtual const void* GetPlayStoppingEventSource() const = 0;

protected:
    ~IEditorKEPClientProject() = default;
};

} // namespace Drawing::Windows
