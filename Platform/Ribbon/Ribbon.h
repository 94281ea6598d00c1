#pragma once

#include <map>
#include <string>
#include <vector>

#include "Ribbon/RibbonMarkup.h"
#include "Ribbon/UIFramework.h"

namespace Platform::Ribbon {

// What the ribbon shows for one command id: one state, shared by every control that places the command.
struct CommandState {
    uint32_t id = 0;
    CommandType type = CommandType::Unknown;
    ComPtr<IUICommandHandler> handler;
    bool enabled = true;
    bool booleanValue = false;
    uint32_t selectedItem = NoItem;
    uint32_t contextAvailable = ContextNotAvailable;
    std::u16string label;
    std::u16string stringValue;
    std::u16string representativeString;
    ComPtr<IUnknown> smallImage;
    ComPtr<IUnknown> largeImage;
    ComPtr<IUnknown> fontProperties;
    // The list of a gallery or combo box as last asked for; stale after an invalidation until its drop-down
    // opens again.
    std::vector<ComPtr<IUnknown>> items;
    bool itemsValid = false;
    std::vector<ComPtr<IUnknown>> recentItems;
    bool recentItemsValid = false;
    bool dirty = false;
};

// The ribbon framework for one window, without a widget: it binds a handler to every command of the markup
// through the host's IUIApplication, keeps the state of each command, and asks the handlers again for what
// was invalidated. An invalidation only marks the command; the pending commands are asked together by Refresh
// (the Qt ribbon runs it once per turn of the event loop), so a handler may invalidate from inside its own
// UpdateProperty. A refresh asks every property that the command's control shows, whatever the invalidation
// named; lists are asked when their drop-down opens. Controls only ever send the Execute verb.
//
// Used as it is by the tests, as the headless ribbon. GUI thread only.
class Ribbon : public IUIFramework {
public:
    explicit Ribbon(RibbonMarkup markup);
    ~Ribbon() override;
    Ribbon(const Ribbon&) = delete;
    Ribbon& operator=(const Ribbon&) = delete;

    // Asks the host for the handler of every command of the markup; the commands with a handler are then
    // pending. The host is not owned and must outlive the ribbon or its Unload.
    HRESULT Load(IUIApplication* application);
    // Tells the host that every binding ends and releases the handlers.
    void Unload();

    HRESULT InvalidateUICommand(uint32_t commandId, uint32_t flags, PropertyKey key) override;
    HRESULT ShowContextualUI(uint32_t popupId, int32_t x, int32_t y) override;
    HRESULT SetUICommandProperty(uint32_t commandId, const PropertyKey& key, const PropVariant& value) override;
    HRESULT GetUICommandProperty(uint32_t commandId, const PropertyKey& key, PropVariant* value) override;

    // Asks the handlers of the pending commands; commands invalidated meanwhile stay pending.
    void Refresh();
    bool HasPendingCommands() const;
    // A drop-down opens: the list (or the recent items) of the command is asked for.
    void OpenList(uint32_t commandId);
    // A control was used: the Execute verb with the control's value. A boolean command takes the new value as
    // its state, a list the chosen index. E_FAIL for a command that is disabled or has no handler.
    HRESULT Execute(uint32_t commandId, const PropertyKey* key = nullptr, const PropVariant* value = nullptr,
                    IUISimplePropertySet* executionProperties = nullptr);

    // The font control's change of the user, a store of the changed parts: they go into the control's own
    // store, then to the handler as the Execute verb with FontChangedProperties among the execution
    // properties. E_INVALIDARG for a command that is no font control.
    HRESULT ExecuteFontChange(uint32_t commandId, IPropertyStore* changes);
    // The font control's own store; null for other commands.
    IPropertyStore* GetFontProperties(uint32_t commandId) const;

    const RibbonMarkup& GetMarkup() const noexcept { return _markup; }
    const CommandState* GetState(uint32_t commandId) const;
    bool IsEnabled(uint32_t commandId) const;
    // The labels of the command's list as last asked for.
    std::vector<std::u16string> GetItemLabels(uint32_t commandId) const;
    std::vector<std::u16string> GetRecentItemLabels(uint32_t commandId) const;

    // One line per invalidation and popup ("Invalidate 151 Enabled", "Show 169 at (10,20)").
    const std::vector<std::string>& GetLog() const noexcept { return _log; }
    void ClearLog() { _log.clear(); }

protected:
    // A command became pending: the Qt ribbon posts one refresh for the turn.
    virtual void ScheduleRefresh() {}
    // The state of a command changed; every control placing it follows.
    virtual void OnStateChanged(uint32_t /*commandId*/) {}
    virtual HRESULT OnShowContextualUI(uint32_t /*popupId*/, int32_t /*x*/, int32_t /*y*/) { return S_OK; }

    CommandState* FindState(uint32_t commandId);

private:
    void EndRefresh();
    void Ask(CommandState& state, const PropertyKey& key);
    void AskList(CommandState& state, const PropertyKey& key);
    static CommandType TypeOf(const std::string& control);
    static bool IsList(const std::string& control);

    RibbonMarkup _markup;
    IUIApplication* _application = nullptr;
    // Between the host's OnRefreshStarting and OnRefreshEnded.
    bool _refreshing = false;
    std::map<uint32_t, CommandState> _states;
    std::vector<std::string> _log;
};

} // namespace Platform::Ribbon
