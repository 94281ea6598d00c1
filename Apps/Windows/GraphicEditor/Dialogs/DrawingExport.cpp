/*
 * Exports a drawing by walking its element tree and copying the files it refers to. ExportDrawing
 * asks for the folder, copies the root's own files and starts ExportContainer, which recurses
 * through containers and hands frames to ExportFrame; that copies the frame's file and walks its
 * content in turn. All copies go through CopyIntoExportFolder, which works out the target and
 * collects refused files in one list, shown at the end. The set of drawings already visited ends
 * cycles. A folder that cannot be made throws and ends the walk.
 */
#include "Dialogs/DrawingExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Dialogs/DialogService.h"
#include "DrawingD2D/NativePath.h"
#include "DrawingLib/Elements/Button.h"
#include "DrawingLib/Elements/FloatingFrame.h"
#include "DrawingLib/Elements/Frame.h"
#include "DrawingLib/Elements/FrameElement.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/Image.h"
#include "DrawingLib/Elements/NavFrame.h"
#include "DrawingLib/Elements/ProjectRootElement.h"
#include "DrawingLib/UserActions/OpenFrameUserAction.h"
#include "Files/RegularFile.h"
#include "IEditorApplication.h"
#include "IEditorProject.h"
#include "IEditorProjectWindow.h"

using Drawing::StringBuffer;

namespace {

constexpr int32_t S_OK = 0;
// The cast makes the value negative, so a test for less than zero sees a failure.
constexpr int32_t E_FAIL = int32_t(0x80004005);

// A stored path (either separator) as a clean native one.
std::string NativeClean(const StringBuffer& path)
{
    return QDir::cleanPath(QString::fromStdString(Drawing::Windows::ToNativePath(path.View()))).toStdString();
}

bool IsInside(const std::string& path, const std::string& folder)
{
    // The root already ends in the separator, so the slash test below would fail for the paths
    // under it.
    if (folder == "/")
        return true;
    // The slash after the prefix keeps siblings out: "/out2/a" begins with "/out" but has '2'
    // where the slash must be. The folder itself does not count as inside.
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// True when a folder on the way from `folder` down to `path` is a link: what is copied there would land
// wherever the link points. `path` itself counts when it is a folder to copy into.
enum class LastStep { IsAFile, IsAFolder };

bool PassesThroughALink(const std::string& path, const std::string& folder, LastStep last = LastStep::IsAFile)
{
    // The path must lie inside the folder, because the folder's length plus one slash is cut off
    // unseen. For "/out" and "/out/Zozudi/a.png" the step tested is "/out/Zozudi", and with
    // IsAFolder "a.png" too; "/out" itself is not tested, as the user chose it.
    const QString below = QString::fromStdString(path.substr(folder == "/" ? 1 : folder.size() + 1));
    QString step = QString::fromStdString(folder == "/" ? std::string() : folder);
    const QStringList names = below.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < names.size(); ++i) {
        step += u'/' + names[i];
        // The file itself may be a link: it is removed, not written through.
        if ((i + 1 < names.size() || last == LastStep::IsAFolder) && QFileInfo(step).isSymLink())
            return true;
    }
    return false;
}

void ExportActions(DrawingExport& exporter, const Drawing::UserActionList& actions)
{
    for (const auto& action : actions.GetActions()) {
        // Other kinds of action are passed over. The inner cast may give null, which ExportFrame
        // accepts.
        if (auto* open = dynamic_cast<Drawing::OpenFrameUserAction*>(action.Get()))
            exporter.ExportFrame(dynamic_cast<Drawing::Frame*>(open->GetFrame()));
    }
}

} // namespace

bool SelectExportFolder(QWidget* owner, StringBuffer& folder)
{
    Platform::IDialogService* dialogs = Platform::GetDialogService();
    std::u16string chosen(folder.View());
    if (dialogs == nullptr || dialogs->ShowFolderDialog(owner, u"Select folder to export", chosen) != Platform::IDOK)
        return false;
    // Written only after OK, so a cancelled dialog leaves the caller's folder as it was.
    folder = StringBuffer(chosen);
    return true;
}

void CreateFolderPath(const std::string& nativeFolder)
{
    const QString folder = QString::fromStdString(nativeFolder);
    const QFileInfo info(folder);
    if (info.isDir())
        return;
    // A link whose target is gone does not count as existing, hence the second test.
    if (info.exists() || info.isSymLink())
        throw ExportFolderError("Could not create directory because a file with the same name exists");
    // mkdir makes a single level, so the parents come first. The recursion ends below the root:
    // "/a" has its last slash at 0.
    const qsizetype slash = folder.lastIndexOf(u'/');
    if (slash > 0)
        CreateFolderPath(folder.left(slash).toStdString());
    // When mkdir fails because the folder has appeared since the test above, that is still a
    // success.
    if (!QDir().mkdir(folder) && !QFileInfo(folder).isDir())
        throw ExportFolderError("Could not create directory");
}

// The target folder is built from the chosen folder, so _chosenFolder must stay declared before
// _targetFolder.
DrawingExport::DrawingExport(const StringBuffer& chosenFolder, const StringBuffer& drawingPath)
    : _chosenFolder(NativeClean(chosenFolder)),
      _targetFolder(QDir::cleanPath(QString::fromStdString(_chosenFolder) + QStringLiteral("/Zozudi")).toStdString()),
      _drawingFolder(QFileInfo(QString::fromStdString(NativeClean(drawingPath))).absolutePath().toStdString())
{
    // Entered up front, so a frame that shows the drawing itself does not start a second walk of
    // it.
    _exportedDrawings.insert(NativeClean(drawingPath));
}

void DrawingExport::CopyIntoExportFolder(const StringBuffer& source)
{
    if (source.IsEmpty())
        return;
    const QString native = QString::fromStdString(NativeClean(source));
    const QFileInfo info(native);
    if (!info.isFile()) {
        _notCopied.push_back(source);
        return;
    }
    // Tested before the folder is created, since creating it would already follow a link. The
    // target folder is one to copy into, so it is tested as well.
    if (PassesThroughALink(_targetFolder, _chosenFolder, LastStep::IsAFolder)) {
        _notCopied.push_back(source);
        return;
    }
    CreateFolderPath(_targetFolder);
    // With the drawing in "/p/d" and "/out" chosen, "/p/d/img/a.png" becomes
    // "/out/Zozudi/img/a.png". "/p/x.png" becomes "../x.png" and lands at "/out/x.png", still
    // inside; "/x.png" becomes "../../x.png", ends at "/x.png" and is refused.
    const QString relative = QDir(QString::fromStdString(_drawingFolder)).relativeFilePath(native);
    const QString target = QDir::cleanPath(QString::fromStdString(_targetFolder) + u'/' + relative);
    // A path with more ".." than the drawing's folder is deep would write anywhere on the disk, and so would
    // a link inside the chosen folder.
    if (QDir::isAbsolutePath(relative) || !IsInside(target.toStdString(), _chosenFolder) ||
        PassesThroughALink(target.toStdString(), _chosenFolder)) {
        _notCopied.push_back(source);
        return;
    }
    CreateFolderPath(QFileInfo(target).absolutePath().toStdString());
    // A folder made just now may have been a link all along.
    if (PassesThroughALink(target.toStdString(), _chosenFolder)) {
        _notCopied.push_back(source);
        return;
    }
    // Source and target can be one file: a drawing in "/p/Zozudi" exported to "/p" is its own
    // target. There is nothing to copy then, and it is not noted as missing.
    if (QFileInfo(target).isFile() && QFileInfo(target).canonicalFilePath() == info.canonicalFilePath())
        return;
    // Replaced whole, keeping what the export folder's file had of its own: its modes and group.
    if (Platform::Files::CopyFileOver(native.toStdString(), target.toStdString()) != 0)
        _notCopied.push_back(source);
}

void DrawingExport::ExportContainer(Drawing::IContainer* container)
{
    if (container == nullptr)
        return;
    // Calls out to loads of frames: the children are looked up by index each time.
    for (uint32_t i = 0; i < container->GetChildCount(); ++i) {
        // The reference keeps the child alive while the calls below load other frames.
        Drawing::RefCountedPtr<Drawing::Element> child(container->GetChild(i), Drawing::addRef);
        if (Drawing::IContainer* inner = child->AsContainer()) {
            ExportContainer(inner);
            if (auto* button = dynamic_cast<Drawing::Button*>(child.Get())) {
                ExportActions(*this, button->GetClickActions());
                ExportActions(*this, button->GetMouseButtonDownActions());
            } else if (auto* navFrame = dynamic_cast<Drawing::NavFrame*>(child.Get())) {
                // Every address, also those the frame does not show now, through one frame of our own.
                auto frame = Drawing::MakeRefCounted<Drawing::FloatingFrame>();
                // A copy of the list, so loading frames cannot disturb the loop. Each address is
                // exported in full before the next load, because one frame serves them all.
                const std::vector<StringBuffer> addresses = navFrame->GetAddressList();
                for (const StringBuffer& address : addresses) {
                    frame->LoadFromPath(address);
                    ExportFrame(frame.Get());
                }
            }
        }
        // Not an else of the container branch: a child that is both a container and a frame
        // element gets both treatments.
        if (auto* frameElement = dynamic_cast<Drawing::FrameElement*>(child.Get()))
            ExportFrame(frameElement);
        else if (auto* image = dynamic_cast<Drawing::Image*>(child.Get()))
            CopyIntoExportFolder(image->GetFilePath());
    }
}

void DrawingExport::ExportFrame(Drawing::Frame* frame)
{
    if (frame == nullptr)
        return;
    // Each drawing once: navigation frames that list each other, or themselves, would export forever.
    const StringBuffer path = frame->GetFilePath();
    // The path is entered before the content is walked, so A showing B showing A stops at the
    // second A. A frame without a path is not remembered; its content is walked each time.
    if (!path.IsEmpty() && !_exportedDrawings.insert(NativeClean(path)).second)
        return;
    CopyIntoExportFolder(path);
    ExportContainer(frame->GetRootElement());
}

int32_t ExportDrawing(IEditorApplication& application, IEditorProject& project, QWidget* owner,
                      StringBuffer& exportFolder, const SelectExportFolderFunction& selectFolder)
{
    // Done before the project's path and elements are read, in every window that shows this
    // project.
    for (IEditorProjectWindow* window : application.GetProjectWindows()) {
        if (window->GetProject() == &project)
            window->CancelViewState();
    }
    const StringBuffer drawingPath = project.GetFilePath();
    if (drawingPath.IsEmpty()) {
        application.ShowHideableMessage(owner, StringBuffer(u"Can't export"),
                                        StringBuffer(u"Please save file before export!"), u"CantExport",
                                        Platform::TaskDialogIcon::Error);
        return E_FAIL;
    }
    if (!selectFolder || !selectFolder(owner, exportFolder))
        return S_OK;

    DrawingExport exporter(exportFolder, drawingPath);
    Platform::IDialogService* dialogs = Platform::GetDialogService();
    try {
        Drawing::RootElement* root = project.GetRootElement();
        // Copied explicitly, because the exporter counts this drawing as done and ExportFrame
        // would skip it.
        exporter.CopyIntoExportFolder(drawingPath);
        if (auto* projectRoot = dynamic_cast<Drawing::ProjectRootElement*>(root))
            exporter.CopyIntoExportFolder(projectRoot->GetColorTableFile());
        if (root != nullptr) {
            exporter.CopyIntoExportFolder(root->GetTranslationTableFile());
            exporter.CopyIntoExportFolder(root->GetOnScreenKeyboardFramePath());
            exporter.CopyIntoExportFolder(root->GetOnScreenNumpadFramePath());
            exporter.ExportContainer(root);
        }
    } catch (const ExportFolderError& error) {
        // Files copied before the failure stay in place, and the list of files not copied is not
        // shown in this case.
        if (dialogs != nullptr) {
            dialogs->ShowMessageBox(owner, QString::fromUtf8(error.what()).toStdU16String(),
                                    application.GetProductName(), Platform::MB_OK | Platform::MB_ICONERROR);
        }
        return S_OK;
    }
    if (!exporter.GetFilesNotCopied().empty() && dialogs != nullptr) {
        StringBuffer list;
        // Each name gets a line break before it: "a" and "b" give "\r\na\r\nb", which leaves an
        // empty line under the message text.
        for (const StringBuffer& file : exporter.GetFilesNotCopied())
            list = StringBuffer::Formatted(u"%s\r\n%s", list, file);
        Platform::TaskDialogConfig config;
        config.owner = owner;
        config.mainIcon = Platform::TaskDialogIcon::Warning;
        config.mainInstruction = u"Some files were not exported";
        config.content = std::u16string(
            StringBuffer::Formatted(u"These files are missing, lie outside the export folder or could not be "
                                    u"copied:\r\n%s",
                                    list)
                .View());
        config.buttons = {{Platform::IDOK, u"OK"}};
        int32_t pressed = 0;
        dialogs->ShowTaskDialog(config, pressed);
    }
    return S_OK;
}
