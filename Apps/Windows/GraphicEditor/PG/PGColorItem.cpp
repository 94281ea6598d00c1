/*
 * Shows a colour property as a swatch and writes a newly picked colour back to the objects behind
 * the row. Drawing reads the colour id from the objects and its ARGB value from the project's
 * table each time, so the event handlers only need to ask the grid for a refresh. The
 * constructor's subscriptions are undone by the destructor, and the table's own subscription moves
 * along when the project replaces its table. A click runs a modal dialog and applies the result
 * through the action list if there is one, directly otherwise.
 */
#include "PG/PGColorItem.h"

#include <QPainter>

#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingLib/Colors/ColorNames.h"
#include "DrawingLib/IDrawingApplication.h"
#include "EditActions/SetColorPropertyEA.h"
#include "IEditorProject.h"
#include "PG/IPropertyGridServices.h"
#include "PG/PGRootItem.h"

using namespace Drawing;

namespace PG {

ColorItem::ColorItem(ExpandableItem* parent, ColorPD* descriptor) : ValueItem(parent, descriptor)
{
    RootItem* root = GetRoot();
    if (void* theme = GetThemeSource())
        SubscribeEvent<SelectedThemeChangedEvent>(theme, &ScheduleRefresh, this);
    // Without a project there is no table to follow, and the row listens to the theme only.
    if (root->_project != nullptr) {
        _subscribedTable = root->_project->GetColorTable();
        if (_subscribedTable != nullptr)
            SubscribeEvent<ColorTable::ColorArgbChangedEvent>(_subscribedTable, &OnColorArgbChanged, this);
        SubscribeEvent<IEditorProject::ColorTableChangingEvent>(root->_project->GetEventSource(), &OnColorTableChanging, this);
        SubscribeEvent<IEditorProject::ColorTableChangedEvent>(root->_project->GetEventSource(), &OnColorTableChanged, this);
    }
}

ColorItem::~ColorItem()
{
    RootItem* root = GetRoot();
    if (root->_project != nullptr) {
        UnsubscribeEvent<IEditorProject::ColorTableChangedEvent>(root->_project->GetEventSource(), &OnColorTableChanged, this);
        UnsubscribeEvent<IEditorProject::ColorTableChangingEvent>(root->_project->GetEventSource(), &OnColorTableChanging, this);
    }
    // Uses the remembered pointer instead of asking the project again; it is null between the
    // changing and changed events, when nothing is subscribed.
    if (_subscribedTable != nullptr)
        UnsubscribeEvent<ColorTable::ColorArgbChangedEvent>(_subscribedTable, &OnColorArgbChanged, this);
    if (void* theme = GetThemeSource())
        UnsubscribeEvent<SelectedThemeChangedEvent>(theme, &ScheduleRefresh, this);
}

void* ColorItem::GetThemeSource()
{
    // The application raises the theme event on itself as the drawing library sees it.
    Windows::IEditorKEPClientApplication* application = GetRoot()->_application;
    // The cast comes before the conversion to void*, because the address of a base subobject can
    // differ from that of the whole object. Subscribing and unsubscribing both take the pointer
    // from here and so name the same sender.
    return application != nullptr ? static_cast<IDrawingApplication*>(application) : nullptr;
}

ColorTable* ColorItem::GetColorTable()
{
    IEditorProject* project = GetRoot()->_project;
    return project != nullptr ? project->GetColorTable() : nullptr;
}

void ColorItem::ScheduleRefresh(void* context, void*, const uint32_t&)
{
    static_cast<ColorItem*>(context)->GetGrid()->ScheduleRefresh();
}

void ColorItem::OnColorArgbChanged(void* context, ColorTable*, const ColorTableEventArgs&)
{
    static_cast<ColorItem*>(context)->GetGrid()->ScheduleRefresh();
}

// Lets go of the outgoing table while the pointer to it is still held; OnColorTableChanged then
// attaches to its successor. The two must arrive in this order, since the second overwrites the
// pointer without unsubscribing.
void ColorItem::OnColorTableChanging(void* context, IEditorProject*, const NoEventArgument&)
{
    auto* self = static_cast<ColorItem*>(context);
    if (self->_subscribedTable != nullptr)
        UnsubscribeEvent<ColorTable::ColorArgbChangedEvent>(self->_subscribedTable, &OnColorArgbChanged, self);
    self->_subscribedTable = nullptr;
}

void ColorItem::OnColorTableChanged(void* context, IEditorProject*, const NoEventArgument&)
{
    auto* self = static_cast<ColorItem*>(context);
    self->_subscribedTable = self->GetColorTable();
    if (self->_subscribedTable != nullptr)
        SubscribeEvent<ColorTable::ColorArgbChangedEvent>(self->_subscribedTable, &OnColorArgbChanged, self);
    self->GetGrid()->ScheduleRefresh();
}

int32_t ColorItem::HitTest(int32_t x, int32_t y, const Rect& rowRect, int32_t nameLeft, int32_t valueLeft,
                           Rect* zoneRect, CursorKind* cursor)
{
    return HitTestDialogValue(x, y, rowRect, nameLeft, valueLeft, zoneRect, cursor);
}

// Compares each object's value with the first one's, reading object i through descriptor i. An
// empty list gives false and leaves id untouched; differing values also give false, but id then
// holds the first object's colour.
bool ColorItem::GetCommonColor(ColorId& id)
{
    const auto& objects = GetObjects();
    for (size_t i = 0; i < objects.size(); ++i) {
        FetchAhead(objects, i);
        const ColorId value = static_cast<ColorPD*>(_descriptors[i])->GetValue(objects[i].Get());
        if (i == 0)
            id = value;
        else if (value != id)
            return false;
    }
    return !objects.empty();
}

QColor ColorItem::GetTextColor(uint32_t argb)
{
    const double r = (argb >> 16) & 0xFF;
    const double g = (argb >> 8) & 0xFF;
    const double b = argb & 0xFF;
    const auto luminance = static_cast<int32_t>((0.587 * g + 0.299 * r) + 0.114 * b);
    // Black needs a truncated luminance of at least 151. Yellow (255, 255, 0) gives 225, and 30 <
    // 105 selects black; pure green gives 149, and 106 selects white.
    return 255 - luminance < 105 ? QColor(0, 0, 0) : QColor(255, 255, 255);
}

void ColorItem::DrawValueText(QPainter& painter, const Rect& cell, const Rect& textRect, bool, bool,
                              const QFont& normalFont, const QFont& boldFont)
{
    painter.setFont(AnyNonDefault() ? boldFont : normalFont);
    ColorId id = 0;
    const QRect r = textRect.ToQRect();
    if (!GetCommonColor(id)) {
        painter.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QStringLiteral("..."));
        return;
    }
    ColorTable* table = GetColorTable();
    // With no table the swatch is purple, whose luminance of 52 gives white text.
    const uint32_t argb = table != nullptr ? table->GetArgb(id) : 0xFF800080u;
    const QColor text = GetGrid()->IsReadOnly() ? GetGrid()->GetSysColor(SysColor::GrayText) : GetTextColor(argb);
    // Fills the whole cell, not just the text rectangle, and must precede the text, which it would
    // otherwise cover. The alpha byte is ignored.
    painter.fillRect(cell.ToQRect(), QColor((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
    painter.setPen(text);
    const StringBuffer name = ColorNames::GetColorName(id);
    painter.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(QString::fromUtf16(name.GetText(), name.GetLength()),
                                                      Qt::ElideRight, r.width()));
}

void ColorItem::OnValueClick(int32_t, const Rect&, const Rect&, int32_t, int32_t)
{
    RootItem* root = GetRoot();
    const DialogFactories& dialogs = GetGrid()->GetDialogs();
    if (!dialogs.createColorDialog)
        return;
    std::vector<SetColorPropertyEditAction::Target> targets;
    const auto objects = GetObjects();
    for (size_t i = 0; i < objects.size(); ++i)
        targets.push_back({objects[i].Get(), static_cast<ColorPD*>(_descriptors[i])});
    ColorId initial = 0;
    // Resets the id because a failed comparison may have left the first object's colour in it.
    if (!GetCommonColor(initial))
        initial = 0;
    // The dialog is given this variable by reference, so it must outlive the dialog; initial keeps
    // the old value for the comparison below.
    ColorId chosen = initial;
    std::unique_ptr<IColorDialog> dialog = dialogs.createColorDialog(root->_application, root->_project, chosen);
    if (dialog == nullptr)
        return;
    const int32_t result = dialog->ShowModal(root->_ownerWindow);
    dialog.reset();
    if (result != 1 || chosen == initial)
        return;
    // With no action list the values are set at once and no undo step is recorded.
    if (root->_actionList == nullptr) {
        for (const auto& target : targets) {
            // Keeps the object alive until SetValue has returned.
            RefCountedPtr<Object> hold(target.object, addRef);
            target.descriptor->SetValue(target.object, chosen);
        }
        return;
    }
    const StringBuffer name = StringBuffer::Formatted(u"Change %s color.", _pd->GetName());
    // One action carries all the targets, so a single undo covers every object.
    root->_actionList->DoAndRecord(std::make_unique<SetColorPropertyEditAction>(name.GetText(), targets, chosen));
}

} // namespace PG
