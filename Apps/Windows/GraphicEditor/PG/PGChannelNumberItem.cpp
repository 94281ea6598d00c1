/*
 * Commits what the user types into a channel-number row, either as a number through the base row
 * or as a channel name that becomes a binding. For a name, the result of the database lookup
 * decides which dialog appears, then one record per selected object captures its old number and
 * binding. A single step function works on those records in both directions, so undo puts back
 * what redo replaced.
 */
#include "PG/PGChannelNumberItem.h"

#include <memory>
#include <vector>

#include "Dialogs/DialogService.h"
#include "DrawingD2D/ChannelNameLookup.h"
#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingD2D/WindowsBindings/NameLookupBinding.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Bindings/BindableObject.h"
#include "PG/PGRootItem.h"
#include "UndoRedo.h"

DRAWING_ASSERT_SOURCE(u"PG\\PGChannelNumberItem");

using namespace Drawing;

namespace PG {

namespace {

// Fills the index when there was no old binding; undo tests the binding first and so does not use
// it.
constexpr int32_t NoBinding = -1;

// One selected object bound to the name, with what it had before.
struct ChannelNameBindRecord {
    // Counted references keep the object and both bindings alive as long as the undo step holds
    // the record.
    RefCountedPtr<BindableObject> object;
    ValuePropertyDescriptor* descriptor;
    StringBuffer oldNumber;
    int32_t oldBindingIndex;
    RefCountedPtr<Binding> oldBinding;
    RefCountedPtr<Windows::NameLookupBinding> newBinding;
};

void ApplyChannelNameBinding(std::vector<ChannelNameBindRecord>& records, UndoOrRedo direction)
{
    for (ChannelNameBindRecord& record : records) {
        BindableObject* object = record.object.Get();
        if (direction == UndoOrRedo::Redo) {
            record.descriptor->SetValueFromText(object, u"0");
            if (record.oldBinding != nullptr)
                object->RemoveBinding(record.oldBinding.Get());
            // The count is read after the removal, so the new binding goes last: of three bindings
            // with one removed, it is inserted at index 2.
            object->InsertBinding(object->GetBindingCount(), record.newBinding.Get());
        } else {
            record.descriptor->SetValueFromText(object, record.oldNumber.View());
            // The new binding is removed before the old one returns, so that the old index fits
            // the list again: [a, old, c] became [a, c, new], and with new gone, old is inserted
            // at 1.
            object->RemoveBinding(record.newBinding.Get());
            if (record.oldBinding != nullptr)
                object->InsertBinding(static_cast<uint32_t>(record.oldBindingIndex), record.oldBinding.Get());
        }
    }
}

std::u16string ProductName(Windows::IEditorKEPClientApplication* application)
{
    return application != nullptr ? std::u16string(application->GetProductName()) : std::u16string(u"KOVA");
}

} // namespace

bool ChannelNumberItem::ConfirmDuplicateName(const StringBuffer& text)
{
    RootItem* root = GetRoot();
    Platform::IDialogService* dialogs = Platform::GetDialogService();
    // Without a dialog service nobody can agree, so the answer is no.
    if (dialogs == nullptr)
        return false;
    Platform::TaskDialogConfig config;
    config.owner = root->_ownerWindow;
    config.windowTitle = ProductName(root->_application);
    config.mainInstruction = u"Duplicate Name";
    StringBuffer content = StringBuffer::Formatted(u"Multiple channels use \"%s\" as %s.", text, StringBuffer(u"ChannelName"));
    content.Append(u"\r\n\r\n");
    content.Append(u"The channel number will not be resolved when loading the drawing in KEPClient (or when \"playing\" "
                   u"it in KOVA).");
    content.Append(u"\r\n\r\n");
    content.Append(u"Continue with this name?");
    config.content = std::u16string(content.View());
    config.buttons = {{Platform::IDOK, u"OK"}, {Platform::IDCANCEL, u"Cancel"}};
    config.mainIcon = Platform::TaskDialogIcon::Warning;
    config.allowCancel = true;
    int32_t pressed = 0;
    // Pressing Cancel counts as no, and so does a dialog that could not be shown.
    return dialogs->ShowTaskDialog(config, pressed) && pressed == Platform::IDOK;
}

void ChannelNumberItem::ShowNameNotFound(const StringBuffer& text)
{
    RootItem* root = GetRoot();
    Platform::IDialogService* dialogs = Platform::GetDialogService();
    if (dialogs == nullptr)
        return;
    // The grid shows a commit's message only when the commit fails, so this notice has a dialog of its own,
    // an information dialog as the grid's others are.
    Platform::TaskDialogConfig config;
    config.owner = root->_ownerWindow;
    config.windowTitle = ProductName(root->_application);
    config.mainIcon = Platform::TaskDialogIcon::Information;
    config.content = std::u16string(
        StringBuffer::Formatted(u"The name \"%s\" could not be found in the local QAX database, You can use this name "
                                u"now and add it to the QAX database later.\r\n\r\n(Names are searched in the "
                                u"database every time a drawing is opened in KEPClient or \"played\" in KOVA.)",
                                text)
            .View());
    config.buttons = {{Platform::IDCANCEL, u"Cancel"}};
    config.allowCancel = true;
    int32_t pressed = 0;
    dialogs->ShowTaskDialog(config, pressed);
}

bool ChannelNumberItem::CommitText(const StringBuffer& text, StringBuffer& errorText)
{
    if (text.IsEmpty()) {
        errorText = StringBuffer(u"Value cannot be empty");
        return false;
    }
    // The first character alone decides: "12" and "1stPump" go to the base row as values, while
    // "Pump1" and "-5" are looked up as names.
    if (text.View()[0] >= u'0' && text.View()[0] <= u'9')
        return ValueItem::CommitText(text, errorText);

    RootItem* root = GetRoot();
    Windows::ChannelNumbersByNameAll matches;
    StringBuffer lookupError;
    if (root->_application == nullptr ||
        !root->_application->QueryChannelNumbersByName(text.GetText(), matches, lookupError)) {
        // Returning false leaves the objects unchanged. With no application the lookup is not run,
        // and lookupError is still empty.
        errorText.Format(u"The application tried to resolve the channel name \"%s\" by querying the local QAX "
                         u"database. This failed with the error message:\r\n\r\n%s",
                         text, lookupError);
        return false;
    }
    // Declining changes nothing but still returns true, so the grid has no failure to report.
    if (matches.size() >= 2 && !ConfirmDuplicateName(text))
        return true;
    // Told before the binding is made: the rows may be rebuilt by it.
    if (matches.empty())
        ShowNameNotFound(text);

    // The numbers found are not used: the name stays the reference, resolved whenever the drawing is loaded or
    // played.
    auto records = std::make_shared<std::vector<ChannelNameBindRecord>>();
    const auto& objects = GetObjects();
    for (size_t i = 0; i < objects.size(); ++i) {
        auto* bindable = dynamic_cast<BindableObject*>(objects[i].Get());
        DRAWING_ASSERT(bindable != nullptr, u"bo != nullptr");
        if (bindable == nullptr)
            continue;
        // _descriptors runs parallel to the objects: entry i belongs to object i.
        ValuePropertyDescriptor* descriptor = _descriptors[i];
        uint32_t index = 0;
        Binding* old = bindable->FindBinding(descriptor->GetName().View(), &index);
        auto binding = MakeRefCounted<Windows::NameLookupBinding>();
        binding->SetTargetPropertyName(descriptor->GetName());
        binding->SetName(text);
        // Read before the step runs, since the step sets the number to 0.
        StringBuffer number;
        descriptor->GetValueText(bindable, number);
        records->push_back({RefCountedPtr<BindableObject>(bindable, addRef), descriptor, std::move(number),
                            old != nullptr ? static_cast<int32_t>(index) : NoBinding, RefCountedPtr<Binding>(old, addRef),
                            std::move(binding)});
    }
    // The step shares the records through the pointer, so undo finds the same binding objects that
    // redo inserted.
    auto step = [records](UndoOrRedo direction) { ApplyChannelNameBinding(*records, direction); };
    if (IActionList* history = root->_actionList)
        history->DoAndRecord(MakeUndoRedoAction(
            StringBuffer::Formatted(u"Bind %s to channel name %s", _pd->GetName(), text).GetText(), step));
    else
        step(UndoOrRedo::Redo);
    return true;
}

} // namespace PG
