/*
 * Exercises the property grid's channel number row, where committed text either sets the number or
 * binds the property to a name. The tests show small bindable objects in a grid, commit text on
 * the "Channel" row, then read back the field, the object's bindings, the undo history and the
 * dialogs asked. The recording host plays the application: names or a lookup error are loaded into
 * it before the commit, and its query count and messages are read afterwards. A dialog answer is
 * likewise queued before the commit that asks for it.
 */
#include "PropertyGridFixture.h"

#include "DrawingD2D/WindowsBindings/NameLookupBinding.h"
#include "DrawingLib/PropertyDescriptors/ChannelNumberPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "PG/PGChannelNumberItem.h"
#include "support/RecordingHost.h"

using namespace Drawing;
using namespace PGTest;
using Drawing::Windows::NameLookupBinding;

namespace {

// A bindable object with two channel numbers.
class Sensor : public BindableObject {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    uint32_t channel = 0;
    uint32_t alarmChannel = 0;
};

// Both descriptors default to 0 and point straight at a field of Sensor. The second one lets a
// test put a binding on a property other than the one being edited.
struct SensorDescriptors {
    static inline StaticValuePropertyDescriptor<ChannelNumberPDTraits> channelPD{
        u"Channel", nullptr, u"COMMON", true, true, 0u, {&Sensor::channel}};
    static inline StaticValuePropertyDescriptor<ChannelNumberPDTraits> alarmChannelPD{
        u"AlarmChannel", nullptr, u"COMMON", true, true, 0u, {&Sensor::alarmChannel}};
    static inline PropertyDescriptor* const table[] = {&channelPD, &alarmChannelPD};
};

// Has to follow SensorDescriptors, since std::size needs the complete table.
const Type Sensor::StaticType(u"PgSensor", nullptr, &BindableObject::StaticType,
                              [] { return static_cast<Object*>(new Sensor()); }, SensorDescriptors::table,
                              std::size(SensorDescriptors::table));

// The tests pass a nonzero channel, so that the reset to 0 made by binding a name can be told from
// a field nobody touched.
RefCountedPtr<Sensor> MakeSensor(uint32_t channel)
{
    auto sensor = MakeRefCounted<Sensor>();
    sensor->channel = channel;
    return sensor;
}

// The binding comes back attached to no object; the caller inserts it at the list position it
// wants.
RefCountedPtr<NameLookupBinding> LookupBinding(const char16_t* property, const char16_t* name)
{
    auto binding = MakeRefCounted<NameLookupBinding>();
    binding->SetTargetPropertyName(StringBuffer(property));
    binding->SetName(StringBuffer(name));
    return binding;
}

// "Channel=<name>" per binding of the object, in list order.
std::vector<std::string> Bindings(BindableObject* object)
{
    std::vector<std::string> out;
    for (uint32_t i = 0; i < object->GetBindingCount(); ++i) {
        // A binding of another kind gives a null cast and is written as "?", so a wrong type shows
        // up as a readable mismatch instead of a crash.
        auto* lookup = dynamic_cast<NameLookupBinding*>(object->GetBinding(i));
        out.push_back(Utf8(object->GetBinding(i)->GetTargetPropertyName()) + "=" +
                      (lookup != nullptr ? Utf8(lookup->GetName()) : "?"));
    }
    return out;
}

class ChannelNumberRowsTest : public PropertyGridTest {
protected:
    // Builds a new grid on each call, so one test can run several cases. With withHistory false
    // the grid gets a null history, while the fixture's own history object remains and can be
    // checked for staying empty.
    void ShowSensors(std::vector<RefCountedPtr<Object>> objects, bool withHistory = true)
    {
        grid = PG::CreatePropertyGrid(&app, nullptr, withHistory ? history.Get() : nullptr, QRect(0, 0, 400, 900),
                                      host.get(), nullptr, dialogs);
        grid->SetObjects(objects);
    }
    // Commits the text on the "Channel" row; false with the message when refused.
    bool Commit(const char16_t* text, StringBuffer* message = nullptr)
    {
        auto* row = RowAs<PG::ChannelNumberItem>("Channel");
        // EXPECT and a plain return are used because ASSERT_NE returns void and would not compile
        // in a function returning bool.
        EXPECT_NE(row, nullptr);
        if (row == nullptr)
            return false;
        StringBuffer error;
        const bool done = row->CommitText(StringBuffer(text), error);
        if (message != nullptr)
            *message = error;
        return done;
    }

    // One host serves the whole test, so its messages and counters carry over between cases. The
    // looping tests that read them clear the list or compare with a count taken beforehand.
    TestSupport::RecordingHost app;
};

TEST_F(ChannelNumberRowsTest, EditingAChannelNumberTellsThatNamesAreTakenToo)
{
    struct Case {
        const char* row;
        RefCountedPtr<Object> object;
        size_t notices;
    };
    // The gadget's "Name" row is the counter-case: pressing it opens an editor as well, but must
    // give no notice.
    const Case cases[] = {{"Channel", MakeSensor(7), 1}, {"Name", MakeGadget(), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        app.hideableMessages.clear();
        ShowSensors({c.object});
        PressValue(c.row);
        ASSERT_NE(Edit(), nullptr);
        // ASSERT rather than EXPECT, because front() below is undefined on an empty list.
        ASSERT_EQ(app.hideableMessages.size(), c.notices);
        if (c.notices != 0) {
            const std::u16string& notice = app.hideableMessages.front();
            // Only the part before the first bar is compared. Without a bar, find gives npos and
            // substr returns the whole text.
            EXPECT_EQ(notice.substr(0, notice.find(u'|')), u"NewFuncChNames: New Functionality: Channel Names");
            EXPECT_NE(notice.find(u"(e.g., \"VALVE_X\" is a match when looking for \"Valve_x\")."), std::u16string::npos);
        }
        grid.Reset();
    }
}

TEST_F(ChannelNumberRowsTest, ATextStartingWithADigitIsANumberAndAnythingElseANameToLookUp)
{
    struct Case {
        const char16_t* text;
        bool lookedUp;
        uint32_t number;
    };
    // Only the first character decides. "12abc" begins with a digit, so it is never looked up; it
    // fails as a number and leaves the 7. " 12" and "-5" begin with a space and a sign, so both
    // become names and the channel drops to 0.
    const Case cases[] = {{u"0", false, 0}, {u"1234", false, 1234}, {u"12abc", false, 7},
                          {u" 12", true, 0}, {u"-5", true, 0},      {u"Valve_X", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(StringBuffer(c.text)));
        auto sensor = MakeSensor(7);
        ShowSensors(Objects({sensor.Get()}));
        const int queries = app.channelNameQueries;
        StringBuffer message;
        const bool done = Commit(c.text, &message);
        EXPECT_EQ(app.channelNameQueries - queries, c.lookedUp ? 1 : 0);
        EXPECT_EQ(sensor->channel, c.number);
        if (c.lookedUp) {
            EXPECT_TRUE(done);
            // The name is bound exactly as typed: " 12" keeps its leading space.
            EXPECT_EQ(Bindings(sensor.Get()), (std::vector<std::string>{"Channel=" + Utf8(StringBuffer(c.text))}));
        } else {
            // 7 is the starting channel, so in this table it also marks the refused case: "1234"
            // must succeed, "12abc" must return false.
            EXPECT_EQ(done, c.number != 7) << Utf8(message);
            EXPECT_TRUE(Bindings(sensor.Get()).empty());
        }
    }
}

TEST_F(ChannelNumberRowsTest, AnEmptyTextIsRefused)
{
    auto sensor = MakeSensor(7);
    ShowSensors(Objects({sensor.Get()}));
    StringBuffer message;
    EXPECT_FALSE(Commit(u"", &message));
    EXPECT_EQ(Utf8(message), "Value cannot be empty");
    // The refusal comes before the lookup, so the host is not queried.
    EXPECT_EQ(app.channelNameQueries, 0);
}

TEST_F(ChannelNumberRowsTest, OneMatchBindsEverySelectedObjectAsOneStepThatUndoesEachObjectsOwnState)
{
    // A single entry makes the name unambiguous, which is why no dialog is expected below.
    app.channelNames.emplace(StringBuffer(u"Valve_X"), 12u);
    auto first = MakeSensor(3);
    auto second = MakeSensor(4);
    // The second already has a binding on the property, behind one on another property.
    second->InsertBinding(0, LookupBinding(u"AlarmChannel", u"Horn").Get());
    second->InsertBinding(1, LookupBinding(u"Channel", u"Old").Get());
    ShowSensors(Objects({first.Get(), second.Get()}));

    EXPECT_TRUE(Commit(u"Valve_X"));
    EXPECT_TRUE(scripted.TaskDialogs().empty());
    EXPECT_EQ(first->channel, 0u);
    EXPECT_EQ(second->channel, 0u);
    EXPECT_EQ(Bindings(first.Get()), (std::vector<std::string>{"Channel=Valve_X"}));
    // The old "Channel" binding is replaced, not joined by a second one, and the one on
    // "AlarmChannel" keeps its place ahead of it.
    EXPECT_EQ(Bindings(second.Get()), (std::vector<std::string>{"AlarmChannel=Horn", "Channel=Valve_X"}));
    // Two objects changed but the index is 1, so a single Undo has to take back both.
    ASSERT_EQ(history->GetCurrentIndex(), 1u);
    EXPECT_EQ(Utf8(history->Last()->GetDisplayName()), "Bind Channel to channel name Valve_X");

    // Each object gets its own state back: channels 3 and 4, no binding on the first, and "Old"
    // again on the second.
    history->Undo();
    EXPECT_EQ(first->channel, 3u);
    EXPECT_EQ(second->channel, 4u);
    EXPECT_TRUE(Bindings(first.Get()).empty());
    EXPECT_EQ(Bindings(second.Get()), (std::vector<std::string>{"AlarmChannel=Horn", "Channel=Old"}));

    history->Redo();
    EXPECT_EQ(second->channel, 0u);
    EXPECT_EQ(Bindings(second.Get()), (std::vector<std::string>{"AlarmChannel=Horn", "Channel=Valve_X"}));
}

TEST_F(ChannelNumberRowsTest, ANameOfSeveralChannelsAsksAndOnlyOkBinds)
{
    app.channelNames.emplace(StringBuffer(u"Pump"), 5u);
    // The same key goes in twice, so the host's container must keep duplicates; two entries are
    // what makes the name ambiguous.
    app.channelNames.emplace(StringBuffer(u"Pump"), 6u);
    for (int32_t answer : {Platform::IDCANCEL, Platform::IDOK}) {
        SCOPED_TRACE(answer);
        auto sensor = MakeSensor(9);
        // Clears what an earlier round recorded, so that IsEmpty below speaks for this answer
        // alone.
        history->Clear();
        ShowSensors(Objects({sensor.Get()}));
        scripted.AnswerTaskDialog(answer);
        // Commit returns true for Cancel too. Declining is not an error of the text, so the
        // outcome shows only in the channel, which stays 9, and in the absence of a binding and a
        // history step.
        EXPECT_TRUE(Commit(u"Pump"));
        const Platform::TaskDialogConfig& asked = scripted.TaskDialogs().back();
        EXPECT_EQ(asked.mainInstruction, u"Duplicate Name");
        EXPECT_EQ(asked.windowTitle, u"KOVA");
        EXPECT_EQ(asked.mainIcon, Platform::TaskDialogIcon::Warning);
        EXPECT_EQ(asked.content,
                  u"Multiple channels use \"Pump\" as ChannelName.\r\n\r\nThe channel number will not be resolved when "
                  u"loading the drawing in KEPClient (or when \"playing\" it in KOVA).\r\n\r\nContinue with this name?");
        const bool bound = answer == Platform::IDOK;
        EXPECT_EQ(sensor->channel, bound ? 0u : 9u);
        EXPECT_EQ(Bindings(sensor.Get()).size(), bound ? 1u : 0u);
        EXPECT_EQ(history->IsEmpty(), !bound);
    }
}

TEST_F(ChannelNumberRowsTest, AnUnknownNameIsBoundAndTheUserIsTold)
{
    auto sensor = MakeSensor(9);
    // No history is handed over here, so this also covers binding without undo.
    ShowSensors(Objects({sensor.Get()}), false);
    EXPECT_TRUE(Commit(u"Nowhere"));
    EXPECT_EQ(Bindings(sensor.Get()), (std::vector<std::string>{"Channel=Nowhere"}));
    ASSERT_EQ(scripted.TaskDialogs().size(), 1u);
    EXPECT_EQ(scripted.TaskDialogs()[0].mainIcon, Platform::TaskDialogIcon::Information);
    EXPECT_EQ(scripted.TaskDialogs()[0].content,
              u"The name \"Nowhere\" could not be found in the local QAX database, You can use this name now and add "
              u"it to the QAX database later.\r\n\r\n(Names are searched in the database every time a drawing is "
              u"opened in KEPClient or \"played\" in KOVA.)");
    // Without a history the binding is made and nothing is recorded.
    EXPECT_TRUE(history->IsEmpty());
}

TEST_F(ChannelNumberRowsTest, AnUnreachableDatabaseRefusesWithItsMessageAndChangesNothing)
{
    // With an error set, the lookup fails instead of finding nothing. The two must stay apart: an
    // unknown name is bound after a notice, a failed query refuses the text.
    app.channelNamesError = StringBuffer(u"Data source name not found");
    auto sensor = MakeSensor(9);
    ShowSensors(Objects({sensor.Get()}));
    StringBuffer message;
    EXPECT_FALSE(Commit(u"Valve_X", &message));
    EXPECT_EQ(Utf8(message), "The application tried to resolve the channel name \"Valve_X\" by querying the local QAX "
                             "database. This failed with the error message:\r\n\r\nData source name not found");
    EXPECT_EQ(sensor->channel, 9u);
    EXPECT_TRUE(Bindings(sensor.Get()).empty());
    EXPECT_TRUE(history->IsEmpty());
}

} // namespace
