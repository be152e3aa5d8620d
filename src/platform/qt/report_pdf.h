// The clinical report drawn as one A4 page with Qt's PDF writer: every text stays text in the
// file. The page is written as every file of the program is, into a temporary file that takes
// the target's place only once it is complete.
#pragma once

#include <string>

#include "results/report.h"

namespace sonavel {

// Throws SonavelError naming the file when it cannot be written; an earlier file stays then.
void WriteReportPdf(const ReportContent& report, const std::string& fileName);

}  // namespace sonavel
