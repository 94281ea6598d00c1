// fatalprobe: reports fatal errors and answers the reporter's dialog as told.
//
//   fatalprobe [--worker] ANSWER KIND CODE [KIND CODE ...]
//
// With --worker the reports come from a worker thread while the GUI thread runs its event loop.
// ANSWER is a button id given to every dialog by the scripted dialogs, "none" for a dialog that cannot be
// shown, or "qt:TEXT" to show the real dialog and click the button whose text begins with TEXT;
// "qt-escape:TEXT" first tries Escape and the close box, which this dialog must ignore.
// Each report that returns prints "returned"; "Save Changes" prints "saved" and, for scripted answers, the
// dialog that names the copies ("dialog:" instruction ":" content); at the end the clipboard's text
// is printed after "clipboard:". The executable's version is 1.2.3.4, its product version 1.2.0.0.
#include <QApplication>
#include <QClipboard>
#include <QCommandLinkButton>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "Dialogs/QtDialogService.h"
#include "DrawingD2D/ExecutableVersion.h"
#include "DrawingD2D/FatalErrorReporter.h"
#include "DrawingLib/Assert.h"
#include "support/ScriptedDialogs.h"

namespace {

Drawing::StringBuffer PrintSaved()
{
    std::printf("saved\n");
    std::fflush(stdout);
    return Drawing::StringBuffer(u"Recovery copy written: /m/Probe.recovered.dorv\r\n");
}

// Prints a dialog other than the report itself, as "dialog:" instruction, ":" and content.
void PrintOtherDialog(const Platform::TaskDialogConfig& config)
{
    if (config.mainInstruction == u"Application Error")
        return;
    std::printf("dialog:%s:%s\n", QString::fromStdU16String(config.mainInstruction).toUtf8().constData(),
                QString::fromStdU16String(config.content).toUtf8().constData());
    std::fflush(stdout);
}

// Clicks the button of the modal dialog once it is up.
void ClickWhenShown(const QString& text, bool escapeFirst)
{
    QTimer::singleShot(50, [text, escapeFirst] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr) {
            ClickWhenShown(text, escapeFirst);
            return;
        }
        if (escapeFirst) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(dialog, &escape);
            dialog->close();
            if (!dialog->isVisible()) {
                std::printf("closed\n");
                std::fflush(stdout);
                return;
            }
        }
        for (QCommandLinkButton* button : dialog->findChildren<QCommandLinkButton*>()) {
            if (button->text().startsWith(text)) {
                // Saving tells where the copies went in a dialog of its own, shown while this click runs.
                if (text.startsWith("Save"))
                    ClickWhenShown("OK", false);
                button->click();
                return;
            }
        }
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (!qobject_cast<QCommandLinkButton*>(button) && button->text() == text) {
                std::printf("clicked:%s\n", qPrintable(text));
                std::fflush(stdout);
                button->click();
                return;
            }
        }
        std::fprintf(stderr, "fatalprobe: no button '%s'\n", qPrintable(text));
        std::_Exit(3);
    });
}

} // namespace

void Report(const char* kind, const char* code)
{
    Drawing::ReportFatalError(u"probe->_expression > 0", u"Zozudi/DrawingD2D/Probe", 42,
                              static_cast<Drawing::FatalErrorKind>(std::atoi(kind)),
                              static_cast<uint32_t>(std::strtoul(code, nullptr, 0)));
    std::printf("returned\n");
    std::fflush(stdout);
}

int main(int argc, char** argv)
{
    int qtArgc = argc;
    QApplication application(qtArgc, argv);
    const bool onWorker = argc > 1 && std::string(argv[1]) == "--worker";
    if (onWorker) {
        --argc;
        ++argv;
    }
    if (argc < 4 || (argc - 2) % 2 != 0) {
        std::fprintf(stderr, "usage: fatalprobe [--worker] ANSWER KIND CODE [KIND CODE ...]\n");
        return 2;
    }
    Drawing::Windows::SetExecutableVersion(0x00010002, 0x00030004, 0x00010002, 0x00000000);
    Drawing::Windows::SetSaveAllOpenProjectsFunction(PrintSaved);
    Drawing::Windows::InstallFatalErrorReporter();

    const std::string answer = argv[1];
    TestSupport::ScriptedDialogs scripted;
    Platform::QtDialogService qtDialogs;
    const bool escapeFirst = answer.rfind("qt-escape:", 0) == 0;
    const bool real = escapeFirst || answer.rfind("qt:", 0) == 0;
    const QString button = QString::fromStdString(answer.substr(answer.find(':') + 1));
    if (real) {
        Platform::SetDialogService(&qtDialogs);
    } else if (answer != "none") {
        for (int i = 2; i < argc; i += 2)
            scripted.AnswerTaskDialog(std::atoi(answer.c_str()));
        scripted.WhileShown([&scripted] { PrintOtherDialog(scripted.TaskDialogs().back()); });
    }

    if (onWorker) {
        std::thread worker([&] {
            for (int i = 2; i < argc; i += 2)
                Report(argv[i], argv[i + 1]);
            QMetaObject::invokeMethod(&application, &QCoreApplication::quit, Qt::QueuedConnection);
        });
        QApplication::exec();
        worker.join();
        return 0;
    }
    for (int i = 2; i < argc; i += 2) {
        if (real)
            ClickWhenShown(button, escapeFirst);
        Report(argv[i], argv[i + 1]);
    }
    std::printf("clipboard:%s", QGuiApplication::clipboard()->text().toUtf8().constData());
    return 0;
}
