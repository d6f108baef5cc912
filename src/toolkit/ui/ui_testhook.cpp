#include "toolkit/ui/ui_testhook.h"

#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_filedialog.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_sheet.h"

#include <cstdio>
#include <cstdlib>

namespace ui {
namespace {

TestHook* gInstalledHook = nullptr;

/// Escapes line ends so that each record stays one line of the log.
std::string OneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

/// Hook of a started program: logs and gives the default answers.
class FileLogHook : public TestHook {
public:
    int AnswerMessageBox(const MessageBoxRequest& r) override {
        int answer = DefaultMessageBoxAnswer(r.style);
        char head[96];
        std::snprintf(head, sizeof head, "messagebox style=0x%x level=%d answer=%d", r.style,
                      r.level, answer);
        TestLog(std::string(head) + " caption=" + OneLine(r.caption) + " text=" + OneLine(r.text));
        return answer;
    }
    int AnswerDialog(Dialog& dialog) override {
        TestLog("dialog resource=" + std::to_string(dialog.ResourceId()) + " answer=2");
        return kIdCancel;
    }
    int AnswerSheet(PropertySheet& sheet) override {
        TestLog("sheet caption=" + OneLine(sheet.GetTitle().utf8_string()) + " answer=2");
        return kIdCancel;
    }
    int AnswerFileDialog(const FileDialogRequest& request, std::string&) override {
        TestLog("file-dialog title=" + OneLine(request.title) + " answer=2");
        return kIdCancel;
    }
    int AnswerToolkitDialog(wxDialog& dialog) override {
        TestLog("toolkit-dialog answer=2");
        return kIdCancel;
    }
    int AnswerPreview(PreviewFrame&) override {
        TestLog("preview answer=2");
        return kIdCancel;
    }
};

} // namespace

void SetTestHook(TestHook* hook) {
    gInstalledHook = hook;
}

TestHook* ActiveTestHook() {
    if (gInstalledHook)
        return gInstalledHook;
    static FileLogHook sFileHook;
    const char* log = std::getenv("ZEL_UI_TEST_LOG");
    if (log && *log)
        return &sFileHook;
    return nullptr;
}

void TestLog(const std::string& line) {
    const char* log = std::getenv("ZEL_UI_TEST_LOG");
    if (!log || !*log)
        return;
    if (FILE* f = std::fopen(log, "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

bool TestAutoCloseRequested() {
    const char* v = std::getenv("ZEL_UI_TEST_AUTOCLOSE");
    return v && *v && *v != '0';
}

int DefaultMessageBoxAnswer(unsigned style) {
    return msgbox::DefaultAnswer(style);
}

} // namespace ui
