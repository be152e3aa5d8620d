// The archive on a PostgreSQL server of the test's own (one server for the whole program).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "archive/archive_fixture.h"
#include "archive/archive_keeper.h"
#include "archive_server/private_postgres.h"
#include "cli/cli_test_support.h"
#include "cli/json_reader.h"
#include "files/atomic_file.h"
#include "files/audiogram_file.h"
#include "platform/archive_drivers.h"
#include "platform/postgres/postgres_connection.h"
#include "test_data.h"

namespace sonavel {
namespace {

test::PrivatePostgres* Server = nullptr;

std::string NewDatabase(const std::string& name) {
  const std::string url = Server->Url(name);
  CreatePostgresDatabase(url, "");
  return url;
}

std::string Cli(const std::string& args, const std::string& environment = "") {
  return test::CommandOutput(environment + " " + SONAVEL_CLI_PATH + " " + args + " 2>&1");
}

size_t ListedTests(const std::string& url) {
  return cli::ParseJson(test::CommandOutput(std::string(SONAVEL_CLI_PATH) + " archive list --json --archive '" + url +
                                            "' 2>/dev/null"))
      .items.size();
}

// The same test comes back whole from the server, and its audiogram file byte for byte.
TEST(PostgresArchive, StoresATestWholeAndGivesTheFileBack) {
  const std::string url = NewDatabase("roundtrip");
  PlatformArchiveConnector connector;
  test::TempDir dir;
  ArchiveKeeper keeper(connector, ParseArchiveLocation(url), dir.File("local.sqlite"));
  const ArchivedTest t = test::SampleTest();
  EXPECT_EQ(keeper.Store(t).Outcome, StoreOutcome::Stored);
  EXPECT_FALSE(keeper.Primary().Store(t));
  const auto back = keeper.Primary().Read(t.Id);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, t);
  EXPECT_EQ(AudiogramFileOfTest(*back, RegionalDeDe()), AudiogramFileBytes(t.Audiogram, t.Personal, RegionalDeDe()));
  EXPECT_EQ(keeper.Primary().SearchPersons("jörg müller").size(), 1u);
  keeper.Primary().AddNote(MakeNote(t.PersonId, std::nullopt, NoteKind::Sex, "f", "raum-1"));
  EXPECT_EQ(keeper.Primary().SexOf(t.PersonId), PersonSex::Female);
  // Nothing went to the local file: the server answered.
  EXPECT_TRUE(keeper.Local().Outbox().empty());
  EXPECT_EQ(keeper.Local().TestCount(), 0);
}

// Four processes storing 25 tests each at the same time leave exactly 100 on the server.
TEST(PostgresArchive, FourWritersAtOnceLeaveEveryTest) {
  const std::string url = NewDatabase("concurrent");
  test::TempDir dir;
  ASSERT_EQ(std::system(test::FourWritersCommand(dir.Path(), url).c_str()), 0);
  for (int p = 0; p < 4; ++p)
    EXPECT_EQ(test::ReadBytes(dir.File("out" + std::to_string(p))), "imported 25, already in the archive 0, refused 0\n");
  EXPECT_EQ(ListedTests(url), 100u);
}

// The server is stopped while a run ends: the test waits in the local file's outbox, said in
// one message; once the server is back, the next archive command sends it, exactly once, and
// the outbox is empty.
TEST(PostgresArchive, StoppedServerKeepsTheRunInTheOutboxUntilItIsBack) {
  const std::string url = NewDatabase("outbox");
  test::TempDir dir;
  const std::string env = "XDG_DATA_HOME='" + dir.Path().string() + "'";
  const std::string local = dir.File("sonavel/archive.sqlite");
  Server->Stop();
  const std::string run =
      Cli("simulate --out '" + dir.File("run.aud") + "' --archive '" + url + "' --json", env);
  const bool started = Server->Up();
  ASSERT_TRUE(started);
  const cli::JsonValue result = cli::ParseJson(run);
  const std::string id = result.Find("archiveId")->text;
  ASSERT_EQ(id.size(), 36u) << run;
  const std::string message = result.Find("messages")->items.back().text;
  EXPECT_NE(message.find("nicht erreichbar"), std::string::npos) << message;
  EXPECT_NE(message.find("vorgemerkt"), std::string::npos) << message;
  {
    PlatformArchiveConnector connector;
    ArchiveKeeper keeper(connector, {}, local);
    ASSERT_EQ(keeper.Local().Outbox().size(), 1u);
    EXPECT_EQ(keeper.Local().Outbox()[0].TestId.Text(), id);
  }

  const std::string list = Cli("archive list --json --archive '" + url + "'", env);
  EXPECT_NE(list.find("outbox: sent 1 test(s)"), std::string::npos) << list;
  EXPECT_EQ(ListedTests(url), 1u);
  Cli("archive list --archive '" + url + "'", env);
  EXPECT_EQ(ListedTests(url), 1u);
  PlatformArchiveConnector connector;
  ArchiveKeeper keeper(connector, ParseArchiveLocation(url), local);
  EXPECT_TRUE(keeper.Local().Outbox().empty());
  const auto back = keeper.Primary().Read(*ParseUuid(id));
  ASSERT_TRUE(back);
  EXPECT_EQ(AudiogramFileOfTest(*back, RegionalDeDe()), test::ReadBytes(dir.File("run.aud")));
}

// One command sets a practice up: the database, its owner and the tables.
TEST(PostgresArchive, InitCreatesDatabaseOwnerAndTables) {
  const std::string url = Server->Url("praxis");
  const std::string first = Cli("archive init --owner praxis_user --archive '" + url + "'");
  EXPECT_NE(first.find("created the database"), std::string::npos) << first;
  EXPECT_NE(first.find("created the archive's tables (version 1)"), std::string::npos) << first;
  const std::string again = Cli("archive init --owner praxis_user --archive '" + url + "'");
  EXPECT_EQ(again, "the archive's tables are there (version 1)\n");
  auto db = PostgresConnection::Open(url);
  EXPECT_EQ(db->Query("SELECT tableowner FROM pg_tables WHERE tablename = 'tests'", {}).at(0).Text(0), "praxis_user");
  EXPECT_EQ(db->Query("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = 'praxis'", {}).at(0).Text(0),
            "praxis_user");
}

}  // namespace
}  // namespace sonavel

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  auto server = std::make_unique<sonavel::test::PrivatePostgres>();
  std::string why;
  if (!server->Start(why)) {
    std::printf("skipped: %s\n", why.c_str());
    return 77;
  }
  sonavel::Server = server.get();
  const int status = RUN_ALL_TESTS();
  sonavel::Server = nullptr;
  server.reset();
  return status;
}
