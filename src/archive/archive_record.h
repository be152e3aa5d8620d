// The records of the archive: a test kept whole (the person's data, the audiogram record, the
// run's presentations and reliability, the test parameters and frequencies, the calibration, the
// devices and the workstation), the summaries that lists show, and the notes that are written
// beside a record, which itself never changes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/uuid.h"
#include "calibration/calibration_file.h"
#include "core/date_time.h"
#include "core/regional.h"
#include "model/audiogram.h"
#include "model/calibration_data.h"
#include "model/frequencies.h"
#include "model/parameters.h"
#include "model/run_record.h"
#include "model/state.h"

namespace sonavel {

enum class TestOrigin {
  Run,     // a New Test (with its automatic retest passes)
  Retest,  // the Retest command over an audiogram of the program
  Import,  // an audiogram file brought into the archive
};
const char* OriginKey(TestOrigin origin);   // in the archive and the CLI: "run", "retest", "import"
const char* OriginText(TestOrigin origin);  // in the archive window: "Test", "Wiederholung", "Datei"
std::optional<TestOrigin> OriginFromKey(const std::string& key);

enum class PersonSex { Unknown, Male, Female };
const char* SexKey(PersonSex sex);  // "", "m", "f"
PersonSex SexFromKey(const std::string& key);

struct ArchivedCalibration {
  CalibrationHeader Header;
  CalibrationTable Table{};
  // SHA-256 of the .cal file the calibration was read from or saved to; "" when it has none
  // (a calibration by ear that was not saved).
  std::string FileSha256;

  friend bool operator==(const ArchivedCalibration&, const ArchivedCalibration&) = default;
};

// Where and with what a test ran.
struct RunEnvironment {
  std::string OutputDevice;   // the wave output by name
  std::string MixerDevice;    // the mixer by name
  std::string SoundServer;    // the sound system the output went through
  std::string ProgramVersion;
  std::string Workstation;    // the host name
  // Of the test's local time: minutes east of UTC, when the machine knew it.
  std::optional<int32_t> UtcOffsetMinutes;

  friend bool operator==(const RunEnvironment&, const RunEnvironment&) = default;
};

struct ArchivedTest {
  Uuid Id;
  Uuid PersonId;
  TestOrigin Origin = TestOrigin::Run;
  // The test whose audiogram a Retest command measured again.
  std::optional<Uuid> RetestOf;
  // The local date and time of the test; none for an imported file whose stamps do not read.
  std::optional<LocalDateTime> TestedAt;

  // The audiogram file's content: the record (every slot's reversal row, threshold and spread,
  // the stamps) and the personal data, with the short date pattern its date of birth is written
  // in, so that the file comes back byte for byte.
  PatientFile Audiogram;
  PersonalData Personal;
  std::string DateFormat;

  // The settings the run was made with.
  std::array<std::string, TestParameterCount> Parameters{};
  bool Reject1st = true;
  FrequencyTableType Frequencies = DefaultFrequencyTable;
  std::array<bool, FrequencySlotCount> Selected{};

  std::optional<RunRecord> Run;
  std::optional<Reliability> RunReliability;
  std::optional<ArchivedCalibration> Calibration;
  RunEnvironment Environment;

  std::string StoredAt;      // UTC, ISO 8601
  std::string SourceSha256;  // of the imported audiogram file

  friend bool operator==(const ArchivedTest&, const ArchivedTest&) = default;
};

struct TestSummary {
  Uuid Id;
  Uuid PersonId;
  std::string LastName;
  std::string FirstName;
  std::string ReferenceNumber;
  Date DateOfBirth;
  std::optional<LocalDateTime> TestedAt;
  std::string TestDateStamp;
  std::string TestTimeStamp;
  std::optional<double> PtaLeft;
  std::optional<double> PtaRight;
  std::string Grade;    // the WHO grade's key, "" without one
  std::string Verdict;  // "gut", "fraglich", "unzuverlässig"; "" without a run's record
  TestOrigin Origin = TestOrigin::Run;
  std::string Workstation;
};

struct PersonSummary {
  Uuid Id;
  std::string LastName;
  std::string FirstName;
  std::string ReferenceNumber;
  Date DateOfBirth;
  int64_t Tests = 0;
  std::optional<LocalDateTime> LastTest;
};

enum class NoteKind {
  Comment,   // on a test: free text
  Baseline,  // on a person: the test id chosen as the baseline ("" returns to the earliest)
  Sex,       // on a person: "m", "f" or "" (unknown)
};
const char* NoteKindKey(NoteKind kind);
// The kind of a key; "comment" for a key of no kind.
NoteKind NoteKindFromKey(const std::string& key);

struct ArchiveNote {
  Uuid Id;
  Uuid PersonId;
  std::optional<Uuid> TestId;
  NoteKind Kind = NoteKind::Comment;
  std::string Value;
  std::string WrittenAt;  // UTC, ISO 8601
  std::string Workstation;
};

// ---------------------------------------------------------------------------------------------
// Identity and texts.

// A person is the same person when last name, first name, date of birth and reference number
// agree (blanks around them and the case of letters aside): the archive derives the person's
// identifier from them, so that two workstations meeting the same person make one record.
Uuid PersonIdOf(const PersonalData& personal);
// The lower-cased text a search looks in: names, reference number, date of birth as dd.mm.yyyy
// and yyyy-mm-dd.
std::string PersonSearchText(const PersonalData& personal);
// Lower case for ASCII and the Latin-1 letters (Ä -> ä), which is what names in this program are.
std::string FoldCase(const std::string& text);

std::string IsoDate(const Date& d);                  // 2026-11-27
std::string IsoDateTime(const LocalDateTime& t);     // 2026-11-27T10:15:00
std::optional<Date> ParseIsoDate(const std::string& text);
std::optional<LocalDateTime> ParseIsoDateTime(const std::string& text);
// The current moment in UTC, ISO 8601 with milliseconds and "Z"; each call in this process
// later than the one before.
std::string UtcNowText();

// The test date and time from the audiogram's stamps ("07-03-2018", "9h5"); nullopt when they
// do not read.
std::optional<LocalDateTime> TestedAtFromStamps(const std::string& dateStamp, const std::string& timeStamp);

// ---------------------------------------------------------------------------------------------
// Building and using records.

// What a finished run of the program leaves to keep: the state's audiogram, personal data, run
// record (its reliability assessed here) and settings, the calibration in use with its header
// and file fingerprint (none while no calibration is loaded), the environment; a new random id.
ArchivedTest TestFromRun(const AppState& state, TestOrigin origin, const CalibrationHeader& header,
                         const std::string& calibrationSha256, const RunEnvironment& environment,
                         const RegionalFormat& regional);

// An audiogram file brought in: its record and personal data as Open reads them; the id comes
// from the file's bytes, so the same file twice is one record. Throws SonavelError ("File is not
// a valid Audiogram!") for a file that is not one.
ArchivedTest TestFromAudiogramFile(const std::string& bytes, const RegionalFormat& regional, int32_t currentYear,
                                   const RunEnvironment& environment);

// The regional format in which the test's date of birth was written.
RegionalFormat RegionalOfTest(const ArchivedTest& test, const RegionalFormat& base);

// The audiogram file of a test: the bytes Save wrote for it.
std::string AudiogramFileOfTest(const ArchivedTest& test, const RegionalFormat& base);

// The state as the main window holds a test opened from the archive: its audiogram, personal
// data, run record, results present; the calibration it was measured with, when known, as
// MeasuredWith = Archived (the report names it).
void OpenTestInto(const ArchivedTest& test, AppState& state);

// The earlier audiogram of a comparison, taken from the archive.
EarlierAudiogram EarlierOf(const ArchivedTest& test);

}  // namespace sonavel
