// What the INI engine writes reads back as the same keys and values, or the write is
// refused with a reason.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/memini/memini.h"
#include "test_env.h"

namespace {

/// The file's text written and read again.
std::unique_ptr<VMemIniFile> Reread(const VMemIniFile& f) {
    auto g = std::make_unique<VMemIniFile>();
    EXPECT_TRUE(g->LoadFromText(f.ToText())) << "written text no longer loads";
    return g;
}

/// The value a file gives for the key of the section, "<no section>" or "<missing>" else.
std::string Lookup(VMemIniFile& f, const std::string& section, const std::string& key) {
    const VSection* s = f.FindSection(section);
    return s == nullptr ? "<no section>" : s->GetTextDefault(key, "<missing>");
}

/// True for well-formed UTF-8 (what a UTF-16 file holds unchanged; other bytes are
/// taken as Windows-1252 there).
bool IsUtf8(std::string_view t) {
    for (size_t i = 0; i < t.size();) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        const size_t len = c < 0x80                ? 1
                           : c >= 0xC2 && c < 0xE0 ? 2
                           : c >= 0xE0 && c < 0xF0 ? 3
                           : c >= 0xF0 && c < 0xF5 ? 4
                                                   : 0;
        if (len == 0 || i + len > t.size())
            return false;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(t[i + k]) & 0xC0) != 0x80)
                return false;
        i += len;
    }
    return true;
}

/// A lookup that found nothing: no section, no key, or an empty value (not written).
bool Absent(const std::string& v) {
    return v.empty() || v == "<missing>" || v == "<no section>";
}

std::string Utf16Le(std::u16string_view text) {
    std::string bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

} // namespace

TEST(MemIniRoundTrip, HostileKeysReadBackOrAreRefused) {
    struct Case {
        const char* what;
        std::string text;    ///< the file before
        std::string section; ///< where the key is set
        std::string key;
        bool writable; ///< false: Flush refuses with a reason
    };
    const std::string bom = "\xEF\xBB\xBF";
    const Case cases[] = {
        {"plain", "", "A", "k", true},
        {"bracket first", "", "A", "[x", false},
        {"bracket first, first section", "", "", "[x]", false},
        {"bracket inside", "", "A", "x[y]", true},
        {"equals sign", "", "A", "a=b", false},
        {"byte-order mark", "", "A", bom, true},
        {"byte-order mark, first line of the file", "", "", bom, true},
        {"byte-order mark and more, first line", "", "", bom + "k", true},
        {"byte-order mark, first line of a marked file", bom, "", bom, true},
        {"UTF-16 mark bytes, first line", "", "", "\xFF\xFE", true},
        {"UTF-16 mark bytes, big endian", "", "", "\xFE\xFFk", true},
        {"comment sign", "", "A", ";k", true},
        {"lone CR inside", "", "A", "a\rb", true},
        {"blank inside", "", "A", "a b", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zeltest::TempDir dir;
        const std::string path = (dir / "f.ini").string();
        zeltest::WriteFile(path, c.text);
        VMemIniFile f;
        f.Load(path, kMemIniWritable);
        f.GetSection(c.section)->SetString(c.key, "value");
        ASSERT_EQ(Lookup(f, c.section, c.key), "value");
        EXPECT_EQ(f.Flush(), c.writable);
        if (!c.writable) {
            EXPECT_NE(f.WriteError().find(c.key), std::string::npos) << f.WriteError();
            EXPECT_EQ(zeltest::ReadFile(path), c.text) << "the file stays as it was";
            continue;
        }
        VMemIniFile g;
        ASSERT_TRUE(g.Load(path, kMemIniReadOnly));
        EXPECT_EQ(Lookup(g, c.section, c.key), "value");
    }
}

TEST(MemIniRoundTrip, SectionNamesThatCannotBeWrittenAreRefused) {
    struct Case {
        std::string name;
        bool writable;
    };
    const Case cases[] = {
        {"A b", true}, {"a]b", false}, {std::string("a\nb"), false}, {" lead", true}, {"[x", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VMemIniFile f;
        f.GetSection(c.name)->SetString("k", "1");
        EXPECT_EQ(f.UnwritableText().empty(), c.writable) << f.UnwritableText();
        if (c.writable) {
            EXPECT_EQ(Lookup(*Reread(f), c.name, "k"), "1");
        }
    }
}

// A last line that ends in a lone CR reads the same before and after lines are added
// behind it, and keeps its bytes.
TEST(MemIniRoundTrip, LoneCarriageReturnAtTheEnd) {
    struct Case {
        const char* text;
        const char* section; ///< the section of the last header as read
    };
    const Case cases[] = {
        {"[A]\r", "A"},          {"[A\r", "A"},         {"x=1\r\n[B]\r\nk=2\r\n[C\r", "C"},
        {"[A]\nk=1\n[B\r", "B"}, {"[A]\r\nk=1\r", "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        VMemIniFile f;
        ASSERT_TRUE(f.LoadFromText(c.text));
        ASSERT_NE(f.FindSection(c.section), nullptr);
        const std::string before = Lookup(f, "A", "k");
        f.GetSection(c.section)->SetString("new", "v");
        f.GetSection("Z")->SetString("z", "w");
        const std::string text = f.ToText();
        EXPECT_EQ(text.substr(0, std::string(c.text).size()), c.text) << "bytes kept";
        auto g = Reread(f);
        EXPECT_EQ(Lookup(*g, c.section, "new"), "v");
        EXPECT_EQ(Lookup(*g, "Z", "z"), "w");
        EXPECT_EQ(Lookup(*g, "A", "k"), before);
    }
}

// UTF-8 text that is no character (a surrogate, beyond U+10FFFF, an overlong form, which
// may spell the byte-order mark) is written as single bytes, so the UTF-16 file still
// loads; well-formed text comes back as it was.
TEST(MemIniRoundTrip, Utf16FilesStayLoadable) {
    struct Case {
        const char* what;
        std::string value;
        bool same; ///< reads back byte for byte (well-formed UTF-8)
    };
    const Case cases[] = {
        {"byte-order mark inside",
         "a\xEF\xBB\xBF"
         "b",
         true},
        {"byte-order mark alone", "\xEF\xBB\xBF", true},
        {"surrogate spelled in UTF-8", "\xED\xBB\xBF", false},
        {"beyond U+10FFFF", "\xF4\xBB\xBF\x80", false},
        {"overlong NUL", "x\xC0\x80", false},
        {"overlong mark", "\xF0\x8F\xBB\xBF", false},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", false},
        {"UTF-16 mark bytes", "\xFF\xFE", false},
        {"emoji", "\xF0\x9F\x98\x80", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VMemIniFile f;
        ASSERT_TRUE(f.LoadFromText(Utf16Le(u"\xFEFF[A]\r\nk=1\r\n")));
        ASSERT_TRUE(f.IsUtf16());
        f.GetSection("A")->SetString("v", c.value);
        auto g = Reread(f);
        EXPECT_TRUE(g->IsUtf16());
        EXPECT_EQ(Lookup(*g, "A", "k"), "1");
        if (c.same)
            EXPECT_EQ(Lookup(*g, "A", "v"), c.value);
        else
            EXPECT_NE(Lookup(*g, "A", "v"), "<missing>");
    }
    // A key of mark bytes on the first line of a UTF-16 file.
    VMemIniFile f;
    ASSERT_TRUE(f.LoadFromText(Utf16Le(u"\xFEFFk=1\r\n")));
    f.GetSection("")->SetString("\xEF\xBB\xBF", "2");
    auto g = Reread(f);
    EXPECT_EQ(Lookup(*g, "", "\xEF\xBB\xBF"), "2");
    EXPECT_EQ(Lookup(*g, "", "k"), "1");
}

// Random keys and values from the characters that matter to the reader, set into random
// sections of random files: every one the engine holds reads back the same from the
// written text, unless the content is refused.
TEST(MemIniRoundTrip, RandomKeysAndValues) {
    const char alphabet[] = "[]=;# \t\r\nAbk01\xEF\xBB\xBF\xFF\xFE\xe4";
    uint32_t seed = 20261227;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    auto randomText = [&](size_t maxLen) {
        std::string t;
        for (size_t i = next() % (maxLen + 1); i > 0; --i)
            t.push_back(alphabet[next() % (sizeof alphabet - 1)]);
        return t;
    };
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string start = randomText(40);
        VMemIniFile f;
        if (!f.LoadFromText(start))
            continue; // not text (a UTF-16 mark in front of bytes that are not UTF-16)
        std::vector<std::pair<std::string, std::string>> set; // section, key
        for (int n = next() % 4 + 1; n > 0; --n) {
            const std::string section = next() % 3 == 0 ? "" : randomText(3);
            const std::string key = randomText(4);
            f.GetSection(section)->SetString(key, randomText(6));
            set.emplace_back(section, key);
        }
        SCOPED_TRACE(testing::PrintToString(start));
        if (!f.UnwritableText().empty()) {
            ++refused;
            continue;
        }
        const std::string text = f.ToText();
        SCOPED_TRACE(testing::PrintToString(text));
        VMemIniFile g;
        ASSERT_TRUE(g.LoadFromText(text));
        for (const auto& [section, key] : set) {
            SCOPED_TRACE(testing::PrintToString(section + "|" + key));
            const std::string held = Lookup(f, section, key), back = Lookup(g, section, key);
            if (f.IsUtf16() && !(IsUtf8(section) && IsUtf8(key) && IsUtf8(held)))
                continue; // taken as Windows-1252 text, so read back in other bytes
            if (Absent(held))
                EXPECT_TRUE(Absent(back)) << back;
            else
                EXPECT_EQ(back, held);
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, 3000);
}
