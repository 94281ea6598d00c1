#include "ApplicationKey.h"

#include <memory>

#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingD2D/QtStrings.h"

namespace Config::Windows {

namespace Registry = Platform::Registry;

namespace {

QString ApplicationKeyPath()
{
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
    Registry::ValueType type{};
    return key->QueryValue(QString::fromUtf16(name), type, data) == Registry::Success;
}

bool WriteApplicationValue(const char16_t* name, Registry::ValueType type, const QByteArray& data)
{
    std::unique_ptr<Registry::Key> key;
    if (Registry::Key::Create(Registry::Hive::CurrentUser, ApplicationKeyPath(), key) != Registry::Success)
        return false;
    return key->SetValue(QString::fromUtf16(name), type, data) == Registry::Success;
}

} // namespace Config::Windows
