#pragma once

#include <memory>
#include <unordered_map>

#include "RibbonCommandHandlers/RibbonCommandHandler.h"
#include "RibbonCommandHandlers/SelectionFacts.h"

// A project window's handlers by command id: one handler of every registered class, made for the window, and
// entered under each id of its class's map. It answers the ribbon's binding requests for the window.
// GUI thread only.
class RibbonCommandHandlerTable final : public Platform::Ribbon::IUIApplication {
public:
    explicit RibbonCommandHandlerTable(const RibbonCommandHandlerContext& context);
    ~RibbonCommandHandlerTable();
    RibbonCommandHandlerTable(const RibbonCommandHandlerTable&) = delete;
    RibbonCommandHandlerTable& operator=(const RibbonCommandHandlerTable&) = delete;

    Platform::Ribbon::HRESULT OnCreateUICommand(uint32_t commandId, Platform::Ribbon::CommandType typeId,
                                                Platform::Ribbon::IUICommandHandler** handler) override;
    Platform::Ribbon::HRESULT OnDestroyUICommand(uint32_t commandId, Platform::Ribbon::CommandType typeId,
                                                 Platform::Ribbon::IUICommandHandler* handler) override;
    // The handlers share one walk of the selection per refresh, dropped when the refresh ends.
    void OnRefreshStarting() override;
    void OnRefreshEnded() override;

    // Null for an id no handler serves.
    RibbonCommandHandler* Find(uint32_t commandId) const;
    size_t GetCount() const noexcept { return _handlers.size(); }

private:
    void SetRefreshFacts(SelectionFacts* facts);

    Drawing::RefCountedPtr<ISelection> _selection;
    std::unique_ptr<SelectionFacts> _refreshFacts;
    std::unordered_map<uint32_t, Platform::Ribbon::ComPtr<RibbonCommandHandler>> _handlers;
};
