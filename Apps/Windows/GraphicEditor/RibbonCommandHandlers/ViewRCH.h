/*
 * Declares ribbon command handlers that share one shape: a static Create builds a handler from a
 * context, GetCommandIds names what it serves, UpdateCommandProperty supplies a property's value
 * when the ribbon asks, and ExecuteCommand acts on the user's input. State is thus read by the
 * ribbon through one method and changed through another. ShowHideCommandHandler also hooks the
 * creation and destruction of its commands and keeps a flag between calls; the others declare no
 * fields. PreviewCommandHandler takes its playing rule from its base class, while
 * ContainerTabCommandHandler answers the selection questions itself.
 */
#pragma once

#include "RibbonCommandHandlers/RibbonCommandHandler.h"

// Properties Window and Frame Properties: the pane's visibility and the canvas's frame-properties box.
class ShowHideCommandHandler final : public RibbonCommandHandler {
public:
    static RibbonCommandHandler* Create(const RibbonCommandHandlerContext& context);

    const CommandPropertyMap& GetCommandIds() const override;
    void OnCreateUICommand(uint32_t commandId, Platform::Ribbon::CommandType typeId) override;
    void OnDestroyUICommand(uint32_t commandId, Platform::Ribbon::CommandType typeId) override;
    // The result leaves through newValue, with the HRESULT reporting success; currentValue is only
    // read.
    HRESULT UpdateCommandProperty(uint32_t commandId, const PropertyKey& key, const PropVariant* currentValue,
                                  PropVariant* newValue) override;
    // The key is a pointer here but a reference in UpdateCommandProperty: a plain button press
    // need not carry a property, so an implementation has to allow for null.
    HRESULT ExecuteCommand(uint32_t commandId, Platform::Ribbon::ExecutionVerb verb, const PropertyKey* key,
                           const PropVariant* currentValue,
                           Platform::Ribbon::IUISimplePropertySet* commandExecutionProperties) override;

private:
    using RibbonCommandHandler::RibbonCommandHandler;
    // Private, so outside code cannot delete a handler through this type or place one on the
    // stack.
    ~ShowHideCommandHandler() override;
    // Static, so it has no handler of its own to work on: context is the only way back to the
    // instance.
    static void OnPaneVisibleChanged(void* context, Drawing::Windows::IPropertiesWindow* sender, const bool& visible);

    bool _subscribed = false;
};

// FPS, Update Rects and Full Clear: the canvas window's debug displays, each its own bit.
class DebugCommandHandler final : public RibbonCommandHandler {
public:
    static RibbonCommandHandler* Create(const RibbonCommandHandlerContext& context);

    const CommandPropertyMap& GetCommandIds() const override;
    HRESULT UpdateCommandProperty(uint32_t commandId, const PropertyKey& key, const PropVariant* currentValue,
                                  PropVariant* newValue) override;
    HRESULT ExecuteCommand(uint32_t commandId, Platform::Ribbon::ExecutionVerb verb, const PropertyKey* key,
                           const PropVariant* currentValue,
                           Platform::Ribbon::IUISimplePropertySet* commandExecutionProperties) override;

private:
    using RibbonCommandHandler::RibbonCommandHandler;
};

// Show Clipped Area and its brush; disabled while playing.
class PreviewCommandHandler final : public RibbonCommandHandlerDisabledWhilePlaying {
public:
    static RibbonCommandHandler* Create(const RibbonCommandHandlerContext& context);

    const CommandPropertyMap& GetCommandIds() const override;
    HRESULT UpdateCommandProperty(uint32_t commandId, const PropertyKey& key, const PropVariant* currentValue,
                                  PropVariant* newValue) override;
    HRESULT ExecuteCommand(uint32_t commandId, Platform::Ribbon::ExecutionVerb verb, const PropertyKey* key,
                           const PropVariant* currentValue,
                           Platform::Ribbon::IUISimplePropertySet* commandExecutionProperties) override;

private:
    using RibbonCommandHandlerDisabledWhilePlaying::RibbonCommandHandlerDisabledWhilePlaying;
};

// The "Container" contextual tab group: available while a container is among the selection.
class ContainerTabCommandHandler final : public RibbonCommandHandler {
public:
    static RibbonCommandHandler* Create(const RibbonCommandHandlerContext& context);

    const CommandPropertyMap& GetCommandIds() const override;
    // The id is ignored: the answer holds for whatever commands this handler serves, including one
    // added later.
    bool IsDisabledWithoutSelection(uint32_t) const override { return true; }
    bool DependsOnSelection(uint32_t) const override { return true; }
    HRESULT UpdateCommandProperty(uint32_t commandId, const PropertyKey& key, const PropVariant* currentValue,
                                  PropVariant* newValue) override;
    HRESULT ExecuteCommand(uint32_t commandId, Platform::Ribbon::ExecutionVerb verb, const PropertyKey* key,
                           const PropVariant* currentValue,
                           Platform::Ribbon::IUISimplePropertySet* commandExecutionProperties) override;

private:
    using RibbonCommandHandler::RibbonCommandHandler;
};
