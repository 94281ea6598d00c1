/*
 * Shows a colour table as a list, one row per colour and one column per theme, and lets the user
 * pick a colour or, in a shared table, edit the table. The list widget and its delegate pass
 * clicks, keys and label edits to the dialog, which checks them, asks where needed and changes the
 * table. Added and removed colours come back through the table's events, which update the rows.
 * The code relies on row i standing for colour i, with one extra row at the end of a shared table
 * for creating a colour. The chosen id is written through _selection just before the dialog ends
 * with 1.
 */
#include "Dialogs/ColorDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Dialogs/DialogService.h"
#include "DrawingLib/Colors/SharedColorTableFile.h"
#include "DrawingLib/Colors/Themes.h"
#include "DrawingLib/Elements/ProjectRootElement.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/Xml/XmlName.h"
#include "IEditorApplication.h"
#include "IEditorProject.h"
#include "UndoRedo.h"

using Drawing::ColorId;
using Drawing::ColorNames;
using Drawing::ColorTable;
using Drawing::StringBuffer;

namespace {

// Holds a row's colour id on its name column. The create row has no such data, and that is how the
// code tells it from a colour.
constexpr int ColorIdRole = Qt::UserRole;
constexpr int IconInformation = 0;
constexpr int IconWarning = 1;
constexpr int IconError = 2;

QString ToQString(const StringBuffer& text)
{
    const std::u16string_view view = text.View();
    return QString::fromUtf16(view.data(), static_cast<qsizetype>(view.size()));
}

StringBuffer FromQString(const QString& text)
{
    return StringBuffer(text.toStdU16String());
}

// Ids below FirstUserId are the built-in colours, which this dialog neither renames nor deletes.
bool IsPredefinedId(ColorId id)
{
    return id < ColorNames::FirstUserId;
}

// The theme a column shows: the one named by the column's header.
const Drawing::ThemeInfo* ThemeOfColumn(const QTreeWidget* list, int column)
{
    if (column < ColorDialog::FirstThemeColumn)
        return nullptr;
    return Drawing::Themes::FindByName(list->headerItem()->text(column).toStdU16String());
}

// The list view of the dialog: clicks on theme cells, label edits and the Del key go to the dialog first.
class ColorList final : public QTreeWidget {
public:
    explicit ColorList(ColorDialog* dialog) : QTreeWidget(dialog), _dialog(dialog) {}

protected:
    // Qt calls this for many events, not just for those that open an editor, so it filters before
    // it asks the dialog.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override
    {
        if (index.column() != ColorDialog::NameColumn || editTriggers() == NoEditTriggers)
            return false;
        // BeginRename may show a message box, so it is asked only for a trigger that can start an
        // edit. The base class handles the others without opening an editor for them.
        if ((trigger & editTriggers()) == 0 && trigger != AllEditTriggers)
            return QTreeWidget::edit(index, trigger, event);
        if (!_dialog->BeginRename(index.row()))
            return false;
        return QTreeWidget::edit(index, trigger, event);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (!TakeClick(event))
            QTreeWidget::mousePressEvent(event);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        // Qt sends this event in place of the second press, so theme cells have to be caught here
        // as well.
        if (TakeClick(event))
            return;
        QTreeWidget::mouseDoubleClickEvent(event);
        // The row is valid here, because TakeClick has already consumed clicks that miss the rows.
        // It runs after the base class, since it may end the dialog.
        _dialog->DoubleClickRow(indexAt(event->position().toPoint()).row());
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Delete) {
            _dialog->DeleteSelected();
            return;
        }
        QTreeWidget::keyPressEvent(event);
    }

private:
    // Off the rows the list does not see a click; theme cells of a shared table belong to the dialog (on the
    // create row they do nothing). True when the list is not to handle the click.
    bool TakeClick(QMouseEvent* event)
    {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (!index.isValid())
            return true;
        // In the read-only table a theme cell is not editable, so the click goes on to the list
        // and selects the row.
        if (index.column() < ColorDialog::FirstThemeColumn || !_dialog->IsSharedTable())
            return false;
        _dialog->ClickCell(index.row(), index.column());
        return true;
    }

    ColorDialog* _dialog;
};

// Draws the theme cells of colour rows; the name and "Predefined" columns are the list's.
class ThemeCellDelegate final : public QStyledItemDelegate {
public:
    ThemeCellDelegate(ColorDialog* dialog, const ColorTable* table) : QStyledItemDelegate(dialog), _dialog(dialog), _table(table) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const std::optional<ColorId> id = _dialog->GetRowColor(index.row());
        const Drawing::ThemeInfo* theme = ThemeOfColumn(_dialog->GetList(), index.column());
        // The create row has no id and the first columns have no theme; both get the normal item
        // painting.
        if (!id || theme == nullptr) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // From here the base class paints nothing, so a selected row shows its colours without a
        // highlight over them.
        const ThemeCellLook look = GetThemeCellLook(*_table, *id, theme->id);
        painter->save();
        if (look.hatched) {
            painter->fillRect(option.rect, QBrush(option.palette.color(QPalette::WindowText), Qt::BDiagPattern));
        } else {
            // The alpha is told in the text; the cell shows the colour itself.
            painter->fillRect(option.rect, QColor::fromRgb(look.argb & 0xFFFFFF));
            if (!look.text.isEmpty()) {
                painter->setPen(look.blackText ? Qt::black : Qt::white);
                painter->drawText(option.rect, Qt::AlignCenter | Qt::TextSingleLine, look.text);
            }
        }
        painter->restore();
    }

    // The end of a label edit goes through the dialog, which sets the text it accepts.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        // The model is deliberately not written. The item keeps its old text, which EndRename
        // needs to see whether the name changed and to leave in place when it refuses the new one.
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            const QString text = line->text();
            // The row number is copied because a model index must not be kept until a later event.
            // With the dialog as the timer's context, the call is dropped if the dialog is
            // destroyed first.
            const int row = index.row();
            // The checks show dialogs: run them after the editor has closed.
            QTimer::singleShot(0, _dialog, [dialog = _dialog, row, text] { dialog->EndRename(row, text); });
        }
    }

private:
    ColorDialog* _dialog;
    const ColorTable* _table;
};

} // namespace

// Looks up the table's value for one colour in one theme. Hatching stands for "no value": it is
// set first and cleared only when a value for the theme is found, so an id that is not in the
// table gives a hatched cell too.
ThemeCellLook GetThemeCellLook(const ColorTable& table, ColorId id, uint32_t theme)
{
    ThemeCellLook look;
    const std::vector<ColorId>& colors = table.GetColors();
    const auto it = std::find(colors.begin(), colors.end(), id);
    look.hatched = true;
    if (it == colors.end())
        return look;
    // GetColorInfo takes a position in the table, not an id, hence the search before it.
    for (const auto& [valueTheme, argb] : table.GetColorInfo(uint32_t(it - colors.begin())).values) {
        if (valueTheme != theme)
            continue;
        look.hatched = false;
        look.argb = argb;
        const uint32_t alpha = argb >> 24;
        // Only translucent colours carry a text; an opaque one fills its cell without a label.
        if (alpha < 255) {
            look.text = QStringLiteral("Alpha=%1").arg(alpha);
            const double r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
            // Chooses a text colour that stays readable, from the weighted brightness: black above
            // about 150, white otherwise. For 0x80FFFF00 the brightness is about 225.9, 255 minus
            // that truncates to 29, and 29 < 105 gives black under "Alpha=128". For 0x800000FF the
            // brightness is about 29.1, which leaves 225 and gives white.
            look.blackText = int(255 - (0.299 * r + 0.587 * g + 0.114 * b)) < 105;
        }
        return look;
    }
    return look;
}

// The dialog holds its own reference to the table, so the table still exists when the destructor
// unsubscribes, even if the project has let go of it. A null selection opens the dialog without a
// colour to return.
ColorDialog::ColorDialog(IEditorApplication& application, IEditorProject* project, ColorId* selection,
                         ColorChooserFunction chooser)
    : _application(application),
      _project(project),
      _table(project->GetColorTable(), Drawing::addRef),
      _selection(selection),
      _chooser(std::move(chooser))
{
    auto* layout = new QVBoxLayout(this);
    _sysLink = new QLabel(
        QStringLiteral("This drawing uses a default, read-only color table. You can switch to a shared color table "
                       "(shared across drawings) by setting the ColorTableFile property of this drawing's "
                       "RootElement. (Create a new file <a href=\"create\">here</a>.)"),
        this);
    _sysLink->setWordWrap(true);
    _sysLink->setAutoFillBackground(true);
    _sysLink->setBackgroundRole(QPalette::ToolTipBase);
    _sysLink->setForegroundRole(QPalette::ToolTipText);
    connect(_sysLink, &QLabel::linkActivated, this, [this] { SaveDefaultTableAs(); });
    layout->addWidget(_sysLink);

    _list = new ColorList(this);
    _list->setRootIsDecorated(false);
    _list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    _list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The view does not take ownership of a delegate; the dialog does, as the parent passed to its
    // constructor.
    _list->setItemDelegate(new ThemeCellDelegate(this, _table.Get()));
    // NoEditTriggers is also what ColorList::edit checks to refuse label edits in the read-only
    // table.
    _list->setEditTriggers(IsSharedTable() ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                                           : QAbstractItemView::NoEditTriggers);
    layout->addWidget(_list, 1);

    auto* bottom = new QHBoxLayout;
    auto* help = new QLabel(QStringLiteral("Click the color name to select that color.\nClick a color box to change "
                                           "a specific color in a specific theme.\nSelect one or more colors (with "
                                           "the Ctrl key) and press Del to delete them."),
                            this);
    help->setFrameShape(QFrame::Panel);
    help->setFrameShadow(QFrame::Sunken);
    help->setAutoFillBackground(true);
    help->setBackgroundRole(QPalette::ToolTipBase);
    help->setForegroundRole(QPalette::ToolTipText);
    bottom->addWidget(help, 1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);
    connect(ok, &QPushButton::clicked, this, [this] { PressOk(); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });

    if (IsSharedTable())
        _sysLink->hide();
    // Filled directly and before the subscriptions, so the handlers deal only with later changes
    // to the table.
    FillList();
    const Drawing::SharedColorTableFile* file = _table->GetOwner();
    setWindowTitle(file != nullptr ? ToQString(file->GetPath()) : QStringLiteral("Default Color Table (read only)"));
    if (IsSharedTable()) {
        Drawing::SubscribeEvent<ColorTable::ColorInsertedEvent>(_table.Get(), OnColorInserted, this);
        Drawing::SubscribeEvent<ColorTable::ColorRemovingEvent>(_table.Get(), OnColorRemoving, this);
        Drawing::SubscribeEvent<ColorTable::ColorArgbChangedEvent>(_table.Get(), OnColorArgbChanged, this);
        // Remembered so that the destructor undoes exactly what was done here, without asking
        // again whether the table is shared.
        _subscribed = true;
    }
    resize(740, 520);
}

ColorDialog::~ColorDialog()
{
    // The table can outlive the dialog, and its events carry this object as their context; a
    // handler left behind would be called with a dangling pointer.
    if (_subscribed) {
        Drawing::UnsubscribeEvent<ColorTable::ColorInsertedEvent>(_table.Get(), OnColorInserted, this);
        Drawing::UnsubscribeEvent<ColorTable::ColorRemovingEvent>(_table.Get(), OnColorRemoving, this);
        Drawing::UnsubscribeEvent<ColorTable::ColorArgbChangedEvent>(_table.Get(), OnColorArgbChanged, this);
    }
}

int ColorDialog::ShowModal(QWidget* parent)
{
    // The flags are passed again because setParent without them would turn the dialog into an
    // embedded child widget.
    if (parent != nullptr && parentWidget() != parent)
        setParent(parent, windowFlags() | Qt::Dialog);
    // Any code other than 1, such as the 0 that QDialog uses for a rejected dialog, is reported as
    // 2.
    return exec() == 1 ? 1 : 2;
}

// Empty for the create row and for a row outside the list, such as the -1 of an invalid index, so
// callers need no range check of their own.
std::optional<ColorId> ColorDialog::GetRowColor(int row) const
{
    const QTreeWidgetItem* item = _list->topLevelItem(row);
    if (item == nullptr)
        return std::nullopt;
    const QVariant id = item->data(NameColumn, ColorIdRole);
    if (!id.isValid())
        return std::nullopt;
    return ColorId(id.toUInt());
}

void ColorDialog::FillList()
{
    QStringList headers{QStringLiteral("Color Name"), QStringLiteral("Predefined")};
    // The labels do more than caption the columns: ThemeOfColumn finds a column's theme by this
    // text, so it has to stay the exact theme name.
    for (uint32_t i = 0; i < Drawing::Themes::Count; ++i)
        headers << QString::fromUtf16(Drawing::Themes::GetAll()[i].name);
    _list->setHeaderLabels(headers);
    _list->header()->setDefaultAlignment(Qt::AlignCenter);
    for (int column = FirstThemeColumn; column < headers.size(); ++column)
        _list->setColumnWidth(column, 100);
    const std::vector<ColorId>& colors = _table->GetColors();
    // Added in table order, which lets the event handlers use a table index as a row number.
    for (size_t i = 0; i < colors.size(); ++i) {
        QTreeWidgetItem* item = AppendColorRow(int(i), colors[i]);
        if (_selection != nullptr && *_selection == colors[i]) {
            item->setSelected(true);
            _list->setCurrentItem(item);
        }
    }
    // Comes after the colours, because the create row has to be the last one.
    if (IsSharedTable())
        AppendCreateRow();
    _list->resizeColumnToContents(NameColumn);
    // At least 200 pixels wide, so short names still leave room for editing a label.
    _list->setColumnWidth(NameColumn, std::max(_list->columnWidth(NameColumn), 200));
    _list->resizeColumnToContents(PredefinedColumn);
}

// Inserts at the given index in spite of its name; whatever stands at or below that index moves
// down by one.
QTreeWidgetItem* ColorDialog::AppendColorRow(int index, ColorId id)
{
    auto* item = new QTreeWidgetItem;
    item->setText(NameColumn, ToQString(ColorNames::GetColorName(id)));
    item->setData(NameColumn, ColorIdRole, uint32_t(id));
    if (IsPredefinedId(id))
        item->setText(PredefinedColumn, QStringLiteral("*"));
    item->setTextAlignment(PredefinedColumn, Qt::AlignCenter);
    // Predefined rows get the flag too. BeginRename turns those down with a message, where a
    // missing flag would just do nothing.
    if (IsSharedTable())
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    _list->insertTopLevelItem(index, item);
    return item;
}

// The row gets no colour id, so GetRowColor answers empty for it; painting, deleting and choosing
// all skip it on that account.
void ColorDialog::AppendCreateRow()
{
    auto* item = new QTreeWidgetItem(_list, {QStringLiteral("(click to create)")});
    item->setFlags(item->flags() | Qt::ItemIsEditable);
}

// True only when the user pressed OK. Without a dialog service or when showing fails the answer is
// no, so a step that cannot be undone does not run unconfirmed.
bool ColorDialog::Ask(const char16_t* mainInstruction, const StringBuffer& content)
{
    Platform::TaskDialogConfig config;
    config.owner = this;
    config.mainIcon = Platform::TaskDialogIcon::Information;
    config.mainInstruction = mainInstruction;
    config.content = std::u16string(content.View());
    config.buttons = {{Platform::IDOK, u"OK"}, {Platform::IDCANCEL, u"Cancel"}};
    config.allowCancel = true;
    int32_t pressed = 0;
    Platform::IDialogService* dialogs = Platform::GetDialogService();
    return dialogs != nullptr && dialogs->ShowTaskDialog(config, pressed) && pressed == Platform::IDOK;
}

// A code other than IconError and IconWarning shows the information icon. Without a dialog service
// the message is dropped.
void ColorDialog::Tell(const char16_t* mainInstruction, const StringBuffer& content, int icon)
{
    Platform::TaskDialogConfig config;
    config.owner = this;
    config.mainIcon = icon == IconError     ? Platform::TaskDialogIcon::Error
                      : icon == IconWarning ? Platform::TaskDialogIcon::Warning
                                            : Platform::TaskDialogIcon::Information;
    config.mainInstruction = mainInstruction;
    config.content = std::u16string(content.View());
    config.buttons = {{Platform::IDOK, u"OK"}};
    int32_t pressed = 0;
    if (Platform::IDialogService* dialogs = Platform::GetDialogService())
        dialogs->ShowTaskDialog(config, pressed);
}

// Would also find the name a row already has; EndRename returns on unchanged text before it gets
// here.
bool ColorDialog::HasColorNamed(const StringBuffer& name) const
{
    for (const ColorId id : _table->GetColors()) {
        if (ColorNames::GetColorName(id) == name)
            return true;
    }
    return false;
}

// Decides whether a label editor may open. The create row has no id and passes, since editing its
// label is how a colour is created.
bool ColorDialog::BeginRename(int row)
{
    if (!IsSharedTable() || _list->topLevelItem(row) == nullptr)
        return false;
    const std::optional<ColorId> id = GetRowColor(row);
    if (id && IsPredefinedId(*id)) {
        if (Platform::IDialogService* dialogs = Platform::GetDialogService()) {
            const StringBuffer text = StringBuffer::Formatted(u"%s is a predefined color and cannot be renamed.",
                                                              ColorNames::GetColorName(*id));
            dialogs->ShowMessageBox(this, std::u16string(text.View()), _application.GetProductName(), Platform::MB_OK);
        }
        return false;
    }
    return true;
}

// Finishes a label edit, either as a rename or, on the create row, as a new colour. The checks run
// from cheap to costly, and the user is asked only after the name has proved valid and free.
bool ColorDialog::EndRename(int row, const QString& text)
{
    QTreeWidgetItem* item = _list->topLevelItem(row);
    // This runs from a timer, so the row may be gone by now. Unchanged text ends here as well, so
    // leaving the create row's label as it was creates nothing.
    if (item == nullptr || !IsSharedTable() || text == item->text(NameColumn))
        return false;
    const StringBuffer name = FromQString(text);
    // For example, "2nd" is refused because an XML name cannot start with a digit.
    if (!Drawing::IsValidXmlName(name.View())) {
        if (Platform::IDialogService* dialogs = Platform::GetDialogService()) {
            dialogs->ShowMessageBox(
                this,
                u"Invalid color name. A color name must be a valid XML identifier. Check the Internet for rules "
                u"regarding valid XML identifiers, or stick to the simple rule \"First char must be a letter, rest "
                u"of chars must be a letter or a digit or an underscore.",
                u"Invalid color name", Platform::MB_OK);
        }
        return false;
    }
    const std::optional<ColorId> id = GetRowColor(row);
    // Two colours of one name could no longer be told apart in the file: renaming onto a name in use is
    // refused as creating one is.
    if (HasColorNamed(name)) {
        Tell(u"Color name conflict", StringBuffer(u"A color with the same name already exists. Please choose another name."),
             IconWarning);
        return false;
    }
    if (id) {
        // Repeats the test of BeginRename for callers that come here without it.
        if (IsPredefinedId(*id))
            return false;
        if (!Ask(u"Renaming Color",
                 StringBuffer(u"You are renaming a color from a shared color table.\r\n\r\nCurrently open files will "
                              u"be updated with the new name when you save them. Files that are not currently open "
                              u"will not know about this renaming; they will keep referencing the old name and will "
                              u"fall back to the ARGB of MissingColor.\r\n\r\nRenaming a color cannot be undone. "
                              u"Continue?")))
            return false;
        // The name belongs to the id rather than to a table entry, so the row's stored id stays
        // valid. The dialog subscribes to no rename event and therefore sets the row's text
        // itself.
        ColorTable::RenameColor(*id, name);
        item->setText(NameColumn, text);
        return true;
    }
    // Parked for InsertPendingColor. The row already shows the new name but is still the create
    // row, as it has no id yet.
    _pendingName = name;
    item->setText(NameColumn, text);
    // The label edit is still ending: the colour joins the table after it.
    QTimer::singleShot(0, this, [this] { InsertPendingColor(); });
    return true;
}

void ColorDialog::InsertPendingColor()
{
    if (_pendingName.IsEmpty())
        return;
    // The exchange empties the pending name before the insert, so a second queued call finds
    // nothing to do.
    const ColorId id = ColorNames::GetColorIdByName(std::exchange(_pendingName, StringBuffer()).View());
    try {
        // On success the table's event replaces the create row. On failure that row is found by
        // the number of colours: with 5 colours in rows 0 to 4, it is row 5.
        _table->InsertColor(id);
    } catch (const std::exception&) {
        // A name whose colour the table holds already: the create row goes back to its text.
        if (QTreeWidgetItem* create = _list->topLevelItem(int(_table->GetColors().size())))
            create->setText(NameColumn, QStringLiteral("(click to create)"));
    }
}

void ColorDialog::OnColorInserted(void* context, ColorTable*, const Drawing::ColorTableEventArgs& args)
{
    auto* self = static_cast<ColorDialog*>(context);
    // The create row becomes the new colour's row and a new create row follows.
    if (QTreeWidgetItem* item = self->_list->topLevelItem(int(args.index)); item != nullptr && !item->data(NameColumn, ColorIdRole).isValid()) {
        // Deleting an item also takes it out of its tree, which frees the index for the new row.
        delete item;
    }
    self->AppendColorRow(int(args.index), args.id);
    self->AppendCreateRow();
}

void ColorDialog::OnColorRemoving(void* context, ColorTable*, const Drawing::ColorTableEventArgs& args)
{
    auto* self = static_cast<ColorDialog*>(context);
    // Taking the item out passes ownership to the caller, so it has to be deleted here. The
    // table's index serves as the row number.
    delete self->_list->takeTopLevelItem(int(args.index));
}

void ColorDialog::OnColorArgbChanged(void* context, ColorTable*, const Drawing::ColorTableEventArgs&)
{
    // A repaint is enough: rows store no colour values, and the delegate reads them from the table
    // each time it paints.
    static_cast<ColorDialog*>(context)->_list->viewport()->update();
}

// Lets the user choose one colour's value for one theme. The create row, the columns without a
// theme and the read-only table are ignored.
void ColorDialog::ClickCell(int row, int column)
{
    const std::optional<ColorId> id = GetRowColor(row);
    const Drawing::ThemeInfo* theme = ThemeOfColumn(_list, column);
    if (!IsSharedTable() || !id || theme == nullptr)
        return;
    CHOOSECOLORW choose;
    choose.hwndOwner = this;
    choose.Flags = CC_FULLOPEN;
    const ThemeCellLook look = GetThemeCellLook(*_table, *id, theme->id);
    // A cell without a value leaves CC_RGBINIT off, so the chooser starts from its own default
    // colour.
    if (!look.hatched) {
        // 0xAARRGGBB in the table, 0xAABBGGRR in the chooser.
        const uint32_t argb = look.argb;
        // Swaps red and blue and keeps alpha and green in place: 0x80112233 becomes 0x80332211.
        choose.rgbResult = (argb & 0xFF00FF00) | ((argb >> 16) & 0xFF) | ((argb & 0xFF) << 16);
        choose.Flags |= CC_RGBINIT;
    }
    if (!_chooser || !_chooser(choose))
        return;
    const uint32_t chosen = choose.rgbResult;
    // The same swap undoes itself, so 0x80332211 becomes 0x80112233 again.
    const uint32_t argb = (chosen & 0xFF00FF00) | ((chosen >> 16) & 0xFF) | ((chosen & 0xFF) << 16);
    const std::vector<ColorId>& colors = _table->GetColors();
    // The position is looked up only after the chooser has returned, since the table may have
    // changed while it was open. A colour that is gone by then ends the click.
    const auto it = std::find(colors.begin(), colors.end(), *id);
    if (it == colors.end())
        return;
    // The first value given to a colour goes to all themes, so none is left hatched. Once it has a
    // value in some theme, a click changes only the theme of its column.
    const bool hasAnyValue = !_table->GetColorInfo(uint32_t(it - colors.begin())).values.empty();
    try {
        if (hasAnyValue)
            _table->SetArgb(*id, theme->id, argb);
        else
            _table->SetArgbAllThemes(*id, argb);
    } catch (const std::exception&) {
    }
}

void ColorDialog::DoubleClickRow(int row)
{
    const std::optional<ColorId> id = GetRowColor(row);
    // Without a place for the answer a double click does nothing, and neither does one on the
    // create row.
    if (_selection == nullptr || !id)
        return;
    *_selection = *id;
    done(1);
}

// Collects the ids before removing anything, because each removal deletes a row through
// OnColorRemoving and shifts the rows below it.
void ColorDialog::DeleteSelected()
{
    std::vector<ColorId> ids;
    for (int row = 0; row < _list->topLevelItemCount(); ++row) {
        if (const std::optional<ColorId> id = GetRowColor(row); id && _list->topLevelItem(row)->isSelected())
            ids.push_back(*id);
    }
    if (!IsSharedTable() || ids.empty())
        return;
    // One predefined colour in the selection refuses the whole deletion, so the user does not end
    // up with part of it done.
    if (std::any_of(ids.begin(), ids.end(), IsPredefinedId)) {
        Tell(u"Deleting colors", StringBuffer(u"Predefined colors can never be deleted."), IconInformation);
        return;
    }
    if (!Ask(u"Deleting Colors",
             StringBuffer(u"You are deleting colors from a shared color table. If drawings exist that still use these "
                          u"colors, they will keep referencing the colors by name, but will use the ARGB of the "
                          u"MissingColor instead.\r\n\r\nDeleting colors from the table cannot be undone. Continue?")))
        return;
    for (const ColorId id : ids) {
        // Caught for each colour separately, so one that cannot be removed does not stop the rest.
        try {
            _table->RemoveColor(id);
        } catch (const std::exception&) {
        }
    }
}

void ColorDialog::PressOk()
{
    if (_selection != nullptr) {
        std::optional<ColorId> chosen;
        // Several rows can be selected; the topmost one with a colour wins. With rows 2 and 4
        // selected, row 2 is returned. A selected create row yields no id, so it counts as no
        // choice.
        for (int row = 0; row < _list->topLevelItemCount() && !chosen; ++row) {
            if (_list->topLevelItem(row)->isSelected())
                chosen = GetRowColor(row);
        }
        // The dialog stays open, so the user can still select a colour or cancel.
        if (!chosen) {
            Tell(u"No selection", StringBuffer(u"No color is selected. Please select one."), IconError);
            return;
        }
        *_selection = *chosen;
    }
    done(1);
}

// Writes the default table to a new file and points the drawing's root element at it. The order
// matters: the drawing is touched only after the file has been written, so a cancelled or failed
// save leaves it on its present table.
void ColorDialog::SaveDefaultTableAs()
{
    if (IsSharedTable())
        return;
    Platform::IDialogService* dialogs = Platform::GetDialogService();
    if (dialogs == nullptr)
        return;
    Platform::FileSaveDialogConfig config;
    config.owner = this;
    config.filters = {{u"Color Table Files", u"*.colortable"}, {u"All Files", u"*.*"}};
    config.defaultExtension = u"colortable";
    std::u16string chosen;
    // A result other than 0 or an empty path ends the operation without a message.
    if (dialogs->ShowFileSaveDialog(config, chosen) != 0 || chosen.empty())
        return;
    const StringBuffer path(chosen);
    // A path already found among the shared table files is refused, so that file is not
    // overwritten.
    if (Drawing::SharedColorTableFile::FindSharedColorTableFile(path)) {
        Tell(u"File in use.", StringBuffer(u"Cannot save to this file. File is in use."), IconWarning);
        return;
    }
    if (!Ask(u"Switching to Shared Color Table",
             StringBuffer::Formatted(u"You are saving this color table to %s.\r\n\r\nThis drawing will saved, closed "
                                     u"and reopen, then it will be using the shared color table.\r\n\r\nThis "
                                     u"operation cannot be undone. Continue?",
                                     path)))
        return;
    StringBuffer errorText;
    if (!Drawing::WriteColorTableFile(path, _table.Get(), &errorText)) {
        Tell(u"Save failed", StringBuffer::Formatted(u"Can't save to %s. %s", path, errorText), IconError);
        return;
    }
    // The message promises the drawing uses the new file: its root names it, as one edit the user can undo.
    auto* root = dynamic_cast<Drawing::ProjectRootElement*>(_project->GetRootElement());
    UndoRedoActionList* history = _project->GetActionList();
    if (root == nullptr)
        return;
    const StringBuffer previous = root->GetColorTableFile();
    // The recorded action can stay in the history after this dialog has closed. The lambdas
    // therefore hold a reference to the root and their own copies of both paths, and capture
    // nothing of the dialog.
    Drawing::RefCountedPtr<Drawing::ProjectRootElement> keep(root, Drawing::addRef);
    auto redo = [keep, path] { keep->SetColorTableFile(path); };
    auto undo = [keep, previous] { keep->SetColorTableFile(previous); };
    // Without a history the change is applied directly and leaves no undo step.
    if (history != nullptr)
        history->DoAndRecord(MakeUndoRedoAction(u"Change ColorTableFile", redo, undo));
    else
        redo();
}

std::unique_ptr<IColorDialog> CreateColorDialog(IEditorApplication& application, IEditorProject* project,
                                                ColorId* selection)
{
    return std::make_unique<ColorDialog>(application, project, selection);
}
