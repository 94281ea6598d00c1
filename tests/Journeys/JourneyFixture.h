#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QTemporaryDir>

#include "DrawingLib/RefCountedPtr.h"
#include "EditorApp.h"
#include "IEditorApplication.h"
#include "RibbonCommandIds.h"
#include "support/FatalErrors.h"
#include "support/ScriptedDialogs.h"

class QAbstractButton;
class QToolButton;
class QWidget;
class EditArea;
class ProjectWindow;
namespace Drawing {
class Element;
class RootElement;
}
namespace Drawing::Windows {
class IoServerSimulator;
}
namespace Platform::Ribbon {
class QtRibbon;
}
namespace PG {
class Item;
class PropertyGrid;
}

namespace Journeys {

// The ribbon commands the journeys press, by the markup's names.
using namespace Drawing::Windows::RibbonCommandIds;

// A folder of the source tree, for the drawings the journeys open.
QString SourcePath(const QString& relative);
// Rectangles of 12 × 13 in a grid of 15 × 16 from the drawing's top left, red and grey in turn like a chess
// board, as children of a drawing.
std::string CheckeredTiles(int columns, int rows);

// The editor as a user meets it, built through start-up's own path: the application object, the first
// project window with its canvas, property grid, properties pane and ribbon, and the alarm server in process,
// fed with the sample scenario. The journey drives it only with Qt input events at pixel positions of its
// widgets and reads what the user would: the drawing, the saved bytes and the window's pixels.
//
// Dialogs are scripted. The user's registry, data and runtime folders live in a temporary folder. Every
// fatal report and failed assertion is recorded and fails the test with its text; the editor then goes on as
// after "Ignore Error", so that one journey shows every fault on its way.
class JourneyFixture : public testing::Test {
protected:
    // The answer "No" of the save question on closing.
    static constexpr int32_t AnswerNo = 7;

    JourneyFixture();
    ~JourneyFixture() override;
    void TearDown() override;

    // Starts the editor with the drawing on its command line, as "GraphicEditor <path>" does; an empty path
    // opens a new drawing. The window is shown at the given size; HasWindow() tells whether one opened. An
    // editor started before is shut down first, as when the program ends and starts again.
    void Open(const QString& path, QSize windowSize = QSize(1400, 900));
    // Writes the drawing's text into the test's folder and opens it as Open does.
    void OpenDrawingText(const QString& fileName, const std::string& children, QSize windowSize = QSize(1400, 900));
    // Whether the editor still shows a project window.
    bool HasWindow() const;
    // Whether this process runs the editor at the device pixel ratio; call it first in the journey. Qt takes the
    // window system's scale once, when the application starts: at another ratio the journey runs again in a
    // process of this program of its own, at that ratio, whose result becomes this journey's, and this call
    // returns false; the journey then ends.
    bool RunsAtPixelRatio(double ratio);

    ProjectWindow& Window() const;
    EditArea& Canvas() const;
    QWidget* CanvasWidget() const;
    // The editor's flash counter, which its timer advances twice a second.
    uint32_t FlashCounter() const;
    // Holds back the editor's timer ticks (flash, animation, the second's) until called with false.
    void HoldTicks(bool held);
    Platform::Ribbon::QtRibbon& Ribbon() const;
    Drawing::RootElement* Root() const;
    std::vector<Drawing::Element*> TopLevelElements() const;
    std::vector<Drawing::Element*> Selected() const;
    bool IsPlaying() const;
    bool IsModified() const;
    uint32_t UndoCount() const;

    // The canvas pixel of a point of the drawing.
    QPoint PixelOf(float x, float y) const;
    // The canvas pixel at the centre of an element.
    QPoint CentreOf(Drawing::Element* element) const;
    // A canvas pixel outside the drawing's area, right of and below it where the window has room, or null.
    std::optional<QPoint> EmptyCanvasPixel() const;

    // The user's hands: each ends after the editor handled the input and whatever it posted.
    void Click(QPoint canvasPixel, Qt::KeyboardModifiers modifiers = {});
    void DoubleClick(QPoint canvasPixel);
    void Drag(QPoint from, QPoint to);
    void ClickWidget(QWidget* widget, QPoint at = QPoint());
    void PressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {});
    void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {});
    // Types the text into the widget with the focus, key by key.
    void TypeText(const QString& text);
    // Selects what the widget holds with Ctrl+A, types the text and presses Return.
    void ReplaceTextAndReturn(QWidget* widget, const QString& text);

    // Presses the command's button of the ribbon, first choosing the tab that shows it and opening its group's
    // pop-up when the group is collapsed; a pop-up still open after the choice is closed with Escape.
    void PressRibbonButton(uint32_t commandId);
    // The visible button of the command, choosing its tab and opening its collapsed group's pop-up; null when
    // the ribbon shows none.
    QToolButton* RibbonButton(uint32_t commandId);
    // Opens the File menu by its button and clicks the entry of the command.
    void ChooseFileMenuCommand(uint32_t commandId);

    // The property grid of the properties pane, and its row of the property name, searched through the shown
    // rows; null when none shows.
    PG::PropertyGrid& Grid() const;
    PG::Item* GridRow(const QString& name) const;
    // Clicks the value of the row, scrolling the grid with the mouse wheel until it shows, and types the text
    // into the editor that opens, then Return. False when no editor opened.
    bool TypeIntoGridRow(const QString& name, const QString& text);
    // Clicks the value of the row as TypeIntoGridRow does; the editor that opened, or null.
    QWidget* OpenGridRowEditor(const QString& name);

    // File › Save As into the test's folder; the saved bytes, empty when nothing was written.
    QByteArray SaveAs(const QString& fileName);
    // File › Close; the answer to the save question, if one is asked.
    void CloseWindow(std::optional<int32_t> answerToSaveQuestion = std::nullopt);

    // Start and Stop of the ribbon's alarm-server group.
    void Start();
    void Stop();
    // Waits until the channel collector wrote the given number of deliveries more into the drawing.
    void WaitForDeliveries(int count);
    // Lets the event loop run for the time, as a user who waits.
    void Wait(int milliseconds);

    // The window's pixels as on screen.
    QImage Screenshot() const;
    // The pixel of a point of the drawing in a Screenshot().
    QPoint ScreenshotPixelOf(const QImage& screenshot, float x, float y) const;
    // How many pixels two pictures of the same size differ in.
    static int DifferingPixels(const QImage& a, const QImage& b);
    // The canvas's pixels; those it shows once it has come to rest (hints slide in on the clock); the colour it
    // shows at a point of the drawing.
    QImage ShownCanvas() const;
    void WaitForCanvasAtRest();
    QRgb CanvasColourAt(float x, float y) const;

    // Fails the test with each fatal report since the last check, naming the step.
    void ExpectNoFatalReports(const std::string& step);

    QString Path(const QString& relative) const { return _dir.path() + "/" + relative; }
    static QByteArray ReadFile(const QString& path);

    TestSupport::ScriptedDialogs dialogs;
    std::shared_ptr<Drawing::Windows::IoServerSimulator> server;
    // What the connection dialog connects to, when set before Open; otherwise the server above.
    std::function<std::shared_ptr<IIoServer>()> connectServer;

private:
    void Settle();
    void CloseAllWindows();
    void ShutDown();

    QTemporaryDir _dir;
    TestSupport::RecordFatalErrors _fatalReports;
    size_t _reportsSeen = 0;
    std::unique_ptr<EditorApp> _app;
    std::shared_ptr<bool> _ticksHeld = std::make_shared<bool>(false);
    int _deliveries = 0;
    const void* _deliverySource = nullptr;
    // The pop-up of a collapsed ribbon group that finding a button opened, until the button is pressed.
    QWidget* _openedGroupPopup = nullptr;
};

} // namespace Journeys
