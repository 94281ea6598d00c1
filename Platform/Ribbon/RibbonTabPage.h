#pragma once

#include <vector>

#include <QScrollArea>

class QFrame;
class QToolButton;

namespace Platform::Ribbon {

// One tab of the Qt ribbon: its groups side by side. A window too narrow for every group at full size shrinks
// groups before anything scrolls, as the Windows ribbon does: first the widest group shows its buttons as icons
// only, then the next widest, and once every group is small the widest collapses into one button that opens
// the group below it, then the next. Then each group, widest first, takes back the largest size that still
// fits. Only what does not fit even then scrolls. A choice made in a collapsed group's pop-up closes it.
// GUI thread only.
class RibbonTabPage final : public QScrollArea {
public:
    enum class GroupSize { Large, Small, Collapsed };

    explicit RibbonTabPage(QWidget* parent = nullptr);

    // Adds a group: its content (controls and caption, taken over), the label of its collapsed button (with
    // the button's ampersand marks) and the tooltip, which shows the label as its caption does.
    void AddGroup(QWidget* content, const QString& label, const QString& toolTip);
    // After the last group.
    void FinishGroups();

    int GetGroupCount() const { return int(_groups.size()); }
    GroupSize GetGroupSize(int index) const { return _groups.at(size_t(index)).size; }
    // The button that stands for the group while it is collapsed.
    QToolButton* GetCollapsedButton(int index) const { return _groups.at(size_t(index)).collapsed; }
    // Gives each group the largest size at which all groups fit the width.
    void FitGroups(int width);
    // The width the page needs with the group at the size and every other group as it is shown.
    int GetNeededWidthWith(int index, GroupSize size);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Groups also grow after the first fit (a combo box filled, a label changed): they shrink again then.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Group {
        QWidget* slot;
        QWidget* content;
        QToolButton* collapsed;
        QFrame* popup;
        GroupSize size;
    };
    void SetGroupSize(Group& group, GroupSize size);
    // Measures the page again; the invalidation asks for a layout request on the page.
    int GetNeededWidth() const;
    // The group indexes, widest first.
    std::vector<size_t> WidestFirst() const;

    QWidget* _page;
    std::vector<Group> _groups;
    bool _fitting = false;
};

} // namespace Platform::Ribbon
