// A test as the archive keeps it, built by hand: a person with umlauts, an audiogram whose rows
// hold entries beyond their counts (the file keeps them), a no-response slot at the ceiling, a
// run's presentations with a catch trial, a reliability result with reasons and a cross-hearing
// mark, a calibration with fractional offsets and reserved bytes, the devices.
#pragma once

#include <filesystem>
#include <string>

#include "archive/archive_record.h"
#include "files/atomic_file.h"
#include "files/audiogram_file.h"

namespace sonavel::test {

inline ArchivedTest SampleTest(int variant = 0, const std::string& lastName = "Müller") {
  ArchivedTest t;
  t.Id = RandomUuid();
  t.Personal.LastName = lastName;
  t.Personal.FirstName = "Jörg";
  t.Personal.ReferenceNumber = "2026-0142";
  t.Personal.Organisation = "Hörzentrum Süd";
  t.Personal.DateOfBirth = {1958, 3, 14};
  t.Personal.Comment = "Kontrolle nach Lärmexposition";
  t.PersonId = PersonIdOf(t.Personal);
  t.DateFormat = "dd.MM.yyyy";
  t.TestedAt = LocalDateTime{{2026, 11, 27}, 10, 15 + variant, 0, 0};
  t.Audiogram.TestDateStamp = "27-11-2026";
  t.Audiogram.TestTimeStamp = "10h" + std::to_string(15 + variant);
  for (int32_t e = 0; e < EarCount; ++e)
    for (int32_t s = 0; s < MeasuredSlotCount; ++s) {
      ReverseRow& row = t.Audiogram.Reverse[e][s];
      row[0] = 6;
      for (int32_t k = 1; k <= MaxReversalEntries; ++k) row[k] = 5 * ((s + k + e + variant) % 7) - 10;
      row[SpreadElement] = 4 + s % 3;
      t.Audiogram.Threshold[e][s] = 5 * (s + e) + variant;
    }
  // No answer up to the ceiling at 8000 Hz on the right: one entry above it, no threshold.
  t.Audiogram.Reverse[1][10] = {1, 75};
  t.Audiogram.Threshold[1][10] = NoResult;
  t.Parameters = {"1", "1", "3", "0", "30", "6"};
  t.Selected = {true, false, true, true, false, true, false, true, true, true, true, true, true};

  RunRecord run;
  run.CatchTrialsOn = true;
  run.Presentations = {{0, 2, 500, 40.0, 0, false, false, true, 420, false},
                       {0, 2, 500, 25.5, 0, true, false, false, -1, false},
                       {1, 10, 6000, 32.25, 1, false, true, true, 95, true}};
  t.Run = run;
  Reliability r;
  r.Verdict = ReliabilityVerdict::Questionable;
  r.CatchTrials = 1;
  r.FalseAlarmRate = 0.125;
  r.HeldAtOnset = 1;
  r.TooFast = 1;
  r.ResponseTimeSpreadMs = 162.5;
  r.RepeatDeviation = -5;
  r.SlotsOverSpreadLimit = 2;
  r.CrossHearing = {{1, 4000}};
  r.Reasons = {"1 von 8 Kontrolldarbietungen beantwortet", "Überhören möglich – Vertäubung nötig"};
  t.RunReliability = r;

  ArchivedCalibration cal;
  cal.Header = {"Anna Beispiel", "Sennheiser HDA 300", "Built-in Audio", "Calibration by Ear", "01.12.2026",
                "09:30:00"};
  for (int32_t e = 0; e < EarCount; ++e)
    for (int32_t k = 0; k < FrequencySlotCount; ++k)
      cal.Table[e][k] = {100 + k, 200 + e, 3, k == 4 ? 77 : 0, 0.1 * k - 1.0 / 3.0};
  cal.FileSha256 = std::string(64, 'a');
  t.Calibration = cal;
  t.Environment = {"Built-in Audio Analog Stereo", "HDA Intel PCH", "pulse", "2.1", "raum-2", 60};
  t.StoredAt = "2026-11-27T09:16:00.000Z";
  return t;
}

// Four folders of 25 audiogram files each (every file another person) and the shell command that
// lets four sonavel-cli processes import them into `url` at the same time; each writes what it
// says to out0 … out3 in `dir`.
inline std::string FourWritersCommand(const std::filesystem::path& dir, const std::string& url) {
  std::string command;
  for (int p = 0; p < 4; ++p) {
    const std::filesystem::path folder = dir / ("w" + std::to_string(p));
    std::filesystem::create_directories(folder);
    for (int i = 0; i < 25; ++i) {
      const ArchivedTest t = SampleTest(i, "Person " + std::to_string(p) + "-" + std::to_string(i));
      WriteWholeFile((folder / (std::to_string(i) + ".aud")).string(),
                     AudiogramFileBytes(t.Audiogram, t.Personal, RegionalDeDe()));
    }
    command += std::string(SONAVEL_CLI_PATH) + " archive import '" + folder.string() + "' --archive '" + url +
               "' >'" + (dir / ("out" + std::to_string(p))).string() + "' 2>&1 & ";
  }
  return command + "wait";
}

}  // namespace sonavel::test
