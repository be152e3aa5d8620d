#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "cli/cli_test_support.h"
#include "core/error.h"
#include "platform/keyfile/key_file.h"
#include "platform/sim/sim_host.h"
#include "settings/registry.h"
#include "test_data.h"
#include "unsafe_paths.h"

namespace sonavel {
namespace {

using test::DataBytes;
using test::DataPath;
using test::ReadBytes;
using test::TempDir;
using V = RegistryValueType;

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

constexpr const char* Head =
    "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brantel\\Sonavel]\n";

TEST(KeyFileDocument, ReadsTheExportsOfEveryEncoding) {
  struct Case {
    const char* file;
    KeyFileDocument::Encoding encoding;
    RegistryValue calFilename;
  };
  const Case cases[] = {
      {"reg/full_utf8.reg",
       KeyFileDocument::Encoding::Utf8,
       {V::String, 0, "/home/anna/Kalibrierung Müller.cal"}},
      {"reg/windows_utf16.reg",
       KeyFileDocument::Encoding::Utf16Le,
       {V::ExpandString, 0, "%USERPROFILE%\\Kalibrierung Müller.cal"}},
      {"reg/regedit4_ansi.reg",
       KeyFileDocument::Encoding::Ansi,
       {V::ExpandString, 0, "C:\\Kalibrierung\\Müller.cal"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto doc = KeyFileDocument::Parse(DataBytes(c.file));
    EXPECT_EQ(doc.FileEncoding(), c.encoding);
    ASSERT_TRUE(doc.HasKey());
    EXPECT_EQ(doc.Value("Cal Filename"), c.calFilename);
    EXPECT_EQ(doc.Value("Pulse Duration(s)"), (RegistryValue{V::String, 0, "0,5"}));
    EXPECT_EQ(doc.Value("Colour Application Background"), (RegistryValue{V::Dword, 0xFF000005u, ""}));
    // Names compare without regard to case (the Windows export spells them in capitals).
    EXPECT_EQ(doc.Value("test 125hz"), (RegistryValue{V::Dword, 1, ""}));
    EXPECT_EQ(doc.Value("FirstRun"), (RegistryValue{V::Dword, 0, ""}));
    EXPECT_FALSE(doc.Value("No Such Value"));
  }
  EXPECT_EQ(KeyFileDocument::Parse(DataBytes("reg/regedit4_ansi.reg")).Value("Bemerkung")->Text,
            "Hörtest für Müller");
}

TEST(KeyFileDocument, ReadsOnlyTheKeysOwnSectionAsTheRegistryWouldAfterImport) {
  const auto doc = KeyFileDocument::Parse(DataBytes("reg/full_utf8.reg"));
  EXPECT_FALSE(doc.Value("Keep"));  // another key's value

  const auto merged = KeyFileDocument::Parse(std::string(Head) +
                                             "\"A\"=dword:00000001\n\"B\"=\"x\"\n"
                                             "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\n\"C\"=dword:00000003\n"
                                             "\n[hkey_local_machine\\software\\brantel\\sonavel]\n"
                                             "\"a\"=dword:00000002\n\"B\"=-\n");
  EXPECT_EQ(merged.Value("A"), (RegistryValue{V::Dword, 2, ""}));  // the last definition wins
  EXPECT_FALSE(merged.Value("B"));                                 // "-" deletes
  EXPECT_FALSE(merged.Value("C"));

  // The plain key is preferred to the redirected one; a file with neither holds no key.
  const auto both = KeyFileDocument::Parse(
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Brantel\\Sonavel]\n\"A\"=dword:00000001\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brantel\\Sonavel]\n\"A\"=dword:00000002\n");
  EXPECT_EQ(both.Value("A"), (RegistryValue{V::Dword, 2, ""}));
  EXPECT_FALSE(KeyFileDocument::Parse("Windows Registry Editor Version 5.00\n").HasKey());
  EXPECT_FALSE(KeyFileDocument::Parse("[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Brantel\\Sonavel]\n").HasKey());
}

TEST(KeyFileDocument, DataThatDoesNotParseIsOfAnotherType) {
  const struct {
    const char* line;
    RegistryValue expected;
  } cases[] = {
      {"\"X\"=dword:0000000a", {V::Dword, 10, ""}},
      {"\"X\"=dword:FFFFFFFF", {V::Dword, 0xFFFFFFFFu, ""}},
      {"\"X\"=hex(4):01,02,00,00", {V::Dword, 0x0201, ""}},
      {"\"X\"=hex(1):41,00,e4,00,00,00", {V::String, 0, "Aä"}},
      {"\"X\"=\"a \\\"quoted\\\" \\\\ text\"", {V::String, 0, "a \"quoted\" \\ text"}},
      {"\"X\"=\"\"", {V::String, 0, ""}},
      {"\"X\"=dword:123456789", {V::Other, 0, ""}},
      {"\"X\"=dword:12x4", {V::Other, 0, ""}},
      {"\"X\"=dword:", {V::Other, 0, ""}},
      {"\"X\"=\"unterminated", {V::Other, 0, ""}},
      {"\"X\"=\"text\" trailing", {V::Other, 0, ""}},
      {"\"X\"=hex:01,02", {V::Other, 0, ""}},
      {"\"X\"=hex(2):4,", {V::Other, 0, ""}},
      {"\"X\"=hex(4):01,02", {V::Other, 0, ""}},
      {"\"X\"=qword:1", {V::Other, 0, ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(KeyFileDocument::Parse(std::string(Head) + c.line + "\n").Value("X"), c.expected);
  }
}

TEST(KeyFileDocument, ARewriteChangesOnlyTheValueItSets) {
  for (const char* file : {"reg/full_utf8.reg", "reg/windows_utf16.reg", "reg/regedit4_ansi.reg"}) {
    SCOPED_TRACE(file);
    const std::string bytes = DataBytes(file);
    auto doc = KeyFileDocument::Parse(bytes);
    EXPECT_EQ(doc.Serialize(), bytes);  // untouched, the file comes back byte for byte

    doc.SetValue("trial run", {V::Dword, 1, ""});
    doc.SetValue("New Mark", {V::Dword, 1, ""});
    const auto again = KeyFileDocument::Parse(doc.Serialize());
    EXPECT_EQ(again.FileEncoding(), doc.FileEncoding());
    EXPECT_EQ(again.Value("Trial Run"), (RegistryValue{V::Dword, 1, ""}));
    EXPECT_EQ(again.Value("New Mark"), (RegistryValue{V::Dword, 1, ""}));
    EXPECT_EQ(again.Value("Cal Filename"), KeyFileDocument::Parse(bytes).Value("Cal Filename"));
    EXPECT_EQ(again.Value("Window Left"), KeyFileDocument::Parse(bytes).Value("Window Left"));
  }

  auto doc = KeyFileDocument::Parse(DataBytes("reg/full_utf8.reg"));
  doc.SetValue("TRIAL RUN", {V::Dword, 1, ""});
  doc.SetValue("New Mark", {V::String, 0, "ü"});
  const std::string text = doc.Serialize();
  // The existing spelling of the name stays; a new value goes at the end of the key's section.
  EXPECT_NE(text.find("\"Trial Run\"=dword:00000001\n"), std::string::npos);
  EXPECT_NE(
      text.find("\"Cal Filename\"=\"/home/anna/Kalibrierung Müller.cal\"\n\"New Mark\"=\"ü\"\n\n; a comment"),
      std::string::npos);
  EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brantel\\Other]\n\"Keep\"=\"me\""), std::string::npos);
  EXPECT_NE(text.find("\"Window Left\"=dword:0000002a"), std::string::npos);
}

TEST(KeyFileDocument, TextsThatAQuotedExportCannotHoldGoOutAsHex) {
  for (const char* file : {"reg/full_utf8.reg", "reg/regedit4_ansi.reg"}) {
    auto doc = KeyFileDocument::Parse(DataBytes(file));
    doc.SetValue("Comment", {V::String, 0, "two\r\nlines \"and\" ä"});
    EXPECT_EQ(KeyFileDocument::Parse(doc.Serialize()).Value("Comment"),
              (RegistryValue{V::String, 0, "two\r\nlines \"and\" ä"}));
  }
  // An ANSI file whose new text does not fit Windows-1252 becomes UTF-8 instead of losing it.
  auto ansi = KeyFileDocument::Parse(DataBytes("reg/regedit4_ansi.reg"));
  ansi.SetValue("Cal Filename", {V::String, 0, "/home/Ωmega.cal"});
  EXPECT_EQ(KeyFileDocument::Parse(ansi.Serialize()).Value("Cal Filename"),
            (RegistryValue{V::String, 0, "/home/Ωmega.cal"}));
  // Once the one line that made a file no UTF-8 is rewritten, its other ANSI bytes would read
  // back as UTF-8 ("Ã¤" as "ä"): such a file is written as UTF-8 too.
  auto mixed =
      KeyFileDocument::Parse(std::string(Head) + "\"Cal Filename\"=\"M\xFCller\"\n\"Person\"=\"\xC3\xA4\"\n");
  ASSERT_EQ(mixed.FileEncoding(), KeyFileDocument::Encoding::Ansi);
  mixed.SetValue("Cal Filename", {V::String, 0, "a.cal"});
  EXPECT_EQ(KeyFileDocument::Parse(mixed.Serialize()).Value("Person"), (RegistryValue{V::String, 0, "Ã¤"}));
}

TEST(KeyFileDocument, ANewValueIsNotSwallowedByADanglingContinuation) {
  auto doc = KeyFileDocument::Parse(std::string(Head) + "\"A\"=hex(2):41,00,\\");
  doc.SetValue("B", {V::Dword, 2, ""});
  const auto again = KeyFileDocument::Parse(doc.Serialize());
  EXPECT_EQ(again.Value("B"), (RegistryValue{V::Dword, 2, ""}));
  EXPECT_EQ(again.Value("A"), doc.Value("A"));
}

TEST(KeyFileDocument, ACarriageReturnThatEndsTheFileMeansWhatItMeansBeforeALineEnd) {
  const struct {
    const char* tail;
    RegistryValue trialRun;
  } cases[] = {
      {"\"Trial Run\"=dword:00000001\r", RegistryValue{V::Dword, 1, ""}},
      {"\"Trial Run\"=\"ja\"\r\r", RegistryValue{V::String, 0, "ja"}},
      {"\"Trial Run\"=hex(4):02,00,00,\\\r", RegistryValue{}},  // cut inside the data
      {"\"Trial Run\"=hex(4):02,00,\\\n  00,00\r", RegistryValue{V::Dword, 2, ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    const std::string bytes = std::string(Head) + c.tail;
    auto doc = KeyFileDocument::Parse(bytes);
    EXPECT_EQ(doc.Serialize(), bytes);
    EXPECT_EQ(doc.Value("Trial Run"), c.trialRun);
    doc.SetValue("Cal Filename", {V::String, 0, "a.cal"});
    const auto again = KeyFileDocument::Parse(doc.Serialize());
    EXPECT_EQ(again.Value("Trial Run"), c.trialRun);
    EXPECT_EQ(again.Value("Cal Filename"), (RegistryValue{V::String, 0, "a.cal"}));
  }
  // The section line itself may end that way.
  EXPECT_TRUE(KeyFileDocument::Parse(std::string(Head, std::strlen(Head) - 1) + "\r").HasKey());
}

TEST(KeyFileStore, OpensAnExistingKeyOnlyAndFallsBackToTheAlternativePath) {
  TempDir dir;
  const std::string first = dir.File("first.reg");
  const std::string alternative = dir.File("alternative.reg");
  KeyFileStore store({first, alternative});
  EXPECT_EQ(store.OpenKey(KeyPaths::FirstElseAlternative), nullptr);
  EXPECT_FALSE(std::filesystem::exists(first));  // never created

  WriteBytes(alternative, std::string(Head) + "\"A\"=dword:00000002\n");
  EXPECT_EQ(store.OpenKey(KeyPaths::FirstOnly), nullptr);
  auto key = store.OpenKey(KeyPaths::FirstElseAlternative);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->Value("A")->Number, 2u);

  WriteBytes(first, "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\n");
  EXPECT_EQ(store.OpenKey(KeyPaths::FirstOnly), nullptr);  // a file without the key holds no key
  WriteBytes(first, std::string(Head) + "\"A\"=dword:00000001\n");
  EXPECT_EQ(store.OpenKey(KeyPaths::FirstElseAlternative)->Value("A")->Number, 1u);
}

// A key that may be read but not written (the machine-wide one under /etc, say) is read; only a
// write says that it cannot write, naming the value. Root writes any file whatever its
// permissions, so there the key lies on a file system mounted for reading only.
TEST(KeyFileStore, AKeyThatCanBeReadButNotWrittenIsRead) {
  TempDir dir;
  test::SmallDisk disk(dir.File("ro"), 256 * 1024);
  if (!disk.Mounted() && geteuid() == 0) GTEST_SKIP() << disk.Reason();
  const std::string first = disk.Mounted() ? disk.File("Sonavel.reg") : dir.File("Sonavel.reg");
  const std::string alternative = dir.File("alternative.reg");
  SettingsRecord stored;
  stored.Check125 = false;
  stored.BeepTimeEdit = "0,5";
  ASSERT_TRUE(InstallKeyFile(first, InstalledKeyValues(stored, false)));
  WriteBytes(alternative, std::string(Head) + "\"Test 125Hz\"=dword:00000001\n");
  if (disk.Mounted())
    ASSERT_TRUE(disk.MakeReadOnly());
  else
    std::filesystem::permissions(first, std::filesystem::perms::owner_read);
  const std::string bytes = ReadBytes(first);

  // The key at the first path is the one read; the alternative path is for a key that is not there.
  KeyFileStore store({first, alternative});
  SimHost host;
  PlainSettingsFollowUp followUp;
  SettingsRecord s;
  const RegistryLoadResult loaded = ReadRegistry(store, s, followUp, host);
  EXPECT_FALSE(loaded.Failed.has_value());
  EXPECT_TRUE(host.Messages.empty());  // neither the load's message nor one about FirstRun
  EXPECT_FALSE(s.Check125);
  EXPECT_EQ(s.BeepTimeEdit, "0,5");

  try {
    WriteRegistry(store, s);
    ADD_FAILURE() << "the store wrote a key that may only be read";
  } catch (const SonavelError& e) {
    const std::string text = e.what();
    EXPECT_EQ(text.rfind("Failed to set data for 'Test 125Hz': ", 0), 0u) << text;
    EXPECT_NE(text.find(disk.Mounted() ? "Read-only file system" : "Permission denied"), std::string::npos) << text;
  }
  EXPECT_EQ(ReadBytes(first), bytes);
}

// Two programs change the key at once, each its own value 300 times: each change reads the key
// again under the key's lock, so neither undoes the other's, and both last values are there.
TEST(KeyFileStore, TwoWritersAtOnceNeverUndoEachOther) {
  TempDir dir;
  // On a file system of its own where one can be mounted: the syncs cost nothing there, so the
  // writers meet more often than on a disk.
  test::SmallDisk disk(dir.File("fast"), 4 * 1024 * 1024);
  const std::string path = disk.Mounted() ? disk.File("Sonavel.reg") : dir.File("Sonavel.reg");
  WriteBytes(path, std::string(Head) + "\"FirstRun\"=dword:00000000\n");
  constexpr int Writes = 300;
  std::vector<pid_t> writers;
  for (const char* name : {"Writer A", "Writer B"}) {
    const pid_t pid = fork();
    if (pid == 0) {
      int status = 0;
      try {
        KeyFileStore store({path, ""});
        auto key = store.OpenKey(KeyPaths::FirstOnly);
        if (!key) _exit(2);
        for (uint32_t i = 1; i <= Writes; ++i) key->WriteDword(name, i);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
        status = 1;
      }
      _exit(status);
    }
    writers.push_back(pid);
  }
  const test::Watchdog watchdog("two writers of the key", 60);
  for (const pid_t pid : writers) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const KeyFileDocument doc = KeyFileDocument::Parse(ReadBytes(path));
  ASSERT_TRUE(doc.Value("Writer A").has_value());
  ASSERT_TRUE(doc.Value("Writer B").has_value());
  EXPECT_EQ(doc.Value("Writer A")->Number, static_cast<uint32_t>(Writes));
  EXPECT_EQ(doc.Value("Writer B")->Number, static_cast<uint32_t>(Writes));
  EXPECT_EQ(doc.Value("FirstRun")->Number, 0u);
  for (const std::string& entry : test::EntriesOf(std::filesystem::path(path).parent_path()))
    EXPECT_TRUE(entry == "Sonavel.reg" || entry == "fast") << entry;  // no temporary or lock file left
}

TEST(KeyFileStore, EveryWriteReplacesTheFileAndKeepsWhatOthersWroteMeanwhile) {
  TempDir dir;
  const std::string path = dir.File("k.reg");
  WriteBytes(path, std::string(Head) + "\"A\"=dword:00000001\n");
  std::filesystem::permissions(path,
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_read | std::filesystem::perms::group_write);
  KeyFileStore store({path, ""});
  auto key = store.OpenKey(KeyPaths::FirstOnly);
  ASSERT_NE(key, nullptr);

  WriteBytes(path, std::string(Head) + "\"A\"=dword:00000001\n\"Other\"=\"program\"\n");
  key->WriteString("B", "neu");
  EXPECT_EQ(ReadBytes(path),
            std::string(Head) + "\"A\"=dword:00000001\n\"Other\"=\"program\"\n\"B\"=\"neu\"\n");
  EXPECT_EQ(key->Value("B")->Text, "neu");
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::group_write,
            std::filesystem::perms::group_write);
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    EXPECT_EQ(entry.path().filename(), "k.reg");  // no temporary file left

  // The key has gone since it was opened: the write fails and creates nothing.
  std::filesystem::remove(path);
  EXPECT_THROW(key->WriteDword("A", 2), SonavelError);
  EXPECT_FALSE(std::filesystem::exists(path));
  WriteBytes(path, "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\n");
  EXPECT_THROW(key->WriteDword("A", 2), SonavelError);
  EXPECT_EQ(ReadBytes(path), "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\n");
}

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// OK in the settings window stores the whole record in one change of the key file: the file is
// read once under the key's lock, every value set, and a single temporary file synced and renamed
// over the key. The sync step runs twice: once for that file, the one file sync, and once for
// the folder after the rename, which is what makes the rename itself survive a power cut (a
// directory sync, not a file's). Value by value, the store made 48 files with 96 syncs.
TEST(KeyFileStore, OneStoreOfTheRecordIsOneFileSyncAndOneRename) {
  TempDir dir;
  const std::string path = dir.File("Sonavel.reg");
  ASSERT_TRUE(InstallKeyFile(path, InstalledKeyValues(InstallationSettings(), false)));
  KeyFileStore store({path, ""});
  std::vector<std::string> synced;
  store.SetSyncStep([&synced](int fd, const std::string& what) {
    synced.push_back(what);
    return ::fsync(fd) == 0;
  });
  const int events = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(events, 0);
  ASSERT_GE(::inotify_add_watch(events, dir.Path().c_str(), IN_CREATE | IN_MOVED_TO), 0);

  SettingsRecord s = InstallationSettings();
  s.Check125 = true;
  s.BeepTimeEdit = "0,5";
  s.CalFilename = "/home/anna/k.cal";
  s.WaveOutDeviceName = "alsa_output.usb-Headset-00.analog-stereo";
  WriteRegistry(store, s);

  int created = 0, renamedOverKey = 0;
  alignas(inotify_event) char buffer[4096];
  for (ssize_t n; (n = ::read(events, buffer, sizeof buffer)) > 0;)
    for (char* at = buffer; at < buffer + n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(at);
      if (e->mask & IN_CREATE) ++created;
      if ((e->mask & IN_MOVED_TO) && e->len > 0 && std::string(e->name) == "Sonavel.reg") ++renamedOverKey;
      at += sizeof(inotify_event) + e->len;
    }
  ::close(events);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(renamedOverKey, 1);
  ASSERT_EQ(synced.size(), 2u) << testing::PrintToString(synced);
  EXPECT_EQ(std::filesystem::path(synced[0]).parent_path(), dir.Path());  // the new file, before its rename
  EXPECT_NE(synced[0], path);
  EXPECT_TRUE(std::filesystem::equivalent(synced[1], dir.Path()));  // the folder, after it

  SettingsRecord back;
  PlainSettingsFollowUp followUp;
  EXPECT_FALSE(LoadRegistryValues(store, back, followUp).Failed);
  EXPECT_EQ(back, s);
}

TEST(KeyFileStore, LocationsComeFromTheEnvironment) {
  const struct {
    const char* registry;
    const char* xdg;
    const char* home;
    KeyFileStore::Locations expected;
  } cases[] = {
      {"/tmp/own.reg", "/x", "/home/a", {"/tmp/own.reg", ""}},
      {nullptr, "/x/config", "/home/a", {"/x/config/Brantel/Sonavel.reg", "/etc/Brantel/Sonavel.reg"}},
      {"", "", "/home/a", {"/home/a/.config/Brantel/Sonavel.reg", "/etc/Brantel/Sonavel.reg"}},
      {nullptr, "relative", "/home/a", {"/home/a/.config/Brantel/Sonavel.reg", "/etc/Brantel/Sonavel.reg"}},
      {nullptr, nullptr, nullptr, {"", "/etc/Brantel/Sonavel.reg"}},
  };
  for (const auto& c : cases) {
    ScopedEnv r("SONAVEL_REGISTRY", c.registry), x("XDG_CONFIG_HOME", c.xdg), h("HOME", c.home);
    const auto got = KeyFileLocationsFromEnvironment();
    EXPECT_EQ(got.First, c.expected.First);
    EXPECT_EQ(got.Alternative, c.expected.Alternative);
  }
}

TEST(InstallKeyFile, CreatesTheKeyOnceAndKeepsOtherSections) {
  TempDir dir;
  const std::string path = dir.File("sub/dir/Sonavel.reg");
  const std::vector<std::pair<std::string, RegistryValue>> values{{"FirstRun", {V::Dword, 1, ""}},
                                                                  {"Cal Filename", {V::String, 0, "ä"}}};
  ASSERT_TRUE(InstallKeyFile(path, values));
  EXPECT_EQ(ReadBytes(path), std::string(Head) + "\"FirstRun\"=dword:00000001\n\"Cal Filename\"=\"ä\"\n");
  EXPECT_FALSE(InstallKeyFile(path, {{"FirstRun", {V::Dword, 7, ""}}}));
  EXPECT_EQ(KeyFileDocument::Parse(ReadBytes(path)).Value("FirstRun")->Number, 1u);

  const std::string other = dir.File("other.reg");
  WriteBytes(other, "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\X]\r\n\"Y\"=\"z\"\r\n");
  ASSERT_TRUE(InstallKeyFile(other, values));
  EXPECT_EQ(ReadBytes(other),
            "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\X]\r\n\"Y\"=\"z\"\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brantel\\Sonavel]\r\n\"FirstRun\"=dword:00000001\r\n"
            "\"Cal Filename\"=\"\xE4\"\r\n");
}

}  // namespace
}  // namespace sonavel
