#include <gtest/gtest.h>

#include "archive/archive_settings.h"
#include "cli/cli_test_support.h"
#include "files/atomic_file.h"
#include "platform/keyfile/key_file.h"
#include "test_data.h"

namespace sonavel {
namespace {

// The archive's value is optional: an older key without it is the local archive, said nowhere;
// a server is kept by its connection string, never with a password.
TEST(ArchiveSettings, OptionalValueWithoutPassword) {
  test::TempDir dir;
  const std::string file = dir.File("Sonavel.reg");
  const std::string before = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brantel\\Sonavel]\r\n"
                             "\"FirstRun\"=dword:00000000\r\n";
  WriteWholeFile(file, before);
  KeyFileStore keys({file, ""});
  EXPECT_EQ(ReadArchiveChoice(keys), "");

  try {
    WriteArchiveChoice(keys, "postgresql://praxis:geheim@db/sonavel");
    FAIL() << "a password went into the key";
  } catch (const SonavelError& e) {
    EXPECT_EQ(std::string(e.what()), PasswordNotInSettingsText);
  }
  EXPECT_THROW(WriteArchiveChoice(keys, "sqlite:/tmp/x"), SonavelError);
  EXPECT_EQ(test::ReadBytes(file), before);

  WriteArchiveChoice(keys, "postgresql://praxis@db/sonavel");
  EXPECT_EQ(ReadArchiveChoice(keys), "postgresql://praxis@db/sonavel");
  EXPECT_NE(test::ReadBytes(file).find("\"Archive Server\"=\"postgresql://praxis@db/sonavel\""), std::string::npos);
  WriteArchiveChoice(keys, "");
  EXPECT_EQ(ReadArchiveChoice(keys), "");

  KeyFileStore none({dir.File("missing.reg"), ""});
  EXPECT_EQ(ReadArchiveChoice(none), "");
  EXPECT_THROW(WriteArchiveChoice(none, ""), SonavelError);
}

}  // namespace
}  // namespace sonavel
