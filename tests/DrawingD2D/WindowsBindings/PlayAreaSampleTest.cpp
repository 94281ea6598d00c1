// The shapes sample playing in the play area, written as a screenshot: a floating frame whose text box has
// the keyboard opened below a shape, and the box of unresolved named channels. KOVA_KEEP_SNAPSHOT=1 keeps
// the picture and prints where it is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "DrawingD2D/KeyboardInput.h"
#include "DrawingD2D/WindowsBindings/NameLookupBinding.h"
#include "DrawingLib/Elements/FloatingFrame.h"
#include "DrawingLib/Elements/FrameRootElement.h"
#include "PlayAreaFixture.h"
#include "support/ObjectXml.h"

using namespace Drawing;
using Drawing::Windows::NameLookupBinding;
using Drawing::Windows::UnresolvedChannelKind;
using TestSupport::PlayAreaFixture;

namespace {

const char16_t* const kSetpointPopup = u"C:\\Mimics\\Setpoint.dorv";
const char* const kSetpointPopupDrawing =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"160\" Height=\"90\">\r\n<Children>\r\n"
    "<Rectangle X=\"0\" Y=\"0\" Width=\"160\" Height=\"90\" BorderWidth=\"2\" FillColor=\"Cyan\"/>\r\n"
    "<TextBox X=\"20\" Y=\"30\" Width=\"120\" Height=\"30\" TextType=\"UserName\" TabIndex=\"0\"/>\r\n"
    "</Children>\r\n</RootElement>\r\n";

class PlayAreaSampleTest : public PlayAreaFixture {};

TEST_F(PlayAreaSampleTest, PlayingShapesSampleIsSavedAsAScreenshot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    if (std::getenv("KOVA_KEEP_SNAPSHOT") != nullptr) {
        dir.setAutoRemove(false);
        std::cout << "snapshot folder: " << dir.path().toStdString() << "\n";
    }
    project.Load(TestSupport::ReadFileBytes("../samples/shapes.dorv"), StringBuffer(u"C:\\Mimics\\shapes.dorv"));
    host.library.files[kSetpointPopup] = kSetpointPopupDrawing;
    host.systemFolders[3] = StringBuffer(u"C:\\Mimics\\shapes.dorv");
    host.systemFolders[4] = StringBuffer::FromUtf8(dir.path().toStdString());
    std::vector<RefCountedPtr<NameLookupBinding>> bindings;
    for (const char16_t* name : {u"PUMP1.SPEED", u"TANK3.LEVEL"}) {
        bindings.push_back(MakeRefCounted<NameLookupBinding>());
        bindings.back()->SetName(StringBuffer(name));
        project.unresolved.push_back({bindings.back().Get(), project.unresolved.empty()
                                                                 ? UnresolvedChannelKind::Missing
                                                                 : UnresolvedChannelKind::Duplicate});
    }

    OpenAndPlay();
    area->resize(960, 640);
    const Rect drawing = project.root->GetBounds();
    area->ZoomToRect(&drawing, 0, 0, false);
    auto frame = MakeRefCounted<FloatingFrame>();
    frame->SetPath(StringBuffer(kSetpointPopup));
    // Opened from the yellow rectangle, the drawing's first element, 110 below its centre.
    auto* opener = dynamic_cast<RectangularElement*>(project.root->GetChild(0));
    ASSERT_NE(opener, nullptr);
    area->ShowFloatingFrame(frame.Get(), opener, 0, 110, 0, 0);
    area->SetKeyboardInputElement(frame->GetInnerRootElement(), nullptr, nullptr, false);
    ASSERT_TRUE(area->GetKeyboardInput()->IsEditing());

    area->SaveScreenshot(StringBuffer());
    Paint();
    const QStringList written = QDir(dir.path()).entryList({QStringLiteral("shapes-*.png")}, QDir::Files);
    ASSERT_EQ(written.size(), 1);
    const QImage image(dir.filePath(written.front()));
    ASSERT_EQ(image.size(), QSize(960, 640));
    // The unresolved box over the drawing's top-left corner; the popup's cyan beside its text box.
    EXPECT_EQ(image.pixelColor(6, 6), QColor(255, 255, 255));
    const Rect popup = frame->GetBounds();
    EXPECT_EQ(image.pixelColor(int((popup.x + 10) * 2), int((popup.y + 80) * 2)), QColor(Qt::cyan));
}

} // namespace
