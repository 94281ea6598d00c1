/*
 * Runs the bitmap element against a host that keeps pictures in a map, so no test touches the
 * disk. A test fills the map, sets a path or raises a theme change or an animation tick, then
 * compares the element's loaded path, the host's record of load attempts, the notification log and
 * the draw calls. The stored path carries no theme suffix, and the path that is loaded derives
 * from it and the selected theme. Adding or removing a picture raises no event, so the element
 * sees it at its next load.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "DrawingLib/Colors/Themes.h"
#include "DrawingLib/Elements/Image.h"
#include "DrawingLib/RefCountedImpl.h"
#include "DrawingLib/Xml/UTF8Encoder.h"
#include "DrawingLib/Xml/WriteBuffer.h"
#include "DrawingLib/Xml/XmlProjectReader.h"
#include "DrawingLib/Xml/XmlProjectWriter.h"
#include "ShapeTestFixture.h"
#include "support/FatalErrors.h"
#include "support/FixedTextLayout.h"

using namespace Drawing;
using namespace TestSupport;

namespace {

// A picture of fixed size 32 by 16, unlike the 40 by 30 element in the fixture, so a test can tell
// the natural size from the size drawn. The frame count may be 0.
class TestPicture : public RefCountedImpl<IImage> {
public:
    explicit TestPicture(uint32_t frames = 1) : frames(frames) {}
    SizeF GetSize() override { return {32, 16}; }
    uint32_t GetWidth() override { return 32; }
    uint32_t GetHeight() override { return 16; }
    uint32_t GetFrameCount() override { return frames; }
    uint32_t frames;
};

// Picture files and text layouts in memory. A path without a picture fails as a missing file; one mapped
// to null stands for a file that cannot be decoded.
class PictureApplication : public FakeApplication {
public:
    int32_t LoadImageFile(const StringBuffer& path, RefCountedPtr<IImage>& image) override
    {
        // Recorded before the lookup, so attempts that fail are in the list as well and tests can
        // check the order of the fallbacks.
        loads.push_back(std::u16string(path.View()));
        // Emptied first, so that both error returns leave the caller with no image rather than the
        // one it passed in.
        image.Reset();
        const auto it = pictures.find(std::u16string(path.View()));
        if (it == pictures.end())
            return int32_t(0x80070002);
        // The key exists but holds null, which gives a different error code from a path that is
        // absent from the map.
        if (!it->second)
            return int32_t(0x88982F50);
        image = it->second;
        return 0;
    }
    RefCountedPtr<ITextLayout> CreateTextLayout(const char16_t* text, int32_t, const Font& font, float,
                                                bool) override
    {
        // Keeps the text itself, because the draw calls name a layout only by its position and
        // colour.
        texts.push_back(text);
        return MakeRefCounted<FixedTextLayout>(text, font);
    }

    void AddPicture(const char16_t* path, uint32_t frames = 1)
    {
        // Replaces a picture already stored under the path. An element that has loaded the old one
        // keeps it until it loads again.
        pictures[path] = MakeRefCounted<TestPicture>(frames);
    }

    std::map<std::u16string, RefCountedPtr<IImage>> pictures;
    std::vector<std::u16string> loads;
    std::vector<std::u16string> texts;
};

// One picture under its plain name and under the names that the Day and Night themes look for
// first. All three lie in the folder of the project file that SetUp names.
constexpr const char16_t* Pump = u"C:\\Zozudi\\Plant\\pump.png";
constexpr const char16_t* PumpDay = u"C:\\Zozudi\\Plant\\pump_Day.png";
constexpr const char16_t* PumpNight = u"C:\\Zozudi\\Plant\\pump_Night.png";

class ImageTest : public ShapeTest {
protected:
    void SetUp() override
    {
        ShapeTest::SetUp();
        // The folder of this path is the base for relative names, both in the message for a
        // missing picture and in the saved file.
        project.filePath = StringBuffer(u"C:\\Zozudi\\Plant\\Deck.dorv");
        image = MakeRefCounted<Drawing::Image>();
        ElementTest::Place(image.Get(), {10, 20, 40, 30});
        // The name "b" starts this element's lines in the notification log.
        Add(image, "b");
    }

    void Tick(uint64_t time)
    {
        // The time is set before the event is raised, because the event carries no argument and
        // the handler has to get the time from the application.
        pictures.animationTime = time;
        RaiseEvent<AnimationTickEvent>(static_cast<IDrawingApplication*>(&pictures), nullptr, NoEventArgument{});
    }

    // Declared after the fixture's application, so it is the one installed while the test runs.
    PictureApplication pictures;
    RefCountedPtr<Drawing::Image> image;
};

TEST(ImageThemePaths, SuffixesAreRemovedAndInsertedBeforeTheExtension)
{
    const struct {
        const char16_t* path;
        const char16_t* stripped;
        const char16_t* night;
    } cases[] = {
        {u"C:\\Zozudi\\pump.png", u"C:\\Zozudi\\pump.png", u"C:\\Zozudi\\pump_Night.png"},
        {u"C:\\Zozudi\\pump_day.png", u"C:\\Zozudi\\pump.png", u"C:\\Zozudi\\pump_Night.png"},
        {u"C:\\Zozudi\\pump_DUSK.png", u"C:\\Zozudi\\pump.png", u"C:\\Zozudi\\pump_Night.png"},
        {u"C:\\Zozudi\\pump_big.png", u"C:\\Zozudi\\pump_big.png", u"C:\\Zozudi\\pump_big_Night.png"},
        {u"C:\\Zozudi\\pump_Night", u"C:\\Zozudi\\pump", u"C:\\Zozudi\\pump_Night"},
        {u"C:\\my.dir\\pump", u"C:\\my.dir\\pump", u"C:\\my.dir\\pump_Night"},
        {u"C:\\a_Dawn\\pump.png", u"C:\\a_Dawn\\pump.png", u"C:\\a_Dawn\\pump_Night.png"},
        {u"C:\\Zozudi\\pump.tar.png", u"C:\\Zozudi\\pump.tar.png", u"C:\\Zozudi\\pump.tar_Night.png"},
        // The first unit is never a separator.
        {u"_Night.png", u"_Night.png", u"_Night_Night.png"},
        {u"x_Night.png", u"x.png", u"x_Night.png"},
        {u"", u"", u"_Night"},
    };
    for (const auto& c : cases) {
        const StringBuffer path(c.path);
        EXPECT_EQ(Drawing::Image::RemoveThemeSuffix(path), c.stripped) << std::string(path.ToUtf8());
        // Asking for a variant replaces a suffix that is already there: pump_day.png gives
        // pump_Night.png, not pump_day_Night.png.
        EXPECT_EQ(Drawing::Image::GetThemeVariant(path, Themes::Night), c.night) << std::string(path.ToUtf8());
    }
    EXPECT_EQ(Drawing::Image::GetThemeVariant(StringBuffer(), Themes::Day), u"_Day");
    EXPECT_EQ(Drawing::Image::GetThemeVariant(StringBuffer(u"a.png"), 99), u"a.png") << "a theme without a name";
}

TEST_F(ImageTest, TheStoredPathNeverNamesAThemeAndTheThemesFileIsShown)
{
    pictures.AddPicture(Pump);
    pictures.AddPicture(PumpNight);
    // Assigned to the field directly, which raises no theme event, so the load checked below comes
    // from SetFilePath alone.
    pictures.selectedTheme = Themes::Night;
    TakeLog();
    image->SetFilePath(StringBuffer(PumpNight));

    EXPECT_EQ(image->GetFilePath(), Pump);
    EXPECT_EQ(image->GetLoadedPath(), PumpNight);
    // The LoadedPath pair lies inside the FilePath pair, so when FilePath is reported as changed
    // the picture for the new path has already been chosen. The repaint follows once both are
    // done.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"b changing FilePath -1 -1", "b changing LoadedPath -1 -1",
                                                   "b changed LoadedPath -1 -1", "b changed FilePath -1 -1",
                                                   "invalidate drawing", "window invalidate"}));
    EXPECT_TRUE(window.WholeWindowInvalidated());

    image->Draw(&renderer, context);
    // The number after # is the frame index. The picture is stretched from 32 by 16 to the
    // element's own rectangle.
    EXPECT_EQ(DrawCalls(), (Lines{"DrawImageFrame image #0 {10,20 40x30} opacity=1"}));
    SizeF size;
    ASSERT_TRUE(image->GetContentSize(&size));
    EXPECT_EQ(size.width, 32);
    EXPECT_EQ(size.height, 16);
    // Whether there is a natural size can be asked without a place for it.
    EXPECT_TRUE(image->GetContentSize(nullptr));
}

TEST_F(ImageTest, TheDayThemeFallsBackToThePlainFileAndOtherwiseShowsWhatItCouldNotLoad)
{
    pictures.AddPicture(Pump);
    image->SetFilePath(StringBuffer(PumpNight));
    // The themed name is tried first and the plain one after it, even for Day.
    EXPECT_EQ(pictures.loads, (std::vector<std::u16string>{PumpDay, Pump}));
    EXPECT_EQ(image->GetLoadedPath(), Pump);

    pictures.AddPicture(PumpDay);
    // Another path has to come in between, since setting the path that is already stored loads
    // nothing and the new Day picture would go unnoticed.
    image->SetFilePath(StringBuffer(u"C:\\Zozudi\\Plant\\valve.png"));
    image->SetFilePath(StringBuffer(Pump));
    EXPECT_EQ(image->GetLoadedPath(), PumpDay);

    pictures.pictures.clear();
    image->SetFilePath(StringBuffer(u"C:\\Zozudi\\Plant\\img\\tank.png"));
    EXPECT_TRUE(image->GetLoadedPath().IsEmpty());
    SizeF size;
    EXPECT_FALSE(image->GetContentSize(&size));
    image->Draw(&renderer, context);
    // The message names the themed file that was tried first, not the plain fallback, and gives it
    // relative to the project's folder: C:\Zozudi\Plant\img\tank.png becomes .\img\tank_Day.png.
    EXPECT_EQ(pictures.texts, (std::vector<std::u16string>{u"Can't load .\\img\\tank_Day.png"}));
    EXPECT_EQ(DrawCalls(), (Lines{"DrawTextLayout layout (10,20) #FFFF0000 [1 0 0 1 0 0] clip=null Center",
                                  "DrawRectangle #3F000000 Flat w=1 {10,20 40x30} r=0"}));
}

TEST_F(ImageTest, ANewBitmapShowsTheDayVariantOfNothingAndAFaintOutline)
{
    // Without a project path there is no folder to make the name relative to. The Day variant of
    // an empty path is just "_Day", which is what the message then shows.
    project.filePath = StringBuffer();
    image->Draw(&renderer, context);
    EXPECT_TRUE(pictures.loads.empty()) << "nothing is loaded before a file is named";
    EXPECT_EQ(pictures.texts, (std::vector<std::u16string>{u"Can't load _Day"}));
    EXPECT_EQ(DrawCalls().size(), 2u);
}

TEST_F(ImageTest, AnUndecodableFileIsShownAsNotLoadedUntilAThemeChangeFindsItReadable)
{
    // The Day variant is absent and the plain file is present but null, so both attempts fail,
    // each with its own error code.
    pictures.pictures[Pump] = nullptr;
    image->SetFilePath(StringBuffer(Pump));
    EXPECT_TRUE(image->GetLoadedPath().IsEmpty());
    image->Draw(&renderer, context);
    EXPECT_EQ(pictures.texts.size(), 1u);
    pictures.pictures[Pump] = MakeRefCounted<TestPicture>();
    // The event makes the element load again. There is no Dusk picture, so it falls back to the
    // plain file, which can now be read.
    pictures.SetSelectedTheme(Themes::Dusk);
    EXPECT_EQ(image->GetLoadedPath(), Pump);
}

TEST_F(ImageTest, AHostThatReportsSuccessWithoutAnImageIsABrokenInvariant)
{
    // Derives from the fixture's host and is created later, so it takes that host's place for the
    // duration of the test. It returns 0, the success code, together with an empty image.
    class NoImageApplication : public PictureApplication {
    public:
        int32_t LoadImageFile(const StringBuffer&, RefCountedPtr<IImage>& image) override
        {
            image.Reset();
            return 0;
        }
    } host;
    EXPECT_BROKEN_INVARIANT(image->SetFilePath(StringBuffer(Pump)), u"_image != nullptr");
}

TEST_F(ImageTest, SettingTheSamePathOrOnlyAnotherThemeSuffixDoesNotReload)
{
    pictures.AddPicture(Pump);
    image->SetFilePath(StringBuffer(Pump));
    // Counted after the first load. The three calls below all reduce to the same stored path, so
    // they must add no load attempt and no notification.
    const size_t loads = pictures.loads.size();
    TakeLog();
    image->SetFilePath(StringBuffer(Pump));
    image->SetFilePath(StringBuffer(PumpNight));
    image->SetFilePath(StringBuffer(u"C:\\Zozudi\\Plant\\pump_dawn.png"));
    EXPECT_EQ(pictures.loads.size(), loads);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(ImageTest, ThemeChangesReloadFallBackAndKeepFollowingAfterNothingLoaded)
{
    pictures.AddPicture(Pump);
    pictures.AddPicture(PumpNight);
    image->SetFilePath(StringBuffer(Pump));
    EXPECT_EQ(image->GetLoadedPath(), Pump);

    TakeLog();
    pictures.SetSelectedTheme(Themes::Night);
    EXPECT_EQ(image->GetLoadedPath(), PumpNight);
    // Just LoadedPath is notified, since a theme change leaves the stored FilePath as it was.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"b changing LoadedPath -1 -1", "b changed LoadedPath -1 -1",
                                                   "invalidate drawing", "window invalidate"}));

    pictures.SetSelectedTheme(Themes::Dusk);
    EXPECT_EQ(image->GetLoadedPath(), Pump) << "no Dusk file: the plain one";

    // With no pictures left, the Dawn load fails and LoadedPath becomes empty. The next theme
    // change must still reach the element, so a failed load may not end its subscription.
    pictures.pictures.clear();
    pictures.SetSelectedTheme(Themes::Dawn);
    EXPECT_TRUE(image->GetLoadedPath().IsEmpty());
    pictures.AddPicture(Pump);
    pictures.SetSelectedTheme(Themes::Day);
    EXPECT_EQ(image->GetLoadedPath(), Pump) << "a failed reload still follows the next theme change";

    image->SetFilePath(StringBuffer());
    const size_t loads = pictures.loads.size();
    pictures.SetSelectedTheme(Themes::Night);
    EXPECT_EQ(pictures.loads.size(), loads) << "without a file no theme change loads anything";
}

// The frame is the time divided by 70, modulo the 10 frames: 1000 / 70 is 14, hence frame 4, and
// 700140 / 70 is 10002, hence frame 2. At 700 the index wraps from 1 to 0, which is a change and
// therefore repaints.
TEST_F(ImageTest, AnimatedFilesShowAFrameEvery70MillisecondsAndRepaintOnlyOnAChange)
{
    pictures.AddPicture(Pump, 10);
    image->SetFilePath(StringBuffer(Pump));
    const struct {
        uint64_t time;
        uint32_t frame;
        bool repaint;
    } steps[] = {{0, 0, false}, {69, 0, false}, {70, 1, true}, {100, 1, false}, {700, 0, true}, {1000, 4, true},
                 {70 * 10 * 1000 + 140, 2, true}};
    for (const auto& step : steps) {
        // Cleared before each tick, so that the result belongs to this step. The frame index
        // carries over from the step before, so the order of the steps matters.
        window.Clear();
        Tick(step.time);
        EXPECT_EQ(image->GetFrameIndex(), step.frame) << step.time;
        EXPECT_EQ(window.AnyInvalidated(), step.repaint) << step.time;
    }
    image->Draw(&renderer, context);
    EXPECT_EQ(DrawCalls(), (Lines{"DrawImageFrame image #2 {10,20 40x30} opacity=1"}));
}

TEST_F(ImageTest, SingleFrameAndFramelessImagesNeverRepaintOnTheTick)
{
    // With 0 frames a plain modulo by the frame count would divide by zero, so this case must stay
    // at frame 0 without computing one.
    for (uint32_t frames : {0u, 1u}) {
        pictures.pictures.clear();
        pictures.AddPicture(Pump, frames);
        // The path is emptied first, since setting the same path again would keep the picture with
        // the previous frame count.
        image->SetFilePath(StringBuffer());
        image->SetFilePath(StringBuffer(Pump));
        window.Clear();
        Tick(12345);
        EXPECT_FALSE(window.AnyInvalidated()) << frames;
        EXPECT_EQ(image->GetFrameIndex(), 0u);
    }
}

// A flashing bitmap is drawn while its phase is on. SetFlashFast picks which of the two phases
// counts, so the other one is set the opposite way in the cases that tell them apart.
// SetFlashSteadyOn keeps the bitmap drawn with both phases off.
TEST_F(ImageTest, FlashingBitmapsBlinkAndHiddenOnesAreFaintOnTheCanvas)
{
    pictures.AddPicture(Pump);
    image->SetFilePath(StringBuffer(Pump));
    const struct {
        bool flash, steadyOn, fast, slowPhase, fastPhase;
        bool drawn;
    } cases[] = {
        {false, false, false, false, false, true}, {true, false, false, false, true, false},
        {true, false, false, true, false, true},   {true, false, true, true, false, false},
        {true, false, true, false, true, true},    {true, true, false, false, false, true},
    };
    for (const auto& c : cases) {
        image->SetFlash(c.flash);
        image->SetFlashSteadyOn(c.steadyOn);
        image->SetFlashFast(c.fast);
        context.flashPhase = c.slowPhase;
        context.fastFlashPhase = c.fastPhase;
        image->Draw(&renderer, context);
        EXPECT_EQ(DrawCalls().size(), c.drawn ? 1u : 0u)
            << c.flash << c.steadyOn << c.fast << c.slowPhase << c.fastPhase;
    }
    // Flashing is switched off so that the opacity of 0.2 comes from fading alone.
    image->SetFlash(false);
    context.faded = true;
    image->Draw(&renderer, context);
    EXPECT_EQ(DrawCalls(), (Lines{"DrawImageFrame image #0 {10,20 40x30} opacity=0.2"}));
}

// The element ends at (50,50) and the dirty rectangle starts at (200,200). Not even the layout for
// the message of a missing picture may be made.
TEST_F(ImageTest, NothingIsDrawnOutsideTheDirtyRegion)
{
    renderer.SetDirtyRect({200, 200, 210, 210});
    image->Draw(&renderer, context);
    EXPECT_TRUE(DrawCalls().empty());
    EXPECT_TRUE(pictures.texts.empty());
}

// A drawing being read sets every property while its elements are in no drawing yet, where repaints are
// skipped; once inserted, a bitmap read from a file repaints, notifies and follows themes like any other.
TEST_F(ImageTest, ABitmapReadFromAFileFollowsThemesAndRepaintsOnceInADrawing)
{
    pictures.AddPicture(Pump);
    pictures.AddPicture(PumpNight);
    const std::string file = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement>\r\n\t<Children>\r\n"
                             "\t\t<Bitmap Width=\"40\" Height=\"30\" X=\"50\" Y=\"60\" FilePath=\".\\pump.png\"/>\r\n"
                             "\t</Children>\r\n</RootElement>\r\n";
    auto read = MakeRefCounted<ProjectRootElement>();
    XmlProjectReader reader(file, project.filePath, read.Get(), 0);
    reader.Read();
    ASSERT_EQ(read->GetChildCount(), 1u);
    // The addRef tag makes this pointer hold a reference of its own, so the element survives being
    // removed from the root it was read into.
    RefCountedPtr<Drawing::Image> copy(dynamic_cast<Drawing::Image*>(read->GetChild(0)), addRef);
    ASSERT_TRUE(copy);
    read->RemoveChildElement(copy.Get());
    project.root->AppendChild(copy.Get());
    // Logging starts after the move to the project's root, so the lines below stem from the theme
    // change and the new location.
    LogPropertyNotifications(copy.Get(), "c");
    TakeLog();

    pictures.SetSelectedTheme(Themes::Night);
    EXPECT_EQ(copy->GetLoadedPath(), PumpNight);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"c changing LoadedPath -1 -1", "c changed LoadedPath -1 -1",
                                                   "invalidate drawing", "window invalidate"}));

    copy->SetLocation(true, 70, 80);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"window invalidate", "c changing X -1 -1", "c changing Y -1 -1",
                                                   "c changed Y -1 -1", "c changed X -1 -1", "window invalidate"}))
        << "the old area and the new";
}

TEST_F(ImageTest, ARemovedBitmapFollowsNoEvents)
{
    // Four frames, so that the tick at 700 would move a listening element from frame 0 to frame 2.
    pictures.AddPicture(Pump, 4);
    pictures.AddPicture(PumpNight, 4);
    image->SetFilePath(StringBuffer(Pump));
    project.root->RemoveChildElement(image.Get());
    // Gives up the fixture's own reference as well, so the events raised below must not find the
    // element still subscribed.
    image.Reset();
    const size_t loads = pictures.loads.size();
    pictures.SetSelectedTheme(Themes::Night);
    Tick(700);
    EXPECT_EQ(pictures.loads.size(), loads);
}

TEST_F(ImageTest, FilePathIsStoredRelativeToTheDrawingAndLoadedPathIsNotStored)
{
    pictures.AddPicture(Pump);
    pictures.AddPicture(PumpNight);
    pictures.selectedTheme = Themes::Night;
    image->SetFilePath(StringBuffer(Pump));

    // Adopting takes over the reference that the create function hands out, without adding a
    // second one.
    RefCountedPtr<WriteBuffer> buffer(CreateWriteBuffer(), adoptRef);
    RefCountedPtr<UTF8Encoder> encoder(CreateUTF8Encoder(*buffer), adoptRef);
    XmlProjectWriter writer(*encoder, project.filePath);
    writer.Write(project.root.Get());
    // Built from pointer and size, so the buffer needs no terminating zero.
    const std::string written(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetSize());
    EXPECT_NE(written.find("<Bitmap Width=\"40\" Height=\"30\" X=\"10\" Y=\"20\" FilePath=\".\\pump.png\"/>"),
              std::string::npos)
        << written;
    // LoadedPath follows from FilePath and the theme, and a stored copy would be wrong as soon as
    // the theme differs.
    EXPECT_EQ(written.find("LoadedPath"), std::string::npos);

    // Read back from a file in another folder, with a theme suffix in the stored name.
    std::string moved = written;
    // The 10 is the length of ".\pump.png". Seen from the folder Other, the new text leads to
    // Plant\pump_Night.png. Reading must resolve it against the path given to the reader and then
    // drop the suffix. The Night theme is still selected, so the night picture is loaded.
    moved.replace(moved.find(".\\pump.png"), 10, "..\\Plant\\pump_Night.png");
    auto root = MakeRefCounted<ProjectRootElement>();
    XmlProjectReader reader(moved, StringBuffer(u"C:\\Zozudi\\Other\\Deck.dorv"), root.Get(), 0);
    reader.Read();
    ASSERT_EQ(root->GetChildCount(), 1u);
    auto* copy = dynamic_cast<Drawing::Image*>(root->GetChild(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetFilePath(), Pump);
    EXPECT_EQ(copy->GetLoadedPath(), PumpNight);
}

} // namespace
