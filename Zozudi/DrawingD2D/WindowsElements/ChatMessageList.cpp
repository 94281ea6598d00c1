/*
 * Shows chat messages from a subscribed service as list rows, with the last one added at the top,
 * and opens a context menu for the selected one. OnMessage puts arrivals into _pendingMessages
 * under _mutex; a repeating timer runs Refresh, which moves them into _messageCollection, where
 * the rows and the selection read them. _shownPositions maps a message id to its index there, so
 * the two must change together. The subscription and the timer last from OnPlayStarted to
 * OnPlayStopped, and the destructor ends them if play was not stopped. Columns follow a bit mask
 * of visible kinds.
 */
#include "DrawingD2D/WindowsElements/ChatMessageList.h"

#include <algorithm>
#include <bit>
#include <iterator>

#include "DrawingD2D/WindowsElements/AlarmListContextMenu.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Dictionary.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/IPlayWindow.h"
#include "DrawingLib/IProject.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FileFilter.h"
#include "DrawingLib/PropertyDescriptors/PathPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"WindowsElements\\ChatMessageList");

namespace {

// The width is a share relative to the other shown columns, not a size in drawing units;
// LayOutColumns does the conversion.
struct ColumnKindRow {
    const char16_t* title;
    HorzAlignment alignment;
    float relativeWidth;
};

// By kind: header title (a phrase of the dictionary), cell alignment and share of the width.
constexpr ColumnKindRow columnKinds[ChatMessageList::ColumnKindCount] = {
    {u"#", HorzAlignment::Right, 20},       {u"Subject", HorzAlignment::Left, 140},
    {u"Sender", HorzAlignment::Left, 80},   {u"Message", HorzAlignment::Left, 270},
    {u"Time", HorzAlignment::Left, 100},    {u"Read", HorzAlignment::Left, 40},
    {u"Done", HorzAlignment::Left, 40}};

// A provisional width: ShowColumn lays out all columns right after inserting one.
constexpr float columnWidthAtInsert = 100;
constexpr float defaultWidth = 768;
constexpr float defaultHeight = 128;

// Done implies read, so a finished message shows Yes in both columns.
bool IsReadOrDone(uint32_t status)
{
    return status == static_cast<uint32_t>(MessageStatus::Read) || status == static_cast<uint32_t>(MessageStatus::Done);
}

StringBuffer YesNo(bool yes)
{
    return StringBuffer(yes ? u"Yes" : u"No");
}

// A time that cannot be converted to local time leaves the cell empty. Month, day and clock fields
// are padded to two digits, so 7 is shown as 07.
StringBuffer SendTimeText(int64_t sendTime)
{
    IDrawingApplication* application = GetDrawingApplication();
    LocalTime t{};
    if (application == nullptr || !application->GetLocalTime(sendTime, t))
        return StringBuffer();
    return StringBuffer::Formatted(u"%d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

} // namespace

// Ties each property's name and default to its accessors. The constructor takes its starting
// values from these defaults, so a default is changed here and not in a second place.
struct ChatMessageListDescriptors {
    using E = ChatMessageList;
    using BoolPD = StaticValuePropertyDescriptor<BoolPDTraits>;
    using StringPD = StaticValuePropertyDescriptor<StringPDTraits>;

    static constexpr const char16_t* Common = u"COMMON";
    static constexpr const char16_t* Misc = u"MISC";

    // Hidden in the grid: the Index column is a tool for checking a server, off unless the drawing says so.
    static inline BoolPD showIndexPD{u"ShowIndex", u"True to show the Index column, False to hide it.", Common, false,
                                     true, false, Members<&E::GetShowIndex, &E::SetShowIndex>{}};
    static inline BoolPD showSubjectPD{u"ShowSubject", u"True to show the Subject column, False to hide it.", Common,
                                       true, true, true, Members<&E::GetShowSubject, &E::SetShowSubject>{}};
    static inline BoolPD showSenderPD{u"ShowSender", u"True to show the Sender column, False to hide it.", Common, true,
                                      true, true, Members<&E::GetShowSender, &E::SetShowSender>{}};
    static inline BoolPD showDescriptionPD{u"ShowDescription",
                                           u"True to show the Description column, False to hide it.", Common, true,
                                           true, true, Members<&E::GetShowDescription, &E::SetShowDescription>{}};
    static inline BoolPD showTimePD{u"ShowTime", u"True to show the Time column, False to hide it.", Common, true, true,
                                    true, Members<&E::GetShowTime, &E::SetShowTime>{}};
    static inline BoolPD showReadPD{u"ShowRead", u"True to show the Read column, False to hide it.", Common, true, true,
                                    true, Members<&E::GetShowRead, &E::SetShowRead>{}};
    static inline BoolPD showDonePD{u"ShowDone", u"True to show the Done column, False to hide it.", Common, true, true,
                                    true, Members<&E::GetShowDone, &E::SetShowDone>{}};
    static inline StaticValuePropertyDescriptor<PathPDTraits> fileNamePD{
        u"FileName", nullptr, Misc, true, true, StringBuffer(), Members<&E::GetFileName, &E::SetFileName>{},
        &GetDrawingFileFilter};
    static inline BoolPD fixedContextMenuPD{
        u"FixedContextMenu", u"If true, position of Context Menu will be fixed at bottom of ChatMessageList", Misc,
        true, true, true, Members<&E::GetFixedContextMenu, &E::SetFixedContextMenu>{}};
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> timeOutPD{
        u"TimeOut", u"Time to show context menu. If is zero, no have timeout", Misc, true, true, 0u,
        Members<&E::GetTimeOut, &E::SetTimeOut>{}};
    static inline BoolPD allowContextMenuPD{u"AllowContextMenu", nullptr, Misc, true, true, false,
                                            Members<&E::GetAllowContextMenu, &E::SetAllowContextMenu>{}};
    static inline StringPD workstationIDPD{u"WorkstationID", u"Workstation ID to identify workstation", Misc, true,
                                           true, StringBuffer(u"WS1"),
                                                              Members<&E::GetWorkstationID, &E::SetWorkstationID>{}};
    static inline StringPD serverIPAddressPD{u"ServerIPAddress", u"IP address of messaging server", Misc, true, true,
                                             StringBuffer(u"localhost"),
                                             Members<&E::GetServerIPAddress, &E::SetServerIPAddress>{}};

    // StaticType is built from this table, so a descriptor that is declared above but not listed
    // here does not become part of the type.
    static inline PropertyDescriptor* const table[] = {
        &showIndexPD,      &showSubjectPD,      &showSenderPD,        &showDescriptionPD, &showTimePD,
        &showReadPD,       &showDonePD,         &fileNamePD,          &fixedContextMenuPD, &timeOutPD,
        &allowContextMenuPD, &workstationIDPD, &serverIPAddressPD};

    // The visibility property of each column kind, in kind order.
    static inline BoolPD* const columnPDs[ChatMessageList::ColumnKindCount] = {
        &showIndexPD, &showSubjectPD, &showSenderPD, &showDescriptionPD, &showTimePD, &showReadPD, &showDonePD};
};

using D = ChatMessageListDescriptors;

const Type ChatMessageList::StaticType(u"ChatMessageList", nullptr, &ListView::StaticType,
                                       [] { return static_cast<Object*>(new ChatMessageList()); }, D::table,
                                       std::size(D::table));

// The menu is created once and kept for the list's lifetime; adoptRef takes over the reference it
// is born with instead of adding another.
ChatMessageList::ChatMessageList()
    : _allowContextMenu(D::allowContextMenuPD.GetDefaultValue()),
      _fixedContextMenu(D::fixedContextMenuPD.GetDefaultValue()),
      _contextMenu(new ChatMessageListContextMenu(), adoptRef),
      _timeOut(D::timeOutPD.GetDefaultValue()),
      _workstationId(D::workstationIDPD.GetDefaultValue()),
      _serverAddress(D::serverIPAddressPD.GetDefaultValue())
{
    // The size comes before the columns, because ShowColumn divides up the width that is set here.
    SetSize(false, defaultWidth, defaultHeight);
    for (uint32_t kind = 0; kind < ColumnKindCount; ++kind)
        if (D::columnPDs[kind]->GetDefaultValue())
            ShowColumn(kind);
}

ChatMessageList::~ChatMessageList()
{
    // The timer goes first, as its callback was given a raw pointer to this list.
    _timerHandle.reset();
    // A list released while it plays must not stay a subscriber.
    if (_grpcClient != nullptr)
        if (IChatService* service = GetChatService())
            service->Unsubscribe(_subscribedAddress, this);
}

// ---- Properties ----

void ChatMessageList::SetShowIndex(bool value) { SetColumnVisible(IndexColumn, value, D::showIndexPD); }
// The visibility setters differ only in kind and descriptor; SetColumnVisible does the work and
// raises the change events.
void ChatMessageList::SetShowSubject(bool value) { SetColumnVisible(SubjectColumn, value, D::showSubjectPD); }
void ChatMessageList::SetShowSender(bool value) { SetColumnVisible(SenderColumn, value, D::showSenderPD); }
void ChatMessageList::SetShowDescription(bool value) { SetColumnVisible(MessageColumn, value, D::showDescriptionPD); }
void ChatMessageList::SetShowTime(bool value) { SetColumnVisible(TimeColumn, value, D::showTimePD); }
void ChatMessageList::SetShowRead(bool value) { SetColumnVisible(ReadColumn, value, D::showReadPD); }
void ChatMessageList::SetShowDone(bool value) { SetColumnVisible(DoneColumn, value, D::showDonePD); }

void ChatMessageList::SetFileName(const StringBuffer& value)
{
    SetMenuPath(*this, D::fileNamePD, *_contextMenu, value);
}

void ChatMessageList::SetFixedContextMenu(bool value)
{
    SetAndInvalidate(D::fixedContextMenuPD, _fixedContextMenu, value);
}

// The value is handed over when a menu opens, so a change takes effect at the next opening.
void ChatMessageList::SetTimeOut(uint32_t value)
{
    D::timeOutPD.SetIfChanged(this, _timeOut, value);
}

void ChatMessageList::SetAllowContextMenu(bool value)
{
    SetAndInvalidate(D::allowContextMenuPD, _allowContextMenu, value);
}

// Read at each status update, so a new ID is sent from the next update on.
void ChatMessageList::SetWorkstationID(const StringBuffer& value)
{
    D::workstationIDPD.SetIfChanged(this, _workstationId, value);
}

// A change during play leaves the running subscription alone; OnPlayStarted reads the address at
// the next start.
void ChatMessageList::SetServerIPAddress(const StringBuffer& value)
{
    D::serverIPAddressPD.SetIfChanged(this, _serverAddress, value);
}

// ---- Columns ----

void ChatMessageList::SetColumnVisible(uint32_t kind, bool visible, PropertyDescriptor& descriptor)
{
    // Setting the present state again raises no events and lays nothing out.
    if (IsColumnShown(kind) == visible)
        return;
    const EventArgs args{&descriptor, -1, -1};
    // Raised before the column changes and its counterpart after it, so that listeners can see the
    // old state and then the new one.
    OnPropertyChanging(args);
    if (visible)
        ShowColumn(kind);
    else
        HideColumn(kind);
    OnPropertyChanged(args);
}

// The insert position is the number of visible kinds below this one. With kinds 1, 2 and 4 shown
// the mask is 10110 in binary; for kind 3 the lowest three bits leave 110, two bits are set, and
// the column goes in at position 2.
void ChatMessageList::ShowColumn(uint32_t kind)
{
    if (kind >= ColumnKindCount || IsColumnShown(kind))
        return;
    // Shown columns keep the kind order: the new one goes after every shown kind below it.
    const uint32_t position = static_cast<uint32_t>(std::popcount(_visibleColumns & ((1u << kind) - 1)));
    const ColumnKindRow& row = columnKinds[kind];
    InsertColumn(position, std::make_unique<ChatMessageListColumn>(this, StringBuffer(row.title), row.alignment,
                                                                   columnWidthAtInsert, kind));
    _visibleColumns |= 1u << kind;
    LayOutColumns();
}

void ChatMessageList::HideColumn(uint32_t kind)
{
    if (kind >= ColumnKindCount || !IsColumnShown(kind))
        return;
    // Searched by kind, because a column's position depends on which other kinds are shown.
    const auto it = std::find_if(_columns.begin(), _columns.end(), [kind](const std::unique_ptr<ListViewColumn>& c) {
        return static_cast<const ChatMessageListColumn&>(*c).GetKind() == kind;
    });
    DRAWING_ASSERT(it != _columns.end(), u"it != GetColumns().end()");
    // Guards the index below as well, should execution continue past the assert.
    if (it == _columns.end())
        return;
    // The column and its bit go together: a bit left set would make IsColumnShown and later insert
    // positions disagree with _columns.
    RemoveColumn(static_cast<uint32_t>(it - _columns.begin()));
    _visibleColumns &= ~(1u << kind);
    LayOutColumns();
}

// Shares the inner width among the shown columns in proportion to their relative widths. Without
// the index column the shares add up to 670, so a room of 670 gives Message 270; with Subject
// hidden too they add up to 530 and Message grows to about 341.
void ChatMessageList::LayOutColumns()
{
    const float room = GetBounds().width - 2 * GetTakenBorderWidth() - GetVertScrollBarSize();
    float shares = 0;
    for (const std::unique_ptr<ListViewColumn>& column : _columns)
        shares += columnKinds[static_cast<const ChatMessageListColumn&>(*column).GetKind()].relativeWidth;
    // No column is shown, and the division below would be by zero.
    if (shares <= 0)
        return;
    bool changed = false;
    for (const std::unique_ptr<ListViewColumn>& column : _columns) {
        const float width =
            room * columnKinds[static_cast<const ChatMessageListColumn&>(*column).GetKind()].relativeWidth / shares;
        // Unchanged widths are skipped, so a layout that alters nothing asks for no repaint.
        if (width != column->GetWidth()) {
            column->SetWidth(width);
            changed = true;
        }
    }
    if (changed)
        Invalidate();
}

void ChatMessageList::UpdateLayout()
{
    // The base goes first, so the widths come from the bounds and scroll bar size as they stand
    // after its layout.
    ListView::UpdateLayout();
    LayOutColumns();
}

// ---- Rows ----

const std::shared_ptr<ChatMessage>& ChatMessageList::GetMessageAt(uint32_t row) const
{
    // Rows run backwards through the collection: with 5 messages, row 0 is index 4 and row 4 is
    // index 0. The row must be below the size, since the unsigned subtraction would wrap
    // otherwise.
    return _messageCollection[_messageCollection.size() - 1 - row];
}

// The result has count entries in all cases; those past the last message are null, as CreateRow
// returns them.
std::vector<std::unique_ptr<ListViewItem>> ChatMessageList::GetRows(uint32_t first, uint32_t count)
{
    std::vector<std::unique_ptr<ListViewItem>> rows;
    for (uint32_t i = 0; i < count; ++i)
        rows.push_back(CreateRow(first + i));
    return rows;
}

std::unique_ptr<ListViewItem> ChatMessageList::CreateRow(uint32_t row)
{
    if (row >= _messageCollection.size())
        return nullptr;
    const ChatMessage& message = *GetMessageAt(row);
    // Loaded once, so the Read and Done cells of a row agree even if the status changes meanwhile.
    const uint32_t status = message.status.load();
    auto item = std::make_unique<ListViewItem>(this);
    uint32_t cell = 0;
    for (const std::unique_ptr<ListViewColumn>& column : _columns) {
        // Cells are added in the order of _columns, which keeps each one under its own header when
        // some kinds are hidden.
        ListViewSubItem* sub = item->InsertSubItem(cell++);
        switch (static_cast<const ChatMessageListColumn&>(*column).GetKind()) {
        case IndexColumn:
            // Counts rows from the top, so the number of a message grows as newer ones arrive.
            sub->SetText(StringBuffer::Formatted(u"%d", static_cast<int32_t>(row)), true, 0);
            break;
        case SubjectColumn:
            sub->SetText(message.title, false, column->GetWidth());
            break;
        case SenderColumn:
            sub->SetText(message.sender, false, column->GetWidth());
            break;
        case MessageColumn:
            sub->SetText(message.content, false, column->GetWidth());
            break;
        case TimeColumn:
            sub->SetText(SendTimeText(message.sendTime), false, column->GetWidth());
            break;
        case ReadColumn:
            sub->SetText(YesNo(IsReadOrDone(status)), true, 0);
            break;
        case DoneColumn:
            sub->SetText(YesNo(status == static_cast<uint32_t>(MessageStatus::Done)), true, 0);
            break;
        default:
            break;
        }
    }
    return item;
}

// ---- Play ----

void ChatMessageList::OnAddedToPlayWindow(IPlayWindow* window)
{
    ListView::OnAddedToPlayWindow(window);
    // Kept for Refresh, which is run by the timer and needs a window to close the menu.
    _playWindow = window;
}

void ChatMessageList::OnRemovingFromPlayWindow(IPlayWindow* window)
{
    _playWindow = nullptr;
    ListView::OnRemovingFromPlayWindow(window);
}

void ChatMessageList::OnPlayStarted()
{
    ListView::OnPlayStarted();
    if (IChatService* service = GetChatService()) {
        // Copied so that the later Unsubscribe names the address subscribed to, even if the
        // property changes during play.
        _subscribedAddress = _serverAddress;
        service->Subscribe(_subscribedAddress, &ChatMessageList::OnMessage, this, _grpcClient);
    }
    // Run before the timer is scheduled, so that the list need not wait for the first tick.
    Refresh();
    if (IDrawingApplication* application = GetDrawingApplication())
        if (IScheduler* scheduler = application->GetScheduler())
            scheduler->ScheduleTimer1(_timerHandle, &ChatMessageList::OnTimer, this, RefreshIntervalMs, true);
}

void ChatMessageList::OnPlayStopped()
{
    // Stops the ticks before the subscription they depend on is taken down.
    _timerHandle.reset();
    if (_grpcClient != nullptr) {
        if (IChatService* service = GetChatService())
            service->Unsubscribe(_subscribedAddress, this);
        // A null client marks the list as not subscribed: status updates are then dropped and the
        // missing connection is not reported. The messages already collected stay in place.
        _grpcClient = nullptr;
    }
    // The next start refreshes at once, as a first start does.
    _ticksSinceRefresh = TicksPerRefresh - 1;
    ListView::OnPlayStopped();
}

// Stores the message and leaves the rows to the next Refresh. The map is keyed by id, so when two
// messages with one id arrive between refreshes, the later one replaces the earlier.
void ChatMessageList::OnMessage(void* context, const std::shared_ptr<ChatMessage>& message, int32_t)
{
    auto* self = static_cast<ChatMessageList*>(context);
    const std::lock_guard<std::mutex> lock(self->_mutex);
    self->_pendingMessages[static_cast<uint32_t>(message->id)] = message;
}

void ChatMessageList::OnTimer(void* context, bool cancelled)
{
    auto* self = static_cast<ChatMessageList*>(context);
    // A cancelled timer only gives up its handle; the list is not refreshed.
    if (cancelled)
        self->_timerHandle.reset();
    else
        self->Refresh();
}

// Runs on each tick, but does its full work only after TicksPerRefresh ticks or when the scroll
// position changed, so scrolling is answered at once while new messages are gathered for a while.
void ChatMessageList::Refresh()
{
    // With no room for rows nothing is taken over; arrivals wait in _pendingMessages.
    if (GetVisibleRowCount() == 0)
        return;
    ++_ticksSinceRefresh;
    const uint32_t position = static_cast<uint32_t>(_scrollBar.GetPosition());
    _firstRowAtRefresh = position;
    if (_ticksSinceRefresh < TicksPerRefresh && position == _scrollAtRefresh)
        return;
    _scrollAtRefresh = position;
    _ticksSinceRefresh = 0;

    // Without a client the last state stands in, so no change of connection is seen.
    const int32_t state = _grpcClient != nullptr ? _grpcClient->GetState() : _lastState;
    // Only the step into the connected state clears the list; testing the state alone would empty
    // it at each refresh. Pending messages are kept, since they may already belong to the new
    // stream.
    if (state != _lastState && state == IChatServer::StateConnected) {
        // The connection sends everything again on a new stream.
        _messageCollection.clear();
        _shownPositions.clear();
    }
    {
        // OnMessage writes the same map, so the lock covers the whole transfer and the clear. It
        // ends before the row count is set, so building rows does not hold up arrivals.
        const std::lock_guard<std::mutex> lock(_mutex);
        for (auto& [id, message] : _pendingMessages) {
            const auto shown = _shownPositions.find(message->id);
            if (shown == _shownPositions.end()) {
                // The size before the push is the index the message is about to get. Stored
                // indices stay right because the collection only grows, or is cleared together
                // with this map.
                _shownPositions.emplace(message->id, _messageCollection.size());
                _messageCollection.push_back(std::move(message));
            } else {
                // Either a status change of the message shown, or the same message sent again on a stream
                // the list did not see begin: the row follows the newer object.
                _messageCollection[shown->second] = std::move(message);
            }
        }
        // The moves left null pointers behind, which must not be met by the next refresh.
        _pendingMessages.clear();
    }
    // Stored after the comparison and in every state, so that a drop is remembered and the
    // following reconnect is recognised; Draw reads it too.
    _lastState = state;

    // No message is left for an open menu to refer to.
    if (_messageCollection.empty())
        CloseContextMenu(*_contextMenu, _playWindow);

    SetRowCount(static_cast<uint32_t>(_messageCollection.size()), false);
    // The rows were built from where the list shows them now, which moves back when the list got shorter.
    _firstRowAtRefresh = _scrollAtRefresh = static_cast<uint32_t>(_scrollBar.GetPosition());
}

// Sends the change to the server without touching the local message; the row changes when a
// message with the new status is taken in by Refresh.
void ChatMessageList::SetSelectedMessageStatus(MessageStatus status)
{
    const ChatMessage* message = GetSelectedMessage();
    if (message == nullptr || _grpcClient == nullptr)
        return;
    _grpcClient->UpdateStatus(_workstationId, message->id, status);
}

// Finds the message the user sees as selected. The result points into _messageCollection, so it
// must not be kept across a Refresh, which may replace or clear the message.
const ChatMessage* ChatMessageList::GetSelectedMessage() const
{
    if (_selectedRow < 0)
        return nullptr;
    // The rows on screen date from the last refresh, while the thumb may have moved since.
    // Selected row 12 with the thumb at 10 is offset 2 on screen; if the refresh began at row 8,
    // the message is row 10. Signed 64-bit values let a row above the top come out negative.
    const int64_t offset = static_cast<int64_t>(_selectedRow) - _scrollBar.GetPosition();
    const int64_t index = static_cast<int64_t>(_firstRowAtRefresh) + offset;
    if (offset < 0 || index >= static_cast<int64_t>(_messageCollection.size()))
        return nullptr;
    return GetMessageAt(static_cast<uint32_t>(index)).get();
}

// ---- Drawing ----

void ChatMessageList::Draw(IRenderer* renderer, const DrawContext& context)
{
    // The base draws first, so that the connection text lies over the rows.
    ListView::Draw(renderer, context);
    if (_grpcClient != nullptr && _lastState != IChatServer::StateConnected)
        DrawNoConnectionText(renderer, context);
}

void ChatMessageList::DrawNoConnectionText(IRenderer* renderer, const DrawContext& context)
{
    const Rect b = GetBounds();
    const PointF corners[4] = {{b.x, b.y}, {b.x + b.width, b.y}, {b.x + b.width, b.y + b.height}, {b.x, b.y + b.height}};
    // Skips the text when no part of the list needs painting.
    if (!renderer->IsRectDirty(corners, 4))
        return;
    // The layout is made on first need and reused; after a failure the next draw tries again.
    if (!_noConnectionLayout) {
        IDrawingApplication* application = GetDrawingApplication();
        if (application == nullptr)
            return;
        _noConnectionLayout = application->CreateTextLayout(
            NoConnectionText, -1, Font{StringBuffer(u"Segoe UI"), 18.0f, true, false, false}, 0, true);
        if (!_noConnectionLayout)
            return;
    }
    const float x = b.x + b.width / 2 - _noConnectionLayout->GetWidth() / 2;
    // Taking 0.4 of the text height instead of half puts the text slightly low: in a list 128
    // high, text 30 high starts at 64 - 12 = 52, where exact centring would give 49.
    const float y = b.y + b.height / 2 - 0.4f * _noConnectionLayout->GetHeight();
    renderer->DrawTextLayout(_noConnectionLayout.Get(), x, y,
                             ResolveColor(context, GetPredefinedColorId(u"Red"), true), Matrix3x2::Identity(),
                             nullptr, HorzAlignment::Center);
}

// ---- Input ----

void ChatMessageList::OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                                        RefCountedPtr<Element>& capturingElementOut)
{
    // When the helper answers false, the list does not handle the press: the selection stays with
    // the base class untouched and capturingElementOut is not written.
    if (RowMenuPressSelects(*this, *_contextMenu, window, playing, x, y))
        ListView::OnMouseButtonDown(window, playing, x, y, capturingElementOut);
}

void ChatMessageList::OnMouseButtonUp(IPlayWindow* window, bool playing, float x, float y)
{
    // Fetched before the base class handles the release, so the menu is for the row selected up to
    // now.
    const ChatMessage* message = GetSelectedMessage();
    if (message == nullptr) {
        CloseContextMenu(*_contextMenu, window);
    } else if (_allowContextMenu && !GetFileName().IsEmpty() && !_scrollBar.bounds.Contains(x, y)) {
        // The same menu object is used for each opening, so it is closed before being shown for
        // another message or place.
        CloseContextMenu(*_contextMenu, window);
        OpenContextMenu(window, *message, x, y);
    }
    ListView::OnMouseButtonUp(window, playing, x, y);
}

// Loads, places and shows the menu, then fills in the message's texts. Without a project or a root
// element there is no translation table to load with, and nothing opens.
void ChatMessageList::OpenContextMenu(IPlayWindow* window, const ChatMessage& message, float x, float y)
{
    if (window == nullptr || window->GetProject() == nullptr)
        return;
    RootElement* root = window->GetProject()->GetRootElement();
    if (root == nullptr)
        return;
    ChatMessageListContextMenu* menu = _contextMenu.Get();
    const Dictionary* dictionary = GetDictionary();
    // Set before Reload, so that the menu is loaded with the current table and language; the
    // language is 0 without a dictionary.
    menu->SetLoadParameters(root->GetTranslationTableFile(), dictionary ? dictionary->GetCurrentLanguage() : 0);
    // Must come before the placing below, which reads the menu's size.
    menu->Reload();

    const Rect list = GetBounds();
    PointF position;
    if (_fixedContextMenu) {
        // Below the list, its left edge on the list's.
        const RootElement* menuRoot = menu->GetInnerRootElement();
        const float width = menuRoot ? menuRoot->GetWidth() : 0;
        const float height = menuRoot ? menuRoot->GetHeight() : 0;
        // The offset runs from the list's centre to the menu's. For a list of 768 by 128 and a
        // menu of 200 by 100 it is (-284, 114): the left edges meet at -284 - 100 = -384, and the
        // menu's top is at 114 - 50 = 64, the list's bottom.
        position = {(width - list.width) / 2, (list.height + height) / 2};
    } else {
        // Its top-left corner at the pointer.
        menu->SetLocation(x, y);
        const Rect frame = menu->GetBounds();
        // Also centre to centre, so half the frame is added to bring its corner to the pointer.
        // With the list at the origin, a pointer at (400, 60) and the same sizes give (116, 46),
        // whose top-left corner is (16, -4), the pointer's own offset from the centre.
        position = {x - (list.x + list.width / 2) + frame.width / 2, y - (list.y + list.height / 2) + frame.height / 2};
        TransformPointsToRoot(&position, 1);
    }
    window->ShowFloatingFrame(menu, this, position.x, position.y, 0, _timeOut);
    // Keyboard input moves to the menu only if it has content to receive it.
    if (menu->GetInnerRootElement() != nullptr)
        window->SetKeyboardInputElement(menu->GetInnerRootElement(), nullptr, nullptr, false);

    // A property that refuses the text keeps its value; the other texts are still set.
    for (const std::unique_ptr<ValuePropertyDescriptor>& exported : menu->GetExportedPDs()) {
        // The texts reach the menu through exported properties with exactly these names; others
        // are passed over, and a menu that exports neither opens without them.
        const std::u16string_view name = exported->GetName().View();
        if (name == u"Subject")
            exported->SetValueFromText(menu, message.title.View());
        else if (name == u"Message")
            exported->SetValueFromText(menu, message.content.View());
    }
}

} // namespace Drawing::Windows
