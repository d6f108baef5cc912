#include "base/diag/assertion.h"

#include "base/diag/debuglog.h"
#include "base/seams/msgbox.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

/// Size of the buffer the assertion text is formatted into.
constexpr size_t kAssertionBufferSize = 2000;

const char* kAssertionFormat =
    "Assertion failed: %s, file %s, line %d\n\nThis means, that the software has detected "
    "inconsistencies. The reason may be corrupted memory, corrupted operating system or a "
    "software error.\nPlease note the exact conditions, the operations you performed before and "
    "the condition, file and line given above and inform the Quorix help desk.\n\nDies bedeutet, "
    "dass die Software Inkonsistenzen entdeckt hat. Der Grund kann korrupter Speicher, ein "
    "korruptes Betriebssystem oder ein Software-Fehler sein.\nBitte notieren Sie die exakten "
    "Bedingungen und Aktionen, die Sie zuvor ausgeführt haben sowie Bedingung, Datei und Zeile "
    "wie oben angegeben und informieren Sie den Quorix Support.\n\n";

/// "…/src/uikit/msgbox/msgbox.cpp" -> "uikit/msgbox/msgbox".
std::string ShortSourceName(const char* file) {
    std::string f = file ? file : "";
    size_t src = f.rfind("/src/");
    if (src != std::string::npos)
        f = f.substr(src + 5);
    else if (f.rfind("src/", 0) == 0)
        f = f.substr(4);
    size_t slash = f.find_last_of('/');
    size_t dot = f.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        f.erase(dot);
    return f;
}

} // namespace

const char* FormatAssertion(const char* condition, const char* file, int line) {
    static char sBuffer[kAssertionBufferSize];
    std::snprintf(sBuffer, sizeof sBuffer, kAssertionFormat, condition ? condition : "",
                  ShortSourceName(file).c_str(), line);
    return sBuffer;
}

void ReportAssertion(const char* condition, const char* file, int line) {
    std::string text = FormatAssertion(condition, file, line);
    VMessage message;
    message.text = text;
    message.caption = "Error";
    message.style = msgbox::kMbIconHand;
    message.assertion = true;
    ShowMessage(message);
    LogPrintf("%s\n", text.c_str());
}

void FailAssertion(const char* condition, const char* file, int line) {
    ReportAssertion(condition, file, line);
    std::_Exit(kFatalAssertionExitCode);
}
