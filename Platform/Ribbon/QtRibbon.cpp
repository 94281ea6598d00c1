/*
 * Turns ribbon markup into Qt widgets and carries commands and states between them and the Ribbon
 * base. The constructor walks the markup's views, builds tabs, menus and buttons, and files them
 * in maps keyed by command id. A user's action goes out through Execute or ExecuteFontChange; a
 * changed state comes back through OnStateChanged, which finds the widgets in those maps and sets
 * them while _updating is true. A widget must therefore be in its map before OnStateChanged or
 * ShowFontProperties is called to give it its first state. Drop-down menus are emptied and filled
 * again as they open.
 */
#include "Ribbon/QtRibbon.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFontComboBox>
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>
#include <utility>

#include "Ribbon/RibbonTabPage.h"
#include "Ribbon/UICollection.h"

namespace Platform::Ribbon {

namespace {

// A combo box that asks for its list when it opens.
class RibbonComboBox final : public QComboBox {
public:
    RibbonComboBox(QWidget* parent, std::function<void()> opening) : QComboBox(parent), _opening(std::move(opening)) {}
    void showPopup() override
    {
        // Must run before the base call: the callback may refill the items, and the popup then
        // opens with the new list.
        _opening();
        QComboBox::showPopup();
    }

private:
    std::function<void()> _opening;
};

// Return in a box's line edit hands the typed text on as it stands, before the combo box matches it against
// its list or adds it as an item: a text that is not an item would otherwise be lost, and a refresh that
// refills the list meanwhile would send the item it then shows.
class ReturnKeyFilter final : public QObject {
public:
    // The box has the focus and hands its keys to its line edit: both are watched.
    ReturnKeyFilter(QComboBox* box, std::function<void(const QString&)> typed)
        : QObject(box), _box(box), _edit(box->lineEdit()), _typed(std::move(typed))
    {
        box->installEventFilter(this);
        // The line edit is used without a test, so the box must be editable before the filter is
        // built. The box is the filter's parent and deletes it.
        _edit->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((watched != _edit && watched != _box) || event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        _typed(_edit->text());
        // True consumes the key press, so the combo box does not act on Return as well and the
        // text goes out once.
        return true;
    }

private:
    QComboBox* _box;
    QLineEdit* _edit;
    std::function<void(const QString&)> _typed;
};

} // namespace

QtRibbon::QtRibbon(RibbonMarkup markup, QWidget* parent) : QWidget(parent), Ribbon(std::move(markup))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    auto* top = new QHBoxLayout();
    column->addLayout(top);
    _tabs = new QTabWidget(this);
    _tabs->setDocumentMode(true);
    column->addWidget(_tabs);
    // Kept aside until the loop ends, so that the button lands right of the stretch wherever the
    // markup names it.
    QToolButton* help = nullptr;
    for (const RibbonView& view : GetMarkup().GetViews()) {
        if (view.kind == "ApplicationMenu") {
            auto* button = new QToolButton(this);
            button->setText(LabelOf(view.commandId));
            button->setPopupMode(QToolButton::InstantPopup);
            auto* menu = new QMenu(button);
            // The lambda holds its own copy of the view, which lasts as long as the connection.
            // Filling at each opening shows the labels and lists of that moment.
            connect(menu, &QMenu::aboutToShow, this, [this, menu, view] {
                menu->clear();
                FillMenu(menu, view);
            });
            button->setMenu(menu);
            // Position 0 keeps the application menu leftmost even when the quick access buttons
            // were added before it.
            top->insertWidget(0, button);
        } else if (view.kind == "QuickAccessToolbar") {
            for (const RibbonView& child : view.children) {
                auto* button = new QToolButton(this);
                button->setDefaultAction(ActionFor(child.commandId, false));
                top->addWidget(button);
            }
        } else if (view.kind == "HelpButton") {
            help = new QToolButton(this);
            QAction* action = ActionFor(view.commandId, false);
            help->setDefaultAction(action);
            help->setText(QStringLiteral("?"));
            // The button takes the action's label at every change of the action (a refresh after play): it
            // keeps its own.
            connect(action, &QAction::changed, help, [help] { help->setText(QStringLiteral("?")); });
        } else if (view.kind == "Tab") {
            _tabIndexes[view.commandId] = _tabs->addTab(MakeTab(view), LabelOf(view.commandId));
        } else if (view.kind == "TabGroup") {
            for (const RibbonView& tab : view.children) {
                const int index = _tabs->addTab(MakeTab(tab), LabelOf(tab.commandId));
                _tabIndexes[tab.commandId] = index;
                _contextTabs[view.commandId].push_back(index);
                // Tabs of a group start hidden and appear when OnStateChanged finds the group's
                // command available. They are hidden and not removed, because removing one would
                // shift the indexes stored in _tabIndexes and _contextTabs.
                _tabs->setTabVisible(index, false);
            }
        }
    }
    top->addStretch(1);
    if (help != nullptr)
        top->addWidget(help);
    // Taken after the tabs and the top row are filled, since the size hint depends on them. The
    // width stays free.
    setFixedHeight(sizeHint().height());
}

QtRibbon::~QtRibbon()
{
    // Done here, while the maps of this class and the child widgets still exist; both are gone or
    // going once the base destructors run.
    Unload();
}

// Gives the label with its "&" marks still in it, for the widgets that read them. A command
// without a state has an empty label.
QString QtRibbon::LabelOf(uint32_t commandId) const
{
    const CommandState* state = GetState(commandId);
    return state ? QString::fromStdU16String(state->label) : QString();
}

QString QtRibbon::ShownLabelOf(uint32_t commandId) const
{
    // Labels follow the Windows rule that buttons, tabs and menu entries share with Qt: "&&" is one
    // ampersand and a lone "&" marks the access key. Captions, section titles and tooltips read no marks.
    const QString label = LabelOf(commandId);
    QString shown;
    shown.reserve(label.size());
    // Stepping over an "&" takes the next character as it is: "Cut && &Paste" gives "Cut & Paste".
    // An "&" at the very end has nothing to mark and is dropped.
    for (qsizetype i = 0; i < label.size(); ++i) {
        if (label[i] == u'&' && i + 1 < label.size())
            ++i;
        else if (label[i] == u'&')
            continue;
        shown += label[i];
    }
    return shown;
}

// Null until ActionFor has made the action, which happens when a control or menu entry first needs
// it.
QAction* QtRibbon::GetAction(uint32_t commandId) const
{
    const auto found = _actions.find(commandId);
    return found == _actions.end() ? nullptr : found->second;
}

// A command has one action, shared by its buttons and menu entries, so that enabling, checking or
// renaming it shows in all of them. `checkable` counts on the first call for a command; later
// calls get the action as it was made.
QAction* QtRibbon::ActionFor(uint32_t commandId, bool checkable)
{
    if (QAction* action = GetAction(commandId))
        return action;
    auto* action = new QAction(LabelOf(commandId), this);
    action->setCheckable(checkable);
    // The program's own images of the command, when it has them: the small one and, where the markup asks for
    // it, a large one that Qt picks for a larger icon size.
    const QString image = QStringLiteral(":/ribbon/images/%1.png").arg(commandId);
    if (QFile::exists(image)) {
        QIcon icon(image);
        const QString large = QStringLiteral(":/ribbon/images/%1-large.png").arg(commandId);
        if (QFile::exists(large))
            icon.addFile(large);
        action->setIcon(icon);
    }
    // `triggered` comes from the user's choice and not from setChecked, so showing a new state
    // does not run the command.
    connect(action, &QAction::triggered, this,
            [this, commandId](bool checked) { ExecuteFromAction(commandId, checked); });
    // Stored before OnStateChanged, which finds the action through GetAction and would otherwise
    // leave it without its enabled and checked state.
    _actions[commandId] = action;
    OnStateChanged(commandId);
    return action;
}

void QtRibbon::ExecuteFromAction(uint32_t commandId, bool checked)
{
    if (_updating)
        return;
    // Qt has already flipped a checkable action when this runs, so `checked` is the new state.
    // Boolean commands send it along as their value; the others are executed without a key or
    // value.
    const CommandState* state = GetState(commandId);
    if (state != nullptr && state->type == CommandType::Boolean) {
        PropVariant value;
        value.SetBool(checked);
        Execute(commandId, &PropertyKey::BooleanValue, &value);
    } else {
        Execute(commandId);
    }
}

QWidget* QtRibbon::MakeTab(const RibbonView& tab)
{
    auto* page = new RibbonTabPage();
    for (const RibbonView& group : tab.children) {
        auto* box = new QWidget();
        auto* boxColumn = new QVBoxLayout(box);
        boxColumn->setContentsMargins(4, 0, 4, 0);
        boxColumn->setSpacing(0);
        // Small controls stand in two rows, filled column by column.
        auto* grid = new QGridLayout();
        grid->setSpacing(1);
        boxColumn->addLayout(grid);
        // Up to three controls stand in one row. Five stand in two: indexes 0 to 4 go to row and
        // column (0,0), (1,0), (0,1), (1,1) and (0,2).
        const int rows = group.children.size() > 3 ? 2 : 1;
        int index = 0;
        for (const RibbonView& control : group.children)
            if (QWidget* widget = MakeControl(control, box)) {
                grid->addWidget(widget, index % rows, index / rows);
                // Counts the controls that were made, so a view that MakeControl does not know
                // leaves no hole in the grid.
                ++index;
            }
        boxColumn->addStretch(1);
        auto* caption = new QLabel(ShownLabelOf(group.commandId), box);
        caption->setAlignment(Qt::AlignHCenter);
        boxColumn->addWidget(caption);
        page->AddGroup(box, LabelOf(group.commandId), ShownLabelOf(group.commandId));
    }
    page->FinishGroups();
    return page;
}

// Builds the widget for one control of a group and files it where state changes will find it. Null
// for a kind it does not handle, which MakeTab skips.
QWidget* QtRibbon::MakeControl(const RibbonView& view, QWidget* parent)
{
    QWidget* widget = nullptr;
    if (view.kind == "Button" || view.kind == "ToggleButton" || view.kind == "SplitButtonGallery") {
        auto* button = new QToolButton(parent);
        button->setDefaultAction(ActionFor(view.commandId, view.kind == "ToggleButton"));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        widget = button;
    } else if (view.kind == "DropDownButton" || view.kind == "DropDownGallery") {
        auto* button = new QToolButton(parent);
        button->setDefaultAction(ActionFor(view.commandId, false));
        // With InstantPopup a click opens the menu and does not trigger the default action, which
        // here supplies the label, icon and enabled state.
        button->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(button);
        connect(menu, &QMenu::aboutToShow, this, [this, menu, view] {
            menu->clear();
            FillMenu(menu, view);
        });
        button->setMenu(menu);
        widget = button;
    } else if (view.kind == "ComboBox") {
        const uint32_t id = view.commandId;
        auto* combo = new RibbonComboBox(parent, [this, id] { OpenList(id); });
        combo->setEditable(view.editable);
        combo->setMinimumContentsLength(8);
        combo->setToolTip(ShownLabelOf(id));
        // `activated` is sent for the user's choice and not for setCurrentIndex, so OnStateChanged
        // can select an item without executing the command. The value sent is the item's position
        // in the list.
        connect(combo, qOverload<int>(&QComboBox::activated), this, [this, id](int index) {
            PropVariant value;
            value.SetUInt32(static_cast<uint32_t>(index));
            Execute(id, &PropertyKey::SelectedItem, &value);
        });
        if (view.editable && combo->lineEdit() != nullptr) {
            // Typed text must not become an item: the positions in the box have to match the
            // positions in the command's own list, as SelectedItem sends them.
            combo->setInsertPolicy(QComboBox::NoInsert);
            new ReturnKeyFilter(combo, [this, id](const QString& text) {
                PropVariant value;
                value.SetString(text.toStdU16String());
                Execute(id, &PropertyKey::StringValue, &value);
            });
        }
        // A command may stand in several places of the markup, so a list of boxes is kept. The box
        // has to be in it before OnStateChanged fills it.
        _combos[id].push_back(combo);
        OnStateChanged(id);
        widget = combo;
    } else if (view.kind == "FontControl") {
        widget = MakeFontControl(view.commandId, parent);
    }
    if (widget != nullptr)
        widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return widget;
}

namespace {

// The sizes the size box offers; any other can be typed.
constexpr int FontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// `set` is the QFont setter of the style the button stands for. It is applied to the button's own
// font, so that &QFont::setBold shows the "B" in bold.
QToolButton* MakeStyleButton(QWidget* parent, const QString& text, const QString& tip, void (QFont::*set)(bool))
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setCheckable(true);
    button->setAutoRaise(true);
    QFont font = button->font();
    (font.*set)(true);
    button->setFont(font);
    return button;
}

// Font styles travel as a UInt32 constant and not as a bool; ShowFontProperties tests for the same
// type when it reads them back.
PropVariant StyleValue(bool set)
{
    PropVariant value;
    value.SetUInt32(set ? FontPropertySet : FontPropertyNotSet);
    return value;
}

} // namespace

QWidget* QtRibbon::MakeFontControl(uint32_t commandId, QWidget* parent)
{
    auto* control = new QWidget(parent);
    auto* grid = new QGridLayout(control);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(1);
    FontControlWidgets parts;
    parts.family = new QFontComboBox(control);
    parts.family->setToolTip(QStringLiteral("Font Family"));
    parts.family->setMinimumContentsLength(12);
    parts.size = new QComboBox(control);
    parts.size->setEditable(true);
    parts.size->setToolTip(QStringLiteral("Font Size"));
    parts.size->setInsertPolicy(QComboBox::NoInsert);
    parts.size->setMinimumContentsLength(3);
    for (int size : FontSizes)
        parts.size->addItem(QString::number(size));
    parts.bold = MakeStyleButton(control, QStringLiteral("B"), QStringLiteral("Bold"), &QFont::setBold);
    parts.italic = MakeStyleButton(control, QStringLiteral("I"), QStringLiteral("Italic"), &QFont::setItalic);
    parts.underline = MakeStyleButton(control, QStringLiteral("U"), QStringLiteral("Underline"), &QFont::setUnderline);
    // The family box covers columns 0 to 3 and the size box stands in column 4. Below, the style
    // buttons take columns 0 to 2, and column 3 takes up the slack so that they stay together.
    grid->addWidget(parts.family, 0, 0, 1, 4);
    grid->addWidget(parts.size, 0, 4);
    grid->addWidget(parts.bold, 1, 0);
    grid->addWidget(parts.italic, 1, 1);
    grid->addWidget(parts.underline, 1, 2);
    grid->setColumnStretch(3, 1);

    // A family the system lacks (drawings name Windows fonts) is sent as typed.
    connect(parts.family, &QComboBox::textActivated, this, [this, commandId](const QString& family) {
        PropVariant value;
        value.SetString(family.toStdU16String());
        ExecuteFontPart(commandId, PropertyKey::FontFamily, value);
    });
    QComboBox* sizeBox = parts.size;
    const auto sizeTyped = [this, commandId](const QString& text) {
        bool ok = false;
        const double size = text.trimmed().toDouble(&ok);
        // Text that is no positive size a font can hold is refused: the box shows the font's size again.
        if (!ok || !(size > 0) || size > std::numeric_limits<float>::max()) {
            ShowFontProperties(commandId);
            return;
        }
        PropVariant value;
        value.SetDecimal(size);
        ExecuteFontPart(commandId, PropertyKey::FontSize, value);
    };
    // A size picked from the list arrives here and one typed with Return through the filter below.
    // Both go through sizeTyped, so they are checked alike.
    connect(sizeBox, &QComboBox::textActivated, this, sizeTyped);
    // A size the list does not offer is taken as typed.
    new ReturnKeyFilter(sizeBox, sizeTyped);
    // `clicked` is not sent by setChecked, so ShowFontProperties can set the button without
    // changing the font.
    connect(parts.bold, &QToolButton::clicked, this,
            [this, commandId](bool on) { ExecuteFontPart(commandId, PropertyKey::FontBold, StyleValue(on)); });
    connect(parts.italic, &QToolButton::clicked, this,
            [this, commandId](bool on) { ExecuteFontPart(commandId, PropertyKey::FontItalic, StyleValue(on)); });
    connect(parts.underline, &QToolButton::clicked, this,
            [this, commandId](bool on) { ExecuteFontPart(commandId, PropertyKey::FontUnderline, StyleValue(on)); });
    // Must come before ShowFontProperties, which fills the controls it finds in this map.
    _fontControls[commandId].push_back(parts);
    ShowFontProperties(commandId);
    return control;
}

// When the command has several font controls the first one made is returned; when it has none, a
// default-made struct.
FontControlWidgets QtRibbon::GetFontControl(uint32_t commandId) const
{
    const auto found = _fontControls.find(commandId);
    return found == _fontControls.end() || found->second.empty() ? FontControlWidgets() : found->second.front();
}

void QtRibbon::ExecuteFontPart(uint32_t commandId, const PropertyKey& key, const PropVariant& value)
{
    if (_updating)
        return;
    // The store made here holds just the part the user touched, so a click on Bold says nothing
    // about family or size.
    const ComPtr<PropertyStore> changes = PropertyStore::Create();
    changes->SetValue(key, value);
    ExecuteFontChange(commandId, changes.Get());
    // What the handler made of the change shows at the next refresh; until then the control shows the store.
    ShowFontProperties(commandId);
}

void QtRibbon::ShowFontProperties(uint32_t commandId)
{
    const auto controls = _fontControls.find(commandId);
    if (controls == _fontControls.end())
        return;
    IPropertyStore* store = GetFontProperties(commandId);
    // The former flag is kept and put back at the end, so a call made while _updating is already
    // true does not end that state early for its caller.
    const bool wasUpdating = std::exchange(_updating, true);
    // Without a store this gives an empty value. The type tests below then leave the family and
    // size texts as they are, while the style buttons come up unchecked.
    auto read = [store](const PropertyKey& key) {
        PropVariant value;
        if (store != nullptr)
            store->GetValue(key, &value);
        return value;
    };
    const PropVariant family = read(PropertyKey::FontFamily);
    const PropVariant size = read(PropertyKey::FontSize);
    const PropVariant bold = read(PropertyKey::FontBold);
    const PropVariant italic = read(PropertyKey::FontItalic);
    const PropVariant underline = read(PropertyKey::FontUnderline);
    const bool enabled = IsEnabled(commandId);
    for (const FontControlWidgets& parts : controls->second) {
        parts.family->setEnabled(enabled);
        parts.size->setEnabled(enabled);
        // A value of another type leaves the box's text standing instead of emptying it.
        if (family.GetType() == VarType::String)
            parts.family->setEditText(QString::fromStdU16String(family.GetString()));
        // Six significant digits without trailing zeros: 12.0 shows as "12" and 10.5 as "10.5".
        // The point is a "." in any locale, as sizeTyped expects when it reads the text back.
        if (size.GetType() == VarType::Decimal)
            parts.size->setEditText(QString::number(size.GetDecimal(), 'g', 6));
        const std::pair<QToolButton*, const PropVariant*> styles[] = {
            {parts.bold, &bold}, {parts.italic, &italic}, {parts.underline, &underline}};
        for (const auto& [button, value] : styles) {
            button->setEnabled(enabled);
            button->setChecked(value->GetType() == VarType::UInt32 && value->GetUInt32() == FontPropertySet);
        }
    }
    _updating = wasUpdating;
}

// Only adds entries, so callers clear the menu first. Clearing does not delete the shared actions
// from ActionFor, as the ribbon and not the menu is their parent.
void QtRibbon::FillMenu(QMenu* menu, const RibbonView& view)
{
    // A gallery without entries of its own shows the list its handler gives.
    if (view.children.empty()) {
        FillListMenu(menu, view.commandId);
        return;
    }
    // Puts a separator before a menu group unless it comes first. An entry that stands outside a
    // group counts too, so a group after a single button is set apart from it.
    bool first = true;
    for (const RibbonView& child : view.children) {
        if (child.kind == "MenuGroup") {
            if (!first)
                menu->addSeparator();
            // Command id 0 marks a group without a heading.
            if (child.commandId != 0)
                menu->addSection(ShownLabelOf(child.commandId));
            for (const RibbonView& entry : child.children)
                AddMenuEntry(menu, entry);
        } else {
            AddMenuEntry(menu, child);
        }
        first = false;
    }
}

void QtRibbon::AddMenuEntry(QMenu* menu, const RibbonView& entry)
{
    if (entry.kind == "Button" || entry.kind == "ToggleButton" || entry.kind == "SplitButtonGallery") {
        menu->addAction(ActionFor(entry.commandId, entry.kind == "ToggleButton"));
    } else if (entry.kind == "RecentItems") {
        menu->addSection(ShownLabelOf(entry.commandId));
        FillRecentItems(menu, entry.commandId);
    } else if (entry.kind == "DropDownButton" || entry.kind == "DropDownGallery") {
        // The menu title reads "&" marks itself and gets the raw label; the section heading above
        // does not and gets the stripped one.
        QMenu* sub = menu->addMenu(LabelOf(entry.commandId));
        sub->setEnabled(IsEnabled(entry.commandId));
        std::vector<QPointer<QMenu>>& dropDowns = _popupDropDowns[entry.commandId];
        // A QPointer turns null when its menu is deleted. Such entries are dropped here, so that
        // the list does not gather them as menus are filled again.
        std::erase_if(dropDowns, [](const QPointer<QMenu>& m) { return m.isNull(); });
        dropDowns.emplace_back(sub);
        // The submenu is filled when it opens and not along with its parent, so a list inside it
        // is asked for only when the user goes there.
        connect(sub, &QMenu::aboutToShow, this, [this, sub, entry] {
            sub->clear();
            FillMenu(sub, entry);
        });
    }
}

namespace {

// The picture an item of a list shows beside its label, or none.
QIcon ItemIcon(IUnknown* item)
{
    void* object = nullptr;
    if (item == nullptr || !Succeeded(item->QueryInterface(InterfaceId::SimplePropertySet, &object)))
        return {};
    // QueryInterface hands out a counted reference. Adopt takes it into a ComPtr, which gives it
    // back on every way out of the function.
    const ComPtr<IUISimplePropertySet> set =
        ComPtr<IUISimplePropertySet>::Adopt(static_cast<IUISimplePropertySet*>(object));
    PropVariant value;
    if (set->GetValue(PropertyKey::ItemImage, &value) != S_OK || value.GetUnknown() == nullptr)
        return {};
    if (!Succeeded(value.GetUnknown()->QueryInterface(InterfaceId::Image, &object)))
        return {};
    const ComPtr<IUIImage> image = ComPtr<IUIImage>::Adopt(static_cast<IUIImage*>(object));
    const QImage* bitmap = nullptr;
    if (!Succeeded(image->GetBitmap(&bitmap)) || bitmap == nullptr)
        return {};
    // The pixmap is made while `image` is still held, and the icon does not need the bitmap
    // pointer afterwards.
    return QIcon(QPixmap::fromImage(*bitmap));
}

} // namespace

void QtRibbon::FillListMenu(QMenu* menu, uint32_t commandId)
{
    // Comes before the labels and the state are read, since opening the list may change both.
    OpenList(commandId);
    const std::vector<std::u16string> labels = GetItemLabels(commandId);
    const CommandState* state = GetState(commandId);
    for (size_t i = 0; i < labels.size(); ++i) {
        QAction* item = menu->addAction(QString::fromStdU16String(labels[i]));
        // Labels and items are matched by position. The bounds test lets a label without an item
        // show without a picture.
        if (state != nullptr && i < state->items.size())
            item->setIcon(ItemIcon(state->items[i].Get()));
        item->setCheckable(true);
        item->setChecked(state != nullptr && state->selectedItem == i);
        // Holds the position and not the state pointer, which need not be valid when the entry is
        // chosen. What is sent has the same form as a choice in a combo box.
        connect(item, &QAction::triggered, this, [this, commandId, i] {
            PropVariant value;
            value.SetUInt32(static_cast<uint32_t>(i));
            Execute(commandId, &PropertyKey::SelectedItem, &value);
        });
    }
}

void QtRibbon::FillRecentItems(QMenu* menu, uint32_t commandId)
{
    OpenList(commandId);
    const CommandState* state = GetState(commandId);
    if (state == nullptr)
        return;
    const std::vector<std::u16string> labels = GetRecentItemLabels(commandId);
    // Stops at the shorter of the two lists, because an entry needs its label to show and its
    // object to execute.
    for (size_t i = 0; i < labels.size() && i < state->recentItems.size(); ++i) {
        QAction* item = menu->addAction(QString::fromStdU16String(labels[i]));
        // The counted reference keeps the object alive for the lambda even if the state's list is
        // replaced while the menu is open.
        const ComPtr<IUnknown> entry = state->recentItems[i];
        connect(item, &QAction::triggered, this, [this, commandId, i, entry] {
            void* object = nullptr;
            if (!Succeeded(entry->QueryInterface(InterfaceId::SimplePropertySet, &object)))
                return;
            const ComPtr<IUISimplePropertySet> properties =
                ComPtr<IUISimplePropertySet>::Adopt(static_cast<IUISimplePropertySet*>(object));
            PropVariant value;
            value.SetUInt32(static_cast<uint32_t>(i));
            // Sends the item's own properties beside its position, so the handler can read the
            // item itself and need not look it up by number.
            Execute(commandId, &PropertyKey::SelectedItem, &value, properties.Get());
        });
    }
}

// Gathers requests into one refresh: three calls during one event handler lead to a single Refresh
// when control returns to the event loop. With `this` as the timer's context, nothing runs once
// the ribbon is destroyed.
void QtRibbon::ScheduleRefresh()
{
    if (_refreshPosted)
        return;
    _refreshPosted = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before Refresh, so that a request made during the refresh posts another one and
        // is not lost.
        _refreshPosted = false;
        Refresh();
    });
}

// Brings the widgets of one command in line with its state. A command may have an action,
// submenus, combo boxes and context tabs at once, so the maps are tried one after another and a
// missing entry is simply passed over.
void QtRibbon::OnStateChanged(uint32_t commandId)
{
    const CommandState* state = GetState(commandId);
    if (state == nullptr)
        return;
    // While this is true, ExecuteFromAction and ExecuteFontPart return at once, so setting a
    // widget does not send its value back as a command.
    _updating = true;
    if (QAction* action = GetAction(commandId)) {
        action->setEnabled(state->enabled);
        if (action->isCheckable())
            action->setChecked(state->booleanValue);
        action->setText(QString::fromStdU16String(state->label));
    }
    // A popup shows before the canvas invalidates what depends on the clicked point.
    if (const auto dropDowns = _popupDropDowns.find(commandId); dropDowns != _popupDropDowns.end())
        for (const QPointer<QMenu>& dropDown : dropDowns->second)
            if (dropDown)
                dropDown->setEnabled(state->enabled);
    if (const auto combos = _combos.find(commandId); combos != _combos.end())
        for (QComboBox* combo : combos->second) {
            combo->setEnabled(state->enabled);
            // Without a valid list the old items stay in the box. Rebuilding also clears the
            // selection and the edit text, which is why both are set afterwards.
            if (state->itemsValid) {
                combo->clear();
                for (const std::u16string& label : GetItemLabels(commandId))
                    combo->addItem(QString::fromStdU16String(label));
            }
            // A selected position outside the list falls back to the text: position 5 in a box of
            // three items shows stringValue, if there is one.
            if (state->selectedItem != NoItem && int(state->selectedItem) < combo->count())
                combo->setCurrentIndex(int(state->selectedItem));
            else if (!state->stringValue.empty())
                combo->setEditText(QString::fromStdU16String(state->stringValue));
        }
    if (const auto tabs = _contextTabs.find(commandId); tabs != _contextTabs.end())
        for (int index : tabs->second)
            _tabs->setTabVisible(index, state->contextAvailable == ContextAvailable);
    _updating = false;
    // Font controls come last, after the flag is lowered, as ShowFontProperties raises and
    // restores it by itself.
    if (state->type == CommandType::Font)
        ShowFontProperties(commandId);
}

HRESULT QtRibbon::OnShowContextualUI(uint32_t popupId, int32_t x, int32_t y)
{
    const RibbonView* view = GetMarkup().FindView("ContextPopup", popupId);
    if (view == nullptr)
        return E_INVALIDARG;
    // Pending states show right in the menu.
    Refresh();
    // A reference into the map: the first call for a popup finds null and stores the new menu
    // through it. Later calls reuse that menu, cleared and filled again.
    QMenu*& menu = _popups[popupId];
    if (menu == nullptr)
        menu = new QMenu(this);
    menu->clear();
    FillMenu(menu, *view);
    // popup() takes screen coordinates and returns at once, so S_OK means that the menu was opened
    // and not that an entry was chosen.
    menu->popup(QPoint(x, y));
    return S_OK;
}

// Null until the popup has been shown for the first time.
QMenu* QtRibbon::GetPopup(uint32_t popupId) const
{
    const auto found = _popups.find(popupId);
    return found == _popups.end() ? nullptr : found->second;
}

// Gives the tab's index in the tab widget, hidden context tabs included, or -1 when the markup has
// no tab with this command.
int QtRibbon::FindTab(uint32_t tabCommandId) const
{
    const auto found = _tabIndexes.find(tabCommandId);
    return found == _tabIndexes.end() ? -1 : found->second;
}

} // namespace Platform::Ribbon
