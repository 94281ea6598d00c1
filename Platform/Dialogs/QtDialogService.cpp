/*
 * Answers dialog requests with modal Qt widgets and turns their outcomes into the Windows result
 * values that callers expect. A request made without a widget application or off its thread is
 * refused before a widget is created, with the failure value of that kind of dialog. Task dialogs
 * are assembled by hand from a configuration, and the two open-file requests share one helper.
 * Output paths are written only after the user has accepted. The calls block in a nested event
 * loop, so other events of the application can run before they return.
 */
#include "Dialogs/QtDialogService.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLinkButton>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QVBoxLayout>

namespace Platform {

namespace {

// A file dialog's type list as Qt takes it; the Windows list separates patterns with ";", Qt's with blanks.
QStringList QtNameFilters(const std::vector<FileDialogFilter>& filters)
{
    QStringList out;
    for (const FileDialogFilter& filter : filters) {
        // Empty parts are dropped, so a trailing ";" does no harm: "Images" with "*.png;*.jpg;"
        // becomes "Images (*.png *.jpg)".
        const QString patterns = QString::fromStdU16String(filter.pattern).split(u';', Qt::SkipEmptyParts).join(u' ');
        out << QStringLiteral("%1 (%2)").arg(QString::fromStdU16String(filter.displayName), patterns);
    }
    return out;
}

bool CanShowDialogs()
{
    // Widgets need a QApplication, not just a QCoreApplication, and may be used only on its
    // thread. The cast gives null when there is no application, and the thread is then not asked
    // for.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

QString WindowTitle(const std::u16string& title)
{
    if (!title.empty())
        return QString::fromStdU16String(title);
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QStyle::StandardPixmap StandardIcon(TaskDialogIcon icon)
{
    switch (icon) {
    case TaskDialogIcon::Warning:
        return QStyle::SP_MessageBoxWarning;
    case TaskDialogIcon::Error:
        return QStyle::SP_MessageBoxCritical;
    case TaskDialogIcon::Information:
        return QStyle::SP_MessageBoxInformation;
    case TaskDialogIcon::Shield:
        return QStyle::SP_VistaShield;
    case TaskDialogIcon::None:
        break;
    }
    // Reached for None, for which the caller shows no icon.
    return QStyle::SP_CustomBase;
}

// A task dialog that cannot be cancelled ignores Escape and the close box.
class TaskDialog : public QDialog {
public:
    TaskDialog(QWidget* owner, bool allowCancel) : QDialog(owner), _allowCancel(allowCancel) {}

    // Qt leads both Escape and the close box here. The base version would end the dialog with 0,
    // so done is called with IDCANCEL instead; when nothing is done the dialog stays open.
    void reject() override
    {
        if (_allowCancel)
            done(IDCANCEL);
    }

private:
    bool _allowCancel;
};

} // namespace

bool QtDialogService::ShowTaskDialog(const TaskDialogConfig& config, int32_t& pressedButton)
{
    // Receives the check box state, which this form of the call does not report.
    bool verificationChecked = false;
    return ShowTaskDialogWithVerification(config, pressedButton, verificationChecked);
}

// Builds the dialog from top to bottom, runs it and reads the results. The widgets are children of
// the dialog on the stack and go away with it on return. When it cannot be shown, pressedButton is
// left unchanged.
bool QtDialogService::ShowTaskDialogWithVerification(const TaskDialogConfig& config, int32_t& pressedButton,
                                                     bool& verificationChecked)
{
    verificationChecked = config.verificationChecked;
    if (!CanShowDialogs())
        return false;

    TaskDialog dialog(static_cast<QWidget*>(config.owner), config.allowCancel);
    dialog.setWindowTitle(WindowTitle(config.windowTitle));
    auto* layout = new QVBoxLayout(&dialog);
    // Ties the dialog to its layout's preferred size, so it grows and shrinks as the details are
    // shown or hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* header = new QHBoxLayout();
    if (config.mainIcon != TaskDialogIcon::None) {
        auto* icon = new QLabel(&dialog);
        icon->setPixmap(dialog.style()->standardIcon(StandardIcon(config.mainIcon)).pixmap(32, 32));
        icon->setAlignment(Qt::AlignTop);
        header->addWidget(icon);
    }
    auto* instruction = new QLabel(QString::fromStdU16String(config.mainInstruction), &dialog);
    QFont bigger = instruction->font();
    bigger.setPointSizeF(bigger.pointSizeF() * 1.25);
    instruction->setFont(bigger);
    header->addWidget(instruction, 1);
    layout->addLayout(header);

    auto* content = new QLabel(QString::fromStdU16String(config.content), &dialog);
    // Keeps Qt from reading text that looks like markup as rich text, so the message appears
    // literally.
    content->setTextFormat(Qt::PlainText);
    content->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(content);

    if (!config.expandedInformation.empty()) {
        auto* toggle = new QPushButton(QStringLiteral("Show details"), &dialog);
        toggle->setCheckable(true);
        toggle->setFlat(true);
        // In a dialog a focused push button otherwise takes over the Enter key, and Enter would
        // then open the details instead of pressing the default button.
        toggle->setAutoDefault(false);
        auto* details = new QPlainTextEdit(QString::fromStdU16String(config.expandedInformation), &dialog);
        details->setReadOnly(true);
        details->setLineWrapMode(QPlainTextEdit::NoWrap);
        details->setMinimumSize(560, 200);
        details->setVisible(false);
        QObject::connect(toggle, &QPushButton::toggled, details, [toggle, details](bool shown) {
            details->setVisible(shown);
            toggle->setText(shown ? QStringLiteral("Hide details") : QStringLiteral("Show details"));
        });
        layout->addWidget(toggle, 0, Qt::AlignLeft);
        layout->addWidget(details);
    }

    // Filled in the loop but added to the layout only after it, so that the check box comes above
    // the plain buttons. The stretch pushes them to the right.
    auto* plainButtons = new QHBoxLayout();
    plainButtons->addStretch(1);
    for (const TaskDialogButton& button : config.buttons) {
        const QString text = QString::fromStdU16String(button.text);
        // "Save\nKeeps the changes" gives the label "Save" and, on a command link, the note "Keeps
        // the changes". A plain button shows only the first line.
        const qsizetype lineBreak = text.indexOf(u'\n');
        const QString label = lineBreak < 0 ? text : text.left(lineBreak);
        QPushButton* widget = nullptr;
        if (config.useCommandLinks) {
            auto* link = new QCommandLinkButton(label, &dialog);
            if (lineBreak >= 0)
                link->setDescription(text.mid(lineBreak + 1));
            layout->addWidget(link);
            widget = link;
        } else {
            widget = new QPushButton(label, &dialog);
            plainButtons->addWidget(widget);
        }
        // Copied so that the handler holds the number itself. The value passed to done is what
        // exec returns below.
        const int32_t id = button.id;
        QObject::connect(widget, &QPushButton::clicked, &dialog, [&dialog, id] { dialog.done(id); });
        // A default of 0 stands for the first button, recognised by its address, which works
        // because the loop goes by reference. With ids 6 and 7 and a default of 0, the button 6 is
        // chosen. Another value that matches no id selects none here.
        if (button.id == config.defaultButton || (config.defaultButton == 0 && &button == &config.buttons.front())) {
            widget->setDefault(true);
            widget->setFocus();
        }
    }
    QCheckBox* verification = nullptr;
    if (!config.verificationText.empty()) {
        verification = new QCheckBox(QString::fromStdU16String(config.verificationText), &dialog);
        verification->setChecked(config.verificationChecked);
        layout->addWidget(verification);
    }
    // With command links the row of plain buttons was never put into a layout, so no parent would
    // free it.
    if (!config.useCommandLinks)
        layout->addLayout(plainButtons);
    else
        delete plainButtons;

    // Gives the id of the clicked button, or IDCANCEL from reject.
    pressedButton = dialog.exec();
    // The check box still exists, as the dialog has only been hidden. Its state is reported
    // whichever button closed the dialog, a cancel included.
    if (verification != nullptr)
        verificationChecked = verification->isChecked();
    return true;
}

namespace {

// The open dialog with the configuration's title, types, extension, folder and name; IDOK with the chosen
// files' full paths, or IDCANCEL.
int32_t RunOpenDialog(const OpenFileDialogConfig& config, QFileDialog::FileMode mode,
                      std::vector<std::u16string>& chosenPaths)
{
    QFileDialog dialog(static_cast<QWidget*>(config.owner), QString::fromStdU16String(config.title));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(mode);
    const QStringList filters = QtNameFilters(config.filters);
    // Unset options are skipped here and below, so that Qt's own defaults stay in force.
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!config.defaultExtension.empty())
        dialog.setDefaultSuffix(QString::fromStdU16String(config.defaultExtension));
    if (!config.initialFolder.empty())
        dialog.setDirectory(QString::fromStdU16String(config.initialFolder));
    // Comes after the folder is set, so that a bare name is taken relative to it.
    if (!config.initialFileName.empty())
        dialog.selectFile(QString::fromStdU16String(config.initialFileName));
    // An accepted dialog without a file counts as cancelled, so IDOK always comes with at least
    // one path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return IDCANCEL;
    // Cleared only now, so a cancel leaves the caller's list as it was.
    chosenPaths.clear();
    for (const QString& file : dialog.selectedFiles())
        chosenPaths.push_back(QFileInfo(file).absoluteFilePath().toStdU16String());
    return IDOK;
}

} // namespace

int32_t QtDialogService::ShowOpenFileDialog(const OpenFileDialogConfig& config, std::u16string& chosenPath)
{
    if (!CanShowDialogs())
        return 0;
    std::vector<std::u16string> chosen;
    const int32_t result = RunOpenDialog(config, QFileDialog::ExistingFile, chosen);
    // The list is not empty on IDOK, as front requires.
    if (result == IDOK)
        chosenPath = chosen.front();
    return result;
}

int32_t QtDialogService::ShowOpenFilesDialog(const OpenFileDialogConfig& config,
                                             std::vector<std::u16string>& chosenPaths)
{
    if (!CanShowDialogs())
        return 0;
    return RunOpenDialog(config, QFileDialog::ExistingFiles, chosenPaths);
}

int32_t QtDialogService::ShowFolderDialog(WindowHandle owner, const std::u16string& title, std::u16string& folder)
{
    if (!CanShowDialogs())
        return 0;
    // The folder parameter serves both ways: it seeds the dialog here and is overwritten only when
    // a choice was made. Qt reports a cancel as an empty string.
    const QString chosen = QFileDialog::getExistingDirectory(static_cast<QWidget*>(owner),
                                                             QString::fromStdU16String(title),
                                                             QString::fromStdU16String(folder));
    if (chosen.isEmpty())
        return IDCANCEL;
    folder = chosen.toStdU16String();
    return IDOK;
}

int32_t QtDialogService::ShowMessageBox(WindowHandle owner, const std::u16string& text, const std::u16string& caption,
                                        uint32_t type)
{
    if (!CanShowDialogs())
        return 0;

    QMessageBox box(static_cast<QWidget*>(owner));
    box.setWindowTitle(WindowTitle(caption));
    box.setText(QString::fromStdU16String(text));
    // The type packs two choices into one number: 0x34 splits into 0x30, the warning icon, and
    // 0x04, the Yes and No buttons. An unknown icon shows none, and unknown buttons fall back to
    // OK alone.
    switch (type & 0xF0) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    switch (type & 0x0F) {
    case MB_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MB_YESNOCANCEL:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MB_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    // With OK as the only button, Qt treats it as the escape button too, so closing the box also
    // gives IDOK.
    switch (box.exec()) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return IDCANCEL;
    }
}

int32_t QtDialogService::ShowFileSaveDialog(const FileSaveDialogConfig& config, std::u16string& path)
{
    // This call reports an HRESULT, where 0 means success, so the 0 that the other dialogs return
    // on failure cannot be used.
    if (!CanShowDialogs())
        return HResultCancelled;

    QFileDialog dialog(static_cast<QWidget*>(config.owner));
    // In this mode Qt asks before an existing file is chosen for replacement, as that option is
    // not switched off here.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(QtNameFilters(config.filters));
    dialog.setDefaultSuffix(QString::fromStdU16String(config.defaultExtension));
    // A remembered folder may have been deleted or be unreachable; the dialog then starts in its
    // own choice.
    if (!config.folder.empty() && QDir(QString::fromStdU16String(config.folder)).exists())
        dialog.setDirectory(QString::fromStdU16String(config.folder));
    if (!config.fileName.empty())
        dialog.selectFile(QString::fromStdU16String(config.fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return HResultCancelled;
    // Written only after acceptance, so a cancelled save keeps the caller's path.
    path = dialog.selectedFiles().front().toStdU16String();
    return 0;
}

} // namespace Platform
