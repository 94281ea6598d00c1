#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DrawingLib/BindingWriteBatch.h"
#include "DrawingLib/Bindings/FrameBinding.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/ConvertParams/FloatToCoordConvertParams.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/FrameElement.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "DrawingLib/PropertyDescriptors/MissingValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "DrawingLib/Xml/UTF8Encoder.h"
#include "DrawingLib/Xml/WriteBuffer.h"
#include "DrawingLib/Xml/XmlProjectReader.h"
#include "DrawingLib/Xml/XmlProjectWriter.h"
#include "ElementTestFixture.h"
#include "support/FatalErrors.h"
#include "support/FixedTextLayout.h"
#include "support/ObjectXml.h"
#include "support/RecordingRenderer.h"

using namespace Drawing;
using namespace TestSupport;

namespace {

// The fake application that also lays out texts, keeping each text it was asked for.
class FrameApplication : public FakeApplication {
public:
    RefCountedPtr<ITextLayout> CreateTextLayout(const char16_t* text, int32_t, const Font& font, float maxWidth,
                                                bool multiLine) override
    {
        texts.emplace_back(text);
        maxWidths.push_back(maxWidth);
        multiLines.push_back(multiLine);
        return RefCountedPtr<ITextLayout>(new FixedTextLayout(text, font), adoptRef);
    }
    std::vector<std::u16string> texts;
    std::vector<float> maxWidths;
    std::vector<bool> multiLines;
};

const char16_t* const kSmall = u"C:\\Mimics\\Small.dorv";
const char16_t* const kBig = u"C:\\Mimics\\Big.dorv";

std::string DrawingFile(const std::string& rootAttributes, const std::string& children)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement" + rootAttributes + ">\r\n<Children>\r\n" +
           children + "</Children>\r\n</RootElement>\r\n";
}

// A rectangle whose border width is the frame property "Border" and whose fill colour follows a live value.
const std::string kSmallDrawing =
    DrawingFile(" Width=\"200\" Height=\"100\"",
            "<TestRectangle X=\"0\" Y=\"0\" Width=\"200\" Height=\"100\"/>\r\n"
            "<Rectangle X=\"10\" Y=\"10\" Width=\"50\" Height=\"20\" BorderWidth=\"3\">\r\n"
            "<Bindings>\r\n"
            "<FrameBinding TargetPropertyName=\"BorderWidth\" ExportedPropertyName=\"Border\"/>\r\n"
            "<RangeFormulaBinding TargetPropertyName=\"FillColor\"/>\r\n"
            "</Bindings>\r\n"
            "</Rectangle>\r\n");

class FrameTest : public ElementTest {
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        app.files[kSmall] = kSmallDrawing;
        project.filePath = StringBuffer(kBig);
        Place(frame.Get(), {40, 20, 400, 100});
        context.colorTable = table.Get();
    }

    ~FrameTest() override
    {
        if (frame->GetContainer() != nullptr)
            project.root->RemoveChildElement(frame.Get());
    }

    // The window is listed after the drawing is attached, so that the frame hears of it once.
    void ShowInProject(bool playing)
    {
        project.root->AppendChild(frame.Get());
        project.playing = playing;
        project.Attach();
        project.AddPlayWindow(&window);
        if (playing)
            project.root->OnPlayStarted();
        log.clear();
        window.Clear();
    }

    Element* Inner(uint32_t index) const { return frame->GetInnerRootElement()->GetChild(index); }
    Rectangle* InnerRectangle() const { return dynamic_cast<Rectangle*>(Inner(1)); }
    TestRectangle* InnerTestRectangle() const { return dynamic_cast<TestRectangle*>(Inner(0)); }

    ValuePropertyDescriptor* FramePD(const char16_t* name) const
    {
        PropertyDescriptor* descriptor = frame->GetPropertyDescriptor(name);
        return descriptor != nullptr ? descriptor->AsValuePD() : nullptr;
    }

    std::u16string FrameValue(const char16_t* name) const
    {
        StringBuffer text;
        FramePD(name)->GetValueText(frame.Get(), text);
        return std::u16string(text.View());
    }

    std::vector<std::string> Draw()
    {
        renderer.TakeCalls();
        frame->Draw(&renderer, context);
        return renderer.TakeCalls();
    }

    static bool Contains(const std::vector<std::string>& lines, const std::string& part)
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }

    FrameApplication app;
    RefCountedPtr<FrameElement> frame = FrameElement::Create();
    RefCountedPtr<ColorTable> table = MakeRefCounted<ColorTable>();
    DrawContext context;
    RecordingRenderer renderer;
};

TEST_F(FrameTest, RegisteredAsFrameOnTheFrameBase)
{
    const Type* type = Type::FindByName(u"Frame");
    ASSERT_EQ(type, &FrameElement::StaticType);
    EXPECT_EQ(type->GetDisplayName(), u"Frame");
    const Type* base = Type::FindByName(u"FrameBase");
    ASSERT_EQ(base, &Frame::StaticType);
    EXPECT_EQ(base->factory, nullptr);
    RefCountedPtr<Object> made(type->factory(), adoptRef);
    EXPECT_EQ(&made->GetType(), &FrameElement::StaticType);

    std::vector<PropertyDescriptor*> descriptors;
    frame->GetPropertyDescriptors(descriptors);
    std::vector<std::u16string> names;
    for (PropertyDescriptor* descriptor : descriptors)
        names.emplace_back(descriptor->GetName().View());
    const auto at = [&](const char16_t* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    EXPECT_LT(at(u"ShadowColor"), at(u"ShadowRadius"));
    EXPECT_LT(at(u"ShadowRadius"), at(u"ShadowStyle"));
    EXPECT_LT(at(u"ShadowStyle"), at(u"Path"));
    EXPECT_LT(at(u"Path"), at(u"KeepHorizontal"));
    EXPECT_EQ(FrameValue(u"ShadowStyle"), u"RightShadow");
    EXPECT_EQ(FrameValue(u"ShadowColor"), u"ShadowColor");
}

TEST_F(FrameTest, LoadsTheDrawingAtItsPathAndWatchesTheFile)
{
    frame->SetPath(StringBuffer(kSmall));
    ASSERT_NE(frame->GetInnerRootElement(), nullptr);
    EXPECT_EQ(frame->GetInnerRootElement()->GetChildCount(), 2u);
    EXPECT_EQ(frame->GetInnerRootElement()->GetProjectOrFrame(), static_cast<IProjectOrFrame*>(frame.Get()));
    SizeF size;
    EXPECT_TRUE(frame->GetContentSize(&size));
    EXPECT_EQ(size, (SizeF{200, 100}));
    EXPECT_EQ(app.WatchedPaths(), std::vector<std::u16string>{kSmall});

    const int reads = app.reads;
    frame->SetPath(StringBuffer(kSmall));
    EXPECT_EQ(app.reads, reads) << "the same text never reloads";
}

TEST_F(FrameTest, RelativePathLoadsButIsNotWatched)
{
    app.files[u"Small.dorv"] = kSmallDrawing;
    frame->SetPath(StringBuffer(u"Small.dorv"));
    EXPECT_NE(frame->GetInnerRootElement(), nullptr);
    EXPECT_TRUE(app.WatchedPaths().empty());
}

TEST_F(FrameTest, MissingFileDrawsItsMessageInRedWithAGreyOutline)
{
    frame->SetPath(StringBuffer(u"C:\\Mimics\\Gone.dorv"));
    EXPECT_EQ(frame->GetInnerRootElement(), nullptr);
    EXPECT_FALSE(frame->IsRecursive());
    EXPECT_TRUE(app.WatchedPaths().empty());
    EXPECT_FALSE(frame->GetContentSize(nullptr));

    const std::vector<std::string> calls = Draw();
    ASSERT_FALSE(app.texts.empty());
    EXPECT_EQ(app.texts.back(), u"Could not load\r\nC:\\Mimics\\Gone.dorv");
    EXPECT_EQ(app.maxWidths.back(), 400.0f);
    EXPECT_TRUE(app.multiLines.back());
    EXPECT_TRUE(Contains(calls, "DrawTextLayout layout (40,20) #FFFF0000"));
    EXPECT_TRUE(Contains(calls, "DrawRectangle #FF606060 Flat w=1"));
}

TEST_F(FrameTest, EmptyPathDrawsOnlyTheEditorOutlineAndTheShadow)
{
    frame->SetShadowRadius(4);
    context.designView = true;
    const std::vector<std::string> calls = Draw();
    ASSERT_EQ(calls.size(), 3u) << "the dirty test, the outline and the shadow";
    EXPECT_TRUE(Contains(calls, "DrawRectangle"));
    EXPECT_TRUE(Contains(calls, "DrawShadow {40,20 400x100} RightShadow r=4"));
    EXPECT_FALSE(frame->AnyBindingRegistered());
}

TEST_F(FrameTest, DrawsTheSmallDrawingStretchedIntoTheFrameAsItPlays)
{
    frame->SetPath(StringBuffer(kSmall));
    InnerTestRectangle()->name = "inner";
    InnerTestRectangle()->log = &log;
    context.designView = true;
    log.clear();
    const std::vector<std::string> calls = Draw();
    EXPECT_TRUE(Contains(calls, "PushTransform [2 0 0 1 40 20]"));
    EXPECT_EQ(log, std::vector<std::string>{"inner draw"});
    EXPECT_EQ(calls.back(), "SetTransform [1 0 0 1 0 0]");
}

TEST_F(FrameTest, DrawsNothingOutsideTheRepaintedArea)
{
    frame->SetPath(StringBuffer(kSmall));
    renderer.SetDirtyRect({600, 600, 10, 10});
    const std::vector<std::string> calls = Draw();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(Contains(calls, "IsRectDirty"));
}

TEST_F(FrameTest, PressReachesTheSmallDrawingOnlyWhilePlayingAndUnlocked)
{
    frame->SetPath(StringBuffer(kSmall));
    ShowInProject(true);
    TestRectangle* inner = InnerTestRectangle();
    RefCountedPtr<Element> capture;

    frame->OnMouseButtonDown(&window, false, 140, 70, capture);
    EXPECT_EQ(inner->lastPress, (PointF{-1, -1})) << "not playing";
    frame->OnMouseButtonDown(&window, true, 20, 70, capture);
    EXPECT_EQ(inner->lastPress, (PointF{-1, -1})) << "outside the frame";
    frame->SetUserActionsLocked(true);
    frame->OnMouseButtonDown(&window, true, 140, 70, capture);
    EXPECT_EQ(inner->lastPress, (PointF{-1, -1})) << "locked";
    frame->SetUserActionsLocked(false);

    frame->OnMouseButtonDown(&window, true, 140, 70, capture);
    EXPECT_EQ(inner->lastPress, (PointF{50, 50}));
    project.root->OnPlayStopped();
}

TEST_F(FrameTest, InnerRepaintsAreMappedIntoTheFrame)
{
    frame->SetPath(StringBuffer(kSmall));
    ShowInProject(false);
    PointF corners[2] = {{0, 0}, {10, 10}};
    frame->InvalidateRegion(corners, 2, 1, nullptr);
    ASSERT_EQ(window.areas.size(), 1u);
    EXPECT_EQ(window.areas[0].Bounds(), (Rect{40, 20, 20, 10}));
    EXPECT_EQ(window.areas[0].lineWidth, 2.0f);
}

TEST_F(FrameTest, PlayWindowsFollowTheFrameAndAddingTwiceIsABrokenInvariant)
{
    frame->SetPath(StringBuffer(kSmall));
    ShowInProject(false);
    std::vector<IPlayWindow*> windows;
    frame->GetPlayWindows(windows);
    EXPECT_EQ(windows, std::vector<IPlayWindow*>{&window});
    EXPECT_BROKEN_INVARIANT(frame->OnAddedToPlayWindow(&window), u"it == _pws.end()");
    RecordingPlayWindow other;
    EXPECT_BROKEN_INVARIANT(frame->OnRemovingFromPlayWindow(&other), u"it != _pws.end()");
}

// Recursion: a drawing that shows itself, and A showing B showing A.
TEST_F(FrameTest, DrawingAlreadyBeingLoadedHigherUpIsRefused)
{
    app.files[u"C:\\Mimics\\A.dorv"] = DrawingFile(" Width=\"100\" Height=\"100\"", "<Frame Path=\".\\B.dorv\"/>\r\n");
    app.files[u"C:\\Mimics\\B.dorv"] = DrawingFile(" Width=\"100\" Height=\"100\"", "<Frame Path=\".\\A.dorv\"/>\r\n");
    app.files[u"C:\\Mimics\\Self.dorv"] =
        DrawingFile(" Width=\"100\" Height=\"100\"", "<Frame Path=\".\\Self.dorv\"/>\r\n");

    frame->SetPath(StringBuffer(u"C:\\Mimics\\Self.dorv"));
    auto* inner = dynamic_cast<Frame*>(Inner(0));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetInnerRootElement(), nullptr);
    EXPECT_TRUE(inner->IsRecursive());
    inner->Draw(&renderer, context);
    EXPECT_EQ(app.texts.back(), u"Recursive Frame!");

    // The big drawing is A (a project, not in the set); its frame shows B, which shows A.
    frame->SetPath(StringBuffer(u"C:\\Mimics\\B.dorv"));
    auto* a = dynamic_cast<Frame*>(Inner(0));
    ASSERT_NE(a->GetInnerRootElement(), nullptr);
    auto* third = dynamic_cast<Frame*>(a->GetInnerRootElement()->GetChild(0));
    EXPECT_EQ(third->GetInnerRootElement(), nullptr);
    EXPECT_TRUE(third->IsRecursive());
}

TEST_F(FrameTest, MissingFileIsLookedForInTheTemplateTree)
{
    const char16_t* const setup = u"C:\\Data\\Setup\\Extra\\Zozudi\\Pumps.dorv";
    app.files[u"C:\\Data\\Template\\Zozudi\\Pumps.dorv"] = kSmallDrawing;
    frame->SetPath(StringBuffer(setup));
    EXPECT_NE(frame->GetInnerRootElement(), nullptr);
    EXPECT_EQ(frame->GetPath(), setup);
    EXPECT_EQ(app.WatchedPaths(), std::vector<std::u16string>{setup}) << "the Path is watched, not the fallback";
}

TEST_F(FrameTest, BrokenFileShowsWhatWasReadAndTheLineAndReloadsWhenRepaired)
{
    app.files[kSmall] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"200\" Height=\"100\">\r\n"
                        "<Children>\r\n<TestRectangle Width=\"5\"/>\r\n<Nonsense/>\r\n";
    frame->SetPath(StringBuffer(kSmall));
    ASSERT_NE(frame->GetInnerRootElement(), nullptr);
    EXPECT_EQ(frame->GetUnknownXmlLine(), 5u);
    EXPECT_EQ(frame->GetInnerRootElement()->GetChildCount(), 1u);
    const std::vector<std::string> calls = Draw();
    EXPECT_TRUE(Contains(calls, "DrawMessageBox"));
    EXPECT_TRUE(Contains(calls, "Line : 5"));

    app.files[kSmall] = kSmallDrawing;
    app.NotifyFileChanged(kSmall);
    EXPECT_EQ(frame->GetUnknownXmlLine(), 0u);
    EXPECT_EQ(frame->GetInnerRootElement()->GetChildCount(), 2u);
    EXPECT_FALSE(Contains(Draw(), "DrawMessageBox"));
}

TEST_F(FrameTest, ProjectFileAndUnreadableRootAreRefusedAtTheirLine)
{
    app.files[kSmall] =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ProjectRootElement Width=\"200\" Height=\"100\"/>\r\n";
    frame->SetPath(StringBuffer(kSmall));
    ASSERT_NE(frame->GetInnerRootElement(), nullptr);
    EXPECT_EQ(frame->GetUnknownXmlLine(), 2u);
    EXPECT_EQ(frame->GetInnerRootElement()->GetChildCount(), 0u);
}

TEST_F(FrameTest, ReloadWhilePlayingKeepsLiveBindingsWithTheBigDrawing)
{
    ShowInProject(true);
    frame->SetPath(StringBuffer(kSmall));
    EXPECT_EQ(project.registered.size(), 1u) << "the live binding is served by the big drawing's provider";
    EXPECT_TRUE(InnerRectangle()->IsPlaying());

    app.NotifyFileChanged(kSmall);
    ASSERT_EQ(project.registered.size(), 1u);
    EXPECT_EQ(project.registered[0]->GetTargetObject(), InnerRectangle());
    EXPECT_TRUE(InnerRectangle()->IsPlaying());

    project.root->OnPlayStopped();
    project.root->RemoveChildElement(frame.Get());
    EXPECT_TRUE(project.registered.empty()) << "removing the frame unregisters the inner binding";
}

TEST_F(FrameTest, WriteBatchesOfTheBigDrawingAreAnnouncedToTheSmallOne)
{
    ShowInProject(false);
    frame->SetPath(StringBuffer(kSmall));
    struct Counter {
        static void Count(void* context, IDataProvider*, const NoEventArgument&) { ++*static_cast<int*>(context); }
    };
    int before = 0, after = 0;
    SubscribeEvent<IDataProvider::BeforeWriteToBindingsEvent>(frame->GetBeforeWriteEventSource(), &Counter::Count,
                                                              &before);
    SubscribeEvent<IDataProvider::AfterWriteToBindingsEvent>(frame->GetAfterWriteEventSource(), &Counter::Count, &after);
    {
        BindingWriteBatch batch(&project);
    }
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    project.root->RemoveChildElement(frame.Get());
    {
        BindingWriteBatch batch(&project);
    }
    EXPECT_EQ(before, 1) << "a frame taken out of the drawing no longer follows its provider";
    UnsubscribeEvent<IDataProvider::BeforeWriteToBindingsEvent>(frame->GetBeforeWriteEventSource(), &Counter::Count,
                                                                &before);
    UnsubscribeEvent<IDataProvider::AfterWriteToBindingsEvent>(frame->GetAfterWriteEventSource(), &Counter::Count,
                                                               &after);
}

TEST_F(FrameTest, LockingTheFrameLocksTheSmallDrawing)
{
    frame->SetPath(StringBuffer(kSmall));
    ShowInProject(false);
    EXPECT_FALSE(InnerRectangle()->AreUserActionsLocked());
    frame->SetUserActionsLocked(true);
    EXPECT_TRUE(InnerRectangle()->AreUserActionsLocked());
    EXPECT_TRUE(window.AnyInvalidated());
}

TEST_F(FrameTest, FailedWatchLeavesTheFrameLoaded)
{
    app.failWatches = true;
    frame->SetPath(StringBuffer(kSmall));
    EXPECT_NE(frame->GetInnerRootElement(), nullptr);
}

// Exported properties

TEST_F(FrameTest, FrameBindingBecomesAPropertyOfTheFrameStartingWithTheInnerValue)
{
    frame->SetPath(StringBuffer(kSmall));
    ValuePropertyDescriptor* border = FramePD(u"Border");
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(std::u16string_view(border->GetCategory()), u"EXPORTED");
    EXPECT_EQ(std::u16string_view(border->GetDataTypeName()), u"Coord");
    EXPECT_EQ(FrameValue(u"Border"), u"3");

    EXPECT_TRUE(border->SetValueFromText(frame.Get(), u"7"));
    EXPECT_EQ(InnerRectangle()->GetBorderWidth(), 7.0f);
    EXPECT_TRUE(frame->AnyBindingRegistered());
}

TEST_F(FrameTest, ExportedValueSurvivesAPathChangeAsAMissingProperty)
{
    app.files[u"C:\\Mimics\\Plain.dorv"] = DrawingFile(" Width=\"10\" Height=\"10\"", "");
    frame->SetPath(StringBuffer(kSmall));
    FramePD(u"Border")->SetValueFromText(frame.Get(), u"9");

    frame->SetPath(StringBuffer(u"C:\\Mimics\\Plain.dorv"));
    auto* missing = dynamic_cast<MissingValuePropertyDescriptor*>(frame->GetPropertyDescriptor(u"Border"));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(FrameValue(u"Border"), u"9");

    frame->SetPath(StringBuffer(kSmall));
    EXPECT_EQ(std::u16string_view(FramePD(u"Border")->GetDataTypeName()), u"Coord");
    EXPECT_EQ(InnerRectangle()->GetBorderWidth(), 9.0f) << "the kept value is written into the new drawing";
    EXPECT_EQ(frame->GetMissingPropertyDescriptors(), nullptr);
}

TEST_F(FrameTest, TwoBindingsOfOneNameShareOnePropertyAndOtherTypesStayIdle)
{
    app.files[kSmall] =
        DrawingFile(" Width=\"200\" Height=\"100\"",
                "<Rectangle BorderWidth=\"2\"><Bindings><FrameBinding TargetPropertyName=\"BorderWidth\" "
                "ExportedPropertyName=\"Size\"/></Bindings></Rectangle>\r\n"
                "<Rectangle BorderWidth=\"5\"><Bindings><FrameBinding TargetPropertyName=\"CornerRoundRadius\" "
                "ExportedPropertyName=\"Size\"/></Bindings></Rectangle>\r\n"
                "<Rectangle FillColor=\"Red\"><Bindings><FrameBinding TargetPropertyName=\"FillColor\" "
                "ExportedPropertyName=\"Size\"/></Bindings></Rectangle>\r\n");
    frame->SetPath(StringBuffer(kSmall));
    EXPECT_EQ(frame->GetExportedPDs().size(), 1u);
    EXPECT_EQ(FrameValue(u"Size"), u"2");
    EXPECT_EQ(dynamic_cast<Rectangle*>(Inner(1))->GetCornerRoundRadius(), 2.0f) << "a later binding receives it";

    FramePD(u"Size")->SetValueFromText(frame.Get(), u"6");
    EXPECT_EQ(dynamic_cast<Rectangle*>(Inner(0))->GetBorderWidth(), 6.0f);
    EXPECT_EQ(dynamic_cast<Rectangle*>(Inner(1))->GetCornerRoundRadius(), 6.0f);
    EXPECT_EQ(dynamic_cast<Rectangle*>(Inner(2))->GetFillColor(), Element::GetPredefinedColorId(u"Red"));
}

TEST_F(FrameTest, ConvertedFrameBindingExportsTheConvertersSourceType)
{
    app.files[kSmall] =
        DrawingFile(" Width=\"200\" Height=\"100\"",
                "<Rectangle><Bindings><FrameBinding TargetPropertyName=\"BorderWidth\" ExportedPropertyName=\"Level\">"
                "<ConvertParams><FloatToCoordConvertParams/></ConvertParams></FrameBinding></Bindings></Rectangle>\r\n");
    frame->SetPath(StringBuffer(kSmall));
    ASSERT_NE(FramePD(u"Level"), nullptr);
    EXPECT_EQ(std::u16string_view(FramePD(u"Level")->GetDataTypeName()), u"Float");
    FramePD(u"Level")->SetValueFromText(frame.Get(), u"2.5");
    EXPECT_EQ(dynamic_cast<Rectangle*>(Inner(0))->GetBorderWidth(), 2.5f);
}

TEST_F(FrameTest, ExportedNameOfTheFramesOwnPropertyIsNotExported)
{
    app.files[kSmall] = DrawingFile(" Width=\"200\" Height=\"100\"",
                                "<Rectangle BorderWidth=\"2\"><Bindings><FrameBinding TargetPropertyName=\"BorderWidth\" "
                                "ExportedPropertyName=\"Width\"/></Bindings></Rectangle>\r\n");
    frame->SetPath(StringBuffer(kSmall));
    EXPECT_TRUE(frame->GetExportedPDs().empty());
    EXPECT_EQ(FrameValue(u"Width"), u"400");
    frame->SetPath(StringBuffer());
    EXPECT_FALSE(frame->AnyBindingRegistered());
}

// The big drawing's file: the frame's Path relative to it, the exported values as attributes.
class FrameFileTest : public FrameTest {
protected:
    std::string Save(RootElement* root) { return WriteProjectDocument(root, StringBuffer(kBig)); }

    RefCountedPtr<ProjectRootElement> Load(const std::string& bytes)
    {
        return ReadProjectDocument(bytes, StringBuffer(kBig));
    }

    static FrameElement* FirstFrame(RootElement* root) { return dynamic_cast<FrameElement*>(root->GetChild(0)); }
};

TEST_F(FrameFileTest, ExportedValueFromTheBigDrawingReachesTheSmallOneAndIsSavedBack)
{
    const std::string big = DrawingFile(" Width=\"800\" Height=\"600\"",
                                    "<Frame Border=\"6\" X=\"1\" Path=\".\\Small.dorv\" Width=\"400\" Height=\"100\"/>\r\n");
    auto root = Load(big);
    FrameElement* loaded = FirstFrame(root.Get());
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetInnerRootElement(), nullptr);
    EXPECT_EQ(loaded->GetPath(), kSmall);
    EXPECT_EQ(dynamic_cast<Rectangle*>(loaded->GetInnerRootElement()->GetChild(1))->GetBorderWidth(), 6.0f);

    const std::string saved = Save(root.Get());
    EXPECT_NE(saved.find("Path=\".\\Small.dorv\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("Border=\"6\""), std::string::npos) << saved;

    auto again = Load(saved);
    EXPECT_EQ(dynamic_cast<Rectangle*>(FirstFrame(again.Get())->GetInnerRootElement()->GetChild(1))->GetBorderWidth(),
              6.0f);
}

TEST_F(FrameFileTest, UnknownExportedValueIsKeptWhenTheDrawingCannotBeLoaded)
{
    const std::string big =
        DrawingFile(" Width=\"800\" Height=\"600\"", "<Frame Path=\".\\Gone.dorv\" Border=\"6\"/>\r\n");
    auto root = Load(big);
    const std::string saved = Save(root.Get());
    EXPECT_NE(saved.find("Border=\"6\""), std::string::npos) << saved;
}

TEST_F(FrameFileTest, BindingOfTheBigDrawingFeedsTheExportedProperty)
{
    const std::string big = DrawingFile(" Width=\"800\" Height=\"600\"",
                                    "<Frame Path=\".\\Small.dorv\"><Bindings>"
                                    "<RangeFormulaBinding TargetPropertyName=\"Border\"/></Bindings></Frame>\r\n");
    auto root = Load(big);
    FrameElement* loaded = FirstFrame(root.Get());
    ASSERT_EQ(loaded->GetBindingCount(), 1u);
    TestProject bigProject;
    bigProject.root = root;
    bigProject.Attach();
    std::vector<std::u16string> names;
    for (Binding* binding : bigProject.registered)
        names.emplace_back(binding->GetTargetPropertyName().View());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Border", u"FillColor"}));
    bigProject.Detach();
    EXPECT_TRUE(bigProject.registered.empty());
}

} // namespace
