#include "source_texts.h"

#include "base/lang/restext.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zeltest {

SourceTexts::SourceTexts() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(SourceDir() / "resources" / "strings"))
        if (entry.path().extension() == ".txt")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::map<int, std::string> table;
    for (const auto& file : files)
        EXPECT_TRUE(ParseStringTable(ReadFile(file), table)) << file;
    SetResourceTexts(std::move(table));
}

SourceTexts::~SourceTexts() {
    ClearResourceTexts();
}

} // namespace zeltest
