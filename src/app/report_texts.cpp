#include "app/report_texts.h"

#include "app/translation.h"

namespace sonavel {

namespace {

void Translate(std::string& text) { text = TrText(text).toStdString(); }

void Translate(std::vector<std::string>& lines) {
  for (std::string& line : lines) Translate(line);
}

}  // namespace

ReportContent ReportInInterfaceLanguage(ReportContent r) {
  if (CurrentInterfaceLanguage() == InterfaceLanguage::German) return r;
  for (std::string* label :
       {&r.Labels.FrequencyAxis, &r.Labels.LevelAxis, &r.Labels.NoThresholds, &r.Labels.RightRow,
        &r.Labels.LeftRow, &r.Labels.RightChangeRow, &r.Labels.LeftChangeRow})
    Translate(*label);
  for (std::string* line : {&r.Title, &r.TestLine, &r.Legend, &r.SignatureLine, &r.Footer}) Translate(*line);
  for (auto& [label, value] : r.Person) Translate(label);
  Translate(r.CalibrationLines);
  Translate(r.GradeLines);
  Translate(r.ReliabilityLines);
  Translate(r.SystemLines);
  Translate(r.ComparisonLines);
  return r;
}

}  // namespace sonavel
