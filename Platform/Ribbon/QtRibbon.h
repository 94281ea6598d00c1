#pragma once

#include <map>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "Ribbon/Ribbon.h"

class QAction;
class QComboBox;
class QFontComboBox;
class QMenu;
class QTabWidget;
class QToolButton;
class QGridLayout;

namespace Platform::Ribbon {

// The parts of one placement of a font control: the family and size boxes and the style toggles.
struct FontControlWidgets {
    QFontComboBox* family = nullptr;
    QComboBox* size = nullptr;
    QToolButton* bold = nullptr;
    QToolButton* italic = nullptr;
    QToolButton* underline = nullptr;
};

// The ribbon on screen: the application menu, the quick access toolbar and the help button in a row above the
// tabs, each tab's groups of tool buttons, drop-down menus, galleries and combo boxes, the contextual tabs
// shown while their group is available, and the context popups at a point. Every placement of a command
// shares the command's one action, so the state shows alike everywhere. Refreshes run once per turn of the
// event loop. GUI thread only.
class QtRibbon final : public QWidget, public Ribbon {
public:
    QtRibbon(RibbonMarkup markup, QWidget* parent);
    ~QtRibbon() override;

    // The menu of a context popup as last shown; null before.
    QMenu* GetPopup(uint32_t popupId) const;
    // The tab showing the command's tab; -1 when none.
    int FindTab(uint32_t tabCommandId) const;
    QTabWidget* GetTabs() const { return _tabs; }
    QAction* GetAction(uint32_t commandId) const;
    // The first placement of a font control; all null for other commands.
    FontControlWidgets GetFontControl(uint32_t commandId) const;

protected:
    void ScheduleRefresh() override;
    void OnStateChanged(uint32_t commandId) override;
    HRESULT OnShowContextualUI(uint32_t popupId, int32_t x, int32_t y) override;

private:
    QAction* ActionFor(uint32_t commandId, bool checkable);
    QString LabelOf(uint32_t commandId) const;
    // The label as a caption, section title or tooltip shows it: no access-key marks.
    QString ShownLabelOf(uint32_t commandId) const;
    QWidget* MakeControl(const RibbonView& view, QWidget* parent);
    void FillMenu(QMenu* menu, const RibbonView& view);
    void AddMenuEntry(QMenu* menu, const RibbonView& entry);
    void FillListMenu(QMenu* menu, uint32_t commandId);
    void FillRecentItems(QMenu* menu, uint32_t commandId);
    QWidget* MakeTab(const RibbonView& tab);
    void ExecuteFromAction(uint32_t commandId, bool checked);
    QWidget* MakeFontControl(uint32_t commandId, QWidget* parent);
    void ShowFontProperties(uint32_t commandId);
    // One changed part of the font control goes to the handler.
    void ExecuteFontPart(uint32_t commandId, const PropertyKey& key, const PropVariant& value);

    QTabWidget* _tabs = nullptr;
    std::map<uint32_t, QAction*> _actions;
    std::map<uint32_t, std::vector<QComboBox*>> _combos;
    std::map<uint32_t, std::vector<FontControlWidgets>> _fontControls;
    // Contextual tab group id -> the tab indexes it shows.
    std::map<uint32_t, std::vector<int>> _contextTabs;
    std::map<uint32_t, int> _tabIndexes;
    std::map<uint32_t, QMenu*> _popups;
    // The drop-downs placed in popups, which follow their command's Enabled while the popup is open.
    std::map<uint32_t, std::vector<QPointer<QMenu>>> _popupDropDowns;
    bool _refreshPosted = false;
    bool _updating = false;
};

} // namespace Platform::Ribbon
