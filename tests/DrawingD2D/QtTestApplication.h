#pragma once

#include <QApplication>
#include <QCoreApplication>

namespace TestSupport {

// Tests of Qt objects need one application object for the whole run, on the offscreen platform unless told
// otherwise; the first test that needs it makes it and it lives until the process ends.
inline void EnsureQtApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "DrawingD2DTests";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
}

// A first base class for fixtures whose members are Qt widgets: the application exists before they are made.
struct QtApplicationFirst {
    QtApplicationFirst() { EnsureQtApplication(); }
};

} // namespace TestSupport

#include <QString>
#include <ostream>

// Lets test failures show Qt strings as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
