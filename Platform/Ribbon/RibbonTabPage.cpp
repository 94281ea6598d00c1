#include "Ribbon/RibbonTabPage.h"

#include <algorithm>
#include <numeric>

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLayout>
#include <QMenu>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

namespace Platform::Ribbon {

RibbonTabPage::RibbonTabPage(QWidget* parent) : QScrollArea(parent), _page(new QWidget())
{
    auto* groups = new QHBoxLayout(_page);
    groups->setContentsMargins(2, 2, 2, 2);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void RibbonTabPage::AddGroup(QWidget* content, const QString& label, const QString& toolTip)
{
    auto* slot = new QWidget(_page);
    auto* slotLayout = new QHBoxLayout(slot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    content->setParent(slot);
    slotLayout->addWidget(content);
    auto* collapsed = new QToolButton(slot);
    collapsed->setText(label);
    collapsed->setToolTip(toolTip);
    collapsed->setPopupMode(QToolButton::InstantPopup);
    collapsed->hide();
    slotLayout->addWidget(collapsed);
    auto* popup = new QFrame(slot, Qt::Popup);
    popup->setFrameShape(QFrame::StyledPanel);
    auto* popupLayout = new QVBoxLayout(popup);
    popupLayout->setContentsMargins(2, 2, 2, 2);
    QObject::connect(collapsed, &QToolButton::clicked, popup, [collapsed, popup] {
        popup->adjustSize();
        popup->move(collapsed->mapToGlobal(QPoint(0, collapsed->height())));
        popup->show();
    });
    // A choice made in the pop-up closes it: left open, it would take the next press only to close, and the
    // press would not reach the canvas the user pointed at.
    const auto close = [popup] { popup->hide(); };
    for (QToolButton* button : content->findChildren<QToolButton*>()) {
        if (button->menu() != nullptr)
            QObject::connect(button->menu(), &QMenu::triggered, popup, close);
        else
            QObject::connect(button, &QToolButton::clicked, popup, close);
    }
    for (QComboBox* box : content->findChildren<QComboBox*>())
        QObject::connect(box, qOverload<int>(&QComboBox::activated), popup, close);
    _page->layout()->addWidget(slot);
    auto* line = new QFrame(_page);
    line->setFrameShape(QFrame::VLine);
    _page->layout()->addWidget(line);
    _groups.push_back({slot, content, collapsed, popup, GroupSize::Large});
}

void RibbonTabPage::FinishGroups()
{
    static_cast<QHBoxLayout*>(_page->layout())->addStretch(1);
    setWidget(_page);
    setWidgetResizable(true);
    setMinimumHeight(_page->sizeHint().height() + 14);
}

void RibbonTabPage::SetGroupSize(Group& group, GroupSize size)
{
    if (group.size == size)
        return;
    if (group.size == GroupSize::Collapsed) {
        group.popup->hide();
        group.popup->layout()->removeWidget(group.content);
        group.content->setParent(group.slot);
        static_cast<QHBoxLayout*>(group.slot->layout())->insertWidget(0, group.content);
        group.content->show();
        group.collapsed->hide();
    }
    // Buttons without an image keep their text: an empty button would say nothing.
    const Qt::ToolButtonStyle style = size == GroupSize::Large ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly;
    for (QToolButton* button : group.content->findChildren<QToolButton*>())
        if (!button->icon().isNull())
            button->setToolButtonStyle(style);
    if (size == GroupSize::Collapsed) {
        group.slot->layout()->removeWidget(group.content);
        group.content->setParent(group.popup);
        group.popup->layout()->addWidget(group.content);
        group.content->show();
        group.collapsed->show();
    }
    group.size = size;
}

int RibbonTabPage::GetNeededWidth() const
{
    // A layout keeps its measure until it is invalidated, and invalidating one does not reach the layouts
    // around it: a button that changed its style would leave every enclosing layout with its old width.
    for (QWidget* widget : _page->findChildren<QWidget*>())
        widget->updateGeometry();
    for (QLayout* layout : _page->findChildren<QLayout*>())
        layout->invalidate();
    _page->layout()->invalidate();
    return _page->layout()->sizeHint().width();
}

int RibbonTabPage::GetNeededWidthWith(int index, GroupSize size)
{
    Group& group = _groups.at(size_t(index));
    const GroupSize shown = group.size;
    SetGroupSize(group, size);
    const int needed = GetNeededWidth();
    SetGroupSize(group, shown);
    return needed;
}

std::vector<size_t> RibbonTabPage::WidestFirst() const
{
    std::vector<size_t> order(_groups.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::vector<int> widths;
    for (const Group& group : _groups)
        widths.push_back(group.slot->sizeHint().width());
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return widths[a] > widths[b]; });
    return order;
}

void RibbonTabPage::FitGroups(int width)
{
    // The page's own layout requests, sent while it is measured, ask for no fit within this one.
    if (_fitting)
        return;
    const QScopedValueRollback<bool> fitting(_fitting, true);
    for (Group& group : _groups)
        SetGroupSize(group, GroupSize::Large);
    GetNeededWidth();
    const std::vector<size_t> widestFirst = WidestFirst();
    bool fits = GetNeededWidth() <= width;
    for (const GroupSize size : {GroupSize::Small, GroupSize::Collapsed})
        for (size_t index : widestFirst) {
            if (fits)
                break;
            SetGroupSize(_groups[index], size);
            fits = GetNeededWidth() <= width;
        }
    if (!fits)
        return;
    // Shrinking the widest groups first can free more room than the window lacked: each group then takes back
    // the largest of its sizes that still fits, widest first. A group that cannot grow at its turn cannot later
    // either, as every other group only grows meanwhile.
    for (size_t index : widestFirst) {
        Group& group = _groups[index];
        for (const GroupSize size : {GroupSize::Large, GroupSize::Small}) {
            if (group.size <= size)
                break;
            const GroupSize shown = group.size;
            SetGroupSize(group, size);
            if (GetNeededWidth() <= width)
                break;
            SetGroupSize(group, shown);
        }
    }
    // The scroll bars follow the page's new measure now, not at a later turn of the event loop.
    QEvent measured(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(_page, &measured);
}

void RibbonTabPage::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    FitGroups(viewport()->width());
}

bool RibbonTabPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only a page that no longer fits is fitted again, and only while a group can still shrink: a fit that
    // changes nothing must not ask for another one.
    if (watched == _page && event->type() == QEvent::LayoutRequest) {
        const bool canShrink = std::any_of(_groups.begin(), _groups.end(),
                                           [](const Group& group) { return group.size != GroupSize::Collapsed; });
        // The request comes from an invalidation, so the page's size hint is fresh without measuring again,
        // which would ask for another request and so on for as long as the window stays open.
        if (canShrink && _page->layout()->sizeHint().width() > viewport()->width())
            FitGroups(viewport()->width());
    }
    return QScrollArea::eventFilter(watched, event);
}

} // namespace Platform::Ribbon
