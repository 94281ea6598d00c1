// The test driver's render command paints a drawing as a play window does: texts through the runtime's text
// layouts and pictures through its image loading.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <sys/wait.h>
#include <string>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/DrawContext.h"
#include "RendererCanvas.h"
#include "support/DifferingPixels.h"
#include "support/DrawTree.h"
#include "support/ObjectXml.h"
#include "support/ZipArchive.h"

namespace {

class DorvtoolRenderTest : public testing::Test {
protected:
    // Writes the drawing beside a red picture "pic.png" and renders it; a null image when the render fails.
    QImage Render(const std::string& children)
    {
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        EXPECT_TRUE(picture.save(dir.filePath(QStringLiteral("pic.png")), "png"));
        const QString drawing = dir.filePath(QStringLiteral("drawing.dorv"));
        QFile file(drawing);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"200\" Height=\"100\">\r\n"
                    "<Children>\r\n" +
                    children + "</Children>\r\n</RootElement>\r\n")
                       .c_str());
        file.close();
        return RenderFile(drawing.toStdString());
    }

    QImage RenderFile(const std::string& drawing)
    {
        const QString out = dir.filePath(QStringLiteral("out.png"));
        const std::string command =
            std::string("\"") + DORVTOOL_PATH + "\" render \"" + drawing + "\" \"" + out.toStdString() + "\"";
        if (std::system(command.c_str()) != 0) {
            ADD_FAILURE() << command;
            return {};
        }
        return QImage(out);
    }

    QTemporaryDir dir;
};

TEST_F(DorvtoolRenderTest, ButtonLabelIsDrawn)
{
    const std::string button = "<Button X=\"10\" Y=\"10\" Width=\"120\" Height=\"40\" Text=\"";
    const QImage labelled = Render(button + "WWWW\"/>\r\n");
    const QImage blank = Render(button + "\"/>\r\n");
    ASSERT_FALSE(labelled.isNull());
    ASSERT_FALSE(blank.isNull());
    EXPECT_GT(TestSupport::CountDifferingPixels(labelled, blank, QRegion(10, 10, 120, 40)), 20) << "the label's pixels";
}

TEST_F(DorvtoolRenderTest, BitmapShowsItsPicture)
{
    const QImage image = Render("<Bitmap X=\"20\" Y=\"20\" Width=\"60\" Height=\"60\" FilePath=\"pic.png\"/>\r\n");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(QColor(image.pixel(50, 50)), QColor(Qt::red));
}

// The file holds the renderer's frame exactly: written as RGB, since nothing in it is translucent, its pixels
// decode to those the renderer paints in process on a white frame.
TEST_F(DorvtoolRenderTest, PngHoldsThePixelsTheRendererPaints)
{
    const std::string children =
        "<Rectangle X=\"10\" Y=\"10\" Width=\"60\" Height=\"40\" BorderWidth=\"2\" FillColor=\"Yellow\" "
        "LightingStyle=\"Vertical\" CornerRoundRadius=\"6\"/>\r\n"
        "<Rectangle X=\"80\" Y=\"12.5\" Width=\"50\" Height=\"30\" FillColor=\"Blue\" "
        "FillPattern=\"SmallWaves\" BorderStyle=\"Dashed\"/>\r\n"
        "<Ellipse CenterX=\"160\" CenterY=\"40\" RadiusX=\"30\" RadiusY=\"25\" FillColor=\"Cyan\" "
        "LightingStyle=\"Radial\"/>\r\n"
        "<Line X0=\"5\" Y0=\"90\" X1=\"190\" Y1=\"60.3\" Width=\"3\" Color=\"Red\" P1CapStyle=\"FilledArrow\" "
        "P1CapSize=\"12\"/>\r\n";
    const QImage written = Render(children);
    ASSERT_FALSE(written.isNull());
    EXPECT_FALSE(written.hasAlphaChannel()) << "an opaque frame is written as RGB";

    const std::string bytes = TestSupport::ReadFileBytes(dir.filePath(QStringLiteral("drawing.dorv")).toStdString());
    const auto root = TestSupport::ReadProjectDocument(
        bytes, Drawing::StringBuffer(dir.filePath(QStringLiteral("drawing.dorv")).toStdU16String()));
    const auto colours = Drawing::MakeRefCounted<Drawing::ColorTable>();
    Drawing::DrawContext context;
    context.colorTable = colours.Get();
    TestSupport::RendererCanvas canvas(200, 100);
    DrawTree(root.Get(), canvas.Renderer(), context);
    EXPECT_EQ(written.convertToFormat(QImage::Format_ARGB32_Premultiplied), canvas.Finish());
}

// Values at the ends of their types: each drawing loads and draws whole; under the sanitizers no conversion
// or sum on the way may leave its type's range.
TEST_F(DorvtoolRenderTest, DrawingsOfExtremeValuesRender)
{
    for (const char* name : {"extreme-text-box.dorv", "extreme-fill-bar.dorv", "extreme-shadow-radius.dorv",
                             "extreme-radar-rings.dorv", "extreme-far-corners.dorv"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(RenderFile(std::string(KOVA_FIXTURES_DIR "/drawings/") + name).isNull());
    }
}

// The runtime's element kinds render too, live elements as they stand before the drawing plays: the samples
// with charts and a web browser give a picture with something drawn on the white.
TEST_F(DorvtoolRenderTest, SamplesWithTheRuntimesKindsAreRendered)
{
    for (const char* sample : {"charts.dorv", "webbrowser.dorv"}) {
        SCOPED_TRACE(sample);
        const QString out = dir.filePath(QStringLiteral("sample.png"));
        QFile::remove(out);
        const std::string command = std::string("\"") + DORVTOOL_PATH + "\" render \"" KOVA_FIXTURES_DIR "/../../samples/" +
                                    sample + "\" \"" + out.toStdString() + "\" 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const QImage image(out);
        ASSERT_FALSE(image.isNull());
        int painted = 0;
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2)
                painted += QColor(image.pixel(x, y)) != QColor(Qt::white);
        }
        EXPECT_GT(painted, 100);
    }
}

// A slider draws its track within itself whatever its begin value: one outside the range begins the active
// part at the track's nearer end.
TEST_F(DorvtoolRenderTest, SliderTrackStaysWithinTheSlider)
{
    const struct {
        const char* label;
        const char* attributes;
    } cases[] = {
        {"begin value below the minimum (the default 0)", ""},
        {"begin value far below the minimum", " BeginValue=\"-5000\""},
        {"begin value above the maximum", " BeginValue=\"500\""},
        {"begin value above the maximum, value at the maximum", " BeginValue=\"500\" Value=\"110\""},
        {"begin value below the minimum, round caps", " BeginValue=\"-20\" RoundCap=\"True\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QImage image = Render(std::string("<Slider Width=\"100\" Height=\"20\" X=\"50\" Y=\"40\" MinValue=\"40\" "
                                                "MaxValue=\"110\" Value=\"72.5\" Step=\"0.5\"") +
                                    c.attributes + "/>\r\n");
        ASSERT_FALSE(image.isNull());
        int outside = 0;
        int inside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const bool painted = QColor(image.pixel(x, y)) != QColor(Qt::white);
                // The drawn area: the bounds and half the thumb's height on either side.
                if (x < 38 || x > 161)
                    outside += painted;
                else
                    inside += painted;
            }
        EXPECT_EQ(outside, 0);
        EXPECT_GT(inside, 100) << "the slider drew";
    }
}

// A tab panel renders its selected page, as the editor shows it, and none of the others.
TEST_F(DorvtoolRenderTest, TabPanelShowsItsSelectedPage)
{
    const auto page = [](const char* name, const char* colour) {
        return std::string("<TabPage PageName=\"") + name + "\"><Children><Rectangle X=\"20\" Y=\"10\" Width=\"60\" "
               "Height=\"30\" BorderWidth=\"0\" FillColor=\"" + colour + "\"/></Children></TabPage>\r\n";
    };
    const std::string pages = page("One", "Red") + page("Two", "Blue") + page("Three", "Green");
    const struct {
        const char* label;
        const char* selected;
        QColor shown;
    } cases[] = {
        {"the first page by default", "", QColor(Qt::red)},
        {"the second page selected", " SelectedPageIndex=\"1\"", QColor(Qt::blue)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QImage image = Render(std::string("<TabPanel X=\"5\" Y=\"5\" Width=\"190\" Height=\"90\"") + c.selected +
                                    "><Children>\r\n" + pages + "</Children></TabPanel>\r\n");
        ASSERT_FALSE(image.isNull());
        int shown = 0;
        int others = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel(image.pixel(x, y));
                if (pixel == c.shown)
                    ++shown;
                else if (pixel == QColor(Qt::red) || pixel == QColor(Qt::blue) || pixel == QColor(Qt::green))
                    ++others;
            }
        EXPECT_GT(shown, 1000) << "the selected page's rectangle";
        EXPECT_EQ(others, 0) << "another page's rectangle";
    }
}

// A navigation frame shows the drawing of its default address, as a play window shows it at play start, wherever
// it stands: in the drawing, in a panel, on a tab page, or in the drawing a frame shows.
TEST_F(DorvtoolRenderTest, NavigationFrameShowsItsDefaultAddress)
{
    const auto write = [&](const char* name, const std::string& children) {
        QFile file(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"200\" Height=\"100\">\r\n"
                    "<Children>\r\n" +
                    children + "</Children>\r\n</RootElement>\r\n")
                       .c_str());
    };
    write("page.dorv", "<Rectangle X=\"0\" Y=\"0\" Width=\"200\" Height=\"100\" BorderWidth=\"0\" FillColor=\"Red\"/>\r\n");
    const std::string navFrame =
        "<NavFrame DefaultAddress=\".\\page.dorv\" NavFrameName=\"Details\" X=\"20\" Y=\"20\" Width=\"60\" "
        "Height=\"40\"/>\r\n";
    write("framed.dorv", navFrame);
    const struct {
        const char* label;
        std::string children;
    } cases[] = {
        {"in the drawing", navFrame},
        {"in a panel", "<Panel X=\"0\" Y=\"0\" Width=\"200\" Height=\"100\"><Children>" + navFrame +
                           "</Children></Panel>\r\n"},
        {"on a tab page", "<TabPanel X=\"0\" Y=\"0\" Width=\"200\" Height=\"100\"><Children><TabPage PageName=\"One\">"
                          "<Children>" + navFrame + "</Children></TabPage></Children></TabPanel>\r\n"},
        {"in a frame's drawing", "<Frame Path=\".\\framed.dorv\" X=\"0\" Y=\"0\" Width=\"200\" Height=\"100\"/>\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QImage image = Render(c.children);
        ASSERT_FALSE(image.isNull());
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                red += QColor(image.pixel(x, y)) == QColor(Qt::red);
        EXPECT_GT(red, 1000) << "the page's rectangle within the navigation frame";
    }
}

// A text box hides its text exactly when it is a password box, whatever ObfuscateTexts a file gives.
TEST_F(DorvtoolRenderTest, ObfuscationFollowsTheTextType)
{
    const auto box = [](const char* attributes) {
        return std::string("<TextBox X=\"10\" Y=\"10\" Width=\"150\" Height=\"40\" Text=\"secret\" Font=\"Arial;16;N;N;N\"") +
               attributes + "/>\r\n";
    };
    const QImage stars = Render(box(" TextType=\"PassWord\""));
    const QImage clear = Render(box(""));
    ASSERT_FALSE(stars.isNull());
    ASSERT_FALSE(clear.isNull());
    ASSERT_NE(stars, clear) << "a password box shows stars";
    const struct {
        const char* attributes;
        const QImage& expected;
    } cases[] = {
        {" TextType=\"PassWord\" ObfuscateTexts=\"False\"", stars},
        {" ObfuscateTexts=\"False\" TextType=\"PassWord\"", stars},
        {" ObfuscateTexts=\"True\"", clear},
        {" TextType=\"Default\" ObfuscateTexts=\"True\"", clear},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        EXPECT_EQ(Render(box(c.attributes)), c.expected);
    }
}

// A text box keeps no TextEnteredAction: an empty one still stops the read, now with its reason, and a
// filled one is dropped with a load message.
TEST_F(DorvtoolRenderTest, TextEnteredActionIsRefusedWithItsReason)
{
    const struct {
        const char* label;
        const char* content;
        int status;
        const char* said;
    } cases[] = {
        {"empty", "<TextEnteredAction/>", 2, "line 4: an object property's element holds exactly one object element"},
        {"filled", "<TextEnteredAction><CloseFrameUserAction/></TextEnteredAction>", 0,
         "Property 'TextEnteredAction' on object '"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString drawing = dir.filePath(QStringLiteral("action.dorv"));
        QFile file(drawing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"200\" "
                                "Height=\"100\">\r\n<Children>\r\n<TextBox X=\"1\" Y=\"1\" Width=\"50\" Height=\"20\">") +
                    c.content + "</TextBox>\r\n</Children>\r\n</RootElement>\r\n")
                       .c_str());
        file.close();
        const QString errors = dir.filePath(QStringLiteral("errors.txt"));
        const std::string command = std::string("\"") + DORVTOOL_PATH + "\" render \"" + drawing.toStdString() +
                                    "\" \"" + dir.filePath(QStringLiteral("out.png")).toStdString() + "\" 2>\"" +
                                    errors.toStdString() + "\"";
        const int status = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.status);
        QFile text(errors);
        ASSERT_TRUE(text.open(QIODevice::ReadOnly));
        const QByteArray said = text.readAll();
        EXPECT_TRUE(said.contains(c.said)) << said.toStdString();
        EXPECT_EQ(said.contains("keeps no object"), c.status == 0) << said.toStdString();
    }
}

// A kind that no layer registers is named, with its line.
TEST_F(DorvtoolRenderTest, AnUnknownKindIsNamed)
{
    const QString drawing = dir.filePath(QStringLiteral("unknown.dorv"));
    QFile file(drawing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"200\" Height=\"100\">\r\n"
               "<Children>\r\n<Gizmo X=\"1\"/>\r\n</Children>\r\n</RootElement>\r\n");
    file.close();
    const QString errors = dir.filePath(QStringLiteral("errors.txt"));
    const std::string command = std::string("\"") + DORVTOOL_PATH + "\" render \"" + drawing.toStdString() + "\" \"" +
                                dir.filePath(QStringLiteral("out.png")).toStdString() + "\" 2>\"" +
                                errors.toStdString() + "\"";
    EXPECT_NE(std::system(command.c_str()), 0);
    QFile text(errors);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_TRUE(text.readAll().contains("line 4: unknown element kind 'Gizmo'"));
}

// A refused drawing written on one line is still refused with its line, however long the line: the start tags
// on it are scanned in one pass, not by a pattern that recurses over the rest of the line.
TEST_F(DorvtoolRenderTest, ARefusedDrawingOnOneLongLineIsRefusedWithItsLine)
{
    std::string unknownThenMany = "<Gizmo X=\"1\"/>";
    for (int i = 0; i < 3000; ++i)
        unknownThenMany += "<Rectangle X=\"1\" Y=\"2\" Width=\"3\" Height=\"4\"/>";
    std::string deepPanels;
    for (int i = 0; i < 1000; ++i)
        deepPanels += "<Panel><Children>";
    for (int i = 0; i < 1000; ++i)
        deepPanels += "</Children></Panel>";
    const struct {
        const char* label;
        std::string children;
        const char* named;
    } cases[] = {
        {"an unknown kind before 3000 elements", unknownThenMany, "line 4: unknown element kind 'Gizmo'"},
        {"panels nested 1000 deep", deepPanels, nullptr},
    };
    for (const auto& c : cases) {
        const QString drawing = dir.filePath(QStringLiteral("long-line.dorv"));
        QFile file(drawing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << c.label;
        file.write(("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"200\" Height=\"100\">\r\n"
                    "<Children>\r\n" +
                    c.children + "</Children></RootElement>\r\n")
                       .c_str());
        file.close();
        const QString errors = dir.filePath(QStringLiteral("errors.txt"));
        const std::string command = std::string("\"") + DORVTOOL_PATH + "\" roundtrip \"" + drawing.toStdString() +
                                    "\" \"" + dir.filePath(QStringLiteral("out.dorv")).toStdString() + "\" 2>\"" +
                                    errors.toStdString() + "\"";
        const int status = std::system(command.c_str());
        // Refused with exit code 2, not ended by a signal.
        ASSERT_TRUE(WIFEXITED(status)) << c.label;
        EXPECT_EQ(WEXITSTATUS(status), 2) << c.label;
        QFile text(errors);
        ASSERT_TRUE(text.open(QIODevice::ReadOnly)) << c.label;
        const QByteArray said = text.readAll();
        EXPECT_TRUE(said.contains("line 4")) << c.label << ": " << said.toStdString();
        if (c.named != nullptr) {
            EXPECT_TRUE(said.contains(c.named)) << c.label << ": " << said.toStdString();
        }
    }
}

// The workbook reader inflates no entry beyond the product's bounds: a small archive of a part built to unpack
// far beyond its size is refused before it is held in memory.
TEST_F(DorvtoolRenderTest, AWorkbookThatUnpacksFarBeyondItsSizeIsRefused)
{
    const std::string blanks(8u << 20, ' ');
    const std::string archive = TestSupport::MakeZip(
        {{"xl/sharedStrings.xml", "<sst>" + blanks + "</sst>"}, {"xl/worksheets/sheet1.xml", "<worksheet>" + blanks}});
    ASSERT_LT(archive.size(), 200u * 1024);
    const QString workbook = dir.filePath(QStringLiteral("bomb.xlsx"));
    QFile file(workbook);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(archive.data(), static_cast<qint64>(archive.size()));
    file.close();
    const QString errors = dir.filePath(QStringLiteral("errors.txt"));
    const std::string command = std::string("\"") + DORVTOOL_PATH + "\" xlsx-read \"" + workbook.toStdString() +
                                "\" >/dev/null 2>\"" + errors.toStdString() + "\"";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    QFile text(errors);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QByteArray said = text.readAll();
    EXPECT_TRUE(said.contains("unpacks to more than 64 MB or to more than 100 times its packed size")) << said.toStdString();
}

} // namespace
