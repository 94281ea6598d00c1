#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "DrawingD2D/WindowsElements/IChatService.h"
#include "DrawingLib/Elements/FloatingFrame.h"
#include "DrawingLib/Elements/ListView.h"
#include "DrawingLib/IScheduler.h"

namespace Drawing::Windows {

// The floating frame a chat message list opens over a row; it shows a drawing that receives the message's
// subject and text.
class ChatMessageListContextMenu : public FloatingFrame {};

// A column of the chat message list, with the kind of data it shows.
class ChatMessageListColumn : public ListViewColumn {
public:
    ChatMessageListColumn(ListView* owner, const StringBuffer& headerText, HorzAlignment alignment, float width,
                          uint32_t kind)
        : ListViewColumn(owner, headerText, alignment, width),
          _kind(kind)
    {
    }
    uint32_t GetKind() const noexcept { return _kind; }

private:
    uint32_t _kind;
};

// The list of the messages of one chat server while a drawing plays, newest first. At play start it
// subscribes to the chat service with its server address; arrivals come on the connection's receive thread
// and are only stored, and a 100 ms timer takes them into the rows on the GUI thread. While no message stream
// is open a notice lies over the rows. A row can open a context menu (a drawing shown as a floating frame)
// with the message's subject and text, and SetSelectedMessageStatus sends a new status of the selected
// message to the server.
class ChatMessageList : public ListView {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    // The column kinds, in the order the columns show.
    enum ColumnKind : uint32_t { IndexColumn, SubjectColumn, SenderColumn, MessageColumn, TimeColumn, ReadColumn, DoneColumn };
    static constexpr uint32_t ColumnKindCount = 7;
    static constexpr uint32_t RefreshIntervalMs = 100;
    // Timer ticks from one refresh of the rows to the next while the list is not scrolled.
    static constexpr uint32_t TicksPerRefresh = 11;
    static constexpr const char16_t* NoConnectionText = u"No connection to messaging server, reconnecting ...";

    ChatMessageList();
    ~ChatMessageList() override;

    void OnAddedToPlayWindow(IPlayWindow* window) override;
    void OnRemovingFromPlayWindow(IPlayWindow* window) override;
    void Draw(IRenderer* renderer, const DrawContext& context) override;
    void OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                           RefCountedPtr<Element>& capturingElementOut) override;
    void OnMouseButtonUp(IPlayWindow* window, bool playing, float x, float y) override;
    void OnPlayStarted() override;
    void OnPlayStopped() override;
    void UpdateLayout() override;
    std::vector<std::unique_ptr<ListViewItem>> GetRows(uint32_t first, uint32_t count) override;

    virtual void DrawNoConnectionText(IRenderer* renderer, const DrawContext& context);
    virtual std::unique_ptr<ListViewItem> CreateRow(uint32_t row);
    virtual void LayOutColumns();
    virtual void SetColumnVisible(uint32_t kind, bool visible, PropertyDescriptor& descriptor);
    virtual void ShowColumn(uint32_t kind);
    virtual void HideColumn(uint32_t kind);

    // Asks the server to give the selected message the status (read or done); nothing without a selected
    // message or a connection. The row changes when the server sends the message again.
    void SetSelectedMessageStatus(MessageStatus status);
    // The message of a row; the top row holds the message taken in last. row must be below the number of
    // messages.
    const std::shared_ptr<ChatMessage>& GetMessageAt(uint32_t row) const;
    uint32_t GetMessageCount() const noexcept { return static_cast<uint32_t>(_messageCollection.size()); }
    // The connection state the last refresh saw.
    int32_t GetLastState() const noexcept { return _lastState; }
    ChatMessageListContextMenu* GetContextMenu() const noexcept { return _contextMenu.Get(); }

    bool GetShowIndex() const noexcept { return IsColumnShown(IndexColumn); }
    void SetShowIndex(bool value);
    bool GetShowSubject() const noexcept { return IsColumnShown(SubjectColumn); }
    void SetShowSubject(bool value);
    bool GetShowSender() const noexcept { return IsColumnShown(SenderColumn); }
    void SetShowSender(bool value);
    bool GetShowDescription() const noexcept { return IsColumnShown(MessageColumn); }
    void SetShowDescription(bool value);
    bool GetShowTime() const noexcept { return IsColumnShown(TimeColumn); }
    void SetShowTime(bool value);
    bool GetShowRead() const noexcept { return IsColumnShown(ReadColumn); }
    void SetShowRead(bool value);
    bool GetShowDone() const noexcept { return IsColumnShown(DoneColumn); }
    void SetShowDone(bool value);
    const StringBuffer& GetFileName() const noexcept { return _contextMenu->GetOwnPath(); }
    void SetFileName(const StringBuffer& value);
    bool GetFixedContextMenu() const noexcept { return _fixedContextMenu; }
    void SetFixedContextMenu(bool value);
    uint32_t GetTimeOut() const noexcept { return _timeOut; }
    void SetTimeOut(uint32_t value);
    bool GetAllowContextMenu() const noexcept { return _allowContextMenu; }
    void SetAllowContextMenu(bool value);
    const StringBuffer& GetWorkstationID() const noexcept { return _workstationId; }
    void SetWorkstationID(const StringBuffer& value);
    const StringBuffer& GetServerIPAddress() const noexcept { return _serverAddress; }
    void SetServerIPAddress(const StringBuffer& value);

private:
    friend struct ChatMessageListDescriptors;

    static void OnMessage(void* context, const std::shared_ptr<ChatMessage>& message, int32_t index);
    static void OnTimer(void* context, bool cancelled);
    void Refresh();
    bool IsColumnShown(uint32_t kind) const noexcept { return (_visibleColumns & (1u << kind)) != 0; }
    // The message shown in the selected row, or null.
    const ChatMessage* GetSelectedMessage() const;
    void OpenContextMenu(IPlayWindow* window, const ChatMessage& message, float x, float y);

    uint32_t _visibleColumns = 0;
    uint32_t _firstRowAtRefresh = 0;
    uint32_t _scrollAtRefresh = 0;
    uint32_t _ticksSinceRefresh = TicksPerRefresh - 1;
    bool _allowContextMenu;
    bool _fixedContextMenu;
    RefCountedPtr<ChatMessageListContextMenu> _contextMenu;
    uint32_t _timeOut;
    StringBuffer _workstationId;
    StringBuffer _serverAddress;
    // The address subscribed with at play start, so that a change during play unsubscribes the right one.
    StringBuffer _subscribedAddress;
    IChatServer* _grpcClient = nullptr;
    int32_t _lastState = IChatServer::StateInitial;
    // Oldest first, with the position of each message id in it.
    std::vector<std::shared_ptr<ChatMessage>> _messageCollection;
    std::unordered_map<int32_t, size_t> _shownPositions;
    // Guards _pendingMessages, which the connection's receive thread fills. Taken after the connection's lock.
    std::mutex _mutex;
    // Arrivals not yet taken in, by message id (as unsigned, the connection's order): messages that arrive
    // out of id order all show, and a later arrival of an id replaces an earlier one.
    std::map<uint32_t, std::shared_ptr<ChatMessage>> _pendingMessages;
    IPlayWindow* _playWindow = nullptr;
    std::unique_ptr<ITimerHandle> _timerHandle;
    RefCountedPtr<ITextLayout> _noConnectionLayout;
};

} // namespace Drawing::Windows
