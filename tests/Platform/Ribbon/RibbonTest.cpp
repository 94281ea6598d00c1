/*
 * Drives a headless ribbon through fake hosts and handlers, after checking on their own the
 * property keys, the typed values and the markup parser it is built on. Load binds handlers to
 * command ids and leaves the commands pending; Refresh then asks the handlers, and an invalidation
 * queues a command again. FakeHost serves one shared FakeHandler for all its ids, and that
 * handler's log is the evidence most ribbon tests compare, so the order and number of its entries
 * matter. Several tests therefore refresh once and clear the log before the step they examine. The
 * font control has its own pair of fakes, because its value is a property store and not a scalar.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

#include "Ribbon/Ribbon.h"
#include "Ribbon/UICollection.h"

using namespace Platform::Ribbon;

namespace {

// A handler that logs every call and answers from a table of values per id and key; what the table lacks
// gets E_NOTIMPL, as a real handler answers.
class FakeHandler final : public IUICommandHandler {
public:
    HRESULT QueryInterface(InterfaceId, void** object) override
    {
        *object = nullptr;
        // The out pointer is cleared before the refusal, so a caller never finds a stale value in
        // it.
        return E_NOINTERFACE;
    }
    // The count is only a number to compare: reaching zero deletes nothing, since the handler is a
    // plain member of the fixture.
    uint32_t AddRef() override { return ++refCount; }
    uint32_t Release() override { return --refCount; }

    HRESULT Execute(uint32_t id, ExecutionVerb verb, const PropertyKey* key, const PropVariant* value,
                    IUISimplePropertySet*) override
    {
        std::string line = "Execute " + std::to_string(id) + " verb " + std::to_string(uint32_t(verb));
        // Both pointers are tested before either is read. Without them, or with another key, the
        // line ends at the verb number, as in "Execute 129 verb 0".
        if (key != nullptr && value != nullptr && *key == PropertyKey::BooleanValue)
            line += value->GetBool() ? " true" : " false";
        log.push_back(line);
        return S_OK;
    }
    HRESULT UpdateProperty(uint32_t id, const PropertyKey& key, const PropVariant* current,
                           PropVariant* newValue) override
    {
        // The question is logged before onUpdate runs, so a callback that reaches back into the
        // ribbon finds it already recorded.
        log.push_back("Update " + std::to_string(id) + " " + key.Name());
        if (onUpdate)
            onUpdate(id, key);
        // A list is answered by filling the collection that arrives in current; newValue stays
        // untouched. With no items set, the question falls through to the boolean table below.
        if (key == PropertyKey::ItemsSource && current != nullptr && !items.empty()) {
            void* object = nullptr;
            // QueryInterface hands out a reference, which the Release after the loop gives back.
            current->GetUnknown()->QueryInterface(InterfaceId::Collection, &object);
            auto* collection = static_cast<IUICollection*>(object);
            for (const std::u16string& label : items) {
                ComPtr<PropertyStore> item = PropertyStore::Create();
                PropVariant value;
                value.SetString(label);
                item->SetValue(PropertyKey::Label, value);
                collection->Add(static_cast<IPropertyStore*>(item.Get()));
            }
            collection->Release();
            return S_OK;
        }
        // The lookup uses the key's format number without its type. The writer below still checks
        // the type, so an entry stored for a key that is not boolean yields E_INVALIDARG.
        const auto found = booleans.find({id, key.format});
        if (found == booleans.end())
            return E_NOTIMPL;
        return InitPropVariantFromBoolean(key, found->second, newValue);
    }

    // The fixture's own reference. Each id served by FakeHost adds one more.
    uint32_t refCount = 1;
    std::vector<std::string> log;
    // Answers by command id and key format, for example {151, PropertyKey::Enabled.format} to
    // false.
    std::map<std::pair<uint32_t, uint32_t>, bool> booleans;
    std::vector<std::u16string> items;
    // Runs in the middle of a question, after it is logged and before it is answered, which lets a
    // test call the ribbon during a refresh.
    std::function<void(uint32_t, const PropertyKey&)> onUpdate;
};

// A host that hands out one handler for a chosen set of ids.
class FakeHost final : public IUIApplication {
public:
    // The handler is kept by reference and must outlive the host.
    explicit FakeHost(FakeHandler& handler, std::vector<uint32_t> ids) : _handler(handler), _ids(std::move(ids)) {}

    HRESULT OnCreateUICommand(uint32_t id, CommandType, IUICommandHandler** handler) override
    {
        for (uint32_t served : _ids)
            if (served == id) {
                // The reference added here belongs to the ribbon, which has to release it on
                // Unload.
                _handler.AddRef();
                *handler = &_handler;
                return S_OK;
            }
        return E_NOTIMPL;
    }
    HRESULT OnDestroyUICommand(uint32_t id, CommandType, IUICommandHandler*) override
    {
        // Only the id is noted. The handler is not released here, so a count back at 1 after
        // Unload shows that the ribbon gave its references back itself.
        destroyed.push_back(id);
        return S_OK;
    }
    // Each bracket with the number of questions the handler had been asked by then.
    void OnRefreshStarting() override { refreshes.push_back("starts after " + std::to_string(_handler.log.size())); }
    void OnRefreshEnded() override { refreshes.push_back("ends after " + std::to_string(_handler.log.size())); }

    std::vector<uint32_t> destroyed;
    std::vector<std::string> refreshes;

private:
    FakeHandler& _handler;
    std::vector<uint32_t> _ids;
};

// A failed load is reported with the parser's message but does not stop the caller, because
// gtest's ASSERT macros cannot be used in a function that returns a value.
RibbonMarkup CheckedInMarkup()
{
    RibbonMarkup markup;
    std::string error;
    EXPECT_TRUE(markup.Load(QString::fromUtf8(KOVA_RIBBON_MARKUP), error)) << error;
    return markup;
}

} // namespace

// Crosses five writers with five keys. Of the 25 pairs, the five where the key's type fits the
// writer succeed and the other 20 must leave the value as it was.
TEST(RibbonPropertyTest, TypedWritersRefuseAKeyOfAnotherTypeAndLeaveTheValue)
{
    struct Case {
        const char* name;
        std::function<HRESULT(const PropertyKey&, PropVariant*)> write;
        // The one key of the five below whose type this writer accepts.
        PropertyKey matching;
    };
    const Case cases[] = {
        {"boolean", [](const PropertyKey& k, PropVariant* v) { return InitPropVariantFromBoolean(k, true, v); },
         PropertyKey::Enabled},
        {"uint32", [](const PropertyKey& k, PropVariant* v) { return InitPropVariantFromUInt32(k, 3, v); },
         PropertyKey::SelectedItem},
        {"string", [](const PropertyKey& k, PropVariant* v) { return InitPropVariantFromString(k, u"x", v); },
         PropertyKey::Label},
        {"decimal", [](const PropertyKey& k, PropVariant* v) { return InitPropVariantFromDecimal(k, 1.5, v); },
         PropertyKey::FontSize},
        {"array", [](const PropertyKey& k, PropVariant* v) { return InitPropVariantFromUnknownArray(k, {}, v); },
         PropertyKey::RecentItems},
    };
    const PropertyKey keys[] = {PropertyKey::Enabled, PropertyKey::SelectedItem, PropertyKey::Label,
                                PropertyKey::FontSize, PropertyKey::RecentItems};
    for (const Case& c : cases)
        for (const PropertyKey& key : keys) {
            PropVariant value;
            // A known start value: after a refusal it must still read as the number 77. The uint32
            // writer stores 3, so a successful write cannot be mistaken for an untouched value.
            value.SetUInt32(77);
            const HRESULT hr = c.write(key, &value);
            if (key == c.matching) {
                EXPECT_EQ(hr, S_OK) << c.name << " " << key.Name();
                // On success the variant also changes its type, from the uint32 set above to the
                // type of the key.
                EXPECT_EQ(value.GetType(), key.type) << c.name;
            } else {
                EXPECT_EQ(hr, E_INVALIDARG) << c.name << " " << key.Name();
                EXPECT_EQ(value.GetUInt32(), 77u) << c.name << " " << key.Name();
            }
        }
}

// Changes one field at a time: first the type with the same number, then the number with the same
// type. Either difference alone makes the keys unequal.
TEST(RibbonPropertyTest, KeysAreEqualOnlyWithTheSameFormatAndPropertyId)
{
    EXPECT_EQ(PropertyKey::Enabled, (PropertyKey{1, VarType::Bool}));
    EXPECT_NE(PropertyKey::Enabled, (PropertyKey{1, VarType::String}));
    EXPECT_NE(PropertyKey::Enabled, (PropertyKey{2, VarType::Bool}));
}

TEST(RibbonPropertyTest, ReadersRefuseAValueOfAnotherType)
{
    PropVariant value;
    // The text is a valid number, so a reader that converted would deliver 7. The reader refuses
    // instead and leaves the 5 in place.
    value.SetString(u"7");
    uint32_t number = 5;
    EXPECT_EQ(PropVariantToUInt32(value, number), E_INVALIDARG);
    EXPECT_EQ(number, 5u);
    std::u16string text;
    EXPECT_EQ(PropVariantToString(value, text), S_OK);
    EXPECT_EQ(text, u"7");
}

TEST(RibbonMarkupTest, CheckedInMarkupDeclaresEveryPlacedCommandOnce)
{
    const RibbonMarkup markup = CheckedInMarkup();
    // The ids 2 to 179 are 178 numbers. With the count equal to that and every id found, there is
    // neither a gap nor a command outside the range.
    EXPECT_EQ(markup.GetCommands().size(), 178u);
    for (uint32_t id = 2; id <= 179; ++id)
        EXPECT_NE(markup.FindCommand(id), nullptr) << id;
    // Save is placed twice, in the application menu and the toolbar.
    std::vector<const RibbonView*> placements;
    // CollectPlacements appends to the vector, so the total runs over all views.
    for (const RibbonView& view : markup.GetViews())
        CollectPlacements(view, 164, placements);
    EXPECT_EQ(placements.size(), 2u);
    // Only Grid Spacing takes typed text.
    for (const RibbonView& view : markup.GetViews())
        for (uint32_t combo : {132u, 135u, 144u, 156u}) {
            // A fresh vector for each view and id. A view that does not hold the combo box leaves
            // it empty and checks nothing.
            std::vector<const RibbonView*> found;
            CollectPlacements(view, combo, found);
            for (const RibbonView* placed : found)
                EXPECT_EQ(placed->editable, combo == 156) << combo;
        }
    // This check is fatal because the next line dereferences the same result.
    ASSERT_NE(markup.FindView("ContextPopup", 177), nullptr);
    EXPECT_EQ(markup.FindView("ContextPopup", 177)->children.at(0).children.size(), 2u);
}

TEST(RibbonMarkupTest, RefusesBrokenMarkupWithItsLine)
{
    struct Case {
        const char* name;
        const char* xml;
        // A fragment to be found anywhere in the message, so the wording around it may change.
        const char* error;
    };
    const Case cases[] = {
        {"not a ribbon", "<Menu/>", "no Ribbon element"},
        {"duplicate id", "<Ribbon><Commands><Command Id=\"2\"/>\n<Command Id=\"2\"/></Commands></Ribbon>",
         "line 2: command 2 declared twice"},
        {"undeclared", "<Ribbon><Commands/><Views><Tab Command=\"9\"/></Views></Ribbon>",
         "undeclared command 9"},
        {"bad id", "<Ribbon><Commands><Command Id=\"x\"/></Commands></Ribbon>", "bad command"},
        {"unclosed", "<Ribbon><Commands>", ""},
    };
    for (const Case& c : cases) {
        RibbonMarkup markup;
        std::string error;
        EXPECT_FALSE(markup.Parse(QByteArray(c.xml), error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        // A refused document leaves nothing behind, even when a valid command came before the
        // error, as the first command 2 does in the duplicate case.
        EXPECT_TRUE(markup.GetCommands().empty()) << c.name;
    }
}

// Loads the checked-in markup with five commands bound but does not refresh, so each test decides
// what the handler answers before it is first asked. Members are destroyed in reverse order: the
// ribbon goes first, while the host and handler it points to still exist.
class HeadlessRibbonTest : public testing::Test {
protected:
    // The ids cover different controls: 4 has a drop-down list, 129 is a toggle, 132 a combo box,
    // 151 is used for its enabled state and 168 holds the recent items.
    HeadlessRibbonTest() : host(handler, {4, 129, 132, 151, 168}), ribbon(CheckedInMarkup())
    {
        ribbon.Load(&host);
    }

    FakeHandler handler;
    FakeHost host;
    Ribbon ribbon;
};

TEST_F(HeadlessRibbonTest, LoadAsksForEveryCommandAndRefreshesOnlyThoseWithAHandler)
{
    EXPECT_TRUE(ribbon.HasPendingCommands());
    // Binding alone asks the handler nothing; the questions wait for Refresh.
    EXPECT_TRUE(handler.log.empty());
    ribbon.Refresh();
    EXPECT_FALSE(ribbon.HasPendingCommands());
    std::vector<uint32_t> asked;
    for (const std::string& line : handler.log) {
        // "Update " is seven characters long, so the id starts at index 7, and stoul stops at the
        // blank after it: "Update 129 BooleanValue" gives 129.
        const uint32_t id = std::stoul(line.substr(7));
        // Only neighbouring repeats are folded. An id that came back after another one would be
        // listed twice, so the comparison below also proves that each command's questions come in
        // one run.
        if (asked.empty() || asked.back() != id)
            asked.push_back(id);
    }
    EXPECT_EQ(asked, (std::vector<uint32_t>{4, 129, 132, 151, 168}));
    // A command without handler keeps the markup's defaults.
    EXPECT_TRUE(ribbon.IsEnabled(6));
    EXPECT_EQ(ribbon.GetState(2)->label, u"Home");
}

// The host's handlers may share what they learn within one refresh: every question of it must come between the
// two calls, and a refresh with nothing to ask makes none.
TEST_F(HeadlessRibbonTest, TheHostHearsWhereARefreshStartsAndEnds)
{
    ribbon.Refresh();
    ASSERT_FALSE(handler.log.empty());
    EXPECT_EQ(host.refreshes,
              (std::vector<std::string>{"starts after 0", "ends after " + std::to_string(handler.log.size())}));
    // Nothing has been invalidated since, so the second refresh must not even announce itself.
    host.refreshes.clear();
    ribbon.Refresh();
    EXPECT_TRUE(host.refreshes.empty());
}

TEST_F(HeadlessRibbonTest, InvalidationOnlyMarksAndTheRefreshAsksWhatTheControlShows)
{
    ribbon.Refresh();
    handler.log.clear();
    // The answer changes here, but the ribbon keeps showing the old state until it asks again.
    handler.booleans[{151, PropertyKey::Enabled.format}] = false;
    EXPECT_EQ(ribbon.InvalidateUICommand(151, InvalidationsProperty, PropertyKey::Enabled), S_OK);
    // A repeated invalidation of the same key is merged: the refresh below asks for it once, not
    // twice.
    EXPECT_EQ(ribbon.InvalidateUICommand(151, InvalidationsProperty, PropertyKey::Enabled), S_OK);
    EXPECT_TRUE(handler.log.empty());
    EXPECT_TRUE(ribbon.IsEnabled(151));
    ribbon.Refresh();
    EXPECT_FALSE(ribbon.IsEnabled(151));
    EXPECT_EQ(std::count(handler.log.begin(), handler.log.end(), "Update 151 Enabled"), 1);

    // Recent items are asked again whatever key the invalidation named; a toggle's value too.
    handler.log.clear();
    ribbon.InvalidateUICommand(168, InvalidationsProperty, PropertyKey::Enabled);
    ribbon.InvalidateUICommand(129, InvalidationsProperty, PropertyKey::Enabled);
    ribbon.Refresh();
    EXPECT_NE(std::find(handler.log.begin(), handler.log.end(), "Update 168 RecentItems"), handler.log.end());
    EXPECT_NE(std::find(handler.log.begin(), handler.log.end(), "Update 129 BooleanValue"), handler.log.end());
    // The ribbon's own log still ends with the last invalidation, so the refresh that followed
    // added no entry to it.
    EXPECT_EQ(ribbon.GetLog().back(), "Invalidate 129 Enabled");
}

TEST_F(HeadlessRibbonTest, AHandlerInvalidatingWhileAnsweringIsAskedAgainOnTheNextTurnOnly)
{
    ribbon.Refresh();
    int invalidations = 0;
    // Installed after the first refresh, so the initial questions do not count. Both the counter
    // and the ribbon are captured by reference.
    handler.onUpdate = [&](uint32_t id, const PropertyKey& key) {
        if (id == 151 && key == PropertyKey::Enabled) {
            ++invalidations;
            ribbon.InvalidateUICommand(151, InvalidationsProperty, PropertyKey::Enabled);
        }
    };
    ribbon.InvalidateUICommand(151, InvalidationsProperty, PropertyKey::Enabled);
    ribbon.Refresh();
    // One question only: the invalidation made while answering stays pending and does not extend
    // the running refresh, which would otherwise never end with this handler.
    EXPECT_EQ(invalidations, 1);
    EXPECT_TRUE(ribbon.HasPendingCommands());
    ribbon.Refresh();
    EXPECT_EQ(invalidations, 2);
}

TEST_F(HeadlessRibbonTest, ControlsSendOnlyTheExecuteVerbAndADisabledCommandNothing)
{
    // Set before the first refresh, so 151 is disabled from its first answer on.
    handler.booleans[{151, PropertyKey::Enabled.format}] = false;
    ribbon.Refresh();
    // 151 has a handler but is disabled, so the call fails before the handler hears of it.
    EXPECT_EQ(ribbon.Execute(151), E_FAIL);
    // 6 is enabled by the markup's default but has no handler, which fails in the same way.
    EXPECT_EQ(ribbon.Execute(6), E_FAIL);
    PropVariant on;
    on.SetBool(true);
    EXPECT_EQ(ribbon.Execute(129, &PropertyKey::BooleanValue, &on), S_OK);
    // The toggle takes the sent value at once, without another refresh.
    EXPECT_TRUE(ribbon.GetState(129)->booleanValue);
    std::vector<std::string> executes;
    // rfind with position 0 tests the start of the line only, which separates the executions from
    // the questions in the same log.
    for (const std::string& line : handler.log)
        if (line.rfind("Execute", 0) == 0)
            executes.push_back(line);
    EXPECT_EQ(executes, (std::vector<std::string>{"Execute 129 verb 0 true"}));
}

TEST_F(HeadlessRibbonTest, ListsAreAskedWhenTheDropDownOpensAndComboBoxesAtOnce)
{
    // The items must be in place before the refresh, because the combo box asks for its list
    // during it.
    handler.items = {u"Day", u"Night"};
    ribbon.Refresh();
    // 132 is a combo box: its list shows the current entry.
    EXPECT_EQ(ribbon.GetItemLabels(132), (std::vector<std::u16string>{u"Day", u"Night"}));
    handler.log.clear();
    // Opening the list asks the handler directly, with no refresh, and for this one key.
    ribbon.OpenList(4);
    EXPECT_EQ(handler.log, (std::vector<std::string>{"Update 4 ItemsSource"}));
}

TEST_F(HeadlessRibbonTest, SetPropertyAndPopupsWork)
{
    PropVariant off;
    off.SetBool(false);
    // A property set by the host takes effect at once and needs no refresh.
    EXPECT_EQ(ribbon.SetUICommandProperty(151, PropertyKey::Enabled, off), S_OK);
    EXPECT_FALSE(ribbon.IsEnabled(151));
    // A boolean does not fit the string key Label and is refused.
    EXPECT_EQ(ribbon.SetUICommandProperty(151, PropertyKey::Label, off), E_INVALIDARG);
    EXPECT_EQ(ribbon.ShowContextualUI(169, 10, 20), S_OK);
    EXPECT_EQ(ribbon.ShowContextualUI(2, 10, 20), E_INVALIDARG);
    // The refused call for 2 left no entry, so the last one is still that for 169.
    EXPECT_EQ(ribbon.GetLog().back(), "Show 169 at (10,20)");
    EXPECT_EQ(ribbon.InvalidateUICommand(999, InvalidationsProperty, PropertyKey::Enabled), E_INVALIDARG);
}

TEST_F(HeadlessRibbonTest, UnloadEndsEveryBindingAndReleasesTheHandler)
{
    // One reference of the fixture plus one for each of the five bound ids.
    EXPECT_EQ(handler.refCount, 6u);
    ribbon.Unload();
    EXPECT_EQ(host.destroyed, (std::vector<uint32_t>{4, 129, 132, 151, 168}));
    EXPECT_EQ(handler.refCount, 1u);
}

namespace {

// A font handler that fills the control's store with a size and notes the changed parts it is handed.
class FontHandler final : public IUICommandHandler {
public:
    HRESULT QueryInterface(InterfaceId, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed counts suffice because the handler lives inside FontHost and is never deleted through
    // its interface.
    uint32_t AddRef() override { return 2; }
    uint32_t Release() override { return 1; }
    HRESULT Execute(uint32_t, ExecutionVerb, const PropertyKey* key, const PropVariant* value,
                    IUISimplePropertySet* properties) override
    {
        // Set when the value sent under FontProperties carries an object. The changed parts travel
        // separately, in the property set.
        currentIsTheStore = key != nullptr && *key == PropertyKey::FontProperties && value != nullptr &&
                            value->GetUnknown() != nullptr;
        PropVariant changed;
        // A missing set or a missing list of changes fails the call, so S_OK in the test shows
        // that both arrived.
        if (properties == nullptr || !Succeeded(properties->GetValue(PropertyKey::FontChangedProperties, &changed)))
            return E_FAIL;
        void* object = nullptr;
        changed.GetUnknown()->QueryInterface(InterfaceId::PropertyStore, &object);
        // Adopt takes over the reference that QueryInterface returned, so it is released with the
        // ComPtr.
        const ComPtr<IPropertyStore> store = ComPtr<IPropertyStore>::Adopt(static_cast<IPropertyStore*>(object));
        uint32_t count = 0;
        store->GetCount(&count);
        for (uint32_t i = 0; i < count; ++i) {
            PropertyKey part;
            store->GetAt(i, &part);
            changedParts.push_back(part.Name());
        }
        PropertyKey past;
        // Valid indexes end at count - 1. With two changed parts this asks for index 2, which the
        // store must refuse.
        pastTheEnd = store->GetAt(count, &past);
        return S_OK;
    }
    HRESULT UpdateProperty(uint32_t, const PropertyKey& key, const PropVariant* current, PropVariant* newValue) override
    {
        if (key != PropertyKey::FontProperties)
            return E_NOTIMPL;
        void* object = nullptr;
        // The control has to supply the store to fill; the handler makes none of its own.
        if (current == nullptr || current->GetUnknown() == nullptr ||
            !Succeeded(current->GetUnknown()->QueryInterface(InterfaceId::PropertyStore, &object)))
            return E_INVALIDARG;
        const ComPtr<IPropertyStore> store = ComPtr<IPropertyStore>::Adopt(static_cast<IPropertyStore*>(object));
        PropVariant size;
        size.SetDecimal(18);
        store->SetValue(PropertyKey::FontSize, size);
        // Returns the very store that came in, now holding the size, so the control's store and
        // the answer are one object.
        return InitPropVariantFromInterface(key, static_cast<IPropertyStore*>(store.Get()), newValue);
    }

    std::vector<std::string> changedParts;
    bool currentIsTheStore = false;
    // Starts as success, so the expected E_INVALIDARG can only come from the GetAt call.
    HRESULT pastTheEnd = S_OK;
};

class FontHost final : public IUIApplication {
public:
    HRESULT OnCreateUICommand(uint32_t id, CommandType type, IUICommandHandler** handler) override
    {
        // Both must fit: if the markup declared 49 as another type of command, it would stay
        // without a handler.
        if (id != 49 || type != CommandType::Font)
            return E_NOTIMPL;
        *handler = &font;
        return S_OK;
    }
    HRESULT OnDestroyUICommand(uint32_t, CommandType, IUICommandHandler*) override { return S_OK; }

    FontHandler font;
};

} // namespace

TEST(RibbonFontControlTest, TheHandlerFillsTheControlsStoreAndHearsTheChangedPartsInOrder)
{
    // Declared before the ribbon so that it is destroyed after it.
    FontHost host;
    Ribbon ribbon(CheckedInMarkup());
    ASSERT_EQ(ribbon.Load(&host), S_OK);
    ribbon.Refresh();
    IPropertyStore* store = ribbon.GetFontProperties(49);
    ASSERT_NE(store, nullptr);
    // Only a font control has such a store; the combo box 132 yields null.
    EXPECT_EQ(ribbon.GetFontProperties(132), nullptr);
    PropVariant size;
    ASSERT_EQ(store->GetValue(PropertyKey::FontSize, &size), S_OK);
    EXPECT_EQ(size.GetDecimal(), 18);

    // Filled with the size first and italic second, the order in which the handler must list them.
    const ComPtr<PropertyStore> changes = PropertyStore::Create();
    PropVariant value;
    value.SetDecimal(24);
    changes->SetValue(PropertyKey::FontSize, value);
    value.SetUInt32(FontPropertySet);
    changes->SetValue(PropertyKey::FontItalic, value);
    EXPECT_EQ(ribbon.ExecuteFontChange(49, changes.Get()), S_OK);
    EXPECT_EQ(host.font.changedParts, (std::vector<std::string>{"FontSize", "FontItalic"}));
    EXPECT_TRUE(host.font.currentIsTheStore);
    EXPECT_EQ(host.font.pastTheEnd, E_INVALIDARG);
    // The control shows the user's change at once.
    ASSERT_EQ(store->GetValue(PropertyKey::FontSize, &size), S_OK);
    EXPECT_EQ(size.GetDecimal(), 24);
    // The same changes are refused for a command that is no font control.
    EXPECT_EQ(ribbon.ExecuteFontChange(132, changes.Get()), E_INVALIDARG);
    ribbon.Unload();
}
