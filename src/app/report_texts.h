// The clinical report saved from the program's menu, in the interface's language.
#pragma once

#include "results/report.h"

namespace sonavel {

// The report's labels and lines through the catalogue; the person's data, the numbers and the
// names of files and devices stay as they are. With German it is the report as built.
ReportContent ReportInInterfaceLanguage(ReportContent report);

}  // namespace sonavel
