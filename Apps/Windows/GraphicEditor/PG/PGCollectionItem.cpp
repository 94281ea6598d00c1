/*
 * Shows a list property as an expandable row with a child row per entry, and lets the user add,
 * insert, replace and remove entries by clicking glyph buttons. The base row draws the list's own
 * value, places the buttons and rebuilds the child rows when the owner reports a change of the
 * property; the object and path rows supply the children and the edits. An edit copies what it
 * needs from the row into locals first, because changing the list rebuilds the rows. With an undo
 * history the edit becomes a recorded step, without one it is applied directly.
 */
#include "PG/PGCollectionItem.h"

#include <algorithm>

#include <QPainter>

#include "BrowseForFile.h"
#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Paths.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/PathPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedValueCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ValueCollectionPropertyDescriptor.h"
#include "DrawingLib/Type.h"
#include "IEditorProject.h"
#include "PG/IPropertyGridServices.h"
#include "PG/PGRootItem.h"
#include "UndoRedo.h"

DRAWING_ASSERT_SOURCE(u"PG\\PGCollectionItem");

using namespace Drawing;

namespace PG {

namespace {

using PathCollectionPD = TypedValueCollectionPropertyDescriptor<PathPDTraits>;

// The parent must be a group or object row, as the cast is not checked.
ObjectItem* OwnerOf(ExpandableItem* parent)
{
    return static_cast<GroupOrObjectItem*>(parent)->GetObjectItem();
}

// Text too wide for the rectangle is cut with an ellipsis. A negative width, which is left when
// the insets exceed a narrow cell, is taken as 0.
void DrawCellText(QPainter& painter, const QRect& r, const StringBuffer& text)
{
    painter.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(ToQString(text), Qt::ElideRight, std::max(0, r.width())));
}

} // namespace

// Collection rows -----------------------------------------------------------------------------------------

CollectionItem::CollectionItem(ExpandableItem* parent, CollectionPropertyDescriptor* descriptor)
    : ExpandableItem(parent), _object(nullptr), _pd(descriptor)
{
    // The list is shown and edited for a single selected object. Otherwise _object stays null,
    // which the other methods read as a multiple selection: no children, no add button and no
    // subscription.
    ObjectItem* owner = OwnerOf(parent);
    if (owner->_selectedObjects.size() == 1 && owner->_selectedObjects[0] != nullptr) {
        _object = owner->_selectedObjects[0].Get();
        SubscribeEvent<PropertyChangedEvent>(_object, &OnOwnerPropertyChanged, this);
    }
}

CollectionItem::~CollectionItem()
{
    // Mirrors the constructor. The subscription carries this row as its context, so it must not
    // outlive the row.
    if (_object != nullptr)
        UnsubscribeEvent<PropertyChangedEvent>(_object, &OnOwnerPropertyChanged, this);
}

void CollectionItem::OnOwnerPropertyChanged(void* context, Object*, const EventArgs& args)
{
    auto* self = static_cast<CollectionItem*>(context);
    // The event arrives for the owner's other properties too; those leave the rows as they are.
    if (args.descriptor != self->_pd)
        return;
    // Whoever changed the list (this row, an undo, other code), the entries are shown anew and open.
    self->Collapse();
    // A list that has become empty stays closed.
    if (self->CanExpand())
        self->Expand(false);
}

StringBuffer CollectionItem::GetTitle()
{
    return _pd->GetName();
}

StringBuffer CollectionItem::GetDescription()
{
    return StringBuffer(_pd->GetHelpText() != nullptr ? _pd->GetHelpText() : u"");
}

StringBuffer CollectionItem::GetName()
{
    return _pd->GetName();
}

bool CollectionItem::CanExpand()
{
    return _object != nullptr && _pd->GetCount(_object) > 0;
}

void CollectionItem::BuildChildren(std::vector<std::unique_ptr<Item>>& children)
{
    DRAWING_ASSERT(_object != nullptr, u"objects.size() == 1");
    if (_object == nullptr)
        return;
    // Children are made in list order, and IndexOf depends on that to turn a child's position into
    // its entry's index.
    const uint32_t count = _pd->GetCount(_object);
    for (uint32_t i = 0; i < count; ++i)
        if (std::unique_ptr<Item> child = CreateChildItem(_object, i))
            children.push_back(std::move(child));
}

// The index is found by searching the children, so it holds for the rows as they stand now and
// must be taken before an edit rebuilds them. A row that is not among them trips the assertion and
// yields the number of children.
uint32_t CollectionItem::IndexOf(const Item* child) const
{
    const auto it = std::find_if(_childItems.begin(), _childItems.end(),
                                 [child](const std::unique_ptr<Item>& item) { return item.get() == child; });
    DRAWING_ASSERT(it != _childItems.end(), u"it != items.end()");
    return static_cast<uint32_t>(it - _childItems.begin());
}

// Buttons are counted from the right, 0 being the rightmost, and touch each other. With a row
// height of 20, a margin of 2 and a right edge of 200, the side is 20 - 4 - 1 = 15, so button 0
// spans 182 to 197 and button 1 spans 167 to 182. The click handlers and DrawEntryButtons share
// this geometry, so a change here moves both.
Rect CollectionItem::GetButtonRect(const Rect& rowRect, int32_t button)
{
    IPropertyGridServices* grid = GetGrid();
    const int32_t m = grid->GetGlyphMargin();
    const int32_t s = grid->GetRowHeight() - 2 * m - 1;
    const int32_t right = rowRect.right - m - 1 - button * s;
    return {right - s, rowRect.top + m, right, rowRect.top + m + s};
}

// The grid draws a button at the right end of the cell it is given, so each button gets a cell of
// its own. Adding m + 1 puts back the space GetButtonRect took off: with a right edge of 200 and a
// margin of 2, button 0 ends at 197 and its cell at 200 again, while the cell of button 1 ends at
// 185.
void CollectionItem::DrawEntryButtons(QPainter& painter, const Rect& cell)
{
    IPropertyGridServices* grid = GetGrid();
    const QColor glyph = grid->GetSysColor(grid->IsReadOnly() ? SysColor::GrayText : SysColor::WindowText);
    const int32_t m = grid->GetGlyphMargin();
    const Rect remove = GetButtonRect(cell, 0);
    grid->DrawGlyphButton(painter, {remove.left - m, cell.top, remove.right + m + 1, cell.bottom}, false, u'x', glyph);
    const Rect insert = GetButtonRect(cell, 1);
    grid->DrawGlyphButton(painter, {insert.left - m, cell.top, insert.right + m + 1, cell.bottom}, false, u'+', glyph);
}

StringBuffer CollectionItem::GetCountText()
{
    // Tested first, because the count below needs an object to ask.
    if (_object == nullptr)
        return StringBuffer(u"(multiple selection)");
    const uint32_t count = _pd->GetCount(_object);
    if (count == 0)
        return StringBuffer(u"(empty)");
    if (count == 1)
        return StringBuffer(u"(one entry)");
    return StringBuffer::Formatted(u"(%d entries)", static_cast<int32_t>(count));
}

void CollectionItem::DrawValue(QPainter& painter, const Rect& cell, const Rect& insets, const QFont& normalFont,
                               const QFont& boldFont)
{
    IPropertyGridServices* grid = GetGrid();
    painter.setPen(grid->GetSysColor(SysColor::GrayText));
    // A multiple selection has no add button, so the text may use the whole cell.
    if (_object == nullptr) {
        painter.setFont(boldFont);
        DrawCellText(painter, cell.Inset(insets).ToQRect(), GetCountText());
        return;
    }
    Rect text = cell.Inset(insets);
    // One row height at the right is left free for the add button.
    text.right -= grid->GetRowHeight();
    // Bold type marks a list that has entries.
    painter.setFont(_pd->GetCount(_object) > 0 ? boldFont : normalFont);
    DrawCellText(painter, text.ToQRect(), GetCountText());
    grid->DrawGlyphButton(painter, cell, false, u'+',
                          grid->GetSysColor(grid->IsReadOnly() ? SysColor::GrayText : SysColor::WindowText));
}

// Object lists --------------------------------------------------------------------------------------------

ObjectCollectionItem::ObjectCollectionItem(ExpandableItem* parent, ObjectCollectionPropertyDescriptor* descriptor)
    : CollectionItem(parent, descriptor)
{
}

// The cast holds because the constructor accepts no other kind of descriptor.
ObjectCollectionPropertyDescriptor* ObjectCollectionItem::GetPD() const
{
    return static_cast<ObjectCollectionPropertyDescriptor*>(_pd);
}

std::unique_ptr<Item> ObjectCollectionItem::CreateChildItem(Object* owner, uint32_t index)
{
    return std::make_unique<ObjectCollectionChildItem>(this, GetPD()->GetItem(owner, index));
}

void ObjectCollectionItem::OnValueClick(int32_t, const Rect& rowRect, const Rect&, int32_t x, int32_t y)
{
    if (_object != nullptr && GetButtonRect(rowRect, 0).Contains(x, y))
        AddObject();
    else
        Toggle();
}

// Null means that nothing is to be added, whatever the cause: no list of insertable types, a type
// without a factory, no dialog, or a dialog that was cancelled.
RefCountedPtr<Object> ObjectCollectionItem::ChooseNewObject()
{
    RootItem* root = GetRoot();
    std::vector<const Type*> types;
    if (!GetPD()->ListInsertableTypes(_object, types)) {
        GetGrid()->ShowMessage(StringBuffer::Formatted(u"Adding entries to %s is not yet implemented.", _pd->GetName()));
        return nullptr;
    }
    // With a single type there is nothing to choose, so the entry is made without a dialog.
    if (types.size() == 1) {
        if (types[0] == nullptr || types[0]->factory == nullptr)
            return nullptr;
        // The factory's result already carries a reference, which adoptRef takes over; addRef
        // would leave one too many and the object would not be freed.
        return RefCountedPtr<Object>(types[0]->factory(), adoptRef);
    }
    const DialogFactories& dialogs = GetGrid()->GetDialogs();
    if (!dialogs.createClickActionDialog)
        return nullptr;
    std::unique_ptr<IObjectSelectDialog> dialog =
        dialogs.createClickActionDialog(root->_application, root->_project, root->_actionList);
    RefCountedPtr<Object> chosen;
    // A dialog result other than 1 counts as cancelled.
    if (dialog == nullptr || dialog->ShowModal(root->_ownerWindow, nullptr, types, chosen) != 1)
        return nullptr;
    return chosen;
}

void ObjectCollectionItem::AddObject()
{
    // The owner gets a reference of its own because the undo step captures it and may outlive both
    // this row and the selection.
    RefCountedPtr<Object> owner(_object, addRef);
    RefCountedPtr<Object> entry = ChooseNewObject();
    if (entry == nullptr)
        return;
    ObjectCollectionPropertyDescriptor* pd = GetPD();
    IActionList* history = GetRoot()->_actionList;
    const StringBuffer name = StringBuffer::Formatted(u"Add %s to %s.", StringBuffer(entry->GetType().GetTypeName()),
                                                      pd->GetName());
    // This row is rebuilt away by the insertion.
    pd->Insert(owner.Get(), pd->GetCount(owner.Get()), entry.Get());
    if (history == nullptr)
        return;
    // The entry is already in the list, so the step is recorded without being run. Redo appends
    // the same entry object again. Undo takes off the last entry, which is this one as long as
    // later changes to the list have been undone first.
    history->RecordDone(MakeUndoRedoAction(
        name.GetText(), [owner, pd, entry] { pd->Insert(owner.Get(), pd->GetCount(owner.Get()), entry.Get()); },
        [owner, pd] {
            const uint32_t childCount = pd->GetCount(owner.Get());
            DRAWING_ASSERT(childCount > 0, u"childCount > 0");
            if (childCount > 0)
                (void)pd->RemoveAt(owner.Get(), childCount - 1);
        }));
}

void ObjectCollectionItem::RemoveObject(uint32_t index)
{
    RefCountedPtr<Object> owner(_object, addRef);
    ObjectCollectionPropertyDescriptor* pd = GetPD();
    IActionList* history = GetRoot()->_actionList;
    if (history == nullptr) {
        (void)pd->RemoveAt(owner.Get(), index);
        return;
    }
    // The name is read while the entry is still in the list, since the step removes it as soon as
    // it is recorded.
    StringBuffer entryName;
    pd->GetItem(owner.Get(), index)->GetDisplayName(entryName);
    // Holds the removed entry between redo and undo, so that undo returns the same object and not
    // a copy. It is shared so that each run of the step sees what the run before it left.
    auto removed = std::make_shared<RefCountedPtr<Object>>();
    history->DoAndRecord(MakeUndoRedoAction(StringBuffer::Formatted(u"Remove %s", entryName).GetText(),
                             [owner, pd, index, removed](UndoOrRedo direction) {
                                 if (direction == UndoOrRedo::Redo) {
                                     // Redo and undo alternate, so the holder must be empty before
                                     // a removal and filled before a restore.
                                     DRAWING_ASSERT(*removed == nullptr, u"removedChild == nullptr");
                                     *removed = RefCountedPtr<Object>(pd->GetItem(owner.Get(), index), addRef);
                                     (void)pd->RemoveAt(owner.Get(), index);
                                 } else {
                                     DRAWING_ASSERT(*removed != nullptr, u"removedChild != nullptr");
                                     // The entry returns to its old place: [a, b, c] without b is
                                     // [a, c], and inserting at 1 gives [a, b, c] again.
                                     pd->Insert(owner.Get(), index, removed->Get());
                                     // Emptied for the next redo, which asserts that the holder is
                                     // null.
                                     removed->Reset();
                                 }
                             }));
}

void ObjectCollectionItem::InsertObject(uint32_t index)
{
    RefCountedPtr<Object> owner(_object, addRef);
    ObjectCollectionPropertyDescriptor* pd = GetPD();
    IActionList* history = GetRoot()->_actionList;
    if (history == nullptr) {
        // Without a history the new entry is of the clicked entry's own class, before it.
        const Type& type = pd->GetItem(owner.Get(), index)->GetType();
        if (type.factory == nullptr)
            return;
        RefCountedPtr<Object> entry(type.factory(), adoptRef);
        pd->Insert(owner.Get(), index, entry.Get());
        return;
    }
    // The user chooses before anything changes, so a cancelled choice leaves both the list and the
    // history as they were.
    RefCountedPtr<Object> entry = ChooseNewObject();
    if (entry == nullptr)
        return;
    StringBuffer entryName;
    entry->GetDisplayName(entryName);
    // On this path the new entry goes after the clicked one: a click on entry 1 puts it at index
    // 2, and undo removes index 2. The step holds a reference to the entry, so redo inserts the
    // same object again.
    history->DoAndRecord(MakeUndoRedoAction(StringBuffer::Formatted(u"Insert %s", entryName).GetText(),
                             [owner, pd, index, entry](UndoOrRedo direction) {
                                 if (direction == UndoOrRedo::Redo)
                                     pd->Insert(owner.Get(), index + 1, entry.Get());
                                 else
                                     (void)pd->RemoveAt(owner.Get(), index + 1);
                             }));
}

// An object row over a selection of one, so _selectedObjects[0] exists; DrawValue still allows for
// a null entry there.
ObjectCollectionChildItem::ObjectCollectionChildItem(ObjectCollectionItem* parent, Object* entry)
    : ObjectItem(parent, {RefCountedPtr<Object>(entry, addRef)})
{
}

// Entries are numbered from 0, so the third entry of a list named Items is "Items[2]". The number
// is looked up at each call and not stored in the row.
StringBuffer ObjectCollectionChildItem::GetName()
{
    auto* collection = static_cast<CollectionItem*>(_parentItem);
    return StringBuffer::Formatted(u"%s[%d]", collection->_pd->GetName(),
                                   static_cast<int32_t>(collection->IndexOf(this)));
}

void ObjectCollectionChildItem::DrawValue(QPainter& painter, const Rect& cell, const Rect& insets, const QFont&,
                                          const QFont& boldFont)
{
    IPropertyGridServices* grid = GetGrid();
    auto* collection = static_cast<CollectionItem*>(_parentItem);
    StringBuffer name;
    // A null entry is drawn with an empty name, and its buttons still appear.
    if (_selectedObjects[0] != nullptr)
        _selectedObjects[0]->GetDisplayName(name);
    Rect text = cell.Inset(insets);
    text.right -= grid->GetRowHeight();
    painter.setPen(grid->GetSysColor(SysColor::GrayText));
    painter.setFont(boldFont);
    DrawCellText(painter, text.ToQRect(), name);
    collection->DrawEntryButtons(painter, cell);
}

void ObjectCollectionChildItem::OnValueClick(int32_t, const Rect& rowRect, const Rect&, int32_t x, int32_t y)
{
    auto* collection = static_cast<ObjectCollectionItem*>(_parentItem);
    const uint32_t index = collection->IndexOf(this);
    // Both operations rebuild this row away.
    if (collection->GetButtonRect(rowRect, 0).Contains(x, y))
        collection->RemoveObject(index);
    else if (collection->GetButtonRect(rowRect, 1).Contains(x, y))
        collection->InsertObject(index);
    else
        Toggle();
}

// Path lists ----------------------------------------------------------------------------------------------

ValueCollectionItem::ValueCollectionItem(ExpandableItem* parent, ValueCollectionPropertyDescriptor* descriptor)
    : CollectionItem(parent, descriptor)
{
}

// As for object lists, the constructor's parameter type makes this cast hold.
ValueCollectionPropertyDescriptor* ValueCollectionItem::GetPD() const
{
    return static_cast<ValueCollectionPropertyDescriptor*>(_pd);
}

// The parameters are unused because a path row stores neither path nor index; it finds its
// position through IndexOf whenever it needs its text. A list of other values trips the assertion
// and gets no child rows.
std::unique_ptr<Item> ValueCollectionItem::CreateChildItem(Object*, uint32_t)
{
    if (dynamic_cast<PathCollectionPD*>(_pd) == nullptr) {
        DRAWING_ASSERT(false, u"Not implemented.");
        return nullptr;
    }
    return std::make_unique<PathCollectionChildItem>(this);
}

void ValueCollectionItem::OnValueClick(int32_t, const Rect& rowRect, const Rect&, int32_t x, int32_t y)
{
    if (_object != nullptr && GetButtonRect(rowRect, 0).Contains(x, y))
        AddPath();
    else
        Toggle();
}

// The argument carries the present entry in when SetPath calls, an empty text otherwise, and the
// chosen file out. On false the callers change nothing.
bool ValueCollectionItem::ChoosePath(StringBuffer& path)
{
    if (dynamic_cast<PathCollectionPD*>(_pd) == nullptr) {
        DRAWING_ASSERT(false, u"Not implemented.");
        return false;
    }
    RootItem* root = GetRoot();
    // Path lists offer every file.
    const std::vector<Platform::FileDialogFilter> filters = {{u"All Files", u"*.*"}};
    const StringBuffer title(root->_application != nullptr ? root->_application->GetProductName() : u"");
    // Without a project the drawing's path is passed as an empty text.
    const StringBuffer drawingPath = root->_project != nullptr ? root->_project->GetFilePath() : StringBuffer();
    // A negative result counts as no choice.
    return Windows::BrowseForFile(filters, nullptr, nullptr, root->_ownerWindow, title, drawingPath, path) >= 0;
}

void ValueCollectionItem::AddPath()
{
    ValueCollectionPropertyDescriptor* pd = GetPD();
    // Tested before the file dialog opens, so that the user is not asked for a file that could not
    // be added.
    if (!pd->CanModify()) {
        GetGrid()->ShowMessage(StringBuffer::Formatted(u"Adding entries to %s is not yet implemented.", _pd->GetName()));
        return;
    }
    RefCountedPtr<Object> owner(_object, addRef);
    StringBuffer path;
    if (!ChoosePath(path))
        return;
    // Fetched before the insertion, which can rebuild rows, so that the message below does not go
    // through this row.
    IPropertyGridServices* grid = GetGrid();
    IActionList* history = GetRoot()->_actionList;
    // The insertion runs first and is recorded only when it succeeded, so a refused path leaves no
    // undo step behind.
    if (!pd->InsertFromText(owner.Get(), pd->GetCount(owner.Get()), path.View())) {
        grid->ShowMessage(StringBuffer(u"Couldn't add."));
        return;
    }
    if (history == nullptr)
        return;
    // The step's name shows the file name alone, while the step itself keeps the full path.
    const StringBuffer name = StringBuffer::Formatted(u"Add %s to %s.", FileNamePart(path), pd->GetName());
    history->RecordDone(MakeUndoRedoAction(name.GetText(),
                        [owner, pd, path](UndoOrRedo direction) {
                            // Counted afresh at each run, so redo appends at the present end and
                            // undo removes the last entry. The count is unsigned, and the test
                            // against 0 keeps count - 1 from wrapping round on an empty list.
                            const uint32_t count = pd->GetCount(owner.Get());
                            if (direction == UndoOrRedo::Redo)
                                pd->InsertFromText(owner.Get(), count, path.View());
                            else if (count > 0)
                                pd->RemoveAt(owner.Get(), count - 1);
                        }));
}

void ValueCollectionItem::SetPath(uint32_t index)
{
    ValueCollectionPropertyDescriptor* pd = GetPD();
    RefCountedPtr<Object> owner(_object, addRef);
    StringBuffer path;
    pd->GetEntryText(owner.Get(), index, path);
    if (!ChoosePath(path))
        return;
    IActionList* history = GetRoot()->_actionList;
    if (history == nullptr) {
        // An entry is replaced by removing it and inserting the new text at the same index:
        // setting entry 1 of [a, b, c] to x gives [a, c] and then [a, x, c].
        pd->RemoveAt(owner.Get(), index);
        pd->InsertFromText(owner.Get(), index, path.View());
        return;
    }
    // Written by redo and read by undo, hence shared between the runs of the step.
    auto old = std::make_shared<StringBuffer>();
    history->DoAndRecord(MakeUndoRedoAction(
        StringBuffer::Formatted(u"Set %s[%d] to %s.", pd->GetName(), static_cast<int32_t>(index), path).GetText(),
        [owner, pd, index, path, old](UndoOrRedo direction) {
            if (direction == UndoOrRedo::Redo) {
                // Must be read before the removal, after which the index names the following entry
                // or none.
                pd->GetEntryText(owner.Get(), index, *old);
                pd->RemoveAt(owner.Get(), index);
                pd->InsertFromText(owner.Get(), index, path.View());
            } else {
                pd->RemoveAt(owner.Get(), index);
                pd->InsertFromText(owner.Get(), index, old->View());
            }
        }));
}

void ValueCollectionItem::RemovePath(uint32_t index)
{
    ValueCollectionPropertyDescriptor* pd = GetPD();
    RefCountedPtr<Object> owner(_object, addRef);
    IActionList* history = GetRoot()->_actionList;
    if (history == nullptr) {
        pd->RemoveAt(owner.Get(), index);
        return;
    }
    // The text is all that undo needs, as a path entry is a plain value and not an object to keep
    // alive. Redo reads it before removing the entry, and undo inserts it at the same index.
    auto kept = std::make_shared<StringBuffer>();
    history->DoAndRecord(MakeUndoRedoAction(
        StringBuffer::Formatted(u"Remove %s[%d]", pd->GetName(), static_cast<int32_t>(index)).GetText(),
        [owner, pd, index, kept](UndoOrRedo direction) {
            if (direction == UndoOrRedo::Redo) {
                pd->GetEntryText(owner.Get(), index, *kept);
                pd->RemoveAt(owner.Get(), index);
            } else {
                pd->InsertFromText(owner.Get(), index, kept->View());
                kept->Clear();
            }
        }));
}

void ValueCollectionItem::InsertPath(uint32_t index)
{
    ValueCollectionPropertyDescriptor* pd = GetPD();
    RefCountedPtr<Object> owner(_object, addRef);
    StringBuffer path;
    // A cancelled choice ends here, before the list or the history is touched.
    if (!ChoosePath(path))
        return;
    IActionList* history = GetRoot()->_actionList;
    if (history == nullptr) {
        pd->InsertFromText(owner.Get(), index, path.View());
        return;
    }
    // Redo and undo must name the same place: after a click on entry 0 the path goes in at index 1
    // and is taken out at index 1.
    history->DoAndRecord(MakeUndoRedoAction(
        StringBuffer::Formatted(u"Insert %s[%d]", pd->GetName(), static_cast<int32_t>(index)).GetText(),
        [owner, pd, index, path](UndoOrRedo direction) {
            if (direction == UndoOrRedo::Redo)
                pd->InsertFromText(owner.Get(), index + 1, path.View());
            else
                pd->RemoveAt(owner.Get(), index + 1);
        }));
}

StringBuffer PathCollectionChildItem::GetName()
{
    auto* collection = static_cast<CollectionItem*>(_parentItem);
    return StringBuffer::Formatted(u"%s[%d]", collection->_pd->GetName(),
                                   static_cast<int32_t>(collection->IndexOf(this)));
}

// Zones are the base row's; this row changes the cursor alone, and just over the value. The hand
// shows where a click opens the file dialog, the arrow over the last row height at the right and
// in a read-only grid. With an area width of 300 and a row height of 20, x = 279 gives the hand
// and x = 280 the arrow.
int32_t PathCollectionChildItem::HitTest(int32_t x, int32_t y, const Rect& rowRect, int32_t nameLeft,
                                         int32_t valueLeft, Rect* zoneRect, CursorKind* cursor)
{
    const int32_t zone = Item::HitTest(x, y, rowRect, nameLeft, valueLeft, zoneRect, cursor);
    if (zone == ZoneValue && cursor != nullptr) {
        IPropertyGridServices* grid = GetGrid();
        *cursor =
            !grid->IsReadOnly() && x < grid->GetAreaWidth() - grid->GetRowHeight() ? CursorKind::Hand : CursorKind::Arrow;
    }
    return zone;
}

// Produces text for display and leaves the stored entry alone. An empty entry reads "(not set)", a
// path that can be expressed relative to the project's file is shown that way, and any other is
// shown as stored.
StringBuffer PathCollectionChildItem::GetPathText()
{
    auto* collection = static_cast<CollectionItem*>(_parentItem);
    DRAWING_ASSERT(collection->_object != nullptr, u"objects.size() == 1");
    StringBuffer text;
    static_cast<ValueCollectionPropertyDescriptor*>(collection->_pd)
        ->GetEntryText(collection->_object, collection->IndexOf(this), text);
    if (text.IsEmpty())
        return StringBuffer(u"(not set)");
    IEditorProject* project = GetRoot()->_project;
    StringBuffer relative;
    // A project with an empty file path gives nothing to be relative to, so it is tested before
    // the conversion.
    if (project != nullptr && !project->GetFilePath().IsEmpty() &&
        Paths::RelativePathTo(project->GetFilePath(), text, relative))
        return relative;
    return text;
}

void PathCollectionChildItem::DrawValue(QPainter& painter, const Rect& cell, const Rect& insets, const QFont&,
                                        const QFont& boldFont)
{
    IPropertyGridServices* grid = GetGrid();
    auto* collection = static_cast<CollectionItem*>(_parentItem);
    Rect text = cell.Inset(insets);
    text.right -= grid->GetRowHeight();
    // Text and colour follow the read-only state here, unlike in the object rows, whose name is
    // drawn grey in either case.
    const QColor color = grid->GetSysColor(grid->IsReadOnly() ? SysColor::GrayText : SysColor::WindowText);
    painter.setPen(color);
    painter.setFont(boldFont);
    DrawCellText(painter, text.ToQRect(), GetPathText());
    collection->DrawEntryButtons(painter, cell);
}

void PathCollectionChildItem::OnValueClick(int32_t, const Rect& rowRect, const Rect&, int32_t x, int32_t y)
{
    auto* collection = static_cast<ValueCollectionItem*>(_parentItem);
    // The position is taken before an edit can destroy this row. A click beside both buttons
    // replaces the path, where an object row would open or close.
    const uint32_t index = collection->IndexOf(this);
    // Each operation rebuilds this row away.
    if (collection->GetButtonRect(rowRect, 0).Contains(x, y))
        collection->RemovePath(index);
    else if (collection->GetButtonRect(rowRect, 1).Contains(x, y))
        collection->InsertPath(index);
    else
        collection->SetPath(index);
}

} // namespace PG
