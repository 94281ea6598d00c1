#include <gtest/gtest.h>

#include <cstdlib>

#include <QTemporaryDir>

#include "Registry/Registry.h"

using namespace Platform::Registry;

namespace {

class RegistryTest : public testing::Test {
protected:
    void SetUp() override { setenv("XDG_CONFIG_HOME", dir.path().toUtf8().constData(), 1); }

    QTemporaryDir dir;
};

TEST_F(RegistryTest, KeysIgnoreCaseAndValuesKeepTheirNamesTypesAndBytes)
{
    std::unique_ptr<Key> key;
    ASSERT_EQ(Key::Create(Hive::CurrentUser, QStringLiteral("Software\\Dorvik\\KOVA"), key), Success);
    ASSERT_EQ(key->SetValue(QStringLiteral("Hints hidden by user"), ValueType::Binary, QByteArray("\x01\x00\x00\x00", 4)),
              Success);
    ASSERT_EQ(key->SetValue(QStringLiteral("a/b\\c%"), ValueType::DWord, QByteArray("\x07\x00\x00\x00", 4)), Success);

    std::unique_ptr<Key> again;
    ASSERT_EQ(Key::Open(Hive::CurrentUser, QStringLiteral("SOFTWARE\\dorvik\\kova\\"), again), Success);
    ValueType type{};
    QByteArray data;
    ASSERT_EQ(again->QueryValue(QStringLiteral("Hints hidden by user"), type, data), Success);
    EXPECT_EQ(type, ValueType::Binary);
    EXPECT_EQ(data, QByteArray("\x01\x00\x00\x00", 4));
    ASSERT_EQ(again->QueryValue(QStringLiteral("a/b\\c%"), type, data), Success);
    EXPECT_EQ(type, ValueType::DWord);
    EXPECT_EQ(again->QueryValue(QStringLiteral("hints hidden by user"), type, data), FileNotFound);

    // The parents of a created key exist; other keys do not.
    EXPECT_EQ(Key::Open(Hive::CurrentUser, QStringLiteral("Software\\Dorvik"), again), Success);
    EXPECT_EQ(Key::Open(Hive::CurrentUser, QStringLiteral("Software\\Other"), again), FileNotFound);
    EXPECT_EQ(Key::Open(Hive::LocalMachine, QStringLiteral("Software\\Dorvik"), again), FileNotFound);

    ASSERT_EQ(key->DeleteValue(QStringLiteral("a/b\\c%")), Success);
    EXPECT_EQ(key->QueryValue(QStringLiteral("a/b\\c%"), type, data), FileNotFound);
}

} // namespace
