/*
 * Lets the user choose and configure the binding of one property by trying candidates on the live
 * object. Open checks its arguments and calls Initialize, which creates the grid and has FillTree
 * add one row per usable kind. _itemMap ties each row to its candidate and keeps that candidate
 * alive. A selection change runs in two halves: the old candidate is detached and the display
 * reset, then the new one is attached and shown in the grid. OK leaves the selected candidate
 * attached and records the step; Cancel detaches it and reattaches _existingBinding, which is held
 * untouched from the start.
 */
#include "Dialogs/BindDialog.h"

#include <algorithm>
#include <vector>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtEndian>

#include "ApplicationKey.h"
#include "Dialogs/DialogService.h"
#include "Dialogs/EditorDialogFactories.h"
#include "Dialogs/KindListParts.h"
#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingD2D/QtStrings.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Bindings/FrameBinding.h"
#include "DrawingLib/ConvertParams/ConvertParams.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/PropertyDescriptors/MissingValuePropertyDescriptor.h"
#include "DrawingLib/Type.h"
#include "DrawingLib/Xml/XmlName.h"
#include "IEditorProject.h"
#include "PG/PropertyGrid.h"
#include "UndoRedo.h"

using Drawing::addRef;
using Drawing::adoptRef;
using Drawing::Binding;
using Drawing::FrameBinding;
using Drawing::RefCountedPtr;
using Drawing::StringBuffer;
using Drawing::Windows::ToQString;

DRAWING_ASSERT_SOURCE(u"Dialogs\\BindDialog");

namespace {

constexpr char16_t WidthValueName[] = u"BindDialogWidth";
constexpr char16_t HeightValueName[] = u"BindDialogHeight";
constexpr char16_t NameColumnWidthValueName[] = u"BindDialogNameColumnWidth";
constexpr uint32_t DefaultNameColumnWidth = 140;
// The dialog's size and the description's height in pixels: its layout in dialog units with "Segoe UI" 9 pt.
constexpr int DefaultWidth = 686;
constexpr int DefaultHeight = 493;
constexpr int DescriptionHeight = 97;

constexpr char16_t NoBindingText[] = u"No Binding";
constexpr char16_t InvalidNameContent[] =
    u"The exported property name must be a valid XML identifier. Check the Internet for rules regarding valid XML "
    u"identifiers, or stick to the simple rule \"First char must be a letter, rest of chars must be letters or "
    u"digits or underscores.\"";
constexpr char16_t DifferentTypesContent[] =
    u"You are trying to create a Frame Property named %s with data type %s, but another Frame Property exists "
    u"already in this drawing with the same name and a different data type (%s).\r\n\r\nYou can try the "
    u"following:\r\n\r\n(1) Change the name of the existing frame property. (It was created on an object of type "
    u"%s somewhere in this drawing.)\r\n\r\n(2) Change the name of this frame property.\r\n\r\n(3) Use "
    u"ConvertParams so that both Frame Properties have the same data type.";

// A failed read leaves the default; a failed write is not reported.
uint32_t ReadDWordSetting(const char16_t* name, uint32_t defaultValue)
{
    // The value must be exactly four bytes, lowest first: 8C 00 00 00 reads as 140. Any other size
    // counts as a failed read.
    QByteArray data;
    if (!Config::Windows::ReadApplicationValue(name, data) || data.size() != 4)
        return defaultValue;
    return qFromLittleEndian<uint32_t>(data.constData());
}

void WriteDWordSetting(const char16_t* name, uint32_t value)
{
    QByteArray data(4, '\0');
    qToLittleEndian<uint32_t>(value, data.data());
    (void)Config::Windows::WriteApplicationValue(name, Platform::Registry::ValueType::DWord, data);
}

// The creatable binding kinds by display name in code-unit order, "Frame Property" last.
std::vector<const Drawing::Type*> OfferedBindingKinds()
{
    std::vector<const Drawing::Type*> kinds;
    Binding::StaticType.GetCreatableTypes(kinds);
    SortByDisplayName(kinds);
    const auto frame = std::find(kinds.begin(), kinds.end(), &FrameBinding::StaticType);
    DRAWING_ASSERT(frame != kinds.end(), u"itFrameBinding != types.end()");
    if (frame != kinds.end())
        std::rotate(frame, frame + 1, kinds.end());
    return kinds;
}

// A fresh binding of the kind set up for the property, or null when the kind cannot serve it.
RefCountedPtr<Binding> MakeCandidate(const Drawing::Type& kind, const Drawing::PropertyDescriptor* descriptor)
{
    if (kind.factory == nullptr)
        return nullptr;
    // The factory's reference is adopted while the cast pointer takes one of its own, so the
    // candidate survives when made goes out of scope.
    RefCountedPtr<Drawing::Object> made(kind.factory(), adoptRef);
    RefCountedPtr<Binding> candidate(dynamic_cast<Binding*>(made.Get()), addRef);
    if (candidate == nullptr)
        return nullptr;
    std::vector<const Drawing::Type*> converters;
    candidate->GetSuitableConvertParamsTypes(converters, descriptor);
    // An empty list is how a kind says it cannot serve the property. A null first entry is
    // different: the kind is usable, and the candidate is kept without setting a converter here.
    if (converters.empty())
        return nullptr;
    if (converters.front() != nullptr && converters.front()->factory != nullptr) {
        RefCountedPtr<Drawing::Object> converter(converters.front()->factory(), adoptRef);
        candidate->SetConvertParams(dynamic_cast<Drawing::ConvertParams*>(converter.Get()));
    }
    // Only the property is named at this point. The candidate belongs to no object until its row
    // is selected and OnSelectionChanged inserts it.
    candidate->SetTargetPropertyName(descriptor->GetName());
    return candidate;
}

} // namespace

BindDialog::BindDialog(Drawing::Windows::IEditorKEPClientApplication* application, IEditorProject* project,
                       IActionList* undoHistory)
    : _application(application), _project(project), _undoHistory(undoHistory)
{
    setWindowTitle(QStringLiteral("Bind Property"));
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    auto* target = new QHBoxLayout;
    target->addWidget(new QLabel(QStringLiteral("Target Object"), this));
    _targetObjectEdit = new QLineEdit(this);
    _targetObjectEdit->setReadOnly(true);
    // The target fields only show what is bound: the focus starts in the list of kinds, which the user edits.
    _targetObjectEdit->setFocusPolicy(Qt::ClickFocus);
    target->addWidget(_targetObjectEdit);
    target->addWidget(new QLabel(QStringLiteral("Target Property"), this));
    _targetPropertyEdit = new QLineEdit(this);
    _targetPropertyEdit->setReadOnly(true);
    _targetPropertyEdit->setFocusPolicy(Qt::ClickFocus);
    target->addWidget(_targetPropertyEdit);
    target->addStretch();
    layout->addLayout(target);

    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Bindings (only those usable for the property are shown)"), this));
    _tree = MakeKindList(this);
    left->addWidget(_tree, 1);
    _nameLabel = new QLabel(QStringLiteral("(name)"), this);
    QFont bold = _nameLabel->font();
    bold.setWeight(QFont::Bold);
    _nameLabel->setFont(bold);
    // Both labels take the list's maximum width, so the list has to be made first and a long name
    // or description cannot widen the left column.
    _nameLabel->setFixedWidth(_tree->maximumWidth());
    left->addWidget(_nameLabel);
    _descriptionLabel = new QLabel(QStringLiteral("(description)"), this);
    _descriptionLabel->setWordWrap(true);
    _descriptionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    _descriptionLabel->setFixedSize(_tree->maximumWidth(), DescriptionHeight);
    left->addWidget(_descriptionLabel);
    middle->addLayout(left);

    // The grid and the "not bound" text take the same place; one of them shows.
    _gridHost = new QWidget(this);
    auto* gridLayout = new QGridLayout(_gridHost);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    _notBoundLabel = new QLabel(QStringLiteral("Property not bound"), _gridHost);
    _notBoundLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    gridLayout->addWidget(_notBoundLabel, 0, 0);
    middle->addWidget(_gridHost, 1);
    layout->addLayout(middle, 1);

    layout->addLayout(MakeOkCancelRow(this, [this] { PressOk(); }, [this] { PressCancel(); }));
    resize(DefaultWidth, DefaultHeight);

    // Connected before any row exists, so the first selection made by FillTree runs through the
    // same handler as a user's click and sets up labels and grid.
    connect(_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) { OnCurrentItemChanged(current, previous); });
}

// Undoes the subscriptions first, because both handlers get this dialog as their context and would
// otherwise be called on a destroyed object. ListenTo must also run before _itemMap is cleared:
// the listened candidate is a plain pointer that the map's reference keeps valid. For the same
// reason the grid lets go of its object before the bindings are released.
BindDialog::~BindDialog()
{
    ListenTo(nullptr);
    if (_listensToGrid)
        Drawing::UnsubscribeEvent<PG::IPropertyGrid::NameColumnResizedEvent>(_propertyGrid->GetEventSource(),
                                                                            &OnNameColumnResized, this);
    if (_propertyGrid != nullptr)
        _propertyGrid->SetObject(nullptr);
    _propertyGrid.Reset();
    _itemMap.clear();
}

// The result is the code given to done: 1 from PressOk, 2 from PressCancel. When Open gave up
// early the loop is never entered and the caller sees the same 2 as after Cancel.
int32_t BindDialog::ShowModal(void* owner, Drawing::Object* object, Drawing::PropertyDescriptor* descriptor)
{
    Open(static_cast<QWidget*>(owner), object, descriptor);
    // Past an ignored report there is nothing to bind.
    if (_propertyGrid == nullptr)
        return 2;
    return exec();
}

void BindDialog::Open(QWidget* parent, Drawing::Object* object, Drawing::PropertyDescriptor* descriptor)
{
    const bool missing = dynamic_cast<Drawing::MissingValuePropertyDescriptor*>(descriptor) != nullptr;
    DRAWING_ASSERT(!missing, u"dynamic_cast<MissingValuePropertyDescriptor*>(targetPD) == nullptr");
    _object = dynamic_cast<Drawing::BindableObject*>(object);
    DRAWING_ASSERT(_object != nullptr, u"bindableObject != nullptr");
    _descriptor = descriptor;
    // Returning before Initialize leaves _propertyGrid null, which ShowModal and reject test to
    // learn that the object was never touched.
    if (missing || _object == nullptr || _descriptor == nullptr)
        return;
    // This reference must be taken before FillTree removes the binding from the object. It keeps
    // the binding alive for Cancel and for the undo step.
    _existingBinding = RefCountedPtr<Binding>(_object->FindBinding(_descriptor), addRef);
    // Setting a new parent without flags would turn the dialog into a plain child widget embedded
    // in the parent, so the window flags are passed along with Qt::Dialog.
    if (parent != nullptr && parentWidget() != parent)
        setParent(parent, windowFlags() | Qt::Dialog);
    Initialize();
}

// The order matters: the grid must exist before FillTree, whose first selection may hand it a
// candidate, and _initialized is set last, so that this selection does not insert a binding that
// FillTree has already attached.
void BindDialog::Initialize()
{
    // Edits in the grid change the candidate directly: OK records the whole change as one step.
    _propertyGrid = PG::CreatePropertyGrid(_application, _project, nullptr, _gridHost->rect(), _gridHost, this,
                                           MakeEditorDialogFactories());
    QWidget* gridWindow = _propertyGrid->GetHWnd();
    // Same cell as the "not bound" label, so whichever of the two is visible fills the area.
    static_cast<QGridLayout*>(_gridHost->layout())->addWidget(gridWindow, 0, 0);
    gridWindow->hide();
    _propertyGrid->SetNameColumnWidth(float(ReadDWordSetting(NameColumnWidthValueName, DefaultNameColumnWidth)));
    // Subscribed after the stored width is applied, so applying it cannot call the handler and
    // write the setting again.
    Drawing::SubscribeEvent<PG::IPropertyGrid::NameColumnResizedEvent>(_propertyGrid->GetEventSource(),
                                                                      &OnNameColumnResized, this);
    _listensToGrid = true;

    _targetObjectEdit->setText(ToQString(_object->GetType().GetDisplayName()));
    _targetPropertyEdit->setText(ToQString(_descriptor->GetName()));
    FillTree();
    RestoreSize();

    // Looked up again because FillTree may have replaced the binding by its clone; the check has
    // to see the one now attached. Frame bindings are exempt from it. The message only informs,
    // and the dialog goes on opening.
    Binding* current = _object->FindBinding(_descriptor);
    if (current != nullptr && dynamic_cast<FrameBinding*>(current) == nullptr && !current->IsActive())
        ShowMessage(u"Wrong Binding",
                    u"Something's wrong with the existing binding. You should delete it by selecting No Binding and "
                    u"then recreate it if needed.",
                    Platform::IDOK, Platform::TaskDialogIcon::Information);
    _initialized = true;
}

// Adds the "No Binding" row, then a row for each kind that yields a candidate. The kind of the
// existing binding is recognised by the address of its type and skips the suitability test, so the
// current binding keeps its row even where a fresh one of that kind would be turned down.
void BindDialog::FillTree()
{
    QTreeWidgetItem* noBinding = AppendItem(ToQString(std::u16string_view(NoBindingText)), nullptr);
    if (_existingBinding == nullptr)
        _tree->setCurrentItem(noBinding);

    for (const Drawing::Type* kind : OfferedBindingKinds()) {
        RefCountedPtr<Binding> candidate;
        const bool existingKind = _existingBinding != nullptr && &_existingBinding->GetType() == kind;
        if (existingKind) {
            // The object holds a clone from now on, so that the binding it had comes back untouched on Cancel.
            candidate = RefCountedPtr<Binding>(_existingBinding->Clone(), adoptRef);
            _object->RemoveBinding(_existingBinding.Get());
            // The count is taken after the removal, so the clone goes last: of three bindings two
            // remain, and the clone is inserted at index 2.
            _object->InsertBinding(_object->GetBindingCount(), candidate.Get());
        } else {
            candidate = MakeCandidate(*kind, _descriptor);
            if (candidate == nullptr)
                continue;
        }
        QTreeWidgetItem* item = AppendItem(ToQString(kind->GetDisplayName()), candidate.Get());
        if (existingKind)
            _tree->setCurrentItem(item);
    }
}

QTreeWidgetItem* BindDialog::AppendItem(const QString& text, Binding* candidate)
{
    auto* item = new QTreeWidgetItem(_tree, {text});
    // The entry must exist before the item can become current, since the selection handlers look
    // it up with at, which throws for an unknown item. The "No Binding" row gets an entry too,
    // holding null.
    _itemMap.emplace(item, RefCountedPtr<Binding>(candidate, addRef));
    return item;
}

Binding* BindDialog::GetCandidate(int row) const
{
    // A row out of range yields no item, so the result is null just as for "No Binding"; callers
    // cannot tell the two apart.
    QTreeWidgetItem* item = _tree->topLevelItem(row);
    return item != nullptr ? _itemMap.at(item).Get() : nullptr;
}

bool BindDialog::SelectRow(int row)
{
    return SelectListRow(_tree, row);
}

void BindDialog::OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    // A pending edit belongs to the old candidate and has to be settled while that one is still in
    // the grid. If the commit is refused, neither half runs and the old candidate stays attached.
    if (!CommitBeforeSelectionMove(_propertyGrid.Get(), _tree, previous))
        return;
    OnSelectionChanging(previous);
    OnSelectionChanged(current);
}

// Always ends in the "No Binding" display, whatever comes next; OnSelectionChanged then replaces
// it if the new row has a candidate. On the first selection there is no previous row, and only the
// display is reset.
void BindDialog::OnSelectionChanging(QTreeWidgetItem* previous)
{
    if (previous != nullptr) {
        Binding* candidate = _itemMap.at(previous).Get();
        if (candidate != nullptr) {
            // Removes the candidate only if it is attached to this object at the moment.
            if (candidate->GetTargetObject() == _object)
                _object->RemoveBinding(candidate);
            ListenTo(nullptr);
        }
    }
    _nameLabel->setText(ToQString(std::u16string_view(NoBindingText)));
    _descriptionLabel->setText(QStringLiteral("Remove the property's binding, if any."));
    if (_propertyGrid != nullptr) {
        _propertyGrid->SetObject(nullptr);
        _propertyGrid->GetHWnd()->hide();
    }
    _notBoundLabel->show();
}

void BindDialog::OnSelectionChanged(QTreeWidgetItem* current)
{
    if (current == nullptr)
        return;
    Binding* candidate = _itemMap.at(current).Get();
    // Nothing to attach or show: the labels and the hidden grid left by OnSelectionChanging are
    // already right for "No Binding".
    if (candidate == nullptr)
        return;
    // During FillTree the selected candidate is the clone already inserted there, and inserting it
    // here again would attach it twice.
    if (_initialized)
        _object->InsertBinding(_object->GetBindingCount(), candidate);
    SetCandidateLabels(candidate);
    _propertyGrid->SetObject(candidate);
    _propertyGrid->ExpandAll();
    _propertyGrid->GetHWnd()->show();
    _notBoundLabel->hide();
    ListenTo(candidate);
}

void BindDialog::SetCandidateLabels(Binding* candidate)
{
    const StringBuffer name = StringBuffer::Formatted(u"%s (%s)", StringBuffer(candidate->GetType().GetDisplayName()),
                                                      candidate->GetValueTypeName());
    _nameLabel->setText(ToQString(name));
    _descriptionLabel->setText(QString::fromUtf16(candidate->GetDescription()));
}

// Moves the subscription from the old candidate to the new one, so at most one candidate is
// listened to. Null just ends it, and calling it again with null does nothing.
void BindDialog::ListenTo(Binding* candidate)
{
    if (_listenedCandidate != nullptr)
        Drawing::UnsubscribeEvent<Drawing::PropertyChangedEvent>(static_cast<Drawing::Object*>(_listenedCandidate),
                                                                 &OnCandidatePropertyChanged, this);
    _listenedCandidate = candidate;
    if (_listenedCandidate != nullptr)
        Drawing::SubscribeEvent<Drawing::PropertyChangedEvent>(static_cast<Drawing::Object*>(_listenedCandidate),
                                                               &OnCandidatePropertyChanged, this);
}

void BindDialog::OnCandidatePropertyChanged(void* context, Drawing::Object*, const Drawing::EventArgs& args)
{
    auto* dialog = static_cast<BindDialog*>(context);
    // Only a new converter matters, since it can change the value type shown in brackets after the
    // kind's name. Other edits in the grid leave the labels alone.
    if (args.descriptor != nullptr && args.descriptor->GetName().View() == u"ConvertParams" &&
        dialog->_listenedCandidate != nullptr)
        dialog->SetCandidateLabels(dialog->_listenedCandidate);
}

void BindDialog::OnNameColumnResized(void*, PG::IPropertyGrid*, const float& width)
{
    // Clamped first because converting a negative float to an unsigned integer is undefined.
    // Fractions are cut off: 140.6 is stored as 140, and -3 as 0.
    WriteDWordSetting(NameColumnWidthValueName, static_cast<uint32_t>(std::max(width, 0.0f)));
}

// Commits the grid first, so that the name check and the recorded step see the edit still being
// typed. A refused commit or a refused frame property returns before anything is recorded or
// released, and the user can carry on editing.
void BindDialog::PressOk()
{
    if (!_propertyGrid->Commit())
        return;
    QTreeWidgetItem* selected = _tree->currentItem();
    DRAWING_ASSERT(selected != nullptr, u"selectedTreeItem != nullptr");
    if (selected == nullptr)
        return;
    Binding* candidate = _itemMap.at(selected).Get();
    if (dynamic_cast<FrameBinding*>(candidate) != nullptr && !CheckFrameBinding(candidate))
        return;
    // With no binding before and none now there is no change, so no empty step enters the history.
    // Without a history the chosen binding still stays on the object.
    if ((_existingBinding != nullptr || candidate != nullptr) && _undoHistory != nullptr)
        RecordChange(candidate);
    _propertyGrid->SetObject(nullptr);
    ListenTo(nullptr);
    done(1);
}

// Refuses a frame property whose name is not valid XML, or whose name is already registered in the
// project with another value type. Sharing a name is allowed when the types agree: a second
// "Level" of the same type passes, one of a different type is refused. Without a project only the
// name itself is checked.
bool BindDialog::CheckFrameBinding(Binding* candidate)
{
    const StringBuffer& name = static_cast<FrameBinding*>(candidate)->GetExportedPropertyName();
    if (!Drawing::IsValidXmlName(name.View())) {
        ShowMessage(u"Invalid Name", InvalidNameContent, Platform::IDOK, Platform::TaskDialogIcon::Error);
        return false;
    }
    if (_project == nullptr)
        return true;
    const std::u16string_view valueType = candidate->GetValueTypeName();
    for (const auto& [registered, savedValue] : _project->GetRegisteredBindings()) {
        auto* other = dynamic_cast<FrameBinding*>(registered);
        if (other == nullptr || other->GetExportedPropertyName() != name)
            continue;
        // This also lets the candidate pass if it is among the registered bindings itself, as its
        // type always equals its own.
        if (valueType == std::u16string_view(other->GetValueTypeName()))
            continue;
        StringBuffer otherObject;
        if (other->GetTargetObject() != nullptr)
            other->GetTargetObject()->GetDisplayName(otherObject);
        // The arguments must keep the order of the placeholders in the text: the name, the new
        // type, the existing type, then the display name of the object holding the other binding,
        // which is empty if it has no target.
        const StringBuffer content = StringBuffer::Formatted(DifferentTypesContent, name, candidate->GetValueTypeName(),
                                                             other->GetValueTypeName(), otherObject);
        ShowMessage(u"Different frame property types", std::u16string(content.View()), Platform::IDCANCEL,
                    Platform::TaskDialogIcon::Error);
        return false;
    }
    return true;
}

void BindDialog::RecordChange(Binding* candidate)
{
    // The actions outlive the dialog, so they capture counted references to the object and both
    // bindings instead of the dialog's own pointers.
    RefCountedPtr<Drawing::BindableObject> object(_object, addRef);
    RefCountedPtr<Binding> previous = _existingBinding;
    RefCountedPtr<Binding> next(candidate, addRef);
    StringBuffer objectName;
    _object->GetDisplayName(objectName);
    const StringBuffer name = StringBuffer::Formatted(u"Change binding of %s-%s.", objectName, _descriptor->GetName());
    // The object is in the new state already: recording runs neither direction.
    _undoHistory->RecordDone(MakeUndoRedoAction(
        name.GetText(),
        [object, previous, next] {
            // Either side may be null. For a property that had no binding, redo only inserts and
            // undo only removes. Where both exist, the outgoing one is removed first, so the
            // object never holds two bindings for the property.
            if (previous != nullptr)
                object->RemoveBinding(previous.Get());
            if (next != nullptr)
                object->InsertBinding(object->GetBindingCount(), next.Get());
        },
        [object, previous, next] {
            if (next != nullptr)
                object->RemoveBinding(next.Get());
            if (previous != nullptr)
                object->InsertBinding(object->GetBindingCount(), previous.Get());
        }));
}

// Drops the unfinished edit without validating it, detaches the selected candidate and only then
// reattaches the original binding. A clone made by FillTree is discarded together with the edits
// made to it.
void BindDialog::PressCancel()
{
    _propertyGrid->CancelEdit();
    QTreeWidgetItem* selected = _tree->currentItem();
    DRAWING_ASSERT(selected != nullptr, u"selectedTreeItem != nullptr");
    if (selected != nullptr) {
        Binding* candidate = _itemMap.at(selected).Get();
        // Candidates of rows not selected were detached when the selection left them, so only the
        // current one can still need removing.
        if (candidate != nullptr && candidate->GetTargetObject() == _object)
            _object->RemoveBinding(candidate);
    }
    if (_existingBinding != nullptr)
        _object->InsertBinding(_object->GetBindingCount(), _existingBinding.Get());
    _propertyGrid->SetObject(nullptr);
    ListenTo(nullptr);
    done(2);
}

// Replaces the default, which would end with QDialog's own code 0 rather than 2. PressCancel uses
// the object and the grid unchecked, so it is called only if Open got far enough to set both.
void BindDialog::reject()
{
    if (_object != nullptr && _propertyGrid != nullptr)
        PressCancel();
    else
        done(2);
}

void BindDialog::ShowMessage(const char16_t* mainInstruction, const std::u16string& content, int32_t button,
                             Platform::TaskDialogIcon icon)
{
    Platform::TaskDialogConfig config;
    config.owner = this;
    if (_application != nullptr)
        config.windowTitle = _application->GetProductName();
    config.mainIcon = icon;
    config.mainInstruction = mainInstruction;
    config.content = content;
    config.buttons = {{button, button == Platform::IDOK ? u"OK" : u"Cancel"}};
    // Closing the box without a button is allowed only where its single button is Cancel. The
    // pressed button is not used, and without a dialog service no message appears.
    config.allowCancel = button == Platform::IDCANCEL;
    int32_t pressed = 0;
    if (Platform::IDialogService* dialogs = Platform::GetDialogService())
        dialogs->ShowTaskDialog(config, pressed);
}

void BindDialog::RestoreSize()
{
    const QSize outer = frameGeometry().size();
    const int width = int(ReadDWordSetting(WidthValueName, uint32_t(outer.width())));
    const int height = int(ReadDWordSetting(HeightValueName, uint32_t(outer.height())));
    // Stored sizes include the window frame but resize takes the inner size, so the frame is
    // subtracted: a stored width of 800 with 16 pixels of frame gives 784. The lower bound of 0
    // covers a stored size smaller than the frame.
    const QSize frame = outer - size();
    resize(std::max(width - frame.width(), 0), std::max(height - frame.height(), 0));
    if (QWidget* parent = parentWidget()) {
        const QRect around = parent->window()->frameGeometry();
        // Centres on the parent's top-level window by outer sizes. With the window at 100 and 1000
        // wide, an 800 wide dialog starts at 200; one 1200 wide starts at 0, left of the window.
        move(around.left() + (around.width() - width) / 2, around.top() + (around.height() - height) / 2);
    }
}

void BindDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Sizes from before the stored one was restored are the template's, not the user's.
    if (!_initialized)
        return;
    // The outer size is stored because RestoreSize subtracts the frame again; storing the inner
    // size would shrink the dialog by the frame at each opening.
    const QSize outer = frameGeometry().size();
    WriteDWordSetting(WidthValueName, uint32_t(outer.width()));
    WriteDWordSetting(HeightValueName, uint32_t(outer.height()));
}

std::unique_ptr<PG::IBindDialog> CreateBindDialog(Drawing::Windows::IEditorKEPClientApplication* application,
                                                  IEditorProject* project, IActionList* undoHistory)
{
    // Made without a parent, as the owner is known only once ShowModal passes it to Open.
    return std::make_unique<BindDialog>(application, project, undoHistory);
}
