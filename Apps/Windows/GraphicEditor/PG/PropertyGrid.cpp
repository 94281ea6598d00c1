/*
 * Shows the properties of the selected objects as a tree of rows and lets the user edit them in
 * place. SetObjects builds the item tree; painting, hit testing and FindRowTop walk it in the same
 * order from -_scrollPos, adding up row heights, so they have to agree on which rows are open.
 * GridArea turns Qt events into OnArea calls: a press selects a row and may open an editor,
 * CommitEdit writes its content through the item, and CancelEdit removes it. _selectedItem and
 * _hotItem point into the tree without owning rows, so code that rebuilds rows must look them up
 * again or clear them.
 */
#include "PG/PropertyGrid.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextLayout>
#include <QWheelEvent>
#include <QWidget>

#include "Dialogs/DialogService.h"
#include "Dialogs/EditorDialogFactories.h"
#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingD2D/SysColors.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Bindings/BindableObject.h"
#include "DrawingLib/Bindings/Binding.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ChannelNumberPDTraits.h"
#include "DrawingLib/PropertyDescriptors/EnumNameValuePair.h"
#include "DrawingLib/PropertyDescriptors/MissingValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ObjectPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptor.h"
#include "DrawingLib/Type.h"
#include "EditActions/EditActions.h"
#include "IEditorApplication.h"
#include "PG/PGColorItem.h"
#include "PG/PGGroupItem.h"
#include "PG/PGPathItem.h"
#include "PG/PGRootItem.h"
#include "PG/PGValueItem.h"
#include "UndoRedo.h"

DRAWING_ASSERT_SOURCE(u"PG\\PropertyGrid");

using namespace Drawing;

namespace PG {

namespace {

// Averages the channels with integer division, so 255 and 0 give 127. Alpha is not carried over;
// the result is opaque.
QColor Blend(const QColor& a, const QColor& b)
{
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

// Makes a copy that owns its characters, so the result stays valid when the argument is a
// temporary, as with the formatted text in OnMissingPropertyClick.
std::u16string ToU16(const StringBuffer& text)
{
    return std::u16string(text.View());
}

} // namespace

QStringList WrapWithEndEllipsis(const QString& text, const QFont& font, const QSize& size)
{
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    std::vector<std::pair<int, int>> lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(size.width());
        lines.emplace_back(line.textStart(), line.textLength());
    }
    layout.endLayout();
    // At least the first line, as the Windows text drawing shows it even in a pane too low for it.
    const size_t fitting = std::max<size_t>(1, static_cast<size_t>(size.height() / std::max(1, metrics.lineSpacing())));
    QStringList shown;
    for (size_t i = 0; i < lines.size() && i < fitting; ++i) {
        if (i + 1 == fitting && i + 1 < lines.size()) {
            // The last visible line takes the text from its own start to the very end, not just
            // its wrapped part, so that eliding has too much text to work with and adds the
            // ellipsis. Line breaks become blanks because the result has to stay one line when
            // PaintGrid joins the list.
            QString rest = text.mid(lines[i].first);
            rest.replace(QChar(u'\n'), QChar(u' '));
            shown << metrics.elidedText(rest, Qt::ElideRight, size.width());
        } else {
            // Trimming drops the blank or line break at which the line was wrapped.
            shown << text.mid(lines[i].first, lines[i].second).trimmed();
        }
    }
    return shown;
}

// The grid window: the top box and the grid area are its children; it paints the band and the description.
class GridWindow : public QWidget {
public:
    GridWindow(PropertyGrid* grid, QWidget* parent) : QWidget(parent), _grid(grid) {}
    PropertyGrid* _grid;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        _grid->PaintGrid(painter);
    }
    void resizeEvent(QResizeEvent*) override { _grid->Layout(); }
};

// The rows, with their scroll bar along the right edge.
class GridArea : public QWidget {
public:
    GridArea(PropertyGrid* grid, QWidget* parent) : QWidget(parent), _grid(grid), _scrollBar(new QScrollBar(Qt::Vertical, this))
    {
        // Without mouse tracking Qt sends move events only while a button is held, and neither the
        // hot row nor the cursor shape would follow the mouse.
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        // Qt does not clear the background for this widget, so PaintArea has to cover the whole
        // client rectangle itself: the rows fill their full width and the space below them is
        // filled separately.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // This reports moves made by the user. Code that sets the bar's range or value blocks its
        // signals and updates _scrollPos itself.
        QObject::connect(_scrollBar, &QScrollBar::valueChanged, this, [this](int value) { _grid->OnAreaScroll(value); });
    }
    // The width left for the rows. The strip of the scroll bar is set aside even when there is
    // nothing to scroll, so the rows keep their width when the range changes.
    int ClientWidth() const { return std::max(0, width() - _scrollBar->sizeHint().width()); }

    PropertyGrid* _grid;
    QScrollBar* _scrollBar;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setClipRect(0, 0, ClientWidth(), height());
        _grid->PaintArea(painter);
    }
    void resizeEvent(QResizeEvent*) override
    {
        const int barWidth = _scrollBar->sizeHint().width();
        _scrollBar->setGeometry(width() - barWidth, 0, barWidth, height());
        _grid->OnAreaResized(ClientWidth(), height());
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // The focus moves to the area before the press is handled; if the press opens an editor,
        // BeginEdit then moves it on to that editor.
        setFocus(Qt::MouseFocusReason);
        const QPoint p = event->position().toPoint();
        // Buttons other than the right one, the middle one included, are passed on as the left
        // button.
        _grid->OnAreaPress(event->button() == Qt::RightButton ? Drawing::Windows::RightMouseButton : Drawing::Windows::LeftMouseButton, p.x(), p.y());
    }
    void mouseReleaseEvent(QMouseEvent*) override { _grid->OnAreaRelease(); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QPoint p = event->position().toPoint();
        _grid->OnAreaMove(p.x(), p.y());
        switch (_grid->GetCursorAt(p.x(), p.y())) {
        case CursorKind::Arrow: setCursor(Qt::ArrowCursor); break;
        case CursorKind::Hand: setCursor(Qt::PointingHandCursor); break;
        case CursorKind::SizeWE: setCursor(Qt::SizeHorCursor); break;
        }
    }
    void leaveEvent(QEvent*) override { _grid->OnAreaLeave(); }
    void wheelEvent(QWheelEvent* event) override { _grid->OnAreaWheel(event->angleDelta().y()); }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Other keys go to the base class, which ignores them, so that they travel on to the
        // parent widget.
        if (event->key() == Qt::Key_Delete)
            _grid->OnAreaKey(event->key());
        else
            QWidget::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent*) override
    {
        // The colours of the selected row depend on the focus, so gaining or losing it needs a
        // repaint; without a selection nothing would look different.
        if (_grid->GetSelectedItem() != nullptr)
            update();
    }
    void focusOutEvent(QFocusEvent*) override
    {
        if (_grid->GetSelectedItem() != nullptr)
            update();
    }
};

// The text editor: Escape reloads the value, Enter, Up and Down commit and move, Tab does nothing.
class InplaceEdit : public QLineEdit {
public:
    InplaceEdit(PropertyGrid* grid, QWidget* parent) : QLineEdit(parent), _grid(grid)
    {
        setObjectName(QStringLiteral("pg.edit"));
        setFrame(false);
    }
    PropertyGrid* _grid;

protected:
    bool event(QEvent* event) override
    {
        // Tab and Backtab would move the focus before keyPressEvent sees them.
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Returning true marks the key as handled, so it changes neither the focus nor the
            // text.
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                return true;
        }
        return QLineEdit::event(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Escape:
            // The editor stays open with the stored value. Because the event is left accepted and
            // the base class is not called, Escape does not go on to close a surrounding dialog.
            _grid->LoadEditorValue();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // In a dialog Return is the dialog's too: the cell commits, then the default button is pressed. A
            // refused text keeps the user in the cell.
            if (auto* dialog = qobject_cast<QDialog*>(window())) {
                selectAll();
                if (!_grid->CommitEdit())
                    return;
                // CancelEdit only schedules the deletion of this editor, so the rest of this
                // handler can still run.
                _grid->CancelEdit();
                // Default buttons that are disabled or hidden are passed over, and the search
                // stops after one press. If none is found, the text is committed and the editor
                // closed all the same.
                for (QPushButton* button : dialog->findChildren<QPushButton*>())
                    if (button->isDefault() && button->isEnabled() && button->isVisible()) {
                        button->click();
                        break;
                    }
                return;
            }
            // Outside a dialog Return acts like Down, since CommitAndMove treats keys other than
            // Up as a move down.
            [[fallthrough]];
        case Qt::Key_Up:
        case Qt::Key_Down:
            selectAll();
            _grid->CommitAndMove(event->key());
            return;
        default:
            QLineEdit::keyPressEvent(event);
        }
    }
};

PropertyGrid::PropertyGrid(Windows::IEditorKEPClientApplication* application, IEditorProject* project,
                           IActionList* actionList, const QRect& rect, QWidget* parent, QWidget* ownerWindow,
                           DialogFactories dialogs)
    : _application(application),
      _project(project),
      _actionList(actionList, addRef),
      _dialogs(std::move(dialogs)),
      _ownerWindow(ownerWindow)
{
    // ScheduleRefresh restarts this single-shot timer, so a run of changes less than 200 ms apart
    // ends in one repaint, 200 ms after the last of them.
    _refreshTimer.setSingleShot(true);
    _refreshTimer.setInterval(200);
    QObject::connect(&_refreshTimer, &QTimer::timeout, [this] { RepaintBoth(); });

    _hwnd = new GridWindow(this, parent);
    _hwnd->setObjectName(QStringLiteral("pg"));
    _hwnd->setAutoFillBackground(true);
    _hwnd->setBackgroundRole(QPalette::Base);
    // The window is still hidden, so Qt holds back its resize event. That matters because the
    // event calls Layout, which uses the top editor and the area made further down.
    _hwnd->setGeometry(rect);
    _dpiX = _hwnd->logicalDpiX();

    _font = QApplication::font();
    _boldFont = _font;
    _boldFont.setWeight(QFont::Bold);

    _topEditor = new QLineEdit(_hwnd);
    _topEditor->setObjectName(QStringLiteral("pg.top"));
    _topEditor->setReadOnly(true);
    _topEditor->setFont(_font);
    _topEditor->setEnabled(false);

    // Sizes are scaled from inches: at 96 dpi the margin is 16 pixels and the name column 120, at
    // 144 dpi they are 24 and 180.
    _margin = static_cast<int32_t>(static_cast<float>(_dpiX) * (1.0f / 6.0f));
    _nameColumnWidth = static_cast<int32_t>(static_cast<float>(_dpiX) * 1.25f);
    // A frameless line edit keeps two pixels on each side of its text; the value text lines up with it.
    _editLeftMargin = 2;
    _editRightMargin = 2;

    _hwndArea = new GridArea(this, _hwnd);
    _hwndArea->setObjectName(QStringLiteral("pg.area"));
    // A provisional size; Layout below sets the real one.
    _hwndArea->setGeometry(10, 10, 100, 100);
    _gridAreaClientRect = {0, 0, _hwndArea->ClientWidth(), _hwndArea->height()};
    _emptyText = u"Nothing selected.";
    // Needs the top editor and the area, both made above, and runs before the window is shown so
    // that the first paint finds its rectangles set.
    Layout();
    _hwnd->show();
}

PropertyGrid::~PropertyGrid()
{
    // The order matters. The timer's handler and the events of the edited objects both lead back
    // to this grid, so they are cut off first; the rows go before the window, which the root item
    // may hold as its owner window.
    _refreshTimer.stop();
    CancelEdit();
    DeleteTree();
    // The top editor, the area and an editor still waiting for its deletion go with the window, as
    // its Qt descendants.
    delete _hwnd.data();
}

QWidget* PropertyGrid::GetHWnd()
{
    return _hwnd.data();
}

QWidget* PropertyGrid::GetArea() const
{
    return _hwndArea.data();
}

QWidget* PropertyGrid::GetInplace() const
{
    return _inplace.data();
}

QColor PropertyGrid::GetSysColor(SysColor color) const
{
    using namespace Drawing::Windows;
    // This start value also serves for a colour that matches none of the cases.
    int32_t index = COLOR_WINDOW;
    switch (color) {
    case SysColor::Window: index = COLOR_WINDOW; break;
    case SysColor::WindowText: index = COLOR_WINDOWTEXT; break;
    case SysColor::BtnFace: index = COLOR_BTNFACE; break;
    case SysColor::BtnShadow: index = COLOR_BTNSHADOW; break;
    case SysColor::BtnText: index = COLOR_BTNTEXT; break;
    case SysColor::GrayText: index = COLOR_GRAYTEXT; break;
    case SysColor::Highlight: index = COLOR_HIGHLIGHT; break;
    case SysColor::HighlightText: index = COLOR_HIGHLIGHTTEXT; break;
    case SysColor::InactiveCaption: index = COLOR_INACTIVECAPTION; break;
    case SysColor::InactiveCaptionText: index = COLOR_INACTIVECAPTIONTEXT; break;
    }
    // fromRgb ignores the alpha byte, so the colour comes out opaque.
    return QColor::fromRgb(GetSysColorArgb(index));
}

// Left edge of the name cell: a sixth of an inch plus 10/96 inch for each level. At 96 dpi level 0
// starts at 16, which equals _margin, and level 2 at 36. Painting and hit testing both take the
// edge from here, which keeps the expander where it is drawn.
int32_t PropertyGrid::GetNameCellLeft(int32_t level) const
{
    return static_cast<int32_t>((static_cast<float>(level) * 10.0f / 96.0f + 1.0f / 6.0f) * static_cast<float>(_dpiX));
}

// Derives the font-dependent sizes and places the top box, the area, the band and the description,
// from top to bottom. It runs on each resize of the window and once from the constructor.
void PropertyGrid::Layout()
{
    if (_hwnd == nullptr)
        return;
    _clientRect = {0, 0, _hwnd->width(), _hwnd->height()};
    const QFontMetrics metrics(_font);
    _bindTextWidth = metrics.horizontalAdvance(QStringLiteral("Bind"));
    // The extra pixel is for the line drawn along the bottom of a row; _textPadBottom keeps the
    // text off it.
    _rowHeight = metrics.height() + 1;
    _textPadTop = 0;
    _textPadBottom = 1;
    _bindPadding = static_cast<int32_t>(2.0f * static_cast<float>(_dpiX) / 96.0f + 0.5f);
    // The margin around the glyph button, rounded to the nearest pixel: a row height of 21 gives
    // 2, one of 15 gives 0. A height of 12 gives -1, which is why floor is used: a cast alone
    // would turn -0.5 into 0.
    _glyphMargin = static_cast<int32_t>(std::floor((static_cast<float>(_rowHeight) - 15.0f) / 3.0f + 0.5f));
    _glyphFont = _font;
    // Qt accepts only pixel sizes above zero, hence the lower bound. With a row height of 21 and a
    // margin of 2 the glyph is 14 pixels high.
    _glyphFont.setPixelSize(std::max(1, _rowHeight - 2 * _glyphMargin - 3));
    _glyphFont.setWeight(_rowHeight < 15 ? QFont::Bold : QFont::Normal);

    const int32_t width = _clientRect.right;
    const int32_t height = _clientRect.bottom;
    _topEditor->setGeometry(3, 3, std::max(0, width - 6), _rowHeight);
    // With a window height of 400, a description height of 80 and a row height of 16, the area
    // runs from 22 to 320 and is 298 pixels high. In a window too low for this the height is held
    // at 0.
    _areaBottom = height - _descriptionHeight;
    _hwndArea->setGeometry(0, _rowHeight + 6, width, std::max(0, _areaBottom - (_rowHeight + 6)));
    // A hidden window gets its resize event only when shown; the rows need the size now.
    OnAreaResized(_hwndArea->ClientWidth(), _hwndArea->height());
    // The band is taken from the top of the description's share: at 96 dpi it is 4 pixels thick,
    // and the description starts where it ends.
    _bandRect = {0, _areaBottom, width, _areaBottom + static_cast<int32_t>(static_cast<float>(_dpiX) / 24.0f + 0.5f)};
    _descriptionRect = {0, _bandRect.bottom, width, height};
}

// The scroll range depends on the height alone, so a new width is just recorded for the next
// paint. Layout and the area's own resize event can both report one change; the second call then
// finds the height already set.
void PropertyGrid::OnAreaResized(int32_t width, int32_t height)
{
    _gridAreaClientRect.right = width;
    if (_gridAreaClientRect.bottom != height) {
        _gridAreaClientRect.bottom = height;
        RefreshLayout();
    }
}

void PropertyGrid::OnWindowDestroyed()
{
    CancelEdit();
}

// Sums the rows below the item, without the item itself; a closed row counts with its own height
// but not with its children's. Three rows of 16 pixels, one of them open with two more such rows,
// make 80.
int32_t PropertyGrid::TotalHeight(const ExpandableItem* item) const
{
    int32_t total = 0;
    for (const auto& child : item->_childItems) {
        total += child->GetHeight();
        if (auto* expandable = dynamic_cast<const ExpandableItem*>(child.get()); expandable != nullptr && expandable->_expanded)
            total += TotalHeight(expandable);
    }
    return total;
}

void PropertyGrid::RefreshLayout()
{
    if (_hwndArea == nullptr)
        return;
    // SetObjects advances the generation itself and then holds it, so that layouts run while it
    // builds the rows stay within one generation.
    if (!_bindingFactsHeld)
        ++_bindingFactsGeneration;
    const int32_t total = _rootItem != nullptr ? TotalHeight(_rootItem.get()) : 0;
    QScrollBar* bar = _hwndArea->_scrollBar;
    // Narrowing the range can change the bar's value. The signal is blocked so that this does not
    // come back through OnAreaScroll; _scrollPos is read from the bar afterwards instead.
    const QSignalBlocker blocker(bar);
    bar->setPageStep(_gridAreaClientRect.bottom);
    // With 500 pixels of rows in an area of 300 the range is 0 to 200, and a bar that stood at 250
    // is pulled back to 200. Rows that fit give a range of 0.
    bar->setRange(0, std::max(0, total - _gridAreaClientRect.bottom));
    _scrollPos = bar->value();
    // The rows may have moved or been replaced, so the pointer is dropped; the next mouse move
    // finds the hot row again.
    _hotItem = nullptr;
    _hwndArea->update();
}

void PropertyGrid::ScheduleRefresh()
{
    _refreshTimer.start();
}

// Batches nest by counting: the outermost begin starts with an empty record and the outermost end
// acts on what was gathered, so inner pairs have no effect of their own.
void PropertyGrid::BeginRefreshBatch()
{
    if (_refreshBatches++ == 0)
        _heldChanges = {};
}

void PropertyGrid::EndRefreshBatch()
{
    DRAWING_ASSERT(_refreshBatches > 0, u"_refreshBatches > 0");
    // An end without a begin stops here before the count is lowered, so the count cannot fall
    // below zero.
    if (_refreshBatches <= 0 || --_refreshBatches > 0)
        return;
    // The record is taken out and emptied before it is acted on, so nothing from this batch is
    // left over.
    const HeldChanges held = std::exchange(_heldChanges, {});
    if (held.factsStale)
        AdvanceBindingFactsGeneration();
    if (held.refreshDue)
        ScheduleRefresh();
}

void PropertyGrid::RepaintBoth()
{
    if (_hwnd != nullptr)
        _hwnd->update();
    if (_hwndArea != nullptr)
        _hwndArea->update();
}

// Makes the item current without opening an editor. Null clears the selection.
void PropertyGrid::SetSelectedItem(Item* item)
{
    if (_selectedItem == item)
        return;
    _selectedItem = item;
    // The highlighted row is in the area and the description in the outer window, so both are
    // repainted.
    RepaintBoth();
}

void PropertyGrid::DeleteTree()
{
    if (_rootItem == nullptr)
        return;
    // The rows are closed while the root is still whole. Then the two pointers into the tree are
    // cleared before the items they point to are freed. Repainting and resetting the scroll bar
    // are left to the caller.
    _rootItem->Collapse();
    _selectedItem = nullptr;
    _hotItem = nullptr;
    _rootItem.reset();
}

void PropertyGrid::SetObjects(std::vector<RefCountedPtr<Object>> objects)
{
    // This comes before the comparison below, so text that was not committed is dropped even when
    // the same objects are passed again.
    CancelEdit();
    // An empty list frees the rows and resets the scroll bar with its signal blocked, so
    // _scrollPos has to be set to 0 by hand.
    if (objects.empty()) {
        DeleteTree();
        _topEditor->clear();
        _emptyText = u"Nothing selected.";
        QScrollBar* bar = _hwndArea->_scrollBar;
        const QSignalBlocker blocker(bar);
        bar->setRange(0, 0);
        bar->setValue(0);
        _scrollPos = 0;
        RepaintBoth();
        return;
    }
    if (_rootItem != nullptr) {
        const auto& shown = _rootItem->_selectedObjects;
        // The same objects in the same order keep the tree, and with it the open rows, the
        // selection and the scroll position. The order counts: A, B after B, A builds the rows
        // anew.
        bool same = shown.size() == objects.size();
        for (size_t i = 0; same && i < objects.size(); ++i)
            same = shown[i].Get() == objects[i].Get();
        if (same)
            return;
        DeleteTree();
    }
    ++_bindingFactsGeneration;
    // Restored when the function returns, so the RefreshLayout near the end still runs under the
    // hold.
    const QScopedValueRollback<bool> holdBindingFacts(_bindingFactsHeld, true);
    // Taken before the list is moved into the root item, since objects is not to be read after
    // that.
    const RefCountedPtr<Object> only = objects.size() == 1 ? objects[0] : RefCountedPtr<Object>();
    _rootItem = std::make_unique<RootItem>(std::move(objects), _application, _project, _actionList.Get(),
                                           _ownerWindow != nullptr ? static_cast<QWidget*>(_ownerWindow) : _hwnd.data(),
                                           this);
    if (_rootItem->CanExpand()) {
        _rootItem->Expand(false);
        // The pointers are copied first so that the loop does not iterate over the live child list
        // while rows are being opened.
        std::vector<Item*> children;
        for (auto& child : _rootItem->_childItems)
            children.push_back(child.get());
        for (Item* child : children)
            if (auto* group = dynamic_cast<GroupItem*>(child))
                group->Expand(false);
    }
    // One object shows its type name in the top box; several show a fixed text.
    if (only)
        _topEditor->setText(QString::fromUtf16(only->GetType().GetTypeName().data(),
                                               static_cast<qsizetype>(only->GetType().GetTypeName().size())));
    else
        _topEditor->setText(QStringLiteral("Multiple Selection - Common Properties"));
    RefreshLayout();
    RepaintBoth();
}

void PropertyGrid::SetObject(Object* object)
{
    std::vector<RefCountedPtr<Object>> objects;
    // Null leaves the list empty, which SetObjects treats as nothing selected. addRef adds a
    // reference, so the caller keeps its own.
    if (object != nullptr)
        objects.emplace_back(object, addRef);
    SetObjects(std::move(objects));
}

std::vector<RefCountedPtr<Object>> PropertyGrid::GetObjects()
{
    if (_rootItem == nullptr)
        return {};
    return _rootItem->_selectedObjects;
}

void PropertyGrid::ExpandAll()
{
    // The first object decides for the whole selection: if it is null or lists no descriptors,
    // nothing is opened.
    if (_rootItem == nullptr || _rootItem->_selectedObjects.empty() || _rootItem->_selectedObjects[0] == nullptr)
        return;
    std::vector<PropertyDescriptor*> descriptors;
    _rootItem->_selectedObjects[0]->GetPropertyDescriptors(descriptors);
    if (!descriptors.empty())
        _rootItem->Expand(true);
}

void PropertyGrid::SetReadOnly(bool readOnly)
{
    if (_readOnly == readOnly)
        return;
    _readOnly = readOnly;
    // Turning read-only closes an open editor without committing its text.
    if (readOnly)
        CancelEdit();
    RepaintBoth();
}

// The width is given in pixels at 96 dpi, the same unit that NameColumnResizedEvent reports, so a
// reported width can be passed back. At 144 dpi 120 becomes 180 pixels. Nothing is repainted here;
// the width shows at the next paint.
void PropertyGrid::SetNameColumnWidth(float width)
{
    DRAWING_ASSERT(_hwnd != nullptr, u"_hwnd != nullptr");
    _nameColumnWidth = static_cast<int32_t>(static_cast<float>(_dpiX) * width / 96.0f);
}

void PropertyGrid::ShowMessage(const StringBuffer& text)
{
    // Without a dialog service the message is dropped. The box belongs to the root item's owner
    // window if there are rows, otherwise to the grid's own window.
    if (Platform::IDialogService* dialogs = Platform::GetDialogService())
        dialogs->ShowMessageBox(_rootItem != nullptr ? _rootItem->_ownerWindow : _hwnd.data(), ToU16(text),
                                _application != nullptr ? std::u16string(_application->GetProductName()) : u"",
                                Platform::MB_OK);
}

// Painting ------------------------------------------------------------------------------------------------

void PropertyGrid::PaintGrid(QPainter& painter)
{
    painter.fillRect(_bandRect.ToQRect(), GetSysColor(SysColor::BtnFace));
    painter.fillRect(_descriptionRect.ToQRect(), GetSysColor(SysColor::Window));
    painter.setPen(GetSysColor(SysColor::WindowText));
    // drawRect draws its right and bottom lines one pixel outside the given size, so the rectangle
    // is made one pixel smaller to keep the frame inside the pane.
    painter.drawRect(_descriptionRect.ToQRect().adjusted(0, 0, -1, -1));
    if (_rootItem == nullptr || _selectedItem == nullptr)
        return;
    const StringBuffer title = _selectedItem->GetTitle();
    const StringBuffer description = _selectedItem->GetDescription();
    if (title.IsEmpty() && description.IsEmpty())
        return;
    const Rect& pane = _descriptionRect;
    painter.setFont(_boldFont);
    painter.drawText(QRect(pane.left + 5, pane.top + 3, pane.Width() - 10, 2 + _rowHeight), Qt::AlignLeft | Qt::AlignTop,
                     ToQString(title));
    painter.setFont(_font);
    const QRect text(pane.left + 5, pane.top + 5 + _rowHeight, pane.Width() - 10,
                     pane.bottom - 3 - (pane.top + 5 + _rowHeight));
    painter.save();
    // WrapWithEndEllipsis returns at least one line even when the pane is too low for it; the clip
    // cuts off what would stick out over the frame.
    painter.setClipRect(text);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop,
                     WrapWithEndEllipsis(ToQString(description), _font, text.size()).join(QChar(u'\n')));
    painter.restore();
}

// Draws a square button against the right edge of the cell. With a row height of 16 and a margin
// of 0 the side is 15, so in a cell from 0 to 16 the button covers 0 to 15. A centred button stays
// in the middle of a taller row; otherwise it keeps to the top margin.
void PropertyGrid::DrawGlyphButton(QPainter& painter, const Rect& cell, bool centered, char16_t glyph,
                                   const QColor& color)
{
    const int32_t m = _glyphMargin;
    const int32_t s = _rowHeight - 2 * m - 1;
    const int32_t r = cell.right - m - 1;
    const int32_t top = centered ? cell.top + (cell.Height() - s) / 2 : cell.top + m;
    const QRect button(r - s, top, s, s);
    painter.fillRect(button, GetSysColor(SysColor::BtnFace));
    painter.setPen(GetSysColor(SysColor::BtnShadow));
    painter.drawRect(button.adjusted(0, 0, -1, -1));
    painter.setFont(_glyphFont);
    painter.setPen(color);
    painter.drawText(button, Qt::AlignCenter | Qt::TextDontClip, QString(QChar(glyph)));
}

void PropertyGrid::PaintArea(QPainter& painter)
{
    ++_bindingFactsGeneration;
    const Rect& area = _gridAreaClientRect;
    painter.setFont(_font);
    // The lambda tells whether there is nothing to list. One null object or one object without
    // properties is enough, even when the others in the selection have some.
    if (_rootItem == nullptr || [&] {
            // Asked for every object at every paint: a class with properties of its own answers without listing
            // them.
            std::vector<PropertyDescriptor*> descriptors;
            for (const auto& object : _rootItem->_selectedObjects) {
                if (object == nullptr)
                    return true;
                bool classHasProperties = false;
                // Goes up the chain of base types until one of them declares descriptors of its
                // own.
                for (const Type* type = &object->GetType(); type != nullptr && !classHasProperties; type = type->base)
                    classHasProperties = type->descriptorCount > 0;
                if (classHasProperties)
                    continue;
                // Emptied first, so that entries from an earlier object cannot make this one look
                // as if it had properties.
                descriptors.clear();
                object->GetPropertyDescriptors(descriptors);
                if (descriptors.empty())
                    return true;
            }
            return false;
        }()) {
        painter.fillRect(area.ToQRect(), GetSysColor(SysColor::Window));
        const QString text = _rootItem == nullptr ? ToQString(_emptyText) : QStringLiteral("No Properties");
        if (!text.isEmpty()) {
            painter.setPen(GetSysColor(SysColor::WindowText));
            // The text starts 10 pixels above the middle and its rectangle reaches down to 10000,
            // so wrapped lines are not limited by the rectangle. In an area 300 high it starts at
            // 140.
            painter.drawText(QRect(10, area.bottom / 2 - 10, area.right - 20, 10000 - (area.bottom / 2 - 10)),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
        }
        return;
    }
    // Drawing starts above the visible area by the scrolled distance. Rows that lie wholly above
    // it are still drawn, because their heights lead to the first visible one.
    int32_t y = -_scrollPos;
    // In an area of height 0 no row is drawn; DrawChildren asserts that there is room left at y.
    if (y < area.bottom) {
        // An editor with the focus counts as the grid having it, so the selected row keeps its
        // active colours while the user types.
        const bool focused = _hwndArea->hasFocus() || (_inplace != nullptr && _inplace->hasFocus());
        DrawChildren(painter, _rootItem.get(), y, 0, focused);
    }
    // DrawChildren has moved y to the end of the last row drawn. The rest has to be filled here,
    // as Qt does not clear this widget.
    if (y < area.bottom)
        painter.fillRect(QRect(0, y, area.right, area.bottom - y), GetSysColor(SysColor::Window));
}

// Draws the rows below the parent, depth first. y is passed by reference and moves down by the
// height of each row drawn, nested ones included. The tests against the bottom end the walk early
// and also keep the assertion above true for the nested call.
void PropertyGrid::DrawChildren(QPainter& painter, ExpandableItem* parent, int32_t& y, int32_t level, bool focused)
{
    DRAWING_ASSERT(y < _gridAreaClientRect.bottom, u"params->_y < _gridAreaClientRect.bottom");
    std::vector<Item*> children;
    for (auto& child : parent->_childItems)
        children.push_back(child.get());
    for (Item* child : children) {
        if (dynamic_cast<GroupItem*>(child) != nullptr)
            DrawGroup(painter, child, y, level);
        else
            DrawRow(painter, parent, child, y, level, focused);
        if (y >= _gridAreaClientRect.bottom)
            return;
        if (auto* expandable = dynamic_cast<ExpandableItem*>(child); expandable != nullptr && expandable->_expanded)
            DrawChildren(painter, expandable, y, level + 1, focused);
        if (y >= _gridAreaClientRect.bottom)
            return;
    }
}

// Paints one row from left to right: the expander strip up to x1, the name up to x2, then the
// value. The separating lines come last because the fills would cover them.
void PropertyGrid::DrawRow(QPainter& painter, ExpandableItem* parent, Item* item, int32_t& y, int32_t level,
                           bool focused)
{
    const int32_t t = y;
    const int32_t b = t + item->GetHeight();
    const int32_t x1 = GetNameCellLeft(level);
    const int32_t x2 = _margin + _nameColumnWidth;
    const int32_t width = _gridAreaClientRect.right;
    const QColor window = GetSysColor(SysColor::Window);
    painter.fillRect(QRect(0, t, x1, b - t), window);
    if (auto* expandable = dynamic_cast<ExpandableItem*>(item))
        DrawGlyphButton(painter, {0, t, x1, b}, true, expandable->_expanded ? u'\u02C5' : u'\u02C3',
                        GetSysColor(expandable->CanExpand() ? SysColor::BtnText : SysColor::GrayText));

    QColor text = GetSysColor(SysColor::WindowText);
    QColor background = window;
    auto* valueItem = dynamic_cast<ValueItem*>(item);
    // A missing property comes first in this chain, so its name stays red on the plain background
    // even when the row is selected or hot.
    if (valueItem != nullptr && valueItem->IsMissingProperty()) {
        text = QColor(255, 0, 0);
    } else if (item == _selectedItem) {
        text = GetSysColor(focused ? SysColor::HighlightText : SysColor::InactiveCaptionText);
        background = GetSysColor(focused ? SysColor::Highlight : SysColor::InactiveCaption);
    } else if (item == _hotItem) {
        background = Blend(GetSysColor(SysColor::Highlight), window);
    }
    painter.fillRect(QRect(x1, t, x2 - x1, b - t), background);
    // Half of the height beyond one text line, which centres the name in a taller row: a row of 48
    // with a row height of 16 gives 16.
    const int32_t d = (b - _rowHeight - t) / 2;
    const QRect nameRect(x1 + 3, t + d + _textPadTop, x2 - 3 - (x1 + 3), (b - d - _textPadBottom) - (t + d + _textPadTop));
    painter.setFont(_font);
    painter.setPen(text);
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(ToQString(item->GetName()), Qt::ElideRight, nameRect.width()));

    painter.fillRect(QRect(x2, t, width - x2, b - t), window);
    painter.save();
    // The left inset is one more than the editor's text margin because BeginEdit places the line
    // edit one pixel inside the cell. Drawn and edited text thus start at the same x. The right
    // and bottom insets are negative, as they move those edges inwards.
    item->DrawValue(painter, {x2, t, width, b}, {_editLeftMargin + 1, _textPadTop, -_editRightMargin, -_textPadBottom},
                    _font, _boldFont);
    painter.restore();

    painter.setPen(GetSysColor(SysColor::BtnShadow));
    painter.drawLine(x1 - 1, t, x1 - 1, b - 1);
    painter.drawLine(x2 - 1, t, x2 - 1, b - 1);
    // The last child of its parent gets a darker line below it, which marks the end of a block.
    const bool last = !parent->_childItems.empty() && parent->_childItems.back().get() == item;
    painter.setPen(last ? GetSysColor(SysColor::WindowText) : GetSysColor(SysColor::BtnShadow));
    painter.drawLine(0, b - 1, width, b - 1);
    y = b;
}

void PropertyGrid::DrawGroup(QPainter& painter, Item* item, int32_t& y, int32_t level)
{
    // The cast relies on DrawChildren, which sends only GroupItem rows here.
    auto* group = static_cast<GroupItem*>(item);
    const int32_t t = y;
    const int32_t b = t + item->GetHeight();
    const int32_t width = _gridAreaClientRect.right;
    const int32_t x1 = GetNameCellLeft(level);
    painter.fillRect(QRect(0, t, width, b - t), GetSysColor(SysColor::BtnFace));
    // An open group with rows gets its closing dark line from its last row in DrawRow; an empty
    // one has to draw it itself.
    if (group->_childItems.empty())
        painter.fillRect(QRect(0, b - 1, width, 1), GetSysColor(SysColor::WindowText));
    DrawGlyphButton(painter, {0, t, x1, b}, true, group->_expanded ? u'\u02C5' : u'\u02C3',
                    GetSysColor(SysColor::BtnText));
    const int32_t d = (b - _rowHeight - t) / 2;
    painter.setFont(_boldFont);
    painter.setPen(GetSysColor(SysColor::WindowText));
    const QRect r(x1 + 3, t + _textPadTop + d, width - 3 - (x1 + 3), (b - _textPadBottom - d) - (t + _textPadTop + d));
    painter.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(ToQString(item->GetName()), Qt::ElideRight, r.width()));
    y = b;
}

// Hit testing and input -----------------------------------------------------------------------------------

Item* PropertyGrid::HitTestRow(int32_t, int32_t y, Rect& rowRect, int32_t& level) const
{
    // Finds the row at y; x plays no part. Without a hit the result is null, and rowRect and level
    // are left as they were.
    if (_rootItem == nullptr)
        return nullptr;
    int32_t y0 = -_scrollPos;
    Item* hit = nullptr;
    // The lambda gets itself as its first argument so that it can recurse; true ends the walk.
    // With _scrollPos at 20 and rows of 16 pixels the first row covers -20 to -4 and the second -4
    // to 12, so a y of 5 hits the second and rowRect starts at -4. A y above the first row ends
    // the walk without a hit.
    auto walk = [&](auto& self, const ExpandableItem* parent, int32_t depth) -> bool {
        for (const auto& child : parent->_childItems) {
            const int32_t height = child->GetHeight();
            if (y < y0 + height) {
                if (y >= y0) {
                    hit = child.get();
                    rowRect = {0, y0, _gridAreaClientRect.right, y0 + height};
                    level = depth;
                }
                return true;
            }
            y0 += height;
            if (auto* expandable = dynamic_cast<const ExpandableItem*>(child.get()); expandable != nullptr && expandable->_expanded)
                if (self(self, expandable, depth + 1))
                    return true;
        }
        return false;
    };
    walk(walk, _rootItem.get(), 0);
    return hit;
}

// The reverse of HitTestRow: finds where a given row starts. The top is relative to the area and
// includes the scroll offset, so it can be negative or below the visible part. A row under a
// closed parent is not reached; then the result is false and the outputs are untouched.
bool PropertyGrid::FindRowTop(const Item* item, int32_t& top, int32_t& level) const
{
    if (_rootItem == nullptr)
        return false;
    int32_t y0 = -_scrollPos;
    auto walk = [&](auto& self, const ExpandableItem* parent, int32_t depth) -> bool {
        for (const auto& child : parent->_childItems) {
            if (child.get() == item) {
                top = y0;
                level = depth;
                return true;
            }
            y0 += child->GetHeight();
            if (auto* expandable = dynamic_cast<const ExpandableItem*>(child.get()); expandable != nullptr && expandable->_expanded)
                if (self(self, expandable, depth + 1))
                    return true;
        }
        return false;
    };
    return walk(walk, _rootItem.get(), 0);
}

CursorKind PropertyGrid::GetCursorAt(int32_t x, int32_t y) const
{
    const int32_t v = _margin + _nameColumnWidth;
    // The divider can be grabbed from three pixels before it to two after it: with v at 136 that
    // is 133 to 138. OnAreaPress uses the same range, so the cursor shows where a drag can start.
    // During a drag the shape stays, wherever the mouse is.
    if (_dragging || (x >= v - 3 && x < v + 3))
        return CursorKind::SizeWE;
    Rect rowRect;
    int32_t level = 0;
    Item* item = HitTestRow(x, y, rowRect, level);
    if (item == nullptr)
        return CursorKind::Arrow;
    CursorKind cursor = CursorKind::Arrow;
    item->HitTest(x, y, rowRect, GetNameCellLeft(level), v, nullptr, &cursor);
    return cursor;
}

void PropertyGrid::OnAreaPress(int32_t button, int32_t x, int32_t y)
{
    if (_rootItem == nullptr)
        return;
    const int32_t v = _margin + _nameColumnWidth;
    // Tested before the open editor and the rows, so starting a drag neither commits text nor
    // changes the selection.
    if (x >= v - 3 && x < v + 3) {
        _dragging = true;
        return;
    }
    if (_inplace != nullptr) {
        // If the text is refused, the click has no further effect and the user stays in the cell.
        if (!CommitEdit())
            return;
        CancelEdit();
    }
    Rect rowRect;
    int32_t level = 0;
    // Looked up after the commit, because CommitEdit can rebuild the rows and an item found
    // earlier might be gone.
    Item* item = HitTestRow(x, y, rowRect, level);
    Rect zoneRect;
    int32_t zone = ZoneNone;
    if (item != nullptr)
        zone = item->HitTest(x, y, rowRect, GetNameCellLeft(level), v, &zoneRect, nullptr);
    SetSelectedItem(item);
    if (item != nullptr && !item->IsReadOnly() && zone == ZoneValue) {
        // BeginEdit works on _selectedItem, so the selection is set first. It may return without
        // an editor, as for colour and path rows; the click then goes on to OnValueClick below.
        BeginEdit(rowRect);
        if (auto* edit = qobject_cast<QLineEdit*>(_inplace.data()))
            edit->selectAll();
        else if (auto* combo = qobject_cast<QComboBox*>(_inplace.data()); combo != nullptr && combo->isVisible())
            combo->showPopup();
    }
    // Once an editor is open the click is used up.
    if (item == nullptr || _inplace != nullptr)
        return;
    // A missing property offers its removal whichever part of the row was clicked, so this comes
    // before the zones.
    if (auto* valueItem = dynamic_cast<ValueItem*>(item); valueItem != nullptr && valueItem->IsMissingProperty()) {
        OnMissingPropertyClick(item);
        return;
    }
    switch (zone) {
    case ZoneExpander:
        // Opening and closing rows is allowed in a read-only grid too; the cases that lead to
        // changes test _readOnly.
        if (auto* expandable = dynamic_cast<ExpandableItem*>(item))
            expandable->Toggle();
        break;
    case ZoneValue:
    case ZoneButton1:
    case ZoneButton2:
        if (!_readOnly)
            item->OnValueClick(button, rowRect, zoneRect, x, y);
        break;
    case ZoneBinding:
        if (!_readOnly && dynamic_cast<ValueItem*>(item) != nullptr)
            OpenBindDialog(item);
        break;
    default:
        break;
    }
}

void PropertyGrid::OnMissingPropertyClick(Item* item)
{
    auto* valueItem = static_cast<ValueItem*>(item);
    Platform::TaskDialogConfig config;
    config.owner = _rootItem->_ownerWindow;
    config.windowTitle = _application != nullptr ? std::u16string(_application->GetProductName()) : u"";
    config.mainIcon = Platform::TaskDialogIcon::Information;
    config.mainInstruction = u"Property not recognized";
    config.content = ToU16(StringBuffer::Formatted(
        u"Property %s was present in the loaded XML but is not recognized by KOVA. It is most likely a leftover "
        u"from an old version of a frame.\n\nPress OK to remove this property from XML.",
        valueItem->_pd->GetName()));
    config.buttons = {{Platform::IDOK, u"OK"}, {Platform::IDCANCEL, u"Cancel"}};
    config.allowCancel = true;
    int32_t pressed = 0;
    Platform::IDialogService* dialogs = Platform::GetDialogService();
    // Without a dialog service, after a failed dialog or after Cancel the property stays as it is.
    if (dialogs == nullptr || !dialogs->ShowTaskDialog(config, pressed) || pressed != Platform::IDOK)
        return;
    Object* object = valueItem->GetObjects()[0].Get();
    auto* descriptor = static_cast<MissingValuePropertyDescriptor*>(valueItem->_pd);
    Binding* binding = nullptr;
    // The action gets the binding found for the missing property along with the descriptor, or
    // null if the object has none or cannot be bound.
    if (auto* bindable = dynamic_cast<BindableObject*>(object))
        binding = bindable->FindBinding(descriptor);
    auto action = std::make_unique<UndoRedoDeleteMissingProperty>(object, descriptor, binding);
    // The row is rebuilt away while the action runs.
    if (_actionList != nullptr) {
        _actionList->DoAndRecord(std::move(action));
    } else {
        // Without a history the deletion is applied and the action, which owns the removed descriptor, dropped.
        action->Redo();
    }
}

void PropertyGrid::OpenBindDialog(Item* item)
{
    auto* valueItem = static_cast<ValueItem*>(item);
    if (valueItem->IsMissingProperty() || !valueItem->CanBind())
        return;
    const auto& objects = valueItem->GetObjects();
    // The bind dialog takes a single object, so a multiple selection gets a notice instead.
    if (objects.size() >= 2) {
        Platform::TaskDialogConfig config;
        config.owner = _rootItem->_ownerWindow;
        config.windowTitle = _application != nullptr ? std::u16string(_application->GetProductName()) : u"";
        config.mainIcon = Platform::TaskDialogIcon::Information;
        config.mainInstruction = u"Multiple selection";
        config.content = u"Multiple selection not yet supported.";
        config.buttons = {{Platform::IDCANCEL, u"Cancel"}};
        config.allowCancel = true;
        int32_t pressed = 0;
        if (Platform::IDialogService* dialogs = Platform::GetDialogService())
            dialogs->ShowTaskDialog(config, pressed);
        return;
    }
    if (!_dialogs.createBindDialog)
        return;
    // Holds a reference of its own, so the object lives on while the modal dialog runs, even if
    // the row that supplied it is rebuilt.
    RefCountedPtr<Object> object = objects[0];
    std::unique_ptr<IBindDialog> dialog = _dialogs.createBindDialog(_application, _project, _actionList.Get());
    if (dialog != nullptr)
        dialog->ShowModal(_rootItem->_ownerWindow, object.Get(), valueItem->_pd);
}

void PropertyGrid::OnAreaRelease()
{
    _dragging = false;
}

void PropertyGrid::OnAreaMove(int32_t x, int32_t y)
{
    if (_dragging) {
        // The column follows the mouse but stays at least 20 pixels wide. At 144 dpi, with a
        // margin of 24, an x of 204 gives 180 pixels, which is reported as 120.
        _nameColumnWidth = std::max(x - _margin, 20);
        const float width = static_cast<float>(_nameColumnWidth) * 96.0f / static_cast<float>(_dpiX);
        RaiseEvent<NameColumnResizedEvent>(GetEventSource(), this, width);
        // The event's handlers have run in between, so the area is tested before it is used.
        if (_hwndArea != nullptr)
            _hwndArea->update();
        return;
    }
    if (_rootItem == nullptr)
        return;
    Rect rowRect;
    int32_t level = 0;
    Item* item = HitTestRow(x, y, rowRect, level);
    if (item != _hotItem) {
        _hotItem = item;
        _hwndArea->update();
    }
}

void PropertyGrid::OnAreaLeave()
{
    if (_hotItem != nullptr) {
        _hotItem = nullptr;
        _hwndArea->update();
    }
}

// The bar limits the position to its range and the result is read back, so callers may pass values
// beyond either end. With its signal blocked, setting the bar does not call this function again.
void PropertyGrid::SetScrollPos(int32_t position)
{
    QScrollBar* bar = _hwndArea->_scrollBar;
    {
        const QSignalBlocker blocker(bar);
        bar->setValue(position);
    }
    const int32_t kept = bar->value();
    if (kept != _scrollPos) {
        _scrollPos = kept;
        // Another row may now be under the mouse, so the hot row is forgotten until the next move.
        _hotItem = nullptr;
        _hwndArea->update();
    }
}

void PropertyGrid::OnAreaScroll(int32_t position)
{
    SetScrollPos(position);
}

void PropertyGrid::OnAreaWheel(int32_t delta)
{
    const int32_t lines = QApplication::wheelScrollLines();
    if (lines == 0)
        return;
    // Qt reports 120 for one notch of a usual wheel. With three lines per notch and rows of 16
    // pixels that scrolls by 48, upwards for a positive delta. Multiplying before dividing lets
    // finer steps count: a delta of 30 still gives 12.
    SetScrollPos(_scrollPos - (delta * _rowHeight * lines) / 120);
}

void PropertyGrid::OnAreaKey(int key)
{
    // A read-only grid changes nothing, the Delete key's reset included.
    if (key == Qt::Key_Delete && _selectedItem != nullptr && !_selectedItem->IsReadOnly() && _selectedItem->CanDelete())
        _selectedItem->Delete();
}

// In-place editing ----------------------------------------------------------------------------------------

void PropertyGrid::BeginEdit(const Rect& rowRect)
{
    DRAWING_ASSERT(_rootItem != nullptr, u"_rootItem != nullptr");
    DRAWING_ASSERT(_selectedItem != nullptr, u"_selectedItem != nullptr");
    DRAWING_ASSERT(_inplace == nullptr, u"_inplace == nullptr");
    DRAWING_ASSERT(!_selectedItem->IsReadOnly(), u"!_selectedItem->IsReadOnly()");
    // Repeats the assertions as an ordinary test, so that a call which breaks a precondition ends
    // without an editor.
    if (_rootItem == nullptr || _selectedItem == nullptr || _inplace != nullptr || _selectedItem->IsReadOnly())
        return;
    const int32_t v = _margin + _nameColumnWidth;
    const int32_t t = rowRect.top;
    if (auto* valueItem = dynamic_cast<ValueItem*>(_selectedItem)) {
        ValuePropertyDescriptor* d = valueItem->_pd;
        Object* o = valueItem->GetObjects()[0].Get();
        // For a bindable object the editor stops short of the Bind text at the right edge, leaving
        // its width plus padding on both sides: a text of 24 with a padding of 2 takes 28 pixels.
        const int32_t bindSpace = dynamic_cast<BindableObject*>(o) != nullptr ? _bindTextWidth + 2 * _bindPadding : 0;
        const int32_t w = _gridAreaClientRect.right - bindSpace - v;
        const EnumNameValuePair* names = d->GetEnumNameValuePairs();
        const bool isBool = dynamic_cast<TypedValuePropertyDescriptor<BoolPDTraits>*>(d) != nullptr;
        // Plain values get a line edit; booleans and values with a list of names get a drop-down
        // list.
        if (names == nullptr && !isBool) {
            // Colour and path rows choose in their dialogs.
            if (dynamic_cast<ColorItem*>(valueItem) != nullptr || dynamic_cast<PathItem*>(valueItem) != nullptr)
                return;
            auto* edit = new InplaceEdit(this, _hwndArea);
            if (d->IsSecret())
                edit->setEchoMode(QLineEdit::Password);
            edit->setGeometry(v + 1, t + _textPadTop, w - 2, _rowHeight - _textPadTop - _textPadBottom);
            _inplace = edit;
        } else {
            auto* combo = new QComboBox(_hwndArea);
            combo->setObjectName(QStringLiteral("pg.combo"));
            combo->setGeometry(v, t, w, _rowHeight);
            {
                const QSignalBlocker blocker(combo);
                if (isBool) {
                    // The order matters: LoadEditorValue selects index 0 for false and 1 for true,
                    // and CommitEdit passes on the text of the entry.
                    combo->addItem(QStringLiteral("False"));
                    combo->addItem(QStringLiteral("True"));
                } else {
                    // The name list ends with an entry whose name is null.
                    for (const EnumNameValuePair* entry = names; entry->name != nullptr; ++entry)
                        combo->addItem(QString::fromUtf16(entry->name));
                }
            }
            // The activated signal comes from a choice by the user, not from setCurrentIndex, so
            // loading a value does not commit it. With the list as context object the connection
            // ends when the list is deleted.
            QObject::connect(combo, &QComboBox::activated, combo, [this] { OnComboActivated(); });
            _inplace = combo;
        }
        // The list is copied so that CancelEdit can unsubscribe from exactly these objects, even
        // if the selected row has changed or gone by then.
        _editedObjects = valueItem->GetObjects();
        SubscribeEditedObjects(true);
        if (dynamic_cast<TypedValuePropertyDescriptor<ChannelNumberPDTraits>*>(d) != nullptr)
            ShowChannelNamesNotice();
    } else if (auto* objectItem = dynamic_cast<ObjectItemFromPD*>(_selectedItem)) {
        const std::vector<const Type*> types = objectItem->GetAcceptedTypes();
        // A row without accepted types gets no editor, so OnAreaPress passes the click on to
        // OnValueClick.
        if (types.empty())
            return;
        auto* combo = new QComboBox(_hwndArea);
        combo->setObjectName(QStringLiteral("pg.combo"));
        combo->setGeometry(v, t, _gridAreaClientRect.right - v, _rowHeight);
        {
            const QSignalBlocker blocker(combo);
            // The entries follow the order of GetAcceptedTypes, because LoadEditorValue and
            // CommitEdit translate between index and type by position. A null type stands for no
            // object.
            for (const Type* type : types) {
                if (type == nullptr) {
                    combo->addItem(QStringLiteral("(none)"));
                } else {
                    const std::u16string_view name = type->GetDisplayName();
                    combo->addItem(QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size())));
                }
            }
        }
        QObject::connect(combo, &QComboBox::activated, combo, [this] { OnComboActivated(); });
        _inplace = combo;
    } else {
        return;
    }
    _inplace->setFont(_font);
    _inplace->show();
    _inplace->setFocus(Qt::OtherFocusReason);
    // Comes last, since it reads _inplace and _selectedItem and fills the editor made above.
    LoadEditorValue();
}

void PropertyGrid::ShowChannelNamesNotice()
{
    auto* application = dynamic_cast<IEditorApplication*>(_application);
    // The cast gives null for a null application as well as for one of another kind; in both cases
    // there is no notice.
    if (application == nullptr)
        return;
    application->ShowHideableMessage(
        _rootItem->_ownerWindow, StringBuffer(u"New Functionality: Channel Names"),
        StringBuffer(u"Channel names can now be used instead of channel numbers. Channel names are implemented with "
                     u"the binding mechanism.\r\n\r\nThe property grid allows the user to type a channel name (a string "
                     u"that starts with a letter) anywhere a channel number is expected; it will automatically create "
                     u"the necessary binding.\r\n\r\nChannel names are not case-sensitive (e.g., \"VALVE_X\" is a match "
                     u"when looking for \"Valve_x\")."),
        u"NewFuncChNames", Platform::TaskDialogIcon::Information);
}

// Fills the open editor with the stored value, both when it opens and when Escape is pressed. In a
// multiple selection the first object supplies the value.
void PropertyGrid::LoadEditorValue()
{
    if (_inplace == nullptr || _selectedItem == nullptr)
        return;
    if (auto* valueItem = dynamic_cast<ValueItem*>(_selectedItem)) {
        ValuePropertyDescriptor* d = valueItem->GetDescriptor(0);
        Object* o = valueItem->GetObjects()[0].Get();
        if (auto* boolPD = dynamic_cast<TypedValuePropertyDescriptor<BoolPDTraits>*>(d)) {
            auto* combo = qobject_cast<QComboBox*>(_inplace.data());
            const QSignalBlocker blocker(combo);
            combo->setCurrentIndex(boolPD->GetValue(o) ? 1 : 0);
            return;
        }
        StringBuffer text;
        d->GetValueText(o, text);
        if (d->GetEnumNameValuePairs() != nullptr) {
            auto* combo = qobject_cast<QComboBox*>(_inplace.data());
            const QSignalBlocker blocker(combo);
            // A value missing from the name list selects nothing.
            combo->setCurrentIndex(combo->findText(ToQString(text), Qt::MatchExactly | Qt::MatchCaseSensitive));
            return;
        }
        auto* edit = qobject_cast<QLineEdit*>(_inplace.data());
        DRAWING_ASSERT(edit != nullptr, u"_wcsicmp (className, L\"EDIT\") == 0");
        edit->setText(ToQString(text));
        edit->selectAll();
        return;
    }
    if (auto* objectItem = dynamic_cast<ObjectItemFromPD*>(_selectedItem)) {
        auto* combo = qobject_cast<QComboBox*>(_inplace.data());
        const std::vector<const Type*> types = objectItem->GetAcceptedTypes();
        Object* owner = objectItem->GetOwnerObject();
        Object* current = owner != nullptr ? objectItem->_pd->GetObject(owner) : nullptr;
        int index = -1;
        // The null entry matches when there is no object; otherwise the object's exact type has to
        // be in the list, a base type does not count.
        for (size_t i = 0; i < types.size(); ++i)
            if ((types[i] == nullptr && current == nullptr) || (current != nullptr && types[i] == &current->GetType())) {
                index = static_cast<int>(i);
                break;
            }
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(index);
        // An object whose type is not in the list shows an empty, disabled box. CommitEdit ignores
        // an index below 0, so the object is left alone.
        if (index < 0)
            combo->setEnabled(false);
        return;
    }
    DRAWING_ASSERT(false, u"Not implemented.");
}

void PropertyGrid::OnComboActivated()
{
    // A refused choice keeps the list open so that the user can choose again.
    if (CommitEdit())
        CancelEdit();
}

// Writes the editor's content to the selected row and leaves the editor open; closing it is up to
// the caller. True means the caller may go on: there was no editor, nothing had to change, or the
// value was written. False means the value was refused and the user should stay in the cell.
bool PropertyGrid::CommitEdit()
{
    if (_inplace == nullptr)
        return true;
    if (auto* valueItem = dynamic_cast<ValueItem*>(_selectedItem)) {
        DRAWING_ASSERT(!valueItem->IsMissingProperty(),
                       u"dynamic_cast<const MissingValuePropertyDescriptor*>(valueItem->_pd) == nullptr");
        QString qtext;
        if (auto* edit = qobject_cast<QLineEdit*>(_inplace.data()))
            qtext = edit->text();
        else if (auto* combo = qobject_cast<QComboBox*>(_inplace.data()))
            qtext = combo->currentText();
        const StringBuffer text = FromQString(qtext);
        // Unchanged text is not written, which spares an entry in the history and a rebuild of the
        // rows. The editor shows the first object's value, so if two objects hold A and B, an
        // untouched A still goes on to CommitText.
        if (valueItem->AllValuesAre(text.View()))
            return true;
        StringBuffer error;
        if (!valueItem->CommitText(text, error)) {
            Platform::TaskDialogConfig config;
            config.owner = _rootItem->_ownerWindow;
            config.windowTitle = _application != nullptr ? std::u16string(_application->GetProductName()) : u"";
            config.mainIcon = Platform::TaskDialogIcon::Error;
            config.mainInstruction = u"Error setting property";
            config.content = ToU16(error);
            config.buttons = {{Platform::IDOK, u"OK"}};
            int32_t pressed = 0;
            if (Platform::IDialogService* dialogs = Platform::GetDialogService())
                dialogs->ShowTaskDialog(config, pressed);
            // The editor may have been closed while the value was being set or the message was up,
            // so it is tested again.
            if (_inplace != nullptr) {
                _inplace->setFocus(Qt::OtherFocusReason);
                if (auto* edit = qobject_cast<QLineEdit*>(_inplace.data()))
                    edit->selectAll();
            }
            return false;
        }
        // Title and parent are read now because the rebuild below frees the edited row, after
        // which valueItem must not be used.
        const StringBuffer title = valueItem->GetTitle();
        Item* parent = valueItem->_parentItem;
        if (parent->_parentItem != nullptr) {
            // Rebuild the rows next to the edited one, so that values, visibility and bindings are read again.
            auto* grandParent = static_cast<ExpandableItem*>(parent->_parentItem);
            // For a row in a top-level group, parent is the group and grandParent the root, so
            // each of the root's expandable children is closed and its rows are made anew. The
            // parent itself survives this, which is why it can be searched afterwards.
            std::vector<Item*> siblings;
            for (auto& child : grandParent->_childItems)
                siblings.push_back(child.get());
            for (Item* sibling : siblings)
                if (auto* expandable = dynamic_cast<ExpandableItem*>(sibling)) {
                    expandable->Collapse();
                    if (expandable->CanExpand() && !expandable->ExpandsByMaking())
                        expandable->Expand(false);
                }
            // The rebuilt row of the same title; a row the rebuild no longer shows leaves no selection.
            Item* found = nullptr;
            for (auto& child : static_cast<ExpandableItem*>(parent)->_childItems)
                if (child->GetTitle() == title) {
                    found = child.get();
                    break;
                }
            SetSelectedItem(found);
        }
        return true;
    }
    if (auto* objectItem = dynamic_cast<ObjectItemFromPD*>(_selectedItem)) {
        auto* combo = qobject_cast<QComboBox*>(_inplace.data());
        DRAWING_ASSERT(combo != nullptr, u"_wcsicmp (className, WC_COMBOBOX) == 0");
        const int selection = combo != nullptr ? combo->currentIndex() : -1;
        if (selection < 0)
            return true;
        const std::vector<const Type*> types = objectItem->GetAcceptedTypes();
        // The types are asked for again here, so the index is checked against the new list before
        // it is used.
        if (static_cast<size_t>(selection) >= types.size())
            return true;
        const Type* type = types[static_cast<size_t>(selection)];
        objectItem->ChangeType(type);
        // ChangeType may change the selection and rebuild rows, so objectItem is compared with
        // _selectedItem before its members are read. With no type chosen there is nothing to open.
        if (type != nullptr && _selectedItem == objectItem && !objectItem->_expanded)
            objectItem->Expand(false);
        return true;
    }
    DRAWING_ASSERT(false, u"Not implemented.");
    return false;
}

void PropertyGrid::CommitAndMove(int key)
{
    if (!CommitEdit())
        return;
    // Read after the commit, which may have replaced the selected row or cleared the selection.
    Item* selected = _selectedItem;
    if (selected == nullptr || selected->_parentItem == nullptr)
        return;
    auto* parent = static_cast<ExpandableItem*>(selected->_parentItem);
    std::vector<Item*> siblings;
    for (auto& child : parent->_childItems)
        siblings.push_back(child.get());
    const auto it = std::find(siblings.begin(), siblings.end(), selected);
    if (it == siblings.end())
        return;
    const auto index = static_cast<int32_t>(it - siblings.begin());
    int32_t target = key == Qt::Key_Up ? index - 1 : index + 1;
    // Moves stay among the rows of one parent and stop at the ends. With three rows, Down on index
    // 2 gives 3, which is clamped back to 2; the target is then the current row and the editor
    // stays open.
    target = std::clamp(target, 0, static_cast<int32_t>(siblings.size()) - 1);
    if (target == index)
        return;
    // BeginEdit requires that no editor is open, so the old one goes before the selection moves.
    CancelEdit();
    SetSelectedItem(siblings[static_cast<size_t>(target)]);
    int32_t top = 0;
    int32_t level = 0;
    // No mouse click supplies the row's position here, so it is looked up in the tree.
    const bool found = FindRowTop(_selectedItem, top, level);
    DRAWING_ASSERT(found, u"found");
    // A read-only row is selected but gets no editor.
    if (found && !_selectedItem->IsReadOnly())
        BeginEdit({0, top, _gridAreaClientRect.right, top + _selectedItem->GetHeight()});
}

void PropertyGrid::CancelEdit()
{
    // The edited objects are let go even when the editor has already gone with the grid's window: their
    // notices must not reach a grid that no longer exists.
    SubscribeEditedObjects(false);
    _editedObjects.clear();
    if (_inplace == nullptr)
        return;
    QWidget* editor = _inplace.data();
    // Cleared before the editor is hidden: hiding can move the focus, and handlers that run
    // because of it should find no open editor.
    _inplace = nullptr;
    // The editor may be the sender of the signal being handled.
    editor->hide();
    editor->deleteLater();
}

// Subscribing and unsubscribing pass the same handler and the same context, so that the one undoes
// the other. It has to run before _editedObjects is emptied.
void PropertyGrid::SubscribeEditedObjects(bool subscribe)
{
    for (const auto& object : _editedObjects) {
        if (object == nullptr)
            continue;
        if (subscribe)
            SubscribeEvent<PropertyChangedEvent>(object.Get(), &OnEditedPropertyChanged, this);
        else
            UnsubscribeEvent<PropertyChangedEvent>(object.Get(), &OnEditedPropertyChanged, this);
    }
}

// A plain callback without an object of its own; the grid comes in as the context given when
// subscribing.
void PropertyGrid::OnEditedPropertyChanged(void* context, Object* sender, const EventArgs& args)
{
    auto* grid = static_cast<PropertyGrid*>(context);
    auto* valueItem = dynamic_cast<ValueItem*>(grid->_selectedItem);
    if (grid->_inplace == nullptr || valueItem == nullptr)
        return;
    const auto& objects = valueItem->GetObjects();
    for (size_t i = 0; i < objects.size(); ++i) {
        // Objects and descriptors are paired by index, so a change counts when both the sender and
        // its own descriptor at that position match. Changes to other properties leave the editor
        // alone.
        if (objects[i].Get() != sender || args.descriptor != valueItem->GetDescriptor(i))
            continue;
        StringBuffer text;
        valueItem->GetDescriptor(i)->GetValueText(sender, text);
        QString current;
        if (auto* edit = qobject_cast<QLineEdit*>(grid->_inplace.data()))
            current = edit->text();
        else if (auto* combo = qobject_cast<QComboBox*>(grid->_inplace.data()))
            current = combo->currentText();
        // A change from elsewhere (undo, the ribbon, live data) discards what the user was typing.
        if (ToQString(text) != current)
            grid->CancelEdit();
        return;
    }
}

RefCountedPtr<PropertyGrid> CreatePropertyGrid(Windows::IEditorKEPClientApplication* application, IEditorProject* project,
                                               IActionList* actionList, const QRect& rect, QWidget* parent,
                                               QWidget* ownerWindow, DialogFactories dialogs)
{
    // adoptRef takes over the reference the new grid starts with, while addRef would add a second
    // one.
    return RefCountedPtr<PropertyGrid>(
        new PropertyGrid(application, project, actionList, rect, parent, ownerWindow, std::move(dialogs)), adoptRef);
}

// Creates the grid with the editor's own set of dialogs. CreatePropertyGrid leaves that choice to
// its caller; with no bind dialog factory set, OpenBindDialog returns without showing one.
RefCountedPtr<IPropertyGrid> CreateProjectPropertyGrid(IEditorApplication& application, IEditorProject* project,
                                                      UndoRedoActionList* actionList, const QRect& rect,
                                                      QWidget* parent, QWidget* owner)
{
    return CreatePropertyGrid(&application, project, actionList, rect, parent, owner, MakeEditorDialogFactories());
}

} // namespace PG
