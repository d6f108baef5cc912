#include "pdf_text.h"

#include "platform/system/sys_process.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace zeltest {

std::string PdfText(const std::filesystem::path& pdf, int first, int last) {
    const std::filesystem::path out = pdf.string() + ".txt";
    std::error_code ec;
    std::filesystem::remove(out, ec);
    std::vector<std::string> words = {"pdftotext", "-layout"};
    if (first > 0)
        words.insert(words.end(), {"-f", std::to_string(first), "-l", std::to_string(last)});
    words.insert(words.end(), {pdf.string(), out.string()});
    sys::ProcessStart start = sys::StartProcess(words);
    if (!start.mStarted)
        return {};
    sys::ProcessStatus status;
    do
        status = sys::WaitProcess(start.mPid, 100);
    while (status.mState == sys::ProcessState::kRunning);
    if (status.mState != sys::ProcessState::kExited || status.mCode != 0)
        return {};
    std::ifstream in(out, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int PdfPageCount(const std::filesystem::path& pdf) {
    if (!std::filesystem::exists(pdf))
        return -1;
    const std::string text = PdfText(pdf);
    return static_cast<int>(std::count(text.begin(), text.end(), '\f'));
}

} // namespace zeltest
