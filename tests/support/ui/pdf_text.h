#pragma once
// What a printed PDF file holds, read with poppler's pdftotext: the text of
// its pages and the number of pages (pdftotext ends every page with a form feed).
//
//     EXPECT_EQ(zeltest::PdfPageCount(dir / "out.pdf"), 3);
//     EXPECT_NE(zeltest::PdfText(dir / "out.pdf", 1, 1).find("Page 1"), std::string::npos);

#include <filesystem>
#include <string>

namespace zeltest {

/// The text of pages first..last (0, 0: all) in reading order, "" when the file
/// cannot be read.
std::string PdfText(const std::filesystem::path& pdf, int first = 0, int last = 0);
/// The number of pages; -1 when the file cannot be read.
int PdfPageCount(const std::filesystem::path& pdf);

} // namespace zeltest
