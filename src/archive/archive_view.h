// What the archive window shows, as rules of the core: the rows of its persons and tests, the
// order in which "Vergleichen mit …" offers a person's tests, and the window's texts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "archive/archive_record.h"
#include "core/regional.h"

namespace sonavel {

// Nachname, Vorname, Geboren, Referenznummer, Tests.
std::vector<std::string> PersonRowTexts(const PersonSummary& person, const RegionalFormat& regional);
// Datum, Uhrzeit, PTA4 links, PTA4 rechts, WHO-Grad, Zuverlässigkeit, Basis, Herkunft.
std::vector<std::string> TestRowTexts(const TestSummary& test, bool baseline, const RegionalFormat& regional);
// One line for a list: "27.11.2026 10:15 · PTA4 L 12,5 / R 10 dB HL · gut".
std::string TestLineText(const TestSummary& test, const RegionalFormat& regional);

// The WHO grade's German name from its key ("" for none).
std::string GradeNameOfKey(const std::string& key);

// A person's tests as "Vergleichen mit …" offers them for the test open now (`current`, which
// is left out): those taken before it first, the latest of them at the top, then the later ones.
// `currentTime` is the open test's date and time (none: every test counts as earlier).
std::vector<TestSummary> CompareCandidates(const std::vector<TestSummary>& tests, const std::string& current,
                                           const std::optional<LocalDateTime>& currentTime);

}  // namespace sonavel
