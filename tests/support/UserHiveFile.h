#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Registry/Registry.h"

namespace TestSupport {

// The current user's registry file as bytes, for tests that write it by hand or check what was written.
inline bool WriteUserHive(const QByteArray& content)
{
    const QString path = Platform::Registry::HiveFilePath(Platform::Registry::Hive::CurrentUser);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

inline QByteArray ReadUserHive()
{
    QFile file(Platform::Registry::HiveFilePath(Platform::Registry::Hive::CurrentUser));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace TestSupport
