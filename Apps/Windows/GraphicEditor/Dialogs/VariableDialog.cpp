/*
 * Lets the user pick a variable for a binding from a tree of groups. The constructor fills the
 * tree once from the application's variable manager; each leaf carries the index of its variable,
 * and selecting a leaf turns that index back into the pending choice. The pending choice stays
 * apart from the caller's variable until StoreChoice copies it over. The module also starts the
 * configuration tool on request and words the messages for a start that did not succeed.
 */
#include "Dialogs/VariableDialog.h"

#include <QPushButton>
#include <QTreeWidget>

#include "Dialogs/ConfigToolLauncher.h"
#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingD2D/QtStrings.h"
#include "EditorVariableManager.h"
#include "PathSettings.h"

using Drawing::RefCountedPtr;

namespace {

constexpr int VariableIndexRole = Qt::UserRole + 1;

} // namespace

// Keeps a reference to the caller's variable, not a copy, so that variable must outlive the
// dialog. FillTree reads it for the preselection, which is why it is bound before the body runs.
VariableDialog::VariableDialog(Drawing::Windows::IEditorKEPClientApplication* application, IEditorProject* project,
                               RefCountedPtr<Drawing::IVariable>& value, IActionList* actions,
                               Drawing::Binding* binding)
    : ObjectChoiceDialog(application, project, actions, QStringLiteral("Variable Selection"),
                         QStringLiteral("Property not bound")),
      _value(value)
{
    connect(AddTopButton(QStringLiteral("Config Variable")), &QPushButton::clicked, this,
            &VariableDialog::PressConfigVariable);
    FillTree(binding);
}

void VariableDialog::FillTree(Drawing::Binding* binding)
{
    // Without an application, or with a manager of another type, the cast yields null and the tree
    // stays empty.
    auto* manager = _application != nullptr
                        ? dynamic_cast<Drawing::Windows::EditorVariableManager*>(_application->GetVariableManager())
                        : nullptr;
    if (manager != nullptr)
        _variables = manager->GetCompatibleVariables(binding);
    QTreeWidgetItem* group = nullptr;
    Drawing::StringBuffer groupName;
    QTreeWidgetItem* toSelect = nullptr;
    for (size_t i = 0; i < _variables.size(); ++i) {
        Drawing::IVariable* variable = _variables[i].Get();
        // A group item per run of one group name, as the variables come.
        if (group == nullptr || !(variable->GetGroupName() == groupName)) {
            // Only the previous name is compared, so groups A, A, B, A give three group items, the
            // last a second A.
            groupName = variable->GetGroupName();
            group = new QTreeWidgetItem(GetTree(), QStringList(Drawing::Windows::ToQString(groupName)));
        }
        auto* item = new QTreeWidgetItem(group, QStringList(Drawing::Windows::ToQString(variable->GetName())));
        // The index stays valid because the list is not changed after this fill. Group items get
        // no such data, which is how OnItemSelected tells them from variables.
        item->setData(0, VariableIndexRole, static_cast<int>(i));
        // Names alone are compared, without the group; if several match, the last one listed is
        // preselected.
        if (_value != nullptr && _value->GetName() == variable->GetName())
            toSelect = item;
    }
    GetTree()->expandAll();
    if (toSelect != nullptr)
        SelectItem(toSelect);
}

void VariableDialog::OnItemSelected(QTreeWidgetItem* item)
{
    const QVariant index = item != nullptr ? item->data(0, VariableIndexRole) : QVariant();
    if (!index.isValid()) {
        // A group: the variable chosen before stays chosen.
        HideGrid();
        return;
    }
    // The counted reference taken here is what GetChosenVariable and StoreChoice use later; the
    // caller's variable is still untouched.
    _chosen = _variables[static_cast<size_t>(index.toInt())];
    ShowObject(_chosen.Get());
}

void VariableDialog::StoreChoice()
{
    // Writes through the reference into the caller's variable. With nothing chosen, the caller
    // keeps what it had.
    if (_chosen != nullptr)
        _value = _chosen;
}

QString VariableDialog::GetNoSelectionText() const
{
    return QStringLiteral("Please select a variable before clicking OK.");
}

void VariableDialog::PressConfigVariable()
{
    const QString program = Drawing::Windows::ToQString(Config::Windows::GetConfigToolPath());
    QString message;
    // Both outcomes that leave a tool running return silently, so the message box below is reached
    // just by the two failures.
    switch (StartConfigTool(program)) {
    case ConfigToolStart::Started:
    case ConfigToolStart::AlreadyRunning:
        return;
    case ConfigToolStart::NotConfigured:
        message = QStringLiteral("The configuration tool is not set up: give its full path in the setting \"%1\".")
                      .arg(QString::fromUtf16(Config::Windows::ConfigToolSettingName));
        break;
    case ConfigToolStart::Failed:
        message = QStringLiteral("The configuration tool \"%1\" could not be started.").arg(program);
        break;
    }
    ShowMessage(message);
}

std::unique_ptr<PG::IVariableDialog> CreateVariableDialog(Drawing::Windows::IEditorKEPClientApplication* application,
                                                          IEditorProject* project, RefCountedPtr<Drawing::IVariable>& value,
                                                          IActionList* actions, Drawing::Binding* binding)
{
    return std::make_unique<VariableDialog>(application, project, value, actions, binding);
}
