#include "Ribbon/QtRibbon.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <QGridLayout>
#include <QScrollArea>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "Ribbon/UICollection.h"

namespace Platform::Ribbon {

namespace {

// A combo box that asks for its list when it opens.
class RibbonComboBox final : public QComboBox {
public:
    RibbonComboBox(QWidget* parent, std::function<void()> opening) : QComboBox(parent), _opening(std::move(opening)) {}
    void showPopup() override
    {
        _opening();
        QComboBox::showPopup();
    }

private:
    std::function<void()> _opening;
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
    QToolButton* help = nullptr;
    for (const RibbonView& view : GetMarkup().GetViews()) {
        if (view.kind == "ApplicationMenu") {
            auto* button = new QToolButton(this);
            button->setText(LabelOf(view.commandId));
            button->setPopupMode(QToolButton::InstantPopup);
            auto* menu = new QMenu(button);
            connect(menu, &QMenu::aboutToShow, this, [this, menu, view] {
                menu->clear();
                FillMenu(menu, view);
            });
            button->setMenu(menu);
            top->insertWidget(0, button);
        } else if (view.kind == "QuickAccessToolbar") {
            for (const RibbonView& child : view.children) {
                auto* button = new QToolButton(this);
                button->setDefaultAction(ActionFor(child.commandId, false));
                top->addWidget(button);
            }
        } else if (view.kind == "HelpButton") {
            help = new QToolButton(this);
            help->setDefaultAction(ActionFor(view.commandId, false));
            help->setText(QStringLiteral("?"));
        } else if (view.kind == "Tab") {
            _tabIndexes[view.commandId] = _tabs->addTab(MakeTab(view), LabelOf(view.commandId));
        } else if (view.kind == "TabGroup") {
            for (const RibbonView& tab : view.children) {
                const int index = _tabs->addTab(MakeTab(tab), LabelOf(tab.commandId));
                _tabIndexes[tab.commandId] = index;
                _contextTabs[view.commandId].push_back(index);
                _tabs->setTabVisible(index, false);
            }
        }
    }
    top->addStretch(1);
    if (help != nullptr)
        top->addWidget(help);
    setFixedHeight(sizeHint().height());
}

QtRibbon::~QtRibbon()
{
    Unload();
}

QString QtRibbon::LabelOf(uint32_t commandId) const
{
    const CommandState* state = GetState(commandId);
    return state ? QString::fromStdU16String(state->label) : QString();
}

QAction* QtRibbon::GetAction(uint32_t commandId) const
{
    const auto found = _actions.find(commandId);
    return found == _actions.end() ? nullptr : found->second;
}

QAction* QtRibbon::ActionFor(uint32_t commandId, bool checkable)
{
    if (QAction* action = GetAction(commandId))
        return action;
    auto* action = new QAction(LabelOf(commandId), this);
    action->setCheckable(checkable);
    // The program's own image of the command, when it has one.
    const QString image = QStringLiteral(":/ribbon/images/%1.png").arg(commandId);
    if (QFile::exists(image))
        action->setIcon(QIcon(image));
    connect(action, &QAction::triggered, this,
            [this, commandId](bool checked) { ExecuteFromAction(commandId, checked); });
    _actions[commandId] = action;
    OnStateChanged(commandId);
    return action;
}

void QtRibbon::ExecuteFromAction(uint32_t commandId, bool checked)
{
    if (_updating)
        return;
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
    auto* page = new QWidget();
    auto* groups = new QHBoxLayout(page);
    groups->setContentsMargins(2, 2, 2, 2);
    for (const RibbonView& group : tab.children) {
        auto* box = new QWidget(page);
        auto* boxColumn = new QVBoxLayout(box);
        boxColumn->setContentsMargins(4, 0, 4, 0);
        boxColumn->setSpacing(0);
        // Small controls stand in two rows, filled column by column.
        auto* grid = new QGridLayout();
        grid->setSpacing(1);
        boxColumn->addLayout(grid);
        const int rows = group.children.size() > 3 ? 2 : 1;
        int index = 0;
        for (const RibbonView& control : group.children)
            if (QWidget* widget = MakeControl(control, box)) {
                grid->addWidget(widget, index % rows, index / rows);
                ++index;
            }
        boxColumn->addStretch(1);
        auto* caption = new QLabel(LabelOf(group.commandId), box);
        caption->setAlignment(Qt::AlignHCenter);
        boxColumn->addWidget(caption);
        groups->addWidget(box);
        auto* line = new QFrame(page);
        line->setFrameShape(QFrame::VLine);
        groups->addWidget(line);
    }
    groups->addStretch(1);
    // A narrow window scrolls the tab instead of squeezing its buttons.
    auto* scroll = new QScrollArea();
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumHeight(page->sizeHint().height() + 14);
    return scroll;
}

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
        combo->setToolTip(LabelOf(id));
        connect(combo, qOverload<int>(&QComboBox::activated), this, [this, id](int index) {
            PropVariant value;
            value.SetUInt32(static_cast<uint32_t>(index));
            Execute(id, &PropertyKey::SelectedItem, &value);
        });
        if (view.editable && combo->lineEdit() != nullptr)
            connect(combo->lineEdit(), &QLineEdit::returnPressed, this, [this, id, combo] {
                PropVariant value;
                value.SetString(combo->currentText().toStdU16String());
                Execute(id, &PropertyKey::StringValue, &value);
            });
        _combos[id].push_back(combo);
        OnStateChanged(id);
        widget = combo;
    } else if (view.kind == "FontControl") {
        auto* button = new QToolButton(parent);
        button->setDefaultAction(ActionFor(view.commandId, false));
        button->setText(QStringLiteral("Font"));
        widget = button;
    }
    if (widget != nullptr)
        widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return widget;
}

void QtRibbon::FillMenu(QMenu* menu, const RibbonView& view)
{
    // A gallery without entries of its own shows the list its handler gives.
    if (view.children.empty()) {
        FillListMenu(menu, view.commandId);
        return;
    }
    bool first = true;
    for (const RibbonView& child : view.children) {
        if (child.kind == "MenuGroup") {
            if (!first)
                menu->addSeparator();
            if (child.commandId != 0)
                menu->addSection(LabelOf(child.commandId));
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
        menu->addSection(LabelOf(entry.commandId));
        FillRecentItems(menu, entry.commandId);
    } else if (entry.kind == "DropDownButton" || entry.kind == "DropDownGallery") {
        QMenu* sub = menu->addMenu(LabelOf(entry.commandId));
        sub->setEnabled(IsEnabled(entry.commandId));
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
    return QIcon(QPixmap::fromImage(*bitmap));
}

} // namespace

void QtRibbon::FillListMenu(QMenu* menu, uint32_t commandId)
{
    OpenList(commandId);
    const std::vector<std::u16string> labels = GetItemLabels(commandId);
    const CommandState* state = GetState(commandId);
    for (size_t i = 0; i < labels.size(); ++i) {
        QAction* item = menu->addAction(QString::fromStdU16String(labels[i]));
        if (state != nullptr && i < state->items.size())
            item->setIcon(ItemIcon(state->items[i].Get()));
        item->setCheckable(true);
        item->setChecked(state != nullptr && state->selectedItem == i);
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
    for (size_t i = 0; i < labels.size() && i < state->recentItems.size(); ++i) {
        QAction* item = menu->addAction(QString::fromStdU16String(labels[i]));
        const ComPtr<IUnknown> entry = state->recentItems[i];
        connect(item, &QAction::triggered, this, [this, commandId, i, entry] {
            void* object = nullptr;
            if (!Succeeded(entry->QueryInterface(InterfaceId::SimplePropertySet, &object)))
                return;
            const ComPtr<IUISimplePropertySet> properties =
                ComPtr<IUISimplePropertySet>::Adopt(static_cast<IUISimplePropertySet*>(object));
            PropVariant value;
            value.SetUInt32(static_cast<uint32_t>(i));
            Execute(commandId, &PropertyKey::SelectedItem, &value, properties.Get());
        });
    }
}

void QtRibbon::ScheduleRefresh()
{
    if (_refreshPosted)
        return;
    _refreshPosted = true;
    QTimer::singleShot(0, this, [this] {
        _refreshPosted = false;
        Refresh();
    });
}

void QtRibbon::OnStateChanged(uint32_t commandId)
{
    const CommandState* state = GetState(commandId);
    if (state == nullptr)
        return;
    _updating = true;
    if (QAction* action = GetAction(commandId)) {
        action->setEnabled(state->enabled);
        if (action->isCheckable())
            action->setChecked(state->booleanValue);
        action->setText(QString::fromStdU16String(state->label));
    }
    if (const auto combos = _combos.find(commandId); combos != _combos.end())
        for (QComboBox* combo : combos->second) {
            combo->setEnabled(state->enabled);
            if (state->itemsValid) {
                combo->clear();
                for (const std::u16string& label : GetItemLabels(commandId))
                    combo->addItem(QString::fromStdU16String(label));
            }
            if (state->selectedItem != NoItem && int(state->selectedItem) < combo->count())
                combo->setCurrentIndex(int(state->selectedItem));
            else if (!state->stringValue.empty())
                combo->setEditText(QString::fromStdU16String(state->stringValue));
        }
    if (const auto tabs = _contextTabs.find(commandId); tabs != _contextTabs.end())
        for (int index : tabs->second)
            _tabs->setTabVisible(index, state->contextAvailable == ContextAvailable);
    _updating = false;
}

HRESULT QtRibbon::OnShowContextualUI(uint32_t popupId, int32_t x, int32_t y)
{
    const RibbonView* view = GetMarkup().FindView("ContextPopup", popupId);
    if (view == nullptr)
        return E_INVALIDARG;
    // Pending states show right in the menu.
    Refresh();
    QMenu*& menu = _popups[popupId];
    if (menu == nullptr)
        menu = new QMenu(this);
    menu->clear();
    FillMenu(menu, *view);
    menu->popup(QPoint(x, y));
    return S_OK;
}

QMenu* QtRibbon::GetPopup(uint32_t popupId) const
{
    const auto found = _popups.find(popupId);
    return found == _popups.end() ? nullptr : found->second;
}

int QtRibbon::FindTab(uint32_t tabCommandId) const
{
    const auto found = _tabIndexes.find(tabCommandId);
    return found == _tabIndexes.end() ? -1 : found->second;
}

} // namespace Platform::Ribbon
