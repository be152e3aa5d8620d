#include <gtest/gtest.h>

#include "archive/archive_settings.h"
#include "cli/cli_test_support.h"
#include "files/atomic_file.h"
#include "platform/keyfile/key_file.h"
#include "settings/registry.h"
#include "test_data.h"

namespace sonavel {
namespace {

// The archive's value is optional: an older key without it is the local archive, said nowhere;
// a server is kept by its connection string, never with a password, and the settings' one store
// writes it with the other values.
TEST(ArchiveSettings, OptionalValueWithoutPassword) {
  test::TempDir dir;
  const std::string file = dir.File("Sonavel.reg");
  const std::string head =
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brantel\\Sonavel]\r\n"
      "\"FirstRun\"=dword:00000000\r\n";
  WriteWholeFile(file, head);
  KeyFileStore keys({file, ""});
  EXPECT_EQ(ReadArchiveChoice(keys), "");

  SettingsRecord s;
  try {
    WriteArchiveChoice(s, "postgresql://praxis:geheim@db/sonavel");
    FAIL() << "a password went into the settings";
  } catch (const SonavelError& e) {
    EXPECT_EQ(std::string(e.what()), PasswordNotInSettingsText);
  }
  EXPECT_THROW(WriteArchiveChoice(s, "sqlite:/tmp/x"), SonavelError);
  EXPECT_EQ(ReadArchiveChoice(s), "");

  // The local archive in a key that never named one: the store leaves the value out.
  WriteRegistry(keys, s);
  const std::string local = test::ReadBytes(file);
  EXPECT_EQ(local.find("Archive Server"), std::string::npos);

  // A server: written after the other values, read back by the archive and by the settings load.
  WriteArchiveChoice(s, "postgresql://praxis@db/sonavel");
  WriteRegistry(keys, s);
  const std::string server = test::ReadBytes(file);
  const size_t at = server.find("\"Archive Server\"=\"postgresql://praxis@db/sonavel\"");
  ASSERT_NE(at, std::string::npos);
  EXPECT_GT(at, server.find("\"Catch Trials\"="));
  EXPECT_EQ(ReadArchiveChoice(keys), "postgresql://praxis@db/sonavel");
  SettingsRecord loaded;
  PlainSettingsFollowUp followUp;
  EXPECT_FALSE(LoadRegistryValues(keys, loaded, followUp).Failed);
  EXPECT_EQ(ReadArchiveChoice(loaded), "postgresql://praxis@db/sonavel");

  // Back to the local archive: the key that named a server is told so, in the value's place.
  WriteArchiveChoice(s, "");
  WriteRegistry(keys, s);
  const std::string back = test::ReadBytes(file);
  EXPECT_EQ(back.find("\"Archive Server\"=\"\""), at);
  EXPECT_EQ(ReadArchiveChoice(keys), "");

  // A value of another type is the local archive too.
  WriteWholeFile(file, head + "\"Archive Server\"=dword:00000001\r\n");
  EXPECT_EQ(ReadArchiveChoice(keys), "");

  KeyFileStore none({dir.File("missing.reg"), ""});
  EXPECT_EQ(ReadArchiveChoice(none), "");
}

}  // namespace
}  // namespace sonavel
