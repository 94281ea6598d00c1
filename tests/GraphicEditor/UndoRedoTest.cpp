#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UndoRedo.h"

namespace {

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
    history->AddSimple(u"Set b", [&] { value = "b"; }, [&] { value = "a"; });
    EXPECT_EQ(value, "a"); // recorded, not run
    EXPECT_TRUE(history->IsModified());
    history->MarkSaved();
    EXPECT_FALSE(history->IsModified());
    history->Undo();
    EXPECT_EQ(value, "a");
    EXPECT_TRUE(history->IsModified());
    history->Redo();
    EXPECT_EQ(value, "b");
    EXPECT_FALSE(history->IsModified());
    EXPECT_EQ(kinds, (std::vector<int32_t>{0, 2, 1, 0}));

    // A new action drops the undone one, and with it the saved state: the drawing stays modified although
    // the position is the saved one's again.
    history->Undo();
    history->AddSimple(u"Set c", [&] { value = "c"; }, [&] { value = "a"; });
    EXPECT_FALSE(history->CanRedo());
    EXPECT_EQ(history->GetCurrentIndex(), 1u);
    EXPECT_TRUE(history->IsModified());
    history->Undo();
    EXPECT_TRUE(history->IsModified());
    Drawing::UnsubscribeEvent<ActionListChangedEvent>(history->GetEventSource(), &LogKind, &kinds);
}

} // namespace
