#pragma once

#include <QApplication>
#include <QCoreApplication>

namespace TestSupport {

// Tests of Qt objects need one application object for the whole run; the first test that needs it makes
// it and it lives until the process ends.
inline void EnsureQtApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static char name[] = "DrawingD2DTests";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
}

} // namespace TestSupport

#include <QString>
#include <ostream>

// Lets test failures show Qt strings as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
