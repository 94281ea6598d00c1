/*
 * Lays out a tree beside a read-only property grid and turns the user's clicks into calls to a
 * subclass. A change of the tree's current item goes to OnItemSelected, which can answer with
 * ShowObject or HideGrid; OK goes to StoreChoice and then ends the modal loop. The grid works on
 * an object it is given, so it is detached with SetObject(nullptr) before a choice is stored, on
 * Cancel and on destruction.
 */
#include "Dialogs/ObjectChoiceDialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Dialogs/DialogService.h"
#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "PG/PropertyGrid.h"

ObjectChoiceDialog::ObjectChoiceDialog(Drawing::Windows::IEditorKEPClientApplication* application,
                                       IEditorProject* project, IActionList* actions, const QString& title,
                                       const QString& emptyText)
    : _application(application)
{
    setWindowTitle(title);
    setSizeGripEnabled(true);
    _tree = new QTreeWidget(this);
    _tree->setHeaderHidden(true);
    _tree->setRootIsDecorated(true);
    _gridParent = new QLabel(emptyText, this);
    _gridParent->setAlignment(Qt::AlignCenter);
    _gridParent->installEventFilter(this);
    _topBar = new QWidget(this);
    auto* topLayout = new QHBoxLayout(_topBar);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addStretch(1);
    _topBar->hide();

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* panes = new QHBoxLayout();
    panes->addWidget(_tree, 0);
    panes->addWidget(_gridParent, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(_topBar);
    layout->addLayout(panes, 1);
    layout->addLayout(buttons);
    resize(880, 500);
    _tree->setFixedWidth(380);

    _grid = PG::CreatePropertyGrid(application, project, actions, _gridParent->rect(), _gridParent, this);
    _grid->SetReadOnly(true);
    HideGrid();

    // A pending edit is committed while the grid still has the old object, before the subclass can
    // put another in its place.
    connect(_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
        _grid->Commit();
        OnItemSelected(current);
    });
    connect(ok, &QPushButton::clicked, this, &ObjectChoiceDialog::PressOk);
    connect(cancel, &QPushButton::clicked, this, &ObjectChoiceDialog::PressCancel);
}

ObjectChoiceDialog::~ObjectChoiceDialog()
{
    _grid->SetObject(nullptr);
}

bool ObjectChoiceDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The grid fills its parent whatever size the dialog takes.
    if (watched == _gridParent && event->type() == QEvent::Resize && _grid->GetHWnd() != nullptr)
        _grid->GetHWnd()->setGeometry(_gridParent->rect());
    return QDialog::eventFilter(watched, event);
}

QPushButton* ObjectChoiceDialog::AddTopButton(const QString& text)
{
    auto* button = new QPushButton(text, _topBar);
    // The bar's layout starts with a stretch, so the buttons gather at the right in the order they
    // are added.
    _topBar->layout()->addWidget(button);
    _topBar->show();
    return button;
}

int32_t ObjectChoiceDialog::RunModal(void* owner)
{
    // The owner must have been passed as a QWidget*, since a cast from void* adjusts no pointer.
    // The flags go along because setParent with a parent alone clears the window type and would
    // embed the dialog in the owner.
    if (auto* parent = static_cast<QWidget*>(owner); parent != nullptr && parentWidget() != parent)
        setParent(parent, windowFlags() | Qt::Dialog);
    const int result = exec();
    // Escape or the close button makes exec return 0, which counts as Cancel.
    return result == 1 ? 1 : 2;
}

bool ObjectChoiceDialog::IsGridShown() const
{
    // isHidden, unlike isVisible, does not depend on the dialog itself being on screen.
    return _grid->GetHWnd() != nullptr && !_grid->GetHWnd()->isHidden() && !_grid->GetObjects().empty();
}

void ObjectChoiceDialog::SelectItem(QTreeWidgetItem* item)
{
    _tree->setCurrentItem(item);
}

void ObjectChoiceDialog::ShowObject(Drawing::Object* object)
{
    _grid->SetObject(object);
    _grid->ExpandAll();
    if (QWidget* window = _grid->GetHWnd()) {
        window->setGeometry(_gridParent->rect());
        window->show();
    }
}

void ObjectChoiceDialog::HideGrid()
{
    // Once its window is hidden, the grid uncovers the label and its centred text.
    _grid->SetObject(nullptr);
    if (QWidget* window = _grid->GetHWnd())
        window->hide();
}

void ObjectChoiceDialog::PressOk()
{
    // A refused commit keeps the dialog open and the object attached.
    if (!_grid->Commit())
        return;
    _grid->SetObject(nullptr);
    if (_tree->currentItem() == nullptr) {
        ShowMessage(GetNoSelectionText());
        return;
    }
    StoreChoice();
    done(1);
}

void ObjectChoiceDialog::ShowMessage(const QString& text)
{
    if (Platform::IDialogService* dialogs = Platform::GetDialogService())
        dialogs->ShowMessageBox(this, text.toStdU16String(),
                                _application != nullptr ? std::u16string(_application->GetProductName()) : u"KOVA",
                                Platform::MB_OK);
}

void ObjectChoiceDialog::PressCancel()
{
    // The edit is dropped before the object is detached, so that nothing is pending by then.
    _grid->CancelEdit();
    _grid->SetObject(nullptr);
    done(2);
}
