#include "app/report_texts.h"

#include "app/translation.h"

namespace sonavel {

namespace {

// The report's own whole texts, so that the catalogue holds them (its lines with filled-in parts
// are patterns of the core's texts).
[[maybe_unused]] const char* const ReportTexts[] = {
    QT_TRANSLATE_NOOP("Sonavel", "Tonaudiogramm – Befundbericht"),
    QT_TRANSLATE_NOOP("Sonavel", "Name"),
    QT_TRANSLATE_NOOP("Sonavel", "Geburtsdatum"),
    QT_TRANSLATE_NOOP("Sonavel", "Referenznummer"),
    QT_TRANSLATE_NOOP("Sonavel", "Einrichtung"),
    QT_TRANSLATE_NOOP("Sonavel", "Bemerkung"),
    QT_TRANSLATE_NOOP("Sonavel", "Kein Testergebnis"),
    QT_TRANSLATE_NOOP("Sonavel",
                      "Keine Kalibrierung geladen: die Pegel beruhen auf der Annahme, dass Vollaussteuerung 70 dB HL "
                      "ergibt."),
    QT_TRANSLATE_NOOP("Sonavel",
                      "O rechtes Ohr (rot), X linkes Ohr (blau); ↓ keine Antwort bis 70 dB HL; * ungenaues Ergebnis"),
    QT_TRANSLATE_NOOP("Sonavel",
                      "O rechtes Ohr (rot), X linkes Ohr (blau); ↓ keine Antwort bis 70 dB HL; * ungenaues Ergebnis; "
                      "grau: früherer Test"),
    QT_TRANSLATE_NOOP("Sonavel", "Datum, Unterschrift der Untersucherin / des Untersuchers"),
    QT_TRANSLATE_NOOP("Sonavel", "Frequenz (Hz)"),
    QT_TRANSLATE_NOOP("Sonavel", "Hörpegel (dB HL)"),
    QT_TRANSLATE_NOOP("Sonavel", "Keine Hörschwellen gemessen."),
    QT_TRANSLATE_NOOP("Sonavel", "Rechts (dB HL)"),
    QT_TRANSLATE_NOOP("Sonavel", "Links (dB HL)"),
    QT_TRANSLATE_NOOP("Sonavel", "Änderung rechts"),
    QT_TRANSLATE_NOOP("Sonavel", "Änderung links"),
};

void Translate(std::string& text) { text = TrText(text).toStdString(); }

void Translate(std::vector<std::string>& lines) {
  for (std::string& line : lines) Translate(line);
}

}  // namespace

ReportContent ReportInInterfaceLanguage(ReportContent r) {
  if (CurrentInterfaceLanguage() == InterfaceLanguage::German) return r;
  for (std::string* label : {&r.Labels.FrequencyAxis, &r.Labels.LevelAxis, &r.Labels.NoThresholds, &r.Labels.RightRow,
                             &r.Labels.LeftRow, &r.Labels.RightChangeRow, &r.Labels.LeftChangeRow})
    Translate(*label);
  for (std::string* line : {&r.Title, &r.TestLine, &r.Legend, &r.SignatureLine, &r.Footer}) Translate(*line);
  for (auto& [label, value] : r.Person) Translate(label);
  Translate(r.CalibrationLines);
  Translate(r.GradeLines);
  Translate(r.SystemLines);
  Translate(r.ComparisonLines);
  return r;
}

}  // namespace sonavel
