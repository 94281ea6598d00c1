/*
 * Builds one handler per registered factory and routes the framework's create and destroy requests
 * to them by command id. Between OnRefreshStarting and OnRefreshEnded, the handlers in the table
 * also share a single SelectionFacts object, which the table owns and they only point to.
 */
#include "RibbonCommandHandlers/RibbonCommandHandlerTable.h"

using namespace Platform::Ribbon;

RibbonCommandHandlerTable::RibbonCommandHandlerTable(const RibbonCommandHandlerContext& context)
    : _selection(context.selection, Drawing::addRef)
{
    for (RibbonCommandHandlerFactory factory : GetRibbonCommandHandlerFactories()) {
        // Adopt takes over the count of 1 from the factory, and each map entry adds its own
        // reference. A handler with three ids thus ends the loop body with a count of 3.
        const ComPtr<RibbonCommandHandler> handler = ComPtr<RibbonCommandHandler>::Adopt(factory(context));
        // A later class for an id replaces the earlier one.
        for (const auto& entry : handler->GetCommandIds())
            _handlers[entry.first] = handler;
    }
}

RibbonCommandHandlerTable::~RibbonCommandHandlerTable()
{
    // The ribbon may hold handlers longer than the table lives, so their pointers to the table's
    // facts are cleared first.
    SetRefreshFacts(nullptr);
}

HRESULT RibbonCommandHandlerTable::OnCreateUICommand(uint32_t commandId, CommandType typeId,
                                                     IUICommandHandler** handler)
{
    if (handler == nullptr)
        return E_POINTER;
    const auto found = _handlers.find(commandId);
    if (found == _handlers.end())
        return E_NOTIMPL;
    found->second->OnCreateUICommand(commandId, typeId);
    *handler = ComPtr<RibbonCommandHandler>(found->second).Detach();
    return S_OK;
}

HRESULT RibbonCommandHandlerTable::OnDestroyUICommand(uint32_t commandId, CommandType typeId, IUICommandHandler*)
{
    const auto found = _handlers.find(commandId);
    if (found == _handlers.end())
        return E_NOTIMPL;
    // The handler may go with the entry.
    const ComPtr<RibbonCommandHandler> handler = found->second;
    handler->OnDestroyUICommand(commandId, typeId);
    _handlers.erase(commandId);
    return S_OK;
}

// The pointer is borrowed: no reference is added for the caller.
RibbonCommandHandler* RibbonCommandHandlerTable::Find(uint32_t commandId) const
{
    const auto found = _handlers.find(commandId);
    return found == _handlers.end() ? nullptr : found->second.Get();
}

void RibbonCommandHandlerTable::OnRefreshStarting()
{
    if (!_selection)
        return;
    _refreshFacts = std::make_unique<SelectionFacts>(*_selection);
    SetRefreshFacts(_refreshFacts.get());
}

void RibbonCommandHandlerTable::OnRefreshEnded()
{
    // The handlers must let go of the pointer before the facts are freed.
    SetRefreshFacts(nullptr);
    _refreshFacts.reset();
}

void RibbonCommandHandlerTable::SetRefreshFacts(SelectionFacts* facts)
{
    for (const auto& entry : _handlers)
        entry.second->SetRefreshFacts(facts);
}
