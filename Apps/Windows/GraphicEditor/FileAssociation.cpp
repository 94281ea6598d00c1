#include "FileAssociation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "Files/RegularFile.h"
#include "Files/UserFolders.h"

namespace {

// The type stands for the ProgID "DOR.Drawing.1".
constexpr char DrawingMimeType[] = "application/x-dor-drawing";

QString DataHome()
{
    return QString::fromStdString(Platform::Files::DataHomeFolder());
}

// Writes the content when the file holds anything else; true when it wrote.
bool WriteWhenDifferent(const QString& path, const QByteArray& content)
{
    const std::string native = QFile::encodeName(path).toStdString();
    QByteArray existing;
    if (Platform::Files::ReadRegularFile(native, existing) == 0 && existing == content)
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Replaced whole: a full disk or a kill leaves the old entry, and a pipe in its place, or a link to a file of
    // another user, is not written to.
    return Platform::Files::ReplaceOwnFile(native, content) == 0;
}

// Desktop entries quote an argument with a blank, a quote or a backslash in it.
QByteArray QuoteExec(const QString& path)
{
    QString quoted = path;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('"'), QLatin1String("\\\""));
    quoted.replace(QLatin1Char('`'), QLatin1String("\\`"));
    quoted.replace(QLatin1Char('$'), QLatin1String("\\$"));
    return ("\"" + quoted + "\"").toUtf8();
}

void RunIfPresent(const QString& program, const QStringList& arguments)
{
    if (!QStandardPaths::findExecutable(program).isEmpty())
        QProcess::startDetached(program, arguments);
}

} // namespace

QString GetDesktopEntryPath()
{
    return DataHome() + QStringLiteral("/applications/kova-graphiceditor.desktop");
}

QString GetMimePackagePath()
{
    return DataHome() + QStringLiteral("/mime/packages/kova-dorv.xml");
}

bool RegisterFileAssociation(const QString& executablePath, bool refreshDatabases)
{
    // Without a data folder the files would land at the top of the file system.
    if (DataHome().isEmpty())
        return false;
    const QByteArray desktopEntry = "[Desktop Entry]\n"
                                    "Type=Application\n"
                                    "Name=KOVA\n"
                                    "Comment=Mimic editor\n"
                                    "Exec=" +
                                    QuoteExec(executablePath) +
                                    " %f\n"
                                    "MimeType=" +
                                    QByteArray(DrawingMimeType) +
                                    ";\n"
                                    "Terminal=false\n";
    const QByteArray mimePackage = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                                   "  <mime-type type=\"" +
                                   QByteArray(DrawingMimeType) +
                                   "\">\n"
                                   "    <comment>KOVA drawing</comment>\n"
                                   "    <glob pattern=\"*.dorv\"/>\n"
                                   "  </mime-type>\n"
                                   "</mime-info>\n";
    const bool desktopWritten = WriteWhenDifferent(GetDesktopEntryPath(), desktopEntry);
    const bool mimeWritten = WriteWhenDifferent(GetMimePackagePath(), mimePackage);
    // In place of telling the shell that associations changed.
    if (!refreshDatabases)
        return desktopWritten || mimeWritten;
    if (desktopWritten)
        RunIfPresent(QStringLiteral("update-desktop-database"), {QFileInfo(GetDesktopEntryPath()).absolutePath()});
    if (mimeWritten)
        RunIfPresent(QStringLiteral("update-mime-database"), {DataHome() + QStringLiteral("/mime")});
    return desktopWritten || mimeWritten;
}
