#pragma once

#include <cstdint>
#include <unordered_map>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "Dialogs/DialogService.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/RefCountedPtr.h"
#include "ISelection.h"
#include "Ribbon/UIFramework.h"
#include "ViewStates/ViewState.h"

class IActionList;
class IEditArea;
class IEditorApplication;
class IEditorProject;
class IEditorProjectWindow;
class SelectionFacts;

namespace Drawing {
class IProject;
class PropertyDescriptor;
} // namespace Drawing
namespace Drawing::Windows {
class AppGraphicObjects;
class IPropertiesWindow;
} // namespace Drawing::Windows

// What a project window hands every ribbon handler it makes. The graphics stand in for the DirectWrite
// factory. Any member but the application, the project and the window may be null.
struct RibbonCommandHandlerContext {
    IEditorApplication* application = nullptr;
    const Drawing::Windows::AppGraphicObjects* graphics = nullptr;
    IEditorProject* project = nullptr;
    IEditorProjectWindow* projectWindow = nullptr;
    Drawing::Windows::IPropertiesWindow* propertiesWindow = nullptr;
    IActionList* actionList = nullptr;
    Platform::Ribbon::IUIFramework* framework = nullptr;
    ISelection* selection = nullptr;
    IEditArea* editArea = nullptr;
};

// The base of every ribbon handler: the intrusive count, the window's collaborators, the central Enabled rule
// (disabled while playing, without selection, for the root element, as the class's predicates say), the
// commit of a pending grid edit before any command, and the invalidation of the class's commands when the
// selection, a selected element's property or the play state changes.
//
// Lifetime: count 1 after construction; the window's handler table and the ribbon hold references. The
// framework must outlive the handler's use of it. GUI thread only.
class RibbonCommandHandler : public Platform::Ribbon::IUICommandHandler {
public:
    using HRESULT = Platform::Ribbon::HRESULT;
    using PropertyKey = Platform::Ribbon::PropertyKey;
    using PropVariant = Platform::Ribbon::PropVariant;
    // The properties to invalidate per command id; an empty list means all of them.
    using CommandPropertyMap = std::unordered_map<uint32_t, std::vector<PropertyKey>>;

    explicit RibbonCommandHandler(const RibbonCommandHandlerContext& context);
    RibbonCommandHandler(const RibbonCommandHandler&) = delete;
    RibbonCommandHandler& operator=(const RibbonCommandHandler&) = delete;

    HRESULT QueryInterface(Platform::Ribbon::InterfaceId iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    HRESULT Execute(uint32_t commandId, Platform::Ribbon::ExecutionVerb verb, const PropertyKey* key,
                    const PropVariant* currentValue,
                    Platform::Ribbon::IUISimplePropertySet* commandExecutionProperties) override;
    HRESULT UpdateProperty(uint32_t commandId, const PropertyKey& key, const PropVariant* currentValue,
                           PropVariant* newValue) override;

    virtual void OnPlayStateChanged() {}
    virtual const CommandPropertyMap& GetCommandIds() const = 0;
    virtual void OnCreateUICommand(uint32_t /*commandId*/, Platform::Ribbon::CommandType /*typeId*/) {}
    virtual void OnDestroyUICommand(uint32_t /*commandId*/, Platform::Ribbon::CommandType /*typeId*/) {}
    virtual bool IsDisabledWhilePlaying(uint32_t /*commandId*/) const { return false; }
    virtual bool IsDisabledWithoutSelection(uint32_t /*commandId*/) const { return false; }
    virtual bool IsDisabledForRootElement(uint32_t /*commandId*/) const { return false; }
    virtual bool DependsOnSelection(uint32_t /*commandId*/) const { return false; }
    // Before the commands that depend on the selection are asked again: what a handler learnt about the
    // selection as a whole no longer holds.
    virtual void ForgetSelectionFacts() {}
    // The facts of the refresh under way, or null outside a refresh; set by the window's handler table.
    void SetRefreshFacts(SelectionFacts* facts) noexcept { _refreshFacts = facts; }
    virtual bool DependsOnElementProperty(uint32_t /*commandId*/, Drawing::Element* /*element*/,
                                          Drawing::PropertyDescriptor* /*descriptor*/) const
    {
        return false;
    }
    virtual HRESULT UpdateCommandProperty(uint32_t commandId, const PropertyKey& key,
                                          const PropVariant* currentValue, PropVariant* newValue);
    virtual HRESULT ExecuteCommand(uint32_t commandId, Platform::Ribbon::ExecutionVerb verb, const PropertyKey* key,
                                   const PropVariant* currentValue,
                                   Platform::Ribbon::IUISimplePropertySet* commandExecutionProperties);

protected:
    virtual ~RibbonCommandHandler();

    // Invalidates each key of the list, or all properties for an empty list.
    void InvalidateCommand(uint32_t commandId, const std::vector<PropertyKey>& keys);
    void InvalidateProperty(uint32_t commandId, const PropertyKey& key);
    ViewStateContext GetViewStateContext() const;
    // A task dialog over the project window, titled with the product name, through the dialog service: the
    // pressed button, or 0 when it could not be shown.
    int32_t ShowTaskDialog(Platform::TaskDialogIcon icon, const std::u16string& mainInstruction,
                           const std::u16string& content,
                           std::vector<Platform::TaskDialogButton> buttons = {{Platform::IDOK, u"OK"}}) const;
    // Shows a numbered hint in the canvas's hint bar, unless the user hid it.
    void ShowHint(uint32_t id, const std::u16string& text) const;
    // Gives the keyboard focus to the canvas.
    void FocusEditArea() const;

    std::atomic<int32_t> _refCount{1};
    IEditorApplication* _application;
    IEditorProject* _project;
    IEditorProjectWindow* _projectWindow;
    Drawing::RefCountedPtr<Drawing::Windows::IPropertiesWindow> _propertiesWindow;
    Drawing::RefCountedPtr<IActionList> _actionList;
    Platform::Ribbon::IUIFramework* _framework;
    Drawing::RefCountedPtr<ISelection> _selection;
    Drawing::RefCountedPtr<IEditArea> _editArea;
    const Drawing::Windows::AppGraphicObjects* _graphics;
    SelectionFacts* _refreshFacts = nullptr;

private:
    // The descriptors, with the element class they changed on, that have invalidated the dependent commands
    // since the framework last asked: a change of many selected elements at once invalidates each command
    // once, not once per element.
    struct ChangedProperty {
        const Drawing::PropertyDescriptor* descriptor;
        const std::type_info* elementClass;
        bool operator==(const ChangedProperty&) const = default;
    };
    struct ChangedPropertyHash {
        size_t operator()(const ChangedProperty& p) const noexcept
        {
            return std::hash<const void*>()(p.descriptor) ^ (p.elementClass->hash_code() << 1);
        }
    };
    std::unordered_set<ChangedProperty, ChangedPropertyHash> _invalidatedDescriptors;

    static void OnSelectionChanged(void* context, ISelection* sender, const SelectionChange& change);
    static void OnSelectedElementPropertyChanged(void* context, Drawing::Element* element,
                                                 Drawing::PropertyDescriptor* const& descriptor);
    static void OnPlayStartedOrStopping(void* context, Drawing::IProject* sender, const Drawing::NoEventArgument&);
};

// The handlers whose every command is disabled while the project plays.
class RibbonCommandHandlerDisabledWhilePlaying : public RibbonCommandHandler {
public:
    using RibbonCommandHandler::RibbonCommandHandler;
    bool IsDisabledWhilePlaying(uint32_t) const override { return true; }
};

// Makes a handler with count 1 for a window.
using RibbonCommandHandlerFactory = RibbonCommandHandler* (*)(const RibbonCommandHandlerContext& context);

// The process's set of handler factories. Registering a factory twice keeps one entry; the set goes with its
// last factory.
void RegisterRibbonCommandHandlerFactory(RibbonCommandHandlerFactory factory);
void UnregisterRibbonCommandHandlerFactory(RibbonCommandHandlerFactory factory);
// The registered factories in registration order; empty before the first registration.
std::vector<RibbonCommandHandlerFactory> GetRibbonCommandHandlerFactories();

// Writes a boolean into a property value the framework's way (E_INVALIDARG for a key of another type).
Platform::Ribbon::HRESULT SetBooleanValue(const Platform::Ribbon::PropertyKey& key, bool value,
                                          Platform::Ribbon::PropVariant* newValue);
