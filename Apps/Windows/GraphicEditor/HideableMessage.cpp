/*
 * Shows a message with an OK button and a check box for showing it again, and remembers in the
 * registry when the user clears the box. Each message has its own value below the given root,
 * which is read before any dialog is built. Only a 0 is ever written, and only after OK, so
 * nothing here brings a hidden message back.
 */
#include "HideableMessage.h"

#include <QtEndian>

#include <memory>

#include "ApplicationKey.h"
#include "DrawingD2D/QtStrings.h"
#include "Registry/Registry.h"

namespace Drawing::Windows {

namespace Registry = Platform::Registry;

namespace {

QString HiddenMessagesKey(const StringBuffer& registryRoot)
{
    return ToQString(StringBuffer::Formatted(u"%s\\HiddenMessages", registryRoot));
}

// Shown unless the value reads as a DWORD of 0; a value that cannot be read counts as "show".
bool IsShown(const QString& keyPath, const QString& valueName)
{
    std::unique_ptr<Registry::Key> key;
    if (Registry::Key::Open(Registry::Hive::CurrentUser, keyPath, key) != Registry::Success)
        return true;
    Registry::ValueType type{};
    QByteArray data;
    // Type and length are checked first because the conversion below reads four bytes.
    if (key->QueryValue(valueName, type, data) != Registry::Success || type != Registry::ValueType::DWord ||
        data.size() != 4)
        return true;
    return qFromLittleEndian<uint32_t>(data.constData()) != 0;
}

// An icon outside the four known ones gives a message without an icon, not a failure.
Platform::TaskDialogIcon IconOf(uint16_t icon)
{
    switch (icon) {
    case TD_WARNING_ICON:
        return Platform::TaskDialogIcon::Warning;
    case TD_ERROR_ICON:
        return Platform::TaskDialogIcon::Error;
    case TD_INFORMATION_ICON:
        return Platform::TaskDialogIcon::Information;
    case TD_SHIELD_ICON:
        return Platform::TaskDialogIcon::Shield;
    default:
        return Platform::TaskDialogIcon::None;
    }
}

} // namespace

void ShowHideableMessage(Platform::WindowHandle owner, const StringBuffer& mainInstruction, const StringBuffer& content,
                         const StringBuffer& valueName, uint16_t icon, const StringBuffer& registryRoot)
{
    const QString keyPath = HiddenMessagesKey(registryRoot);
    const QString name = ToQString(valueName);
    if (!IsShown(keyPath, name))
        return;
    Platform::IDialogService* dialogs = Platform::GetDialogService();
    // Without a dialog service the message is dropped and nothing is stored, so the next call
    // tries again.
    if (dialogs == nullptr)
        return;

    Platform::TaskDialogConfig config;
    config.owner = owner;
    config.windowTitle = u"KOVA";
    config.mainIcon = IconOf(icon);
    config.mainInstruction = std::u16string(mainInstruction.View());
    config.content = std::u16string(content.View());
    config.buttons = {{Platform::IDOK, u"OK"}};
    config.defaultButton = Platform::IDOK;
    config.allowCancel = true;
    config.verificationText = u"Show this message next time.";
    config.verificationChecked = true;
    int32_t pressed = 0;
    bool showNextTime = true;
    // Clearing the box counts only together with OK; a cancelled or failed dialog leaves the
    // registry untouched.
    if (!dialogs->ShowTaskDialogWithVerification(config, pressed, showNextTime) || pressed != Platform::IDOK ||
        showNextTime)
        return;

    // A choice that cannot be stored means the message shows again next time; the user hears of it.
    std::unique_ptr<Registry::Key> key;
    // Create is used because the key may not exist before the first message is hidden. The four
    // zero bytes are the DWORD 0 that IsShown looks for.
    if (Registry::Key::Create(Registry::Hive::CurrentUser, keyPath, key) != Registry::Success ||
        key->SetValue(name, Registry::ValueType::DWord, QByteArray(4, '\0')) != Registry::Success)
        Config::Windows::TellSettingsNotStored();
}

} // namespace Drawing::Windows
