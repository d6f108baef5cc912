#pragma once
// A growing piece of plain text that a long operation fills with findings
// (checks, scans, logs) before it is shown to the user, with an indentation
// level, an error count and a size limit.

#include "res/res_ids.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class VIndexSubIndex;
class VResStr;

/// Text collector with indentation, error count and a size limit.
class VReport {
public:
    /// The text never reaches this many characters.
    static constexpr size_t kMaxLength = 32753;

    /// Empty, not full, error count 0, indent 0.
    VReport() = default;
    /// Back to the empty state.
    void Clear();

    /// Adds `count` to the error count and appends the piece, putting the indentation
    /// after each of its newlines; refused once the text would reach the limit.
    void Add(int32_t count, std::string_view piece);
    void Add(int32_t count, const std::string& piece) { Add(count, std::string_view(piece)); }
    void Add(int32_t count, const char* piece) { Add(count, std::string_view(piece ? piece : "")); }
    void Add(int32_t count, const VResStr& piece);
    /// Add (0, "\n").
    void NewLine() { Add(0, "\n"); }
    /// One tab more after each newline (used through VReportIndent).
    void IncIndent();
    /// One tab less after each newline.
    void DecIndent();

    /// The collected text.
    const std::string& GetText() const { return mText; }
    /// The sum of all counts added.
    int32_t GetCount() const { return mErrorCount; }
    /// True once the size limit was reached.
    bool IsFull() const { return mFull; }
    /// The longest distance between successive newlines (the first from the start).
    size_t GetMaxLineLength() const;

    /// Counts an error at a position of a file ("file, line") and adds it.
    void AddSourcePosition(const std::string& file, int line);
    /// " (index[,sub])" in lower-case hex.
    void AddIndexSubIndex(const VIndexSubIndex& key);

    /// Shows the report to the user through ReportViewServices() (base/seams/report_view.h;
    /// without them the text goes to standard error); true when it ended with OK, or
    /// without showing anything when not forced and empty.
    bool Show(bool force) const;

private:
    std::string mText;
    bool mFull = false;
    int32_t mErrorCount = 0;
    int32_t mIndent = 0;
};

/// Raises a report's indentation for the life of the guard.
class VReportIndent {
public:
    explicit VReportIndent(VReport& report) : mReport(&report) { mReport->IncIndent(); }
    explicit VReportIndent(VReport* report) : mReport(report) {
        if (mReport)
            mReport->IncIndent();
    }
    ~VReportIndent() {
        if (mReport)
            mReport->DecIndent();
    }
    VReportIndent(const VReportIndent&) = delete;
    VReportIndent& operator=(const VReportIndent&) = delete;

private:
    VReport* mReport;
};

/// The program-wide report that several operations add to before one shows it.
extern VReport gReport;

/// Puts the resource text in front of the string.
void PrependText(std::string& text, const VResStr& prefix);
