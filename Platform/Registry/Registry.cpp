#include "Registry/Registry.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QVariantList>

namespace Platform::Registry {

namespace {

// Marks a key that exists even without values.
const QString KeyMarker = QStringLiteral("%key");

QString GroupOf(const QString& path)
{
    QString group = path.toLower();
    group.replace(u'\\', u'/');
    while (group.contains(QStringLiteral("//")))
        group.replace(QStringLiteral("//"), QStringLiteral("/"));
    while (group.startsWith(u'/'))
        group.remove(0, 1);
    while (group.endsWith(u'/'))
        group.chop(1);
    return group;
}

// Value names may hold any character; the file's key syntax may not hold the separators.
QString EncodeName(const QString& name)
{
    QString encoded;
    for (const QChar c : name) {
        if (c == u'%' || c == u'/' || c == u'\\')
            encoded += QStringLiteral("%%%1").arg(c.unicode(), 2, 16, QChar(u'0'));
        else
            encoded += c;
    }
    return QStringLiteral("v_") + encoded;
}

std::unique_ptr<QSettings> OpenHive(Hive hive)
{
    const QString path = HiveFilePath(hive);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

} // namespace

QString HiveFilePath(Hive hive)
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + (hive == Hive::CurrentUser ? QStringLiteral("/Dorvik/registry-user.ini")
                                               : QStringLiteral("/Dorvik/registry-machine.ini"));
}

int32_t Key::Create(Hive hive, const QString& path, std::unique_ptr<Key>& out)
{
    const QString group = GroupOf(path);
    auto settings = OpenHive(hive);
    if (!settings->isWritable())
        return AccessDenied;
    // Every level exists afterwards, as a created key's parents do.
    QString level;
    for (const QString& part : group.split(u'/', Qt::SkipEmptyParts)) {
        level = level.isEmpty() ? part : level + u'/' + part;
        settings->setValue(level + u'/' + KeyMarker, true);
    }
    settings->sync();
    if (settings->status() != QSettings::NoError)
        return AccessDenied;
    out.reset(new Key(hive, group));
    return Success;
}

int32_t Key::Open(Hive hive, const QString& path, std::unique_ptr<Key>& out)
{
    const QString group = GroupOf(path);
    const auto settings = OpenHive(hive);
    if (!group.isEmpty() && !settings->contains(group + u'/' + KeyMarker))
        return FileNotFound;
    out.reset(new Key(hive, group));
    return Success;
}

int32_t Key::QueryValue(const QString& name, ValueType& type, QByteArray& data) const
{
    const auto settings = OpenHive(_hive);
    const QVariant stored = settings->value(_group + u'/' + EncodeName(name));
    const QVariantList entry = stored.toList();
    if (entry.size() != 2)
        return FileNotFound;
    type = static_cast<ValueType>(entry[0].toUInt());
    data = entry[1].toByteArray();
    return Success;
}

int32_t Key::SetValue(const QString& name, ValueType type, const QByteArray& data)
{
    auto settings = OpenHive(_hive);
    settings->setValue(_group + u'/' + EncodeName(name), QVariantList{static_cast<uint32_t>(type), data});
    settings->sync();
    return settings->status() == QSettings::NoError ? Success : AccessDenied;
}

int32_t Key::DeleteValue(const QString& name)
{
    auto settings = OpenHive(_hive);
    const QString key = _group + u'/' + EncodeName(name);
    if (!settings->contains(key))
        return FileNotFound;
    settings->remove(key);
    settings->sync();
    return Success;
}

} // namespace Platform::Registry
