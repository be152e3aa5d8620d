// The clinical report drawn as one A4 page with Qt's PDF writer: every text stays text in the
// file. The page is made in memory and written as every file of the program is, into a temporary
// file that takes the target's place only once all of it is on disk.
#pragma once

#include <string>
#include <string_view>

#include "results/report.h"

namespace sonavel {

// Throws FileError naming the file and the reason when it cannot be written; an earlier file
// stays then.
void WriteReportPdf(const ReportContent& report, const std::string& fileName);

// Whether the bytes are a PDF that Qt's writer finished: it begins as a PDF, ends with the end
// mark, and its cross-reference table stands where the trailer says.
bool CompletePdf(std::string_view bytes);

// Writes a PDF made in memory to `fileName` (files/atomic_file); an unfinished one is not
// written. Throws FileError with CannotWriteFileText.
void WritePdfFile(const std::string& fileName, std::string_view pdf);

// "Die Datei "…" kann nicht geschrieben werden." and below it the reason.
std::string CannotWriteFileText(const std::string& fileName, const std::string& reason);

}  // namespace sonavel
