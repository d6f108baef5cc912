#include "frame/options/driver_test.h"

#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "libs/qbxdrv/qbxdrv.h"

#include <cstdio>

std::string DriverTestMessage(bool passed, const std::string& path, const QbxTestResult& result) {
    std::string text;
    if (passed) {
        char version[96], serial[64];
        std::snprintf(version, sizeof version, "%.*s %u.%u.%u", static_cast<int>(kQbxTextLength),
                      result.text1, result.versionMajor, result.versionMinor, result.versionBuild);
        std::snprintf(serial, sizeof serial, "Serial: %u", result.serial);
        text = std::string(VResStr(kResDriverTestPassed).GetText()) + " <" + path + ">\n" +
               version + "\n" + serial;
    } else {
        text = VResStr(kResDriverTestFailed).GetText();
    }
    text += "\n\nFound Interfaces:";
    for (unsigned i = 0; i < kQbxMaxInterfaces; ++i) {
        const char* name = result.interfaces[i];
        if (name != nullptr)
            text += std::string("\n  ") + name;
    }
    return text;
}

bool NetTestDriver(const std::string& path) {
    QbxTestResult result{};
    result.size = sizeof result;
    bool passed = qbxTestDriver(path.c_str(), "", 0, &result) != 0;
    gMessageBoxOk(0, DriverTestMessage(passed, path, result).c_str());
    return passed;
}
