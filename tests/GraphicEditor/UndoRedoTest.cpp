/*
 * Checks the undo and redo history by the positions it reports, the events it raises and the order
 * in which it runs and destroys its actions. Actions are either recorded as already done or run
 * and recorded in one call, and are then stepped through with undo and redo. The actions and the
 * event callback append to logs, which many tests clear after their set-up so that the comparison
 * covers just the calls under test. The last test is about steps that leave an element as it was,
 * which must not enter the history.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "DrawingLib/Elements/Rectangle.h"
#include "UndoRedo.h"
#include "support/FatalErrors.h"

namespace {

// The first argument is the pointer given at subscription, so a subscriber has to pass a
// std::vector<int32_t>. Unsubscribing names the same function and the same vector again.
void LogKind(void* log, void*, const int32_t& kind)
{
    static_cast<std::vector<int32_t>*>(log)->push_back(kind);
}

TEST(UndoRedoTest, TheDrawingIsModifiedWhileTheCurrentPositionDiffersFromTheSavedOne)
{
    auto history = CreateUndoRedoActionList();
    std::vector<int32_t> kinds;
    Drawing::SubscribeEvent<ActionListChangedEvent>(history->GetEventSource(), &LogKind, &kinds);
    EXPECT_TRUE(history->IsEmpty());
    EXPECT_FALSE(history->IsModified());

    std::string value = "a";
    history->RecordDone(MakeUndoRedoAction(u"Set b", [&] { value = "b"; }, [&] { value = "a"; }));
    EXPECT_EQ(value, "a"); // recorded, not run
    EXPECT_TRUE(history->IsModified());
    // The saved position becomes 1, so the undo to 0 counts as modified and the redo back to 1
    // does not.
    history->MarkSaved();
    EXPECT_FALSE(history->IsModified());
    history->Undo();
    EXPECT_EQ(value, "a");
    EXPECT_TRUE(history->IsModified());
    history->Redo();
    EXPECT_EQ(value, "b");
    EXPECT_FALSE(history->IsModified());
    // Recording raises 0, marking as saved 2, undoing 1 and redoing 0 again, so a redo cannot be
    // told from a new action by its kind.
    EXPECT_EQ(kinds, (std::vector<int32_t>{0, 2, 1, 0}));

    // A new action drops the undone one, and with it the saved state: the drawing stays modified although
    // the position is the saved one's again.
    history->Undo();
    // The history stands at 0 and the save was made at 1, so this action takes position 1 again.
    // Comparing the two numbers alone would call the drawing unmodified.
    history->RecordDone(MakeUndoRedoAction(u"Set c", [&] { value = "c"; }, [&] { value = "a"; }));
    EXPECT_FALSE(history->CanRedo());
    EXPECT_EQ(history->GetCurrentIndex(), 1u);
    EXPECT_TRUE(history->IsModified());
    history->Undo();
    EXPECT_TRUE(history->IsModified());
    // The subscription holds a pointer to kinds, which is destroyed before the history because it
    // was declared after it.
    Drawing::UnsubscribeEvent<ActionListChangedEvent>(history->GetEventSource(), &LogKind, &kinds);
}

} // namespace

namespace {

// An action that logs its calls as "<verb> <name>" and can be told to fail.
class LoggedAction : public UndoRedoAction {
public:
    // The log is held by reference and written to even by the destructor, so it has to outlive the
    // action and any history that owns it.
    LoggedAction(std::string name, std::vector<std::string>& log, bool failing = false)
        : UndoRedoAction(u"Logged"), _name(std::move(name)), _log(log), _failing(failing)
    {
    }
    ~LoggedAction() override { _log.push_back("destroy " + _name); }
    void Redo() override { Run("redo"); }
    void Undo() override { Run("undo"); }

private:
    // The call is logged before the throw, so a failing call still shows in the log and tests can
    // see where a sequence stopped.
    void Run(const char* verb)
    {
        _log.push_back(verb + (" " + _name));
        if (_failing)
            throw std::runtime_error("failed");
    }

    std::string _name;
    std::vector<std::string>& _log;
    bool _failing;
};

class HistoryTest : public testing::Test {
protected:
    // The members are initialised before this body runs, so the history already exists here
    // although it is declared last.
    HistoryTest() { Drawing::SubscribeEvent<ActionListChangedEvent>(history->GetEventSource(), &LogKind, &kinds); }
    ~HistoryTest() override
    {
        // A test may have released the history itself, and then there is no event source left to
        // unsubscribe from.
        if (history)
            Drawing::UnsubscribeEvent<ActionListChangedEvent>(history->GetEventSource(), &LogKind, &kinds);
    }

    void AddLogged(const std::string& name) { history->RecordDone(std::make_unique<LoggedAction>(name, log, false)); }

    std::vector<std::string> log;
    std::vector<int32_t> kinds;
    // Declared after both logs so that it is destroyed before them: actions still in the history
    // log their destruction into log.
    Drawing::RefCountedPtr<UndoRedoActionList> history = CreateUndoRedoActionList();
};

TEST_F(HistoryTest, ANewHistoryHasNothingToUndoOrRedoAndIsUnmodified)
{
    EXPECT_FALSE(history->CanUndo());
    EXPECT_FALSE(history->CanRedo());
    EXPECT_FALSE(history->IsModified());
    EXPECT_TRUE(history->IsEmpty());
    // The saved position starts at 0 like the current one, which is why a new history is
    // unmodified without any save.
    EXPECT_EQ(history->GetSavedIndex(), 0u);
    EXPECT_EQ(history->GetCurrentIndex(), 0u);
}

TEST_F(HistoryTest, ANewActionDropsTheUndoneOnesEarliestFirst)
{
    for (const char* name : {"a", "b", "c", "d", "e"})
        AddLogged(name);
    // Five actions and two undos leave the position at 3, with d and e waiting to be redone.
    // Adding f destroys those two and moves the position to 4.
    history->Undo();
    history->Undo();
    log.clear();
    AddLogged("f");
    EXPECT_EQ(log, (std::vector<std::string>{"destroy d", "destroy e"}));
    EXPECT_EQ(history->GetCurrentIndex(), 4u);
    EXPECT_FALSE(history->CanRedo());
    log.clear();
    history->Undo();
    EXPECT_EQ(log, (std::vector<std::string>{"undo f"}));
}

// The positions after each step of a labelled script: a add, u undo, r redo, s save, c clear.
struct IndexCase {
    // The script is run one letter at a time and the other fields are what the history must report
    // after the last letter. A saved value of UINT32_MAX means that no position is the saved one
    // any more.
    const char* label;
    const char* script;
    uint32_t current;
    uint32_t saved;
    bool modified;
    bool empty;
};

TEST_F(HistoryTest, PositionsFollowTheScript)
{
    // In "aasuua" the save is at 2, two undos lead to 0 and the new action drops both old ones, so
    // the position is 1 and the saved one is lost. In "asaua" the save is at 1 and the undo goes
    // from 2 back to 1, so just the second action is dropped and the saved position stays.
    // "aasuuaaua" ends at 2, the number of the lost save, and must still be modified.
    const IndexCase cases[] = {
        {"saved then undone is modified", "aaasu", 2, 3, true, false},
        {"saved, undone and redone is the saved state again", "aaasur", 3, 3, false, false},
        {"every action undone still holds them", "aauu", 0, 0, false, false},
        {"back to a fresh save by undoing", "asauu", 0, 1, true, false},
        {"clear after a save forgets both positions", "aasc", 0, 0, false, true},
        // The saved state was in the dropped tail: no position reaches it again.
        {"saved position dropped with the redo tail", "aasuua", 1, UINT32_MAX, true, false},
        {"dropped saved position stays unreachable", "aasuuaaua", 2, UINT32_MAX, true, false},
        {"a save past the undone ones is kept", "asaua", 2, 1, true, false},
    };
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(c.label);
        // All cases share the fixture's history, so the positions and actions of the case before
        // have to go first.
        history->Clear();
        for (const char* step = c.script; *step != '\0'; ++step) {
            switch (*step) {
            case 'a': history->RecordDone(MakeUndoRedoAction(u"Step", [] {}, [] {})); break;
            case 'u': history->Undo(); break;
            case 'r': history->Redo(); break;
            case 's': history->MarkSaved(); break;
            case 'c': history->Clear(); break;
            }
        }
        EXPECT_EQ(history->GetCurrentIndex(), c.current);
        EXPECT_EQ(history->GetSavedIndex(), c.saved);
        EXPECT_EQ(history->IsModified(), c.modified);
        EXPECT_EQ(history->IsEmpty(), c.empty);
    }
}

TEST_F(HistoryTest, ClearDestroysFirstToLastWithoutAnEvent)
{
    AddLogged("a");
    AddLogged("b");
    // One action is done and the other undone when the history is cleared, so the test covers both
    // sides of the position. The save at 1 must be forgotten too, or the cleared history would
    // count as modified.
    history->Undo();
    history->MarkSaved();
    kinds.clear();
    log.clear();
    history->Clear();
    EXPECT_EQ(log, (std::vector<std::string>{"destroy a", "destroy b"}));
    EXPECT_TRUE(kinds.empty());
    EXPECT_FALSE(history->IsModified());
}

TEST_F(HistoryTest, DoAndRecordRunsTheChangeOnceBeforeItsOneEvent)
{
    std::vector<std::string> calls;
    // The function takes the direction and serves both ways. It notes how many events had arrived
    // while it ran: "events 0" shows that the change is made before the event is raised.
    history->DoAndRecord(MakeUndoRedoAction(u"Both", [&](UndoOrRedo direction) {
        calls.push_back(direction == UndoOrRedo::Redo ? "redo" : "undo");
        calls.push_back("events " + std::to_string(kinds.size()));
    }));
    EXPECT_EQ(calls, (std::vector<std::string>{"redo", "events 0"}));
    EXPECT_EQ(kinds, (std::vector<int32_t>{0}));
    history->Undo();
    EXPECT_EQ(calls.at(2), "undo");
    EXPECT_EQ(kinds, (std::vector<int32_t>{0, 1}));
}

TEST_F(HistoryTest, RecordDoneRunsNeitherDirectionUntilUndoAndRedo)
{
    std::vector<std::string> calls;
    history->RecordDone(MakeUndoRedoAction(u"Pair", [&] { calls.push_back("A"); }, [&] { calls.push_back("B"); }));
    // The action before this one has a function for each direction, redo first, while this one has
    // a single function that is told the direction. D, B, A is therefore One undone, Pair undone
    // and Pair redone.
    history->RecordDone(
        MakeUndoRedoAction(u"One", [&](UndoOrRedo d) { calls.push_back(d == UndoOrRedo::Redo ? "C" : "D"); }));
    EXPECT_TRUE(calls.empty());
    history->Undo();
    history->Undo();
    history->Redo();
    EXPECT_EQ(calls, (std::vector<std::string>{"D", "B", "A"}));
    // The position is 1 with One still undone, so this action replaces One and the position
    // becomes 2.
    history->DoAndRecord(MakeUndoRedoAction(u"Done", [&] { calls.push_back("E"); }, [&] { calls.push_back("F"); }));
    EXPECT_EQ(calls.back(), "E");
    EXPECT_EQ(history->GetCurrentIndex(), 2u);
}

TEST_F(HistoryTest, AFailingDoAndRecordRecordsNothingDropsNothingAndDestroysTheAction)
{
    AddLogged("a");
    AddLogged("b");
    history->Undo();
    kinds.clear();
    log.clear();
    // The action runs before anything is dropped or recorded. When it throws, the log holds no
    // "destroy b", the position stays at 1 and the failed action is destroyed on the way out.
    EXPECT_THROW(history->DoAndRecord(std::make_unique<LoggedAction>("bad", log, true)), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"redo bad", "destroy bad"}));
    EXPECT_TRUE(kinds.empty());
    EXPECT_EQ(history->GetCurrentIndex(), 1u);
    EXPECT_TRUE(history->CanRedo()); // b is still there
}

TEST_F(HistoryTest, AFailingUndoOrRedoKeepsThePositions)
{
    history->RecordDone(std::make_unique<LoggedAction>("bad", log, true));
    kinds.clear();
    EXPECT_THROW(history->Undo(), std::runtime_error);
    EXPECT_EQ(history->GetCurrentIndex(), 1u);
    history->Clear();
    // Recording does not run the redo function, so an action whose redo throws can enter the
    // history. The undo then succeeds, and the failing redo has to leave the position at 0.
    history->RecordDone(MakeUndoRedoAction(u"Undo only", [] { throw std::runtime_error("no"); }, [] {}));
    history->Undo();
    kinds.clear();
    EXPECT_THROW(history->Redo(), std::runtime_error);
    EXPECT_EQ(history->GetCurrentIndex(), 0u);
    EXPECT_TRUE(kinds.empty());
}

// The parts are moved into the composite, which owns them from then on, so their destruction shows
// in the log when the composite goes.
std::unique_ptr<UndoRedoAction> Composite(std::vector<std::unique_ptr<UndoRedoAction>> parts)
{
    return std::make_unique<CompositeUndoRedoAction>(u"Resize and move", std::move(parts));
}

TEST_F(HistoryTest, ACompositeRedoesItsPartsInOrderAndUndoesThemInReverseAsOneStep)
{
    std::vector<std::unique_ptr<UndoRedoAction>> parts;
    for (const char* name : {"a", "b", "c"})
        parts.push_back(std::make_unique<LoggedAction>(name, log));
    history->DoAndRecord(Composite(std::move(parts)));
    history->Undo();
    history->Redo();
    EXPECT_EQ(log, (std::vector<std::string>{"redo a", "redo b", "redo c", "undo c", "undo b", "undo a", "redo a",
                                             "redo b", "redo c"}));
    // One event for each step of the history, not one for each of the three parts.
    EXPECT_EQ(kinds, (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ(history->GetCurrentIndex(), 1u);
    EXPECT_TRUE(history->Last()->GetDisplayName() == u"Resize and move");
}

TEST_F(HistoryTest, APartFailingToRedoTurnsBackThePartsBeforeItAndRecordsNothing)
{
    AddLogged("earlier");
    kinds.clear();
    log.clear();
    std::vector<std::unique_ptr<UndoRedoAction>> parts;
    parts.push_back(std::make_unique<LoggedAction>("a", log));
    parts.push_back(std::make_unique<LoggedAction>("bad", log, true));
    parts.push_back(std::make_unique<LoggedAction>("c", log));
    EXPECT_THROW(history->DoAndRecord(Composite(std::move(parts))), std::runtime_error);
    // The failing part is not undone itself; just a, which had completed, is turned back, and c is
    // never run. All three are then destroyed with the composite, first to last.
    EXPECT_EQ(log, (std::vector<std::string>{"redo a", "redo bad", "undo a", "destroy a", "destroy bad",
                                             "destroy c"}));
    EXPECT_TRUE(kinds.empty());
    EXPECT_EQ(history->GetCurrentIndex(), 1u);
    EXPECT_FALSE(history->CanRedo());
}

TEST_F(HistoryTest, APartFailingToUndoRedoesThePartsAfterItAndKeepsTheStepDone)
{
    std::vector<std::unique_ptr<UndoRedoAction>> parts;
    parts.push_back(std::make_unique<LoggedAction>("a", log));
    // Built from functions because a failing LoggedAction would throw in both directions, and here
    // the undo alone must fail.
    parts.push_back(MakeUndoRedoAction(
        u"Undo fails", [&] { log.push_back("redo b"); },
        [&] {
            log.push_back("undo b");
            throw std::runtime_error("failed");
        }));
    parts.push_back(std::make_unique<LoggedAction>("c", log));
    history->RecordDone(Composite(std::move(parts)));
    kinds.clear();
    EXPECT_THROW(history->Undo(), std::runtime_error);
    // Undoing goes from the last part to the first: c is undone, b throws, c is redone and a is
    // never reached. The step thus stays wholly done at position 1.
    EXPECT_EQ(log, (std::vector<std::string>{"undo c", "undo b", "redo c"}));
    EXPECT_TRUE(kinds.empty());
    EXPECT_EQ(history->GetCurrentIndex(), 1u);
    EXPECT_FALSE(history->CanRedo());
}

TEST_F(HistoryTest, LastIsTheActionUndoWouldRevert)
{
    AddLogged("a");
    auto second = std::make_unique<LoggedAction>("b", log);
    UndoRedoAction* b = second.get();
    history->RecordDone(std::move(second));
    EXPECT_EQ(history->Last(), b);
    history->Undo();
    EXPECT_NE(history->Last(), b);
}

TEST_F(HistoryTest, UndoRedoAndLastBeyondTheEndsAreBrokenInvariants)
{
    // The history is empty, so neither CanUndo() nor CanRedo() holds and each call breaks the
    // condition named beside it.
    EXPECT_BROKEN_INVARIANT(history->Undo(), u"CanUndo()");
    EXPECT_BROKEN_INVARIANT(history->Last(), u"CanUndo()");
    EXPECT_BROKEN_INVARIANT(history->Redo(), u"CanRedo()");
}

TEST_F(HistoryTest, TheLastReleaseDestroysTheActionsFirstToLast)
{
    AddLogged("a");
    AddLogged("b");
    history->Undo();
    log.clear();
    // Has to come before the release, since the event source belongs to the history and the
    // fixture's destructor skips a null one.
    Drawing::UnsubscribeEvent<ActionListChangedEvent>(history->GetEventSource(), &LogKind, &kinds);
    history.Reset();
    EXPECT_EQ(log, (std::vector<std::string>{"destroy a", "destroy b"}));
}

} // namespace

// A step that changes nothing is no step: what DoAndRecord's watch decides from what the change set.
TEST(UndoRedoWatchTest, DoAndRecordDropsAStepThatChangedNothingAndKeepsOneThatChangedUnwatchedState)
{
    auto rectangle = Drawing::MakeRefCounted<Drawing::Rectangle>();
    rectangle->SetLocation(true, 10, 20);
    auto* width = rectangle->GetPropertyDescriptor(u"Width")->AsValuePD();
    ASSERT_NE(width, nullptr);
    // The place 10, 20 and the width 30 are the state that the cases below set again or change.
    // The cases run in this order on one rectangle, and the one that leaves the width at 31 comes
    // after those that rely on 30.
    width->SetValueFromText(rectangle.Get(), u"30");
    struct Case {
        const char* label;
        std::function<void()> redo;
        bool recorded;
    };
    int unwatched = 0;
    const Case cases[] = {
        {"a value set to the one it has", [&] { width->SetValueFromText(rectangle.Get(), u"30.0"); }, false},
        {"a place set to the one it has", [&] { rectangle->SetLocation(true, 10, 20); }, false},
        {"a value changed and changed back", [&] {
             // The state at the end of the step counts, not the number of changes: 30 to 31 to 30
             // leaves nothing to undo.
             width->SetValueFromText(rectangle.Get(), u"31");
             width->SetValueFromText(rectangle.Get(), u"30");
         }, false},
        {"a value changed", [&] { width->SetValueFromText(rectangle.Get(), u"31"); }, true},
        // Work the watch does not see at all is taken as a change.
        {"state outside the drawing's descriptors", [&] { ++unwatched; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh history for each case, so that CanUndo and IsModified speak of this one step.
        const auto history = CreateUndoRedoActionList();
        history->DoAndRecord(MakeUndoRedoAction(u"step", c.redo, [] {}));
        EXPECT_EQ(history->CanUndo(), c.recorded);
        EXPECT_EQ(history->IsModified(), c.recorded);
    }
    // The step ran exactly once, so deciding whether to keep it does not run it again.
    EXPECT_EQ(unwatched, 1);
}
