// The value keys of every object section of the real device files: read,
// written into a fresh section and read back unchanged; and what a download
// of each value would send.

#include "fake_owner.h"
#include "test_env.h"

#include "base/memini/memini.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

namespace {

using canopen::DataType;

using zeltest::FakeOwner;
using zeltest::FakeSdo;

// "1018" or "1018sub2" (any case): an object section; gives the key.
bool ObjectSectionKey(std::string_view name, uint16_t& index, int& sub) {
    if (name.size() < 4)
        return false;
    for (size_t i = 0; i < 4; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i])))
            return false;
    index = static_cast<uint16_t>(std::stoul(std::string(name.substr(0, 4)), nullptr, 16));
    if (name.size() == 4) {
        sub = -1;
        return true;
    }
    if (name.size() < 8 || !MemIniNamesEqual(name.substr(4, 3), "sub"))
        return false;
    const std::string rest(name.substr(7));
    if (rest.empty() || rest.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    sub = static_cast<int>(std::stoul(rest, nullptr, 16) & 0xFF);
    return true;
}

// The shared device files: from the test environment, else beside the source tree.
std::vector<std::filesystem::path> DeviceFiles() {
    if (!zeltest::SharedEdsDir().empty())
        return zeltest::SharedEdsFiles();
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    const auto dir = zeltest::SourceDir().parent_path() / "shared" / "eds";
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        std::string ext = e.path().extension().string();
        for (char& c : ext)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (e.is_regular_file() && (ext == ".eds" || ext == ".dcf"))
            files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(ChannelSharedEds, ValueKeysRoundTrip) {
    const auto files = DeviceFiles();
    if (files.empty())
        GTEST_SKIP() << "shared device files not present";
    size_t objects = 0;
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        VMemIniFile file;
        file.Load(path.string(), kMemIniReadOnly);
        FakeOwner node(5);
        FakeSdo sdo;
        for (VSection* s = file.FirstSection(); s != nullptr; s = file.NextSection()) {
            uint16_t index = 0;
            int sub = 0;
            if (!ObjectSectionKey(s->GetName(), index, sub))
                continue;
            ++objects;
            VChannelValue first;
            first.ReadFromSection(s, VNodeId(5));
            if (first.GetObjectType() == kOTFileDomain) {
                EXPECT_EQ(first.GetDataType(), Code(DataType::Domain));
            }

            VSection copy("copy");
            first.WriteToSection(&copy);
            VChannelValue again;
            again.ReadFromSection(&copy, VNodeId(5));
            EXPECT_EQ(again.GetObjectType(), first.GetObjectType()) << s->GetName();
            EXPECT_EQ(again.GetDataType(), first.GetDataType()) << s->GetName();
            EXPECT_EQ(again.GetParameterValue(), first.GetParameterValue()) << s->GetName();
            EXPECT_EQ(again.GetDefaultValue(), first.GetDefaultValue()) << s->GetName();
            EXPECT_EQ(again.GetLowLimit(), first.GetLowLimit()) << s->GetName();
            EXPECT_EQ(again.GetHighLimit(), first.GetHighLimit()) << s->GetName();

            // A download of a number never sends more than the number's type holds.
            // (Texts, octet strings, domains and the time types go as their text.)
            VChannel ch(&node);
            ch.SetIndexSubIndex(index, static_cast<uint8_t>(sub < 0 ? 0 : sub), sub >= 0);
            ch = first;
            sdo.mCalls.clear();
            VChannel::DownloadValue(&ch, {.force = true, .wait = true}, &sdo);
            const uint32_t type = first.GetDataType();
            if (!sdo.mCalls.empty() && first.GetObjectType() != kOTFileDomain &&
                type != Code(DataType::VisibleString) && type != Code(DataType::OctetString) &&
                type != 11 && type != 12 && type != 13 && type != 15) {
                const uint32_t bits = type == 0 || type >= 32 ? 32 : GetBitLength(type);
                EXPECT_LE(sdo.mCalls[0].data.size() * 8, std::max<uint32_t>(bits, 8))
                    << s->GetName() << " type " << type;
            }
        }
    }
    EXPECT_GT(objects, 0u);
}

} // namespace
