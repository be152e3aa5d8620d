// The FHIR R4 export of a test: a Bundle with the Patient, the Device (sound card, headphones,
// calibration), the pure-tone audiometry panel (LOINC 89015-2) and one member Observation per
// ear and frequency, in dB HL, with the reliability verdict.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "archive/archive_record.h"

namespace sonavel {

constexpr const char* LoincSystem = "http://loinc.org";
constexpr const char* UcumSystem = "http://unitsofmeasure.org";
// The program's own codes: what LOINC's audiometry panel has no code for (125 Hz), the method,
// the no-response interpretation and the reliability verdict.
constexpr const char* SonavelCodeSystem = "urn:sonavel:codesystem";
constexpr const char* AudiometryPanelCode = "89015-2";

// The codes per ear and frequency of the panel's members (HL7's SPLASCH guide for 89015-2); one
// table for the export and its tests.
struct AudiometryMemberCode {
  int32_t Hz;
  const char* System;
  const char* Left;
  const char* Right;
};
inline constexpr std::array<AudiometryMemberCode, 11> AudiometryMemberCodes = {{
    {125, SonavelCodeSystem, "hl-125-left", "hl-125-right"},
    {250, LoincSystem, "91375-6", "91374-9"},
    {500, LoincSystem, "89024-4", "89025-1"},
    {750, LoincSystem, "91379-8", "91378-0"},
    {1000, LoincSystem, "89016-0", "89017-8"},
    {1500, LoincSystem, "91373-1", "91372-3"},
    {2000, LoincSystem, "89018-6", "89019-4"},
    {3000, LoincSystem, "89020-2", "89021-0"},
    {4000, LoincSystem, "89022-8", "89023-6"},
    {6000, LoincSystem, "89026-9", "89027-7"},
    {8000, LoincSystem, "89028-5", "89029-3"},
}};

// The code of a frequency's member; nullptr for a frequency the table does not hold.
const AudiometryMemberCode* MemberCodeOf(int32_t hz);

// The Bundle as JSON text. `sex` is the archive's (Patient.gender when known).
std::string FhirBundle(const ArchivedTest& test, PersonSex sex);

}  // namespace sonavel
