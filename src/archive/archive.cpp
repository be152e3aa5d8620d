#include "archive/archive.h"

#include <map>
#include <sstream>

#include "archive/schema.h"
#include "results/reliability.h"
#include "results/hearing_grade.h"

namespace sonavel {

namespace {

SqlValue Int(int64_t v) { return v; }
SqlValue Bool(bool v) { return int64_t{v ? 1 : 0}; }
SqlValue Text(std::string v) { return v; }
SqlValue Real(double v) { return v; }
SqlValue OptionalReal(const std::optional<double>& v) { return v ? SqlValue{*v} : SqlValue{}; }
template <typename T>
SqlValue OptionalInt(const std::optional<T>& v) {
  return v ? SqlValue{int64_t{*v}} : SqlValue{};
}

struct Column {
  const char* Name;
  SqlValue Value;
};

std::string Placeholders(size_t first, size_t count) {
  std::string s = "(";
  for (size_t i = 0; i < count; ++i) s += (i ? ", $" : "$") + std::to_string(first + i);
  return s + ")";
}

// INSERT ... ON CONFLICT DO NOTHING; the number of rows written.
int64_t InsertRow(SqlConnection& db, const std::string& table, const std::vector<Column>& columns,
                  const std::string& conflictKey) {
  std::string names;
  std::vector<SqlValue> values;
  for (const Column& c : columns) {
    names += (names.empty() ? "" : ", ") + std::string(c.Name);
    values.push_back(c.Value);
  }
  std::string sql = "INSERT INTO " + table + " (" + names + ") VALUES " + Placeholders(1, columns.size());
  if (!conflictKey.empty()) sql += " ON CONFLICT (" + conflictKey + ") DO NOTHING";
  return db.Execute(sql, values);
}

// Rows in statements of up to `batch` rows each: a test's hundreds of presentations are a few
// round trips to a server, not hundreds.
void InsertRows(SqlConnection& db, const std::string& table, const std::vector<const char*>& names,
                const std::vector<std::vector<SqlValue>>& rows, size_t batch = 100) {
  std::string head = "INSERT INTO " + table + " (";
  for (size_t i = 0; i < names.size(); ++i) head += (i ? ", " : "") + std::string(names[i]);
  head += ") VALUES ";
  for (size_t start = 0; start < rows.size(); start += batch) {
    const size_t end = std::min(rows.size(), start + batch);
    std::string sql = head;
    std::vector<SqlValue> values;
    for (size_t r = start; r < end; ++r) {
      sql += (r > start ? ", " : "") + Placeholders(values.size() + 1, names.size());
      values.insert(values.end(), rows[r].begin(), rows[r].end());
    }
    db.Execute(sql, values);
  }
}

std::string JoinInts(const int32_t* values, size_t count) {
  std::string s;
  for (size_t i = 0; i < count; ++i) s += (i ? " " : "") + std::to_string(values[i]);
  return s;
}

std::vector<int64_t> SplitInts(const std::string& text) {
  std::vector<int64_t> out;
  std::istringstream in(text);
  int64_t v = 0;
  while (in >> v) out.push_back(v);
  return out;
}

int32_t Clamp32(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// The columns of a test's row, in one list: the insert writes them, the read finds them by name.
std::vector<Column> TestColumns(const ArchivedTest& t) {
  const PersonalData& p = t.Personal;
  const HearingGrade grade = GradeOf(t.Audiogram);
  std::string selected;
  for (bool b : t.Selected) selected += b ? '1' : '0';
  const Reliability none;
  const Reliability& r = t.RunReliability ? *t.RunReliability : none;
  const bool hasRel = t.RunReliability.has_value();
  const CalibrationHeader noHeader;
  const CalibrationHeader& h = t.Calibration ? t.Calibration->Header : noHeader;
  return {
      {"id", Text(t.Id.Text())},
      {"person_id", Text(t.PersonId.Text())},
      {"origin", Text(OriginKey(t.Origin))},
      {"retest_of", t.RetestOf ? Text(t.RetestOf->Text()) : SqlValue{}},
      {"tested_at", Text(t.TestedAt ? IsoDateTime(*t.TestedAt) : "")},
      {"utc_offset", OptionalInt(t.Environment.UtcOffsetMinutes)},
      {"test_date_stamp", Text(t.Audiogram.TestDateStamp)},
      {"test_time_stamp", Text(t.Audiogram.TestTimeStamp)},
      {"last_name", Text(p.LastName)},
      {"first_name", Text(p.FirstName)},
      {"reference_number", Text(p.ReferenceNumber)},
      {"organisation", Text(p.Organisation)},
      {"date_of_birth", Text(IsoDate(p.DateOfBirth))},
      {"comment", Text(p.Comment)},
      {"date_format", Text(t.DateFormat)},
      {"beep_time", Text(t.Parameters[0])},
      {"pause_time", Text(t.Parameters[1])},
      {"level_step", Text(t.Parameters[2])},
      {"level_start", Text(t.Parameters[3])},
      {"test_time", Text(t.Parameters[4])},
      {"reversals", Text(t.Parameters[5])},
      {"reject_first", Bool(t.Reject1st)},
      {"frequencies", Text(JoinInts(t.Frequencies.data(), t.Frequencies.size()))},
      {"selected_slots", Text(selected)},
      {"pta_left", OptionalReal(grade.Pta[LeftEar])},
      {"pta_right", OptionalReal(grade.Pta[RightEar])},
      {"grade", Text(grade.Grade ? WhoGradeKey(*grade.Grade) : "")},
      {"has_run", Bool(t.Run.has_value())},
      {"catch_trials_on", Bool(t.Run && t.Run->CatchTrialsOn)},
      {"verdict", Text(hasRel ? VerdictWord(r.Verdict) : "")},
      {"catch_trials", hasRel ? Int(r.CatchTrials) : SqlValue{}},
      {"catch_trial_responses", hasRel ? Int(r.CatchTrialResponses) : SqlValue{}},
      {"false_alarm_rate", hasRel ? Real(r.FalseAlarmRate) : SqlValue{}},
      {"held_at_onset", hasRel ? Int(r.HeldAtOnset) : SqlValue{}},
      {"too_fast", hasRel ? Int(r.TooFast) : SqlValue{}},
      {"response_time_spread", hasRel ? Real(r.ResponseTimeSpreadMs) : SqlValue{}},
      {"repeat_deviation", hasRel ? OptionalInt(r.RepeatDeviation) : SqlValue{}},
      {"slots_over_spread", hasRel ? Int(r.SlotsOverSpreadLimit) : SqlValue{}},
      {"has_calibration", Bool(t.Calibration.has_value())},
      {"cal_person", Text(h.Person)},
      {"cal_headphones", Text(h.Headphones)},
      {"cal_soundcard", Text(h.Soundcard)},
      {"cal_comment", Text(h.Comment)},
      {"cal_date", Text(h.CalibrationDate)},
      {"cal_time", Text(h.CalibrationTime)},
      {"cal_sha256", Text(t.Calibration ? t.Calibration->FileSha256 : "")},
      {"output_device", Text(t.Environment.OutputDevice)},
      {"mixer_device", Text(t.Environment.MixerDevice)},
      {"sound_server", Text(t.Environment.SoundServer)},
      {"program_version", Text(t.Environment.ProgramVersion)},
      {"workstation", Text(t.Environment.Workstation)},
      {"stored_at", Text(t.StoredAt)},
      {"source_sha256", Text(t.SourceSha256)},
  };
}

const std::string SummaryColumns =
    "id, person_id, last_name, first_name, reference_number, date_of_birth, tested_at, test_date_stamp, "
    "test_time_stamp, pta_left, pta_right, grade, verdict, origin, workstation";

TestSummary SummaryOf(const SqlRow& r) {
  TestSummary s;
  s.Id = ParseUuid(r.Text(0)).value_or(Uuid{});
  s.PersonId = ParseUuid(r.Text(1)).value_or(Uuid{});
  s.LastName = r.Text(2);
  s.FirstName = r.Text(3);
  s.ReferenceNumber = r.Text(4);
  s.DateOfBirth = ParseIsoDate(r.Text(5)).value_or(Date{});
  s.TestedAt = ParseIsoDateTime(r.Text(6));
  s.TestDateStamp = r.Text(7);
  s.TestTimeStamp = r.Text(8);
  if (!r.IsNull(9)) s.PtaLeft = r.Real(9);
  if (!r.IsNull(10)) s.PtaRight = r.Real(10);
  s.Grade = r.Text(11);
  s.Verdict = r.Text(12);
  s.Origin = OriginFromKey(r.Text(13)).value_or(TestOrigin::Run);
  s.Workstation = r.Text(14);
  return s;
}

// A search word as a LIKE pattern: "%" and "_" typed by the user stand for themselves.
std::string LikePattern(const std::string& word) {
  std::string out = "%";
  for (char c : word) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out + "%";
}

ReliabilityVerdict VerdictOfWord(const std::string& word) {
  for (ReliabilityVerdict v : {ReliabilityVerdict::Good, ReliabilityVerdict::Questionable, ReliabilityVerdict::Unreliable})
    if (word == VerdictWord(v)) return v;
  return ReliabilityVerdict::Good;
}

}  // namespace

Archive::Archive(SqlConnection& db) : db_(db) { EnsureSchema(db_); }

bool Archive::Store(const ArchivedTest& t) {
  SqlTransaction tx(db_);
  const bool stored = StoreRows(t);
  tx.Commit();
  return stored;
}

void Archive::StoreForLater(const ArchivedTest& t, const std::string& server) {
  SqlTransaction tx(db_);
  StoreRows(t);
  Enqueue(t.Id, server);
  tx.Commit();
}

bool Archive::StoreRows(const ArchivedTest& t) {
  InsertRow(db_, "persons",
            {{"id", Text(t.PersonId.Text())},
             {"last_name", Text(t.Personal.LastName)},
             {"first_name", Text(t.Personal.FirstName)},
             {"reference_number", Text(t.Personal.ReferenceNumber)},
             {"date_of_birth", Text(IsoDate(t.Personal.DateOfBirth))},
             {"search_text", Text(PersonSearchText(t.Personal))},
             {"created_at", Text(t.StoredAt)},
             {"workstation", Text(t.Environment.Workstation)}},
            "id");
  // Already there (an outbox sent again, a file imported twice): the record stays as it is.
  if (InsertRow(db_, "tests", TestColumns(t), "id") == 0) return false;
  const std::string id = t.Id.Text();

  std::vector<std::vector<SqlValue>> slots;
  for (int32_t e = 0; e < EarCount; ++e)
    for (int32_t s = 0; s < RecordSlotCount; ++s) {
      const ReverseRow& row = t.Audiogram.Reverse[e][s];
      slots.push_back({Text(id), Int(e), Int(s), Int(RecordSlotFrequency(t.Frequencies, s)),
                       Int(t.Audiogram.Threshold[e][s]), Int(row[0]), Int(row[SpreadElement]),
                       Text(JoinInts(row.data() + 1, MaxReversalEntries))});
    }
  InsertRows(db_, "test_slots",
             {"test_id", "ear", "record_slot", "frequency", "threshold", "reversal_count", "spread", "entries"}, slots);

  if (t.Calibration) {
    std::vector<std::vector<SqlValue>> cal;
    for (int32_t e = 0; e < EarCount; ++e)
      for (int32_t k = 0; k < FrequencySlotCount; ++k) {
        const CalibrationEntry& c = t.Calibration->Table[e][k];
        cal.push_back({Text(id), Int(e), Int(k), Int(c.WaveLevel), Int(c.MasterLevel), Int(c.GainLevel),
                       Int(c.Reserved), Real(c.LevelOffset)});
      }
    InsertRows(db_, "test_calibration",
               {"test_id", "ear", "frequency_slot", "wave_level", "master_level", "gain_level", "reserved",
                "level_offset"},
               cal);
  }

  if (t.Run) {
    std::vector<std::vector<SqlValue>> rows;
    int64_t seq = 0;
    for (const PresentationRecord& p : t.Run->Presentations)
      rows.push_back({Text(id), Int(seq++), Int(p.Ear), Int(p.FrequencySlot), Int(p.Frequency), Real(p.LevelHL),
                      Int(p.Pass), Bool(p.CatchTrial), Bool(p.HeldAtOnset), Bool(p.Heard), Int(p.ResponseMs),
                      Bool(p.Interrupted)});
    InsertRows(db_, "presentations",
               {"test_id", "seq", "ear", "frequency_slot", "frequency", "level_hl", "pass", "catch_trial",
                "held_at_onset", "heard", "response_ms", "interrupted"},
               rows);
  }
  if (t.RunReliability) {
    std::vector<std::vector<SqlValue>> reasons, marks;
    for (size_t i = 0; i < t.RunReliability->Reasons.size(); ++i)
      reasons.push_back({Text(id), Int(static_cast<int64_t>(i)), Text(t.RunReliability->Reasons[i])});
    for (size_t i = 0; i < t.RunReliability->CrossHearing.size(); ++i)
      marks.push_back({Text(id), Int(static_cast<int64_t>(i)), Int(t.RunReliability->CrossHearing[i].Ear),
                       Int(t.RunReliability->CrossHearing[i].Frequency)});
    InsertRows(db_, "reliability_reasons", {"test_id", "seq", "reason"}, reasons);
    InsertRows(db_, "cross_hearing", {"test_id", "seq", "ear", "frequency"}, marks);
  }
  return true;
}

std::optional<ArchivedTest> Archive::Read(const Uuid& testId) {
  const std::string id = testId.Text();
  const ArchivedTest blank;
  const std::vector<Column> columns = TestColumns(blank);
  std::string names;
  std::map<std::string, size_t> at;
  for (size_t i = 0; i < columns.size(); ++i) {
    names += (i ? ", " : "") + std::string(columns[i].Name);
    at[columns[i].Name] = i;
  }
  const SqlRows rows = db_.Query("SELECT " + names + " FROM tests WHERE id = $1", {Text(id)});
  if (rows.empty()) return std::nullopt;
  const SqlRow& r = rows[0];
  auto text = [&](const char* n) { return r.Text(at.at(n)); };
  auto integer = [&](const char* n) { return r.Int(at.at(n)); };
  auto real = [&](const char* n) { return r.Real(at.at(n)); };
  auto null = [&](const char* n) { return r.IsNull(at.at(n)); };

  ArchivedTest t;
  t.Id = testId;
  t.PersonId = ParseUuid(text("person_id")).value_or(Uuid{});
  t.Origin = OriginFromKey(text("origin")).value_or(TestOrigin::Run);
  if (!null("retest_of")) t.RetestOf = ParseUuid(text("retest_of"));
  t.TestedAt = ParseIsoDateTime(text("tested_at"));
  if (!null("utc_offset")) t.Environment.UtcOffsetMinutes = Clamp32(integer("utc_offset"));
  t.Audiogram.TestDateStamp = text("test_date_stamp");
  t.Audiogram.TestTimeStamp = text("test_time_stamp");
  t.Personal.LastName = text("last_name");
  t.Personal.FirstName = text("first_name");
  t.Personal.ReferenceNumber = text("reference_number");
  t.Personal.Organisation = text("organisation");
  t.Personal.DateOfBirth = ParseIsoDate(text("date_of_birth")).value_or(Date{});
  t.Personal.Comment = text("comment");
  t.DateFormat = text("date_format");
  const char* parameterColumns[] = {"beep_time", "pause_time", "level_step", "level_start", "test_time", "reversals"};
  for (int32_t i = 0; i < TestParameterCount; ++i) t.Parameters[i] = text(parameterColumns[i]);
  t.Reject1st = integer("reject_first") != 0;
  const std::vector<int64_t> freqs = SplitInts(text("frequencies"));
  for (size_t i = 0; i < t.Frequencies.size() && i < freqs.size(); ++i) t.Frequencies[i] = Clamp32(freqs[i]);
  const std::string selected = text("selected_slots");
  for (size_t i = 0; i < t.Selected.size() && i < selected.size(); ++i) t.Selected[i] = selected[i] == '1';
  t.Environment.OutputDevice = text("output_device");
  t.Environment.MixerDevice = text("mixer_device");
  t.Environment.SoundServer = text("sound_server");
  t.Environment.ProgramVersion = text("program_version");
  t.Environment.Workstation = text("workstation");
  t.StoredAt = text("stored_at");
  t.SourceSha256 = text("source_sha256");

  for (const SqlRow& s : db_.Query("SELECT ear, record_slot, threshold, reversal_count, spread, entries FROM "
                                   "test_slots WHERE test_id = $1",
                                   {Text(id)})) {
    const int64_t e = s.Int(0), k = s.Int(1);
    if (e < 0 || e >= EarCount || k < 0 || k >= RecordSlotCount) continue;
    ReverseRow& row = t.Audiogram.Reverse[e][k];
    t.Audiogram.Threshold[e][k] = Clamp32(s.Int(2));
    row[0] = Clamp32(s.Int(3));
    row[SpreadElement] = Clamp32(s.Int(4));
    const std::vector<int64_t> entries = SplitInts(s.Text(5));
    for (size_t i = 0; i < entries.size() && i < MaxReversalEntries; ++i) row[i + 1] = Clamp32(entries[i]);
  }

  if (integer("has_calibration") != 0) {
    ArchivedCalibration cal;
    cal.Header = {text("cal_person"), text("cal_headphones"), text("cal_soundcard"),
                  text("cal_comment"), text("cal_date"),       text("cal_time")};
    cal.FileSha256 = text("cal_sha256");
    for (const SqlRow& c : db_.Query("SELECT ear, frequency_slot, wave_level, master_level, gain_level, reserved, "
                                     "level_offset FROM test_calibration WHERE test_id = $1",
                                     {Text(id)})) {
      const int64_t e = c.Int(0), k = c.Int(1);
      if (e < 0 || e >= EarCount || k < 0 || k >= FrequencySlotCount) continue;
      cal.Table[e][k] = {Clamp32(c.Int(2)), Clamp32(c.Int(3)), Clamp32(c.Int(4)), Clamp32(c.Int(5)), c.Real(6)};
    }
    t.Calibration = cal;
  }

  if (integer("has_run") != 0) {
    RunRecord run;
    run.CatchTrialsOn = integer("catch_trials_on") != 0;
    for (const SqlRow& p : db_.Query("SELECT ear, frequency_slot, frequency, level_hl, pass, catch_trial, "
                                     "held_at_onset, heard, response_ms, interrupted FROM presentations "
                                     "WHERE test_id = $1 ORDER BY seq",
                                     {Text(id)})) {
      PresentationRecord pr;
      pr.Ear = Clamp32(p.Int(0));
      pr.FrequencySlot = Clamp32(p.Int(1));
      pr.Frequency = Clamp32(p.Int(2));
      pr.LevelHL = p.Real(3);
      pr.Pass = Clamp32(p.Int(4));
      pr.CatchTrial = p.Int(5) != 0;
      pr.HeldAtOnset = p.Int(6) != 0;
      pr.Heard = p.Int(7) != 0;
      pr.ResponseMs = Clamp32(p.Int(8));
      pr.Interrupted = p.Int(9) != 0;
      run.Presentations.push_back(pr);
    }
    t.Run = run;
  }
  if (!text("verdict").empty()) {
    Reliability rel;
    rel.Verdict = VerdictOfWord(text("verdict"));
    rel.CatchTrials = Clamp32(integer("catch_trials"));
    rel.CatchTrialResponses = Clamp32(integer("catch_trial_responses"));
    rel.FalseAlarmRate = real("false_alarm_rate");
    rel.HeldAtOnset = Clamp32(integer("held_at_onset"));
    rel.TooFast = Clamp32(integer("too_fast"));
    rel.ResponseTimeSpreadMs = real("response_time_spread");
    if (!null("repeat_deviation")) rel.RepeatDeviation = Clamp32(integer("repeat_deviation"));
    rel.SlotsOverSpreadLimit = Clamp32(integer("slots_over_spread"));
    for (const SqlRow& m : db_.Query("SELECT ear, frequency FROM cross_hearing WHERE test_id = $1 ORDER BY seq",
                                     {Text(id)}))
      rel.CrossHearing.push_back({Clamp32(m.Int(0)), Clamp32(m.Int(1))});
    for (const SqlRow& m :
         db_.Query("SELECT reason FROM reliability_reasons WHERE test_id = $1 ORDER BY seq", {Text(id)}))
      rel.Reasons.push_back(m.Text(0));
    t.RunReliability = rel;
  }
  return t;
}

std::vector<TestSummary> Archive::ListTests(int32_t limit) {
  std::vector<TestSummary> out;
  for (const SqlRow& r : db_.Query("SELECT " + SummaryColumns +
                                       " FROM tests ORDER BY tested_at DESC, stored_at DESC, id LIMIT $1",
                                   {Int(limit)}))
    out.push_back(SummaryOf(r));
  return out;
}

std::vector<TestSummary> Archive::TestsOfPerson(const Uuid& person) {
  std::vector<TestSummary> out;
  for (const SqlRow& r : db_.Query("SELECT " + SummaryColumns +
                                       " FROM tests WHERE person_id = $1 ORDER BY tested_at, stored_at, id",
                                   {Text(person.Text())}))
    out.push_back(SummaryOf(r));
  return out;
}

int64_t Archive::TestCount() { return db_.Query("SELECT COUNT(*) FROM tests").at(0).Int(0); }

namespace {

const std::string PersonColumns =
    "p.id, p.last_name, p.first_name, p.reference_number, p.date_of_birth, "
    "(SELECT COUNT(*) FROM tests t WHERE t.person_id = p.id), "
    "(SELECT MAX(t.tested_at) FROM tests t WHERE t.person_id = p.id)";

PersonSummary PersonOf(const SqlRow& r) {
  PersonSummary p;
  p.Id = ParseUuid(r.Text(0)).value_or(Uuid{});
  p.LastName = r.Text(1);
  p.FirstName = r.Text(2);
  p.ReferenceNumber = r.Text(3);
  p.DateOfBirth = ParseIsoDate(r.Text(4)).value_or(Date{});
  p.Tests = r.Int(5);
  if (!r.IsNull(6)) p.LastTest = ParseIsoDateTime(r.Text(6));
  return p;
}

}  // namespace

std::vector<PersonSummary> Archive::SearchPersons(const std::string& text, int32_t limit) {
  std::vector<SqlValue> params;
  std::string where;
  std::istringstream words(FoldCase(text));
  std::string word;
  while (words >> word) {
    params.push_back(Text(LikePattern(word)));
    where += (where.empty() ? " WHERE " : " AND ") + std::string("p.search_text LIKE $") +
             std::to_string(params.size()) + " ESCAPE '\\'";
  }
  params.push_back(Int(limit));
  std::vector<PersonSummary> out;
  for (const SqlRow& r :
       db_.Query("SELECT " + PersonColumns + " FROM persons p" + where +
                     " ORDER BY p.last_name, p.first_name, p.date_of_birth, p.id LIMIT $" + std::to_string(params.size()),
                 params))
    out.push_back(PersonOf(r));
  return out;
}

std::optional<PersonSummary> Archive::Person(const Uuid& id) {
  const SqlRows rows = db_.Query("SELECT " + PersonColumns + " FROM persons p WHERE p.id = $1", {Text(id.Text())});
  if (rows.empty()) return std::nullopt;
  return PersonOf(rows[0]);
}

void Archive::AddNote(const ArchiveNote& n) {
  InsertRow(db_, "notes",
            {{"id", Text(n.Id.Text())},
             {"person_id", Text(n.PersonId.Text())},
             {"test_id", n.TestId ? Text(n.TestId->Text()) : SqlValue{}},
             {"kind", Text(NoteKindKey(n.Kind))},
             {"value", Text(n.Value)},
             {"written_at", Text(n.WrittenAt)},
             {"workstation", Text(n.Workstation)}},
            "");
}

std::optional<std::string> Archive::LatestNote(const Uuid& person, NoteKind kind) {
  const SqlRows rows = db_.Query(
      "SELECT value FROM notes WHERE person_id = $1 AND kind = $2 ORDER BY written_at DESC, id DESC LIMIT 1",
      {Text(person.Text()), Text(NoteKindKey(kind))});
  if (rows.empty()) return std::nullopt;
  return rows[0].Text(0);
}

std::vector<ArchiveNote> Archive::NotesOfTest(const Uuid& test) {
  std::vector<ArchiveNote> out;
  for (const SqlRow& r : db_.Query("SELECT id, person_id, kind, value, written_at, workstation FROM notes "
                                   "WHERE test_id = $1 ORDER BY written_at, id",
                                   {Text(test.Text())})) {
    ArchiveNote n;
    n.Id = ParseUuid(r.Text(0)).value_or(Uuid{});
    n.PersonId = ParseUuid(r.Text(1)).value_or(Uuid{});
    n.TestId = test;
    n.Kind = NoteKindFromKey(r.Text(2));
    n.Value = r.Text(3);
    n.WrittenAt = r.Text(4);
    n.Workstation = r.Text(5);
    out.push_back(n);
  }
  return out;
}

std::optional<Uuid> Archive::MarkedBaseline(const Uuid& person) {
  const auto value = LatestNote(person, NoteKind::Baseline);
  if (!value) return std::nullopt;
  return ParseUuid(*value);
}

PersonSex Archive::SexOf(const Uuid& person) { return SexFromKey(LatestNote(person, NoteKind::Sex).value_or("")); }

void Archive::Enqueue(const Uuid& test, const std::string& server) {
  InsertRow(db_, "outbox", {{"test_id", Text(test.Text())}, {"server", Text(server)}, {"queued_at", Text(UtcNowText())}},
            "test_id");
}

std::vector<OutboxEntry> Archive::Outbox() {
  std::vector<OutboxEntry> out;
  for (const SqlRow& r : db_.Query("SELECT test_id, server, queued_at FROM outbox ORDER BY queued_at, test_id"))
    if (auto id = ParseUuid(r.Text(0))) out.push_back({*id, r.Text(1), r.Text(2)});
  return out;
}

void Archive::Dequeue(const Uuid& test) { db_.Execute("DELETE FROM outbox WHERE test_id = $1", {Text(test.Text())}); }

ArchiveNote MakeNote(const Uuid& person, std::optional<Uuid> test, NoteKind kind, std::string value,
                     const std::string& workstation) {
  ArchiveNote n;
  n.Id = RandomUuid();
  n.PersonId = person;
  n.TestId = test;
  n.Kind = kind;
  n.Value = std::move(value);
  n.WrittenAt = UtcNowText();
  n.Workstation = workstation;
  return n;
}

}  // namespace sonavel
