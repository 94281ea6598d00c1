/*
 * Checks what the root of a drawing does for the elements below it: handing on attach, detach and
 * flash ticks, placing the origin, and reading settings, translation tables and colour tables. The
 * tests use the fixture's project root, or a FrameRootElement of their own where no project is
 * needed. The file setters find their contents in the application's file map, so a test can supply
 * broken or missing files and count the reads. The flash tests measure running totals as
 * differences before and after a step, because those totals are never set back.
 */
#include <gtest/gtest.h>

#include "DrawingLib/Dictionary.h"
#include "support/ObjectXml.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../Bindings/BindingTestObjects.h"
#include "DrawingLib/Bindings/RangeFormulaBinding.h"
#include "DrawingLib/Colors/SharedColorTableFile.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/FrameRootElement.h"
#include "DrawingLib/Elements/ProjectRootElement.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "DrawingLib/Xml/XmlObjectReader.h"
#include "ElementTestFixture.h"
#include "support/FatalErrors.h"
#include "support/ObjectXml.h"
#include "support/RecordingRenderer.h"

using namespace Drawing;
using namespace TestSupport;

namespace {

using Lines = std::vector<std::string>;

TEST_F(ElementTest, RootRecordsAndTable)
{
    EXPECT_EQ(Type::FindByName(u"RootElement"), &RootElement::StaticType);
    EXPECT_EQ(Type::FindByName(u"FrameRootElement"), &FrameRootElement::StaticType);
    EXPECT_EQ(Type::FindByName(u"ProjectRootElement"), &ProjectRootElement::StaticType);
    // Without a factory the type record cannot create a root, so a reader has to be handed an
    // existing one, as RootSettingsReadFromAFile does.
    EXPECT_EQ(RootElement::StaticType.factory, nullptr);
    EXPECT_EQ(RootElement::StaticType.descriptorCount, 12u);
    // The version of a root that no file has set. Ignored element names are compared with their
    // case, so "themes" is not skipped.
    EXPECT_EQ(project.root->GetDorvGraphVersion(), u"0.0");
    EXPECT_TRUE(project.root->IsIgnoredElement(u"Themes"));
    EXPECT_FALSE(project.root->IsIgnoredElement(u"themes"));
    EXPECT_EQ(project.root->AsRootElement(), project.root.Get());
}

// Order matters both ways: elements hear that play has started before their bindings register, and
// on detach the bindings are gone before play stops. The second list of element steps mirrors the
// first.
TEST_F(ElementTest, AttachingStartsPlayBeforeBindingsAndDetachingStopsAfter)
{
    auto element = MakeRectangle("e");
    Bind<RangeFormulaBinding>(element.Get(), u"X");
    project.root->AppendChild(element.Get());
    project.AddPlayWindow(&window);
    project.playing = true;
    // Drops the lines written while the drawing was put together, so the list below holds just
    // what Attach caused.
    log.clear();

    project.Attach();
    EXPECT_EQ(TakeLog(), (Lines{"e play started", "e added to window", "e attach", "register X", "invalidate drawing",
                                "window invalidate"}));
    project.Detach();
    EXPECT_EQ(TakeLog(), (Lines{"invalidate drawing", "window invalidate", "unregister X", "e detach",
                                "e removing from window", "e play stopped"}));
    EXPECT_EQ(project.root->GetProjectOrFrame(), nullptr);
}

TEST_F(ElementTest, AttachingTwiceOrDetachingFromAnotherIsABrokenInvariant)
{
    project.Attach();
    // The failed second attach leaves the root attached to the first project, which the next two
    // checks build on.
    EXPECT_BROKEN_INVARIANT(project.Attach(), u"_projectOrFrame == nullptr");
    TestProject other;
    EXPECT_BROKEN_INVARIANT(project.root->DetachFromProjectOrFrame(&other), u"_projectOrFrame == projectOrFrame");
    // The root is still attached, yet the null argument is what gets reported, so that check comes
    // before the one for an existing project.
    EXPECT_BROKEN_INVARIANT(project.root->AttachToProjectOrFrame(nullptr), u"projectOrFrame != nullptr");
}

// A binding that outlives the elements' own detach breaks the invariant, but the root still lets
// go of its project.
TEST_F(ElementTest, DetachingWithABindingStillRegisteredIsABrokenInvariant)
{
    project.Attach();
    auto stray = MakeBinding<RangeFormulaBinding>(u"Stray");
    project.RegisterBinding(stray.Get());
    EXPECT_BROKEN_INVARIANT(project.Detach(), u"!_projectOrFrame->AnyBindingRegistered()");
    EXPECT_EQ(project.root->GetProjectOrFrame(), nullptr);
    // The binding was registered by hand, so no element takes it out again.
    project.UnregisterBinding(stray.Get());
}

TEST_F(ElementTest, ACentredRootPutsItsChildrensOriginInTheMiddle)
{
    auto element = MakeRectangle("e", {0, 0, 10, 10});
    project.root->AppendChild(element.Get());
    EXPECT_TRUE(project.root->GetTransform().IsIdentity());
    // Half of the root's 1024 by 768 becomes the children's origin, 512, 384. The client rectangle
    // still starts at 0, 0, since only the coordinate system of the children moves.
    project.root->GetContainerElement().SetCoordSysPlacement(CoordSysPlacement::Center);
    PointF origin{0, 0};
    element->TransformPointsToRoot(&origin, 1);
    EXPECT_EQ(origin, (PointF{512, 384}));
    EXPECT_EQ(project.root->GetClientRect(), (Rect{0, 0, 1024, 768}));
}

TEST_F(ElementTest, ResizingARootRepaintsTheWholeDrawing)
{
    AttachProject(false);
    project.root->SetSize(true, 800, 600);
    // Width and height change together, so one call makes two repaints and not two for each
    // dimension.
    EXPECT_EQ(std::count(log.begin(), log.end(), "invalidate drawing"), 2);
    EXPECT_TRUE(window.WholeWindowInvalidated());
}

TEST_F(ElementTest, TheFlashTickReachesEveryElementOfAnyRoot)
{
    // This root never joins a project, so the tick has to reach it from the application's event
    // alone.
    auto root = MakeRefCounted<FrameRootElement>();
    auto element = MakeRectangle("e");
    root->AppendChild(element.Get());
    element->SetFlash(true);
    element->invalidations = 0;

    RaiseEvent<FlashEvent>(&application, nullptr, 1u);
    EXPECT_EQ(element->invalidations, 1);
    root->RemoveChildElement(element.Get());
}

TEST_F(ElementTest, AFlashTickVisitsOnlyTheElementsThatFlash)
{
    // Many still elements at the root and in a panel; a tick visits none of them, the root included.
    auto root = MakeRefCounted<FrameRootElement>();
    auto panel = MakePanel("panel");
    std::vector<RefCountedPtr<TestRectangle>> still;
    // Every third element, 100 of the 300, goes into the panel and the other 200 sit directly
    // below the root. The panel is still outside the root here and brings its children along when
    // it is appended afterwards.
    for (int i = 0; i < 300; ++i) {
        still.push_back(MakeRectangle("still"));
        (i % 3 == 0 ? static_cast<IContainer*>(panel.Get()) : root.Get())->AppendChild(still.back().Get());
    }
    root->AppendChild(panel.Get());
    uint32_t counter = 0;
    // The elements the last tick looked at, whether or not it passed the tick on to them.
    uint64_t looked = 0;
    // Clears the counters first, so each tick is measured alone and repaints caused by changing a
    // flash setting do not count. The visit total runs on across tests, so the difference is
    // taken.
    const auto tick = [&] {
        for (const auto& e : still)
            e->flashTicks = e->invalidations = 0;
        panel->flashTicks = 0;
        application.flashCounter = ++counter;
        const uint64_t before = Element::GetFlashVisitCount();
        RaiseEvent<FlashEvent>(&application, nullptr, counter);
        looked = Element::GetFlashVisitCount() - before;
    };
    // Counts ticks received by the panel and the still elements. The root and the panel named
    // "other" are left out, so this can be smaller than the number looked at.
    const auto visited = [&] {
        int count = panel->flashTicks;
        for (const auto& e : still)
            count += e->flashTicks;
        return count;
    };
    tick();
    EXPECT_EQ(visited(), 0);
    EXPECT_EQ(looked, 0u);
    EXPECT_EQ(root->GetFlashingCount(), 0u);

    // One blinking element in the panel repaints at every tick, whatever the phase; the tick visits it and the
    // panel holding it alone.
    TestRectangle* blinking = still[3].Get();
    blinking->SetFlash(true);
    for (int phase = 0; phase < 4; ++phase) {
        tick();
        EXPECT_EQ(blinking->invalidations, 1) << phase;
        // The blinking element and the panel on the way to it, out of 301 elements below the root.
        EXPECT_EQ(visited(), 2) << phase;
        EXPECT_EQ(looked, 2u) << phase;
    }

    // Each change that decides whether it flashes, kept in the counts up to the root.
    struct Case {
        const char* what;
        std::function<void()> change;
        // A container's count takes in itself and everything below it. With the panel and its
        // element both blinking it is 2; once the element moves to the root, the panel keeps 1 for
        // itself and the root still has 2.
        uint32_t rootCount, panelCount;
        int visits; // of the panel and the still elements
        // After "the other enters" the tick looks at three elements, the outer panel, the panel
        // and the element, while visits stays 2 because the outer panel is not among those
        // counted.
        uint64_t looked;
    };
    auto other = MakePanel("other");
    const std::vector<Case> cases{
        {"steady on", [&] { blinking->SetFlashSteadyOn(true); }, 0, 0, 0, 0},
        {"blinking again", [&] { blinking->SetFlashState(FlashState::Flashing); }, 1, 1, 2, 2},
        {"flash off", [&] { blinking->SetFlash(false); }, 0, 0, 0, 0},
        {"flash on", [&] { blinking->SetFlash(true); }, 1, 1, 2, 2},
        {"panel blinks too", [&] { panel->SetFlash(true); }, 2, 2, 2, 2},
        {"panel leaves", [&] { root->RemoveChildElement(panel.Get()); }, 0, 2, 0, 0},
        {"panel enters another", [&] { other->AppendChild(panel.Get()); }, 0, 2, 0, 0},
        // The other panel, the panel in it and the element in that.
        {"the other enters", [&] { root->AppendChild(other.Get()); }, 2, 2, 2, 3},
        {"the element moves to the root", [&] { root->MoveChildHere(0, blinking); }, 2, 1, 2, 3},
        {"panel stops", [&] { panel->SetFlashState(FlashState::Off); }, 1, 0, 1, 1},
        {"the element leaves", [&] { root->RemoveChildElement(blinking); }, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counts are compared before the tick as well, so they have to be right as soon as the
        // change is made and not be worked out by the tick.
        c.change();
        EXPECT_EQ(root->GetFlashingCount(), c.rootCount);
        EXPECT_EQ(panel->GetFlashingCount(), c.panelCount);
        tick();
        EXPECT_EQ(visited(), c.visits);
        EXPECT_EQ(looked, c.looked);
    }
    other->RemoveChildElement(panel.Get());
    root->RemoveChildElement(other.Get());
    // Takes the first child each time until none is left, as the indexes shift with every removal.
    while (root->GetChildCount() > 0)
        root->RemoveChildElement(root->GetChild(0));
    while (panel->GetChildCount() > 0)
        panel->RemoveChildElement(panel->GetChild(0));
}

// Thousands of children that stop flashing one after another, as a binding or an edit stops them, each leave the
// container's list of flashing children without a search of it: the work follows their number, and the others stay
// listed in the order they came to, so that a tick visits them as before.
TEST_F(ElementTest, ThousandsOfChildrenStopFlashingAtAboutOneStepEachAndTheOthersKeepTheirOrder)
{
    constexpr size_t count = 3000;
    struct Case {
        const char* order;
        // Tells by index whether a child stops. Every other leaves 1500 flashing, and all but
        // every tenth leaves 300.
        std::function<bool(size_t)> stops;
        // Stopping from the last child down follows the order of the list, and stopping from the
        // first goes against it, so a shortcut that helps at one end alone would not pass.
        bool lastFirst;
    };
    const Case cases[] = {
        {"all, the first first", [](size_t) { return true; }, false},
        {"all, the last first", [](size_t) { return true; }, true},
        {"every other, the first first", [](size_t i) { return i % 2 == 0; }, false},
        {"all but every tenth, the last first", [](size_t i) { return i % 10 != 0; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        auto root = MakeRefCounted<FrameRootElement>();
        auto panel = MakePanel("panel");
        root->AppendChild(panel.Get());
        std::vector<RefCountedPtr<TestRectangle>> children;
        for (size_t i = 0; i < count; ++i) {
            children.push_back(MakeRectangle("r"));
            panel->AppendChild(children.back().Get());
        }
        // They come to flash from the last child down, so the list's order is not the children's.
        for (size_t i = count; i-- > 0;)
            children[i]->SetFlash(true);
        std::vector<size_t> stopping;
        for (size_t i = 0; i < count; ++i)
            if (c.stops(i))
                stopping.push_back(i);
        if (c.lastFirst)
            std::reverse(stopping.begin(), stopping.end());

        // A running total for the thread, read before and after so that building the tree and
        // starting the flashes is not counted.
        const uint64_t work = ContainerElement::GetListWorkOnThisThread();
        for (size_t i : stopping)
            children[i]->SetFlash(false);
        // Allows 4 * 3000 = 12000 steps. Searching the list for each child could take about 3000 *
        // 3000 / 2, or 4.5 million.
        EXPECT_LE(ContainerElement::GetListWorkOnThisThread() - work, 4 * count);

        // The expected list runs from the highest index down, the order in which the children
        // began to flash, with the stopped ones left out.
        std::vector<Element*> flashing;
        for (size_t i = count; i-- > 0;)
            if (!c.stops(i))
                flashing.push_back(children[i].Get());
        EXPECT_EQ(panel->GetContainerElement().GetFlashingChildren(), flashing);
        EXPECT_EQ(panel->GetFlashingCount(), flashing.size());
        EXPECT_EQ(root->GetFlashingCount(), flashing.size());
        // The root lists the panel once, however many children flash in it, and drops it when the
        // last one stops.
        EXPECT_EQ(root->GetContainerElement().GetFlashingChildren(),
                  flashing.empty() ? std::vector<Element*>{} : std::vector<Element*>{panel.Get()});
        // A child that flashes again comes last.
        if (c.stops(0)) {
            // Child 0 stopped in the first three cases and joins again at the end. In the last
            // case 0 is a multiple of ten, so it never stopped and the list stays as it is.
            children[0]->SetFlash(true);
            flashing.push_back(children[0].Get());
        }
        EXPECT_EQ(panel->GetContainerElement().GetFlashingChildren(), flashing);
        const uint64_t visits = Element::GetFlashVisitCount();
        root->OnFlash(1);
        // The 1 is the panel; the root that passes the tick on is not counted. When all had
        // stopped, child 0 alone flashes again and the total is 2.
        EXPECT_EQ(Element::GetFlashVisitCount() - visits, 1 + flashing.size());
        while (panel->GetChildCount() > 0)
            panel->GetContainerElement().RemoveChild(panel->GetChildCount() - 1, false);
        root->RemoveChildElement(panel.Get());
    }
}

TEST_F(ElementTest, ALoadErrorShowsAnOverlayMessage)
{
    project.filePath = StringBuffer(u"C:\\Mimics\\Deck.dorv");
    AttachProject(false);
    RecordingRenderer renderer;
    DrawContext context;
    project.root->Draw(&renderer, context);
    // Without a load error an empty root draws nothing, so the single call checked below must be
    // the message.
    EXPECT_TRUE(renderer.TakeCalls().empty());

    project.root->SetLoadErrorLine(17);
    project.root->Draw(&renderer, context);
    const std::vector<std::string> calls = renderer.TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find("Could not completely load (Unknown XML)"), std::string::npos) << calls[0];
    EXPECT_NE(calls[0].find("Line : 17"), std::string::npos) << calls[0];
    EXPECT_NE(calls[0].find("Deck.dorv"), std::string::npos) << calls[0];
}

TEST_F(ElementTest, RootSettingsReadFromAFile)
{
    auto root = MakeRefCounted<FrameRootElement>();
    const std::string bytes = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                              "<RootElement X=\"5\" Y=\"7\" Width=\"640\" CoordSysPlacement=\"Center\" "
                              "OnScreenKeyboardFramePath=\"Keys.dorv\" DorvGraphVersion=\"1.0\">\r\n"
                              "\t<Themes>\r\n\t\t<Theme Name=\"Day\" />\r\n\t</Themes>\r\n"
                              "\t<Children>\r\n\t\t<TestRectangle />\r\n\t</Children>\r\n"
                              "</RootElement>\r\n";
    // As the project reader reads a drawing: into the root it already has.
    XmlObjectReader reader(bytes, StringBuffer(u"test"));
    reader.ReadXmlDeclaration(nullptr);
    reader.ReadNextObject(root.Get());

    EXPECT_TRUE(reader.GetLoadMessages().empty());
    // X and Y in the file are not applied, so the root stays at 0, 0. The width is taken from the
    // file, and the height, which the file does not give, remains 100.
    EXPECT_EQ(root->GetBounds(), (Rect{0, 0, 640, 100}));
    EXPECT_EQ(root->GetContainerElement().GetCoordSysPlacement(), CoordSysPlacement::Center);
    EXPECT_EQ(root->GetOnScreenKeyboardFramePath(), u"Keys.dorv");
    EXPECT_EQ(root->GetDorvGraphVersion(), u"1.0");
    EXPECT_EQ(root->GetChildCount(), 1u);

    const std::string written = WriteObjectDocument(root.Get());
    // The leading space keeps longer attribute names that end in X from matching. The skipped
    // Themes block is not written back either, nor is the translation table path that was never
    // set.
    EXPECT_EQ(written.find(" X="), std::string::npos);
    EXPECT_EQ(written.find("Themes"), std::string::npos);
    EXPECT_EQ(written.find("TranslationTableFile"), std::string::npos);
    root->RemoveChildElement(root->GetChild(0));
}

TEST_F(ElementTest, TranslationTableFileNotifiesOnlyOnChange)
{
    LogPropertyNotifications(project.root.Get(), "root");
    // The first call gives one pair of lines; the second sets the same path and adds nothing.
    project.root->SetTranslationTableFile(StringBuffer(u"Table.xlsx"));
    project.root->SetTranslationTableFile(StringBuffer(u"Table.xlsx"));
    EXPECT_EQ(TakeLog(),
              (Lines{"root changing TranslationTableFile -1 -1", "root changed TranslationTableFile -1 -1"}));
}

TEST_F(ElementTest, TranslationTableFileLoadsEachTableOnce)
{
    Drawing::CreateDictionary();
    const std::string table = TestSupport::ReadFileBytes(KOVA_FIXTURES_DIR "/translation/table.xlsx");
    // Stops the test if the fixture could not be read, since the counts below would then say
    // nothing about loading.
    ASSERT_FALSE(table.empty());
    application.files[u"C:\\Tables\\Table.xlsx"] = table;
    project.root->SetTranslationTableFile(StringBuffer(u"C:\\Tables\\Table.xlsx"));
    // One load may read the file more than once, so the count is kept as a baseline instead of
    // assuming 1.
    const int readsOfOneLoad = application.reads;
    EXPECT_GT(readsOfOneLoad, 0);
    EXPECT_FALSE(Drawing::GetDictionary()->CopyEntries().empty());

    project.root->SetTranslationTableFile(StringBuffer(u"C:\\Tables\\Other.xlsx")); // missing: not remembered
    // The path differs from the loaded one in case alone and counts as the same table, so it costs
    // no read although another path was set in between.
    project.root->SetTranslationTableFile(StringBuffer(u"c:\\tables\\TABLE.xlsx"));
    EXPECT_EQ(application.reads, readsOfOneLoad + 1); // only the failed attempt read anything
    Drawing::CreateDictionary();
}

TEST_F(ElementTest, SelectedThemeTestPicksTheNearestTheme)
{
    // The value is a theme index from zero, rounded with halves going up, and the theme number is
    // one more: 0.49 gives 1 and 0.5 gives 2. Values from -0.5 up to but not including 3.5 are
    // taken. The closing -0.6 leaves the 4 of the case before it, so the order of the cases
    // matters.
    const struct {
        float value;
        uint32_t theme;
    } cases[] = {{-0.5f, 1}, {0.49f, 1}, {0.5f, 2}, {2.0f, 3}, {3.49f, 4}, {3.5f, 4}, {-0.6f, 4}};
    application.selectedTheme = 3;
    for (const auto& c : cases) {
        project.root->SetSelectedThemeTest(c.value);
        EXPECT_EQ(application.selectedTheme, c.theme) << c.value;
    }
    // The getter goes the other way: theme 4 reads back as 4 - 1 = 3.
    EXPECT_EQ(project.root->GetSelectedThemeTest(), 3.0f);
}

TEST_F(ElementTest, AnUnreadableColourTableFileLeavesTheReferenceAndIsReported)
{
    application.files[u"Good.colortable"] =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ThemeCollection>\r\n\t<Colors>\r\n\t</Colors>\r\n"
        "</ThemeCollection>\r\n";
    application.files[u"Bad.colortable"] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ThemeCollection>\r\n<<\r\n";
    AttachProject(false);
    LogPropertyNotifications(project.root.Get(), "root");

    project.root->SetColorTableFile(StringBuffer(u"Good.colortable"));
    ASSERT_NE(project.root->GetSharedColorTableFile(), nullptr);
    // The same path again adds nothing, so the log holds the single pair from the first call.
    project.root->SetColorTableFile(StringBuffer(u"Good.colortable"));
    EXPECT_EQ(log.size(), 2u);

    project.root->SetColorTableFile(StringBuffer(u"Bad.colortable"));
    // The failed load puts the earlier path back, yet the attempt still notifies with a pair of
    // its own, which takes the log from 2 lines to 4.
    EXPECT_EQ(project.root->GetColorTableFile(), u"Good.colortable");
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(application.notices,
              (std::vector<std::u16string>{u"error Plese select a valid file with .colortable extension"}));

    project.root->SetColorTableFile(StringBuffer());
    EXPECT_EQ(project.root->GetSharedColorTableFile(), nullptr);
    EXPECT_EQ(project.root->GetColorTableFile(), u"");
}

// Unlike the setter, which goes back to the earlier file, reading a drawing keeps the path it
// names even when that file cannot be parsed, so that saving the drawing does not lose the
// reference.
TEST_F(ElementTest, ADrawingNamingABrokenColourTableFileKeepsThePathAndNeverWritesTheFile)
{
    const std::string broken = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ThemeCollection>\r\n<<\r\n";
    application.files[u"C:\\Ship\\Colours\\Broken.colortable"] = broken;
    const StringBuffer drawingPath(u"C:\\Ship\\Big.dorv");
    const std::string drawing = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                "<RootElement ColorTableFile=\"Colours\\Broken.colortable\">\r\n</RootElement>\r\n";

    // The drawing's own path is passed in because the colour table path is relative to its folder:
    // Colours\Broken.colortable below C:\Ship becomes the full path checked next.
    RefCountedPtr<ProjectRootElement> root = ReadProjectDocument(drawing, drawingPath);
    SharedColorTableFile* file = root->GetSharedColorTableFile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(root->GetColorTableFile(), u"C:\\Ship\\Colours\\Broken.colortable");
    EXPECT_EQ(file->GetLoadErrorText(), u"Unknown XML at line 3");
    EXPECT_EQ(file->GetTable()->GetColors().size(), 50u) << "the predefined colours meanwhile";
    EXPECT_TRUE(application.notices.empty()) << "a drawing being read has no window to show a dialog over";

    const std::string saved = WriteProjectDocument(root.Get(), drawingPath);
    EXPECT_NE(saved.find("ColorTableFile=\".\\Colours\\Broken.colortable\""), std::string::npos) << saved;
    // Saving is refused after a failed load, because writing the stand-by colours would destroy
    // whatever the unreadable file still holds. The comparison below confirms that its bytes are
    // unchanged.
    EXPECT_FALSE(file->SaveToFile());
    EXPECT_EQ(application.files[u"C:\\Ship\\Colours\\Broken.colortable"], broken);
}

} // namespace
