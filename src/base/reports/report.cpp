// Report collector.

#include "base/reports/report.h"

#include "base/reports/report_text.h"
#include "base/seams/report_view.h"
#include "base/types/index_sub_index.h"
#include "base/util/hex.h"

#include <cstdio>
#include <utility>

VReport gReport;

void VReport::Clear() {
    mText.clear();
    mFull = false;
    mErrorCount = 0;
    mIndent = 0;
}

void VReport::Add(int32_t count, std::string_view piece) {
    mErrorCount += count;
    if (mFull)
        return;
    // The limit counts the piece as it is stored, with the tabs of its
    // indentation, so an indented report stays below the limit too.
    std::string stored;
    if (mIndent <= 0 || piece.find('\n') == std::string_view::npos) {
        stored.assign(piece);
    } else {
        const std::string tabs(static_cast<size_t>(mIndent), '\t');
        for (char c : piece) {
            stored += c;
            if (c == '\n')
                stored += tabs;
        }
    }
    if (mText.size() + stored.size() > kMaxLength - 1) {
        mText += ReportText(kResReportFull);
        mFull = true;
        return;
    }
    mText += stored;
}

void VReport::Add(int32_t count, const VResStr& piece) {
    Add(count, ReportText(piece));
}

void VReport::IncIndent() {
    ++mIndent;
    if (mText.empty() || mText.back() == '\t' || mText.back() == '\n')
        mText += '\t';
}

void VReport::DecIndent() {
    --mIndent;
    if (!mText.empty() && mText.back() == '\t')
        mText.pop_back();
}

size_t VReport::GetMaxLineLength() const {
    size_t longest = 0;
    size_t last = 0;
    for (size_t i = mText.find('\n'); i != std::string::npos; i = mText.find('\n', i + 1)) {
        longest = std::max(longest, i - last);
        last = i;
    }
    return longest;
}

void VReport::AddSourcePosition(const std::string& file, int line) {
    Add(1, ReportText(kResReportFileBefore) + file + ReportText(kResReportFileAfter) +
               std::to_string(line) + ReportText(kResReportLineAfter));
    if (mErrorCount > 1)
        Add(0, ReportText(kResReportFollowUp));
    NewLine();
}

void VReport::AddIndexSubIndex(const VIndexSubIndex& key) {
    std::string s = " (" + HexLower(key.GetIndex());
    if (key.HasSubIndex())
        s += "," + HexLower(key.GetSubIndex());
    Add(0, s + ")");
}

void PrependText(std::string& text, const VResStr& prefix) {
    text.insert(0, ReportText(prefix));
}

bool VReport::Show(bool force) const {
    if (!force && mText.empty())
        return true;
    if (ReportViewServices().mShow)
        return ReportViewServices().mShow(*this, force);
    std::fprintf(stderr, "%s\n", mText.c_str());
    return true;
}
