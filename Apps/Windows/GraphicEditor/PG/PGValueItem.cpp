/*
 * Shows, hit-tests and edits one property across all selected objects. The constructor pairs each
 * object with a descriptor, and the reads and writes of values walk the two lists by a common
 * index. Drawing asks GetShownText for one text that stands for the whole selection. Delete and
 * CommitText first save the old value texts, then change every object and hand the history an
 * action that holds its own copies of objects, descriptors and texts. Without a history the change
 * is still applied but cannot be undone.
 */
#include "PG/PGValueItem.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>

#include <QPainter>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Bindings/BindableObject.h"
#include "DrawingLib/Bindings/Binding.h"
#include "DrawingLib/Bindings/FrameBinding.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/MissingValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/PlainText.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/VectorPDTraits.h"
#include "PG/IPropertyGridServices.h"
#include "PG/PGObjectItem.h"
#include "PG/PGRootItem.h"
#include "UndoRedo.h"

DRAWING_ASSERT_SOURCE(u"PG\\PGValueItem");

using namespace Drawing;

namespace PG {

namespace {

// The objects with their descriptors, held for as long as an undo action needs them.
struct Targets {
    // Counted references, so an object removed from the drawing stays alive while a recorded
    // action may still write to it.
    std::vector<RefCountedPtr<Object>> objects;
    // Index-aligned with objects; these are plain pointers and do not keep the descriptors alive.
    std::vector<ValuePropertyDescriptor*> descriptors;
};

} // namespace

// Fills _descriptors with exactly one entry per selected object, in selection order; every later
// loop indexes both lists with the same i and checks no bounds.
ValueItem::ValueItem(ExpandableItem* parent, ValuePropertyDescriptor* descriptor) : Item(parent), _pd(descriptor)
{
    ObjectItem* owner = GetOwner();
    // With no table of common descriptors, the one given descriptor serves every object.
    if (owner->_commonDescriptors.empty()) {
        _descriptors.assign(owner->_selectedObjects.size(), descriptor);
        return;
    }
    const std::vector<PropertyDescriptor*>* list = owner->FindCommonDescriptors(descriptor);
    DRAWING_ASSERT(list != nullptr && list->size() == owner->_selectedObjects.size(),
                   u"invalid unordered_map<K, T> key");
    // A large selection repeats a few descriptors in runs: each is cast once per run.
    _descriptors.reserve(list->size());
    PropertyDescriptor* last = nullptr;
    ValuePropertyDescriptor* lastCast = nullptr;
    for (PropertyDescriptor* pd : *list) {
        // For descriptors in the order A A A B B the cast runs twice; for A B A it runs three
        // times, since only the previous one is remembered.
        if (pd != last) {
            last = pd;
            lastCast = pd->AsValuePD();
        }
        _descriptors.push_back(lastCast);
    }
}

ObjectItem* ValueItem::GetOwner()
{
    return static_cast<GroupOrObjectItem*>(_parentItem)->GetObjectItem();
}

// Returns the owner's own list, not a copy; code that must outlive the selection copies it, as
// Delete and CommitText do through Targets.
const std::vector<RefCountedPtr<Object>>& ValueItem::GetObjects()
{
    return GetOwner()->_selectedObjects;
}

bool ValueItem::IsMissingProperty() const
{
    return dynamic_cast<const MissingValuePropertyDescriptor*>(_pd) != nullptr;
}

// HitTest, GetHeight and DrawValue all ask this, so an override that answers false removes the
// button and the second line from all three together.
bool ValueItem::CanBind()
{
    return GetOwner()->AllBindable();
}

bool ValueItem::IsBound()
{
    // The objects' descriptors of one row share its name.
    return !_descriptors.empty() && GetOwner()->AnyBoundTo(_descriptors[0]->GetName().View());
}

// Refines the base result: a hit in the value zone becomes a binding hit on the second line or on
// the "Bind" button.
int32_t ValueItem::HitTest(int32_t x, int32_t y, const Rect& rowRect, int32_t nameLeft, int32_t valueLeft,
                           Rect* zoneRect, CursorKind* cursor)
{
    // A local rectangle receives the zone because the button test needs it even when the caller
    // passes no zoneRect.
    Rect zone;
    int32_t code = Item::HitTest(x, y, rowRect, nameLeft, valueLeft, &zone, cursor);
    if (code == ZoneValue && CanBind()) {
        IPropertyGridServices* grid = GetGrid();
        const bool secondLine = y >= rowRect.top + grid->GetRowHeight();
        // In a read-only grid the button area counts as plain value, while the second line still
        // reports the binding zone, with an arrow cursor.
        if (secondLine || (!grid->IsReadOnly() && GetBindButtonRect(zone).Contains(x, y))) {
            code = ZoneBinding;
            if (cursor != nullptr)
                *cursor = IsReadOnly() ? CursorKind::Arrow : CursorKind::Hand;
        }
    }
    if (zoneRect != nullptr)
        *zoneRect = zone;
    return code;
}

int32_t ValueItem::HitTestDialogValue(int32_t x, int32_t y, const Rect& rowRect, int32_t nameLeft, int32_t valueLeft,
                                      Rect* zoneRect, CursorKind* cursor)
{
    // The qualified call bypasses virtual dispatch, so an override of HitTest can call this helper
    // without recursing into itself. A binding hit keeps the cursor already chosen there.
    const int32_t zone = ValueItem::HitTest(x, y, rowRect, nameLeft, valueLeft, zoneRect, cursor);
    if (zone == ZoneValue && cursor != nullptr)
        *cursor = IsReadOnly() ? CursorKind::Arrow : CursorKind::Hand;
    return zone;
}

// Must agree with DrawValue and HitTest, which both place the binding line one row height below
// the top.
int32_t ValueItem::GetHeight()
{
    int32_t rowHeight = GetGrid()->GetRowHeight();
    return CanBind() && IsBound() ? 2 * rowHeight : rowHeight;
}

// The button hugs the right edge of the first line. With a right edge of 200, padding 4 and text
// width 30 it starts at 200 - 8 - 30 = 162.
Rect ValueItem::GetBindButtonRect(const Rect& cell)
{
    IPropertyGridServices* grid = GetGrid();
    return {cell.right - 2 * grid->GetBindPadding() - grid->GetBindTextWidth(), cell.top, cell.right,
            cell.top + grid->GetRowHeight() - 1};
}

void ValueItem::DrawValue(QPainter& painter, const Rect& cell, const Rect& insets, const QFont& normalFont,
                          const QFont& boldFont)
{
    IPropertyGridServices* grid = GetGrid();
    // The value is confined to the first line, even when a binding makes the cell two rows high.
    Rect line{cell.left, cell.top, cell.right, cell.top + grid->GetRowHeight()};
    const bool selected = grid->GetSelectedItem() == this;
    const bool hot = grid->GetHotItem() == this;
    if (CanBind()) {
        if ((selected || hot) && !IsReadOnly()) {
            Rect button = GetBindButtonRect(cell);
            painter.fillRect(button.ToQRect(), grid->GetSysColor(SysColor::BtnFace));
            painter.setPen(grid->GetSysColor(SysColor::BtnShadow));
            painter.drawRect(button.ToQRect().adjusted(0, 0, -1, -1));
            painter.setFont(normalFont);
            painter.setPen(QColor(0, 128, 0));
            painter.drawText(QRect(button.left + grid->GetBindPadding(), button.top, button.Width(), button.Height()),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, QStringLiteral("Bind"));
            // Ends the value text where the button begins, so the text is shortened instead of
            // running beneath it.
            line.right = button.left;
        }
        if (IsBound()) {
            Rect second = Rect{cell.left, cell.top + grid->GetRowHeight(), cell.right, cell.bottom}.Inset(insets);
            painter.setFont(boldFont);
            const auto& objects = GetObjects();
            if (objects.size() == 1) {
                // The unchecked cast relies on CanBind having confirmed that the owner's objects
                // are bindable, and the lookup on IsBound having found a binding of this name.
                auto* bindable = static_cast<BindableObject*>(objects[0].Get());
                Binding* binding = bindable->FindBinding(_descriptors[0]->GetName().View());
                StringBuffer name;
                binding->GetDisplayName(name);
                // A frame binding is drawn green whatever its active state; any other binding is
                // red while inactive.
                const bool good = dynamic_cast<FrameBinding*>(binding) != nullptr || binding->IsActive();
                painter.setPen(good ? QColor(0, 128, 0) : QColor(255, 0, 0));
                painter.drawText(second.ToQRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, ToQString(name));
            } else {
                painter.setPen(grid->GetSysColor(SysColor::GrayText));
                painter.drawText(second.ToQRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                                 QStringLiteral("(multiple selection)"));
            }
        }
    }
    DrawValueText(painter, line, line.Inset(insets), selected, hot, normalFont, boldFont);
}

// A property without a default counts as non-default, the same rule by which GetShownText chooses
// bold.
bool ValueItem::AnyNonDefault()
{
    const auto& objects = GetObjects();
    for (size_t i = 0; i < objects.size(); ++i) {
        FetchAhead(objects, i);
        if (!_descriptors[i]->HasDefaultValue() || _descriptors[i]->IsNonDefault(objects[i].Get()))
            return true;
    }
    return false;
}

// With 20 objects, indexes 0 to 3 request objects 16 to 19, and later indexes request nothing. It
// is only a hint and changes no result.
void ValueItem::FetchAhead(const std::vector<RefCountedPtr<Object>>& objects, size_t index)
{
    // Far enough ahead to cover a wait on memory; the first lines of the object, where an element keeps the
    // fields every element has.
    constexpr size_t distance = 16;
    // Four steps of 64 bytes cover the first 256 bytes from the object's address.
    constexpr size_t lines = 4;
    if (index + distance >= objects.size())
        return;
    const char* ahead = reinterpret_cast<const char*>(objects[index + distance].Get());
    for (size_t line = 0; line < lines; ++line)
        __builtin_prefetch(ahead + 64 * line);
}

// Settles two questions in one walk: whether all texts equal the first, and whether any object is
// off its default or has none. An empty selection gives an empty text that is not bold.
StringBuffer ValueItem::GetShownText(bool& bold)
{
    const auto& objects = GetObjects();
    bold = false;
    if (objects.empty())
        return StringBuffer();
    StringBuffer first;
    _descriptors[0]->GetValueText(objects[0].Get(), first);
    // The others are compared with the first through their plain text where they have one (or through being at
    // the first's own default), so a large selection formats no text per object.
    char firstPlain[PlainTextRoom];
    // A first text with an embedded null gets no plain form here; the null end pointer then sends
    // written values to the full text comparison below.
    const char* firstPlainEnd =
        first.View().find(u'\0') == std::u16string_view::npos ? PutPlainText(first.View(), firstPlain, PlainTextRoom)
                                                               : nullptr;
    char* end = nullptr;
    char plain[PlainTextRoom];
    const bool firstAtDefault = _descriptors[0]->GetPlainValueText(objects[0].Get(), plain, end) == PlainValue::AtDefault;
    bool same = true;
    // Neither answer can change back, so the walk stops once the texts differ and bold is set.
    for (size_t i = 0; i < objects.size() && (same || !bold); ++i) {
        FetchAhead(objects, i);
        const ValuePropertyDescriptor* descriptor = _descriptors[i];
        const Object* object = objects[i].Get();
        // The shortcut needs the very same descriptor, because another descriptor of the property
        // may have another default.
        const bool asFirstAtDefault = same && i != 0 && firstAtDefault && descriptor == _descriptors[0];
        if (!bold || asFirstAtDefault) {
            const bool atDefault = descriptor->HasDefaultValue() && !descriptor->IsNonDefault(object);
            bold = bold || !atDefault;
            // At the first's own default, so the first's text: the value is not read a second time.
            if (asFirstAtDefault && atDefault)
                continue;
        }
        // After a difference only the bold question remains, so no more values are read; the first
        // object needs no comparison with itself.
        if (!same || i == 0)
            continue;
        const PlainValue value = descriptor->GetPlainValueText(object, plain, end);
        if (value == PlainValue::AtDefault && firstAtDefault && descriptor == _descriptors[0])
            continue;
        if (value == PlainValue::Written && firstPlainEnd != nullptr) {
            // The length comes from the end pointers, so the buffers are compared without relying
            // on a terminator.
            same = std::string_view(plain, size_t(end - plain)) ==
                   std::string_view(firstPlain, size_t(firstPlainEnd - firstPlain));
            continue;
        }
        // Reached when there is no usable plain text on one of the two sides; the formatted texts
        // then decide.
        StringBuffer text;
        descriptor->GetValueText(object, text);
        same = text == first;
    }
    // The difference is tested before the mask, so differing secrets show "..." and only a shared,
    // non-empty secret shows the mask.
    if (!same)
        return StringBuffer(u"...");
    if (_pd->IsSecret() && !first.IsEmpty())
        return StringBuffer(SecretMask);
    return first;
}

// Compares the real texts, neither masked nor shortened; with no objects the answer is true.
bool ValueItem::AllValuesAre(std::u16string_view text)
{
    const auto& objects = GetObjects();
    for (size_t i = 0; i < objects.size(); ++i) {
        StringBuffer value;
        _descriptors[i]->GetValueText(objects[i].Get(), value);
        if (value.View() != text)
            return false;
    }
    return true;
}

void ValueItem::DrawValueText(QPainter& painter, const Rect&, const Rect& textRect, bool, bool,
                              const QFont& normalFont, const QFont& boldFont)
{
    bool bold = false;
    StringBuffer text = GetShownText(bold);
    // The font is set before the text is shortened, since the painter's metrics must measure the
    // bold or normal font that is drawn.
    painter.setFont(bold ? boldFont : normalFont);
    painter.setPen(GetGrid()->GetSysColor(IsReadOnly() ? SysColor::GrayText : SysColor::WindowText));
    QRect r = textRect.ToQRect();
    painter.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     ElideToRow(painter.fontMetrics(), text, r.width()));
}

StringBuffer ValueItem::GetTitle()
{
    return StringBuffer::Formatted(u"%s (%s)", _pd->GetName(), _pd->GetDataTypeName());
}

StringBuffer ValueItem::GetDescription()
{
    return StringBuffer(_pd->GetHelpText() != nullptr ? _pd->GetHelpText() : u"");
}

StringBuffer ValueItem::GetName()
{
    const auto& objects = GetObjects();
    // Only the first object is asked, so a mixed selection is labelled by its first member.
    if (!objects.empty() && !_pd->IsBrowsable(objects[0].Get()))
        return StringBuffer::Formatted(u"%s (deprecated)", _pd->GetName());
    return _pd->GetName();
}

bool ValueItem::CanDelete()
{
    return _pd->HasDefaultValue();
}

// Saves each object's value as text before the reset, since undo restores it by parsing that text
// again.
void ValueItem::Delete()
{
    Targets targets{GetObjects(), _descriptors};
    std::vector<StringBuffer> old;
    for (size_t i = 0; i < targets.objects.size(); ++i) {
        old.emplace_back();
        targets.descriptors[i]->GetValueText(targets.objects[i].Get(), old.back());
    }
    // The lambda captures copies, so it stays valid after this row is gone. For values 3 and 7
    // with default 0, redo gives 0 and 0, and undo gives 3 and 7.
    auto apply = [targets, old](UndoOrRedo direction) {
        for (size_t i = 0; i < targets.objects.size(); ++i) {
            if (direction == UndoOrRedo::Redo)
                targets.descriptors[i]->ResetToDefault(targets.objects[i].Get());
            else
                targets.descriptors[i]->SetValueFromText(targets.objects[i].Get(), old[i].View());
        }
    };
    // The reset is one step of the history, so that a slip of the Delete key can be undone.
    if (IActionList* history = GetRoot()->_actionList)
        history->DoAndRecord(
            MakeUndoRedoAction(StringBuffer::Formatted(u"Reset %s.", _pd->GetName()).GetText(), apply));
    else
        apply(UndoOrRedo::Redo);
}

// Any one of three causes locks the row: the grid, a missing property, or a read-only parent,
// whose own answer is asked through the virtual call.
bool ValueItem::IsReadOnly()
{
    return GetGrid()->IsReadOnly() || IsMissingProperty() || _parentItem->IsReadOnly();
}

namespace {

// The Float rows whose value places or sizes what is drawn: at no number or an infinite one the element
// vanishes or draws nothing. Every other Float row keeps "----" as its missing value.
constexpr std::u16string_view placingFloatRows[] = {
    u"OriginOffsetX", u"OriginOffsetY",                                         // a turned element's pivot
    u"ScaleBounds", u"Amplitude", u"PolarAngle",                                // a radar chart and its points
    u"RangeBegin", u"RangeEnd", u"FirstLimit", u"SecondLimit", u"BeginValue",   // a fill bar
    u"VertScrollBarSize", u"BorderWidth",                                       // a list
    u"TopValue", u"BottomValue", u"RangeLow", u"RangeHigh",                     // a chart run's scale
    u"InRangeBegin", u"InRangeEnd", u"OutRangeBegin", u"OutRangeEnd",           // a range formula
    u"InRangeLow", u"InRangeHigh", u"A", u"B",                                  // a range converter, a unit formula
};
// The Float rows whose "----" means none (a chart's scale then follows its runs), while an infinite value
// draws nothing.
constexpr std::u16string_view missingOrFiniteFloatRows[] = {u"TopOverrideValue", u"BottomOverrideValue"};

// Matches the whole name exactly, including case, so a renamed property drops out of the lists
// above unless they are changed too.
bool IsAmong(std::span<const std::u16string_view> names, std::u16string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Places and sizes typed into the grid are finite numbers: an element at no number vanishes from the canvas
// and can no longer be clicked. Files and live values are taken as they stand; only typing is refused.
bool IsUnplaceableGeometry(const ValuePropertyDescriptor& descriptor, std::u16string_view text)
{
    const std::u16string_view type = descriptor.GetDataTypeName();
    if (type == FloatPDTraits::GetDataTypeName()) {
        const std::u16string_view name = descriptor.GetName().View();
        const bool placing = IsAmong(placingFloatRows, name);
        if (!placing && !IsAmong(missingOrFiniteFloatRows, name))
            return false;
        float value = 0;
        // Text that does not parse is not judged here; CommitText passes it on to the descriptor's
        // own parser.
        if (!FloatPDTraits::FromString(text, value))
            return false;
        // For "Amplitude" both no number and infinity are refused; for "TopOverrideValue" no
        // number passes and only an infinity of either sign is refused.
        return placing ? !std::isfinite(value) : std::isinf(value);
    }
    if (type == CoordPDTraits::GetDataTypeName()) {
        float value = 0;
        return CoordPDTraits::FromString(text, value) && !std::isfinite(value);
    }
    if (type == VectorPDTraits::GetDataTypeName()) {
        PointF value;
        // One non-finite component is enough to refuse the pair.
        return VectorPDTraits::FromString(text, value) && !(std::isfinite(value.x) && std::isfinite(value.y));
    }
    return false;
}

} // namespace

// The order matters: save the old texts, reject bad geometry, write, undo a partial write on
// refusal, and record only a real change.
bool ValueItem::CommitText(const StringBuffer& text, StringBuffer& errorText)
{
    Targets targets{GetObjects(), _descriptors};
    std::vector<StringBuffer> old;
    for (size_t i = 0; i < targets.objects.size(); ++i) {
        old.emplace_back();
        targets.descriptors[i]->GetValueText(targets.objects[i].Get(), old.back());
    }
    // The message masks a secret, so a rejected entry is not echoed in readable form.
    const auto refuse = [&] {
        errorText.Format(u"\"%s\" is not a valid value for the \"%s\" property.",
                         _pd->IsSecret() ? StringBuffer(SecretMask) : text, _pd->GetName());
        return false;
    };
    // Checked before the first write, so this refusal has nothing to roll back.
    if (IsUnplaceableGeometry(*_pd, text.View()))
        return refuse();
    for (size_t i = 0; i < targets.objects.size(); ++i) {
        // If the third of three objects refuses, i is 2 and objects 0 and 1 get their old texts
        // back.
        if (targets.descriptors[i]->SetValueFromText(targets.objects[i].Get(), text.View()))
            continue;
        // One refusal leaves every object as it was.
        for (size_t j = 0; j < i; ++j)
            targets.descriptors[j]->SetValueFromText(targets.objects[j].Get(), old[j].View());
        return refuse();
    }
    // A text that names the values the objects hold already ("5.0" in a row showing 5) changes nothing, and a
    // change of nothing is no step of the history and leaves the drawing unmodified.
    bool changed = false;
    // One changed object is enough: typing 5 over the values 5 and 7 records a step that covers
    // both objects.
    for (size_t i = 0; i < targets.objects.size() && !changed; ++i) {
        StringBuffer now;
        targets.descriptors[i]->GetValueText(targets.objects[i].Get(), now);
        changed = now.View() != old[i].View();
    }
    // Returns true because the text was accepted, even though no step is recorded.
    if (!changed)
        return true;
    IActionList* history = GetRoot()->_actionList;
    if (history == nullptr)
        return true;
    // A secret's value never shows in the history.
    StringBuffer name = StringBuffer::Formatted(u"Set %s to %s.", _pd->GetName(),
                                                _pd->IsSecret() ? StringBuffer(SecretMask) : text);
    // The values are already set, so the step is recorded as done, unlike the reset in Delete,
    // which the history itself carries out. Undo gives each object its own old text; redo gives
    // all of them the typed one.
    history->RecordDone(MakeUndoRedoAction(name.GetText(), [targets, text, old](UndoOrRedo direction) {
        for (size_t i = 0; i < targets.objects.size(); ++i)
            targets.descriptors[i]->SetValueFromText(targets.objects[i].Get(),
                                                     direction == UndoOrRedo::Redo ? text.View() : old[i].View());
    }));
    return true;
}

} // namespace PG
