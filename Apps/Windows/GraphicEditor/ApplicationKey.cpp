/*
 * Reads and writes single values under the application's per-user registry key, and tells the user
 * when a write fails. Both directions get the key's path from the running application object. A
 * failed write goes through TellSettingsNotStored, whose process-wide flag lets one message
 * through until ForgetSettingsNotStoredTold clears it.
 */
#include "ApplicationKey.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <memory>

#include "Dialogs/DialogService.h"
#include "DrawingD2D/FatalErrorReporter.h"
#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingD2D/QtStrings.h"

namespace Config::Windows {

namespace Registry = Platform::Registry;

namespace {

QString ApplicationKeyPath()
{
    // Asked for on each call, as the application object may be absent; the path is then empty.
    const Drawing::Windows::IEditorKEPClientApplication* application =
        Drawing::Windows::GetEditorKEPClientApplication();
    return application ? Drawing::Windows::ToQString(application->GetRegistryRoot()) : QString();
}

} // namespace

bool ReadApplicationValue(const char16_t* name, QByteArray& data)
{
    std::unique_ptr<Registry::Key> key;
    if (Registry::Key::Open(Registry::Hive::CurrentUser, ApplicationKeyPath(), key) != Registry::Success)
        return false;
    // QueryValue reports the stored type, but it is dropped here: callers get the raw bytes and
    // must know their layout.
    Registry::ValueType type{};
    return key->QueryValue(QString::fromUtf16(name), type, data) == Registry::Success;
}

bool WriteApplicationValue(const char16_t* name, Registry::ValueType type, const QByteArray& data)
{
    std::unique_ptr<Registry::Key> key;
    // The order matters: key is used only once Create has succeeded.
    if (Registry::Key::Create(Registry::Hive::CurrentUser, ApplicationKeyPath(), key) != Registry::Success ||
        key->SetValue(QString::fromUtf16(name), type, data) != Registry::Success) {
        TellSettingsNotStored();
        return false;
    }
    return true;
}

namespace {

std::atomic<bool> settingsNotStoredTold{false};

void ShowSettingsNotStored()
{
    Platform::IDialogService* dialogs = Platform::GetDialogService();
    if (dialogs == nullptr || Drawing::Windows::fatalErrorReportInProgress.load())
        return;
    const std::u16string path = Registry::HiveFilePath(Registry::Hive::CurrentUser).toStdU16String();
    dialogs->ShowMessageBox(nullptr,
                            u"The settings could not be saved to " + path +
                                u". The folder may be read-only or the disk full. Settings changed now are used "
                                u"until the editor closes, but are not kept.",
                            u"KOVA", Platform::MB_OK | Platform::MB_ICONERROR);
}

} // namespace

void TellSettingsNotStored()
{
    // exchange tests and sets in one step, so of two threads whose writes fail together only one
    // goes on.
    if (settingsNotStoredTold.exchange(true))
        return;
    QCoreApplication* application = QCoreApplication::instance();
    // The queued call returns at once and the box appears when the application thread's event loop
    // gets to it, so a worker thread does not wait for the user. Without an application object the
    // message is shown directly.
    if (application != nullptr && QThread::currentThread() != application->thread())
        QMetaObject::invokeMethod(application, &ShowSettingsNotStored, Qt::QueuedConnection);
    else
        ShowSettingsNotStored();
}

void ForgetSettingsNotStoredTold()
{
    settingsNotStoredTold = false;
}

} // namespace Config::Windows
