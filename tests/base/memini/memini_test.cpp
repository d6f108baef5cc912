// In-memory INI files: reading, lookups, setters and writing back.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "base/memini/memini.h"
#include "test_env.h"

namespace {

std::unique_ptr<VMemIniFile> FromText(const std::string& text) {
    auto f = std::make_unique<VMemIniFile>();
    EXPECT_TRUE(f->LoadFromText(text));
    return f;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t b = 0;
    while (b < text.size()) {
        size_t e = text.find('\n', b);
        if (e == std::string::npos)
            e = text.size();
        else
            ++e;
        out.push_back(text.substr(b, e - b));
        b = e;
    }
    return out;
}

// Lines of `after` that differ from `before` (same line count expected).
std::vector<std::string> ChangedLines(const std::string& before, const std::string& after) {
    auto a = Lines(before), b = Lines(after);
    EXPECT_EQ(a.size(), b.size());
    std::vector<std::string> diff;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            diff.push_back(b[i]);
    return diff;
}

std::string Get(VMemIniFile* f, const char* sec, const char* key, const char* def = "<def>") {
    char buf[512];
    MemIniGetString(sec, key, def, buf, sizeof buf, f);
    return buf;
}

} // namespace

TEST(MemIniRead, UnnamedFirstSectionAndBlanksAroundKeys) {
    const std::string text = "A=1\n[S]\nB = 2 \n";
    auto f = FromText(text);
    EXPECT_EQ(Get(f.get(), "", "A"), "1");
    // Blanks around a key are not part of it, whichever way it is asked for.
    EXPECT_EQ(Get(f.get(), "S", "B"), "2");
    EXPECT_EQ(Get(f.get(), "s", "B "), "2");
    EXPECT_EQ(Get(f.get(), "S", " b"), "2");
    VSection* s = f->FindSection("S");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Entries().First()->GetKey(), "B");
    // Nothing changed: written back byte for byte.
    EXPECT_EQ(f->ToText(), text);
}

TEST(MemIniRead, LineEndsEncodingsAndByteOrderMark) {
    struct Case {
        const char* text;
        bool padded; // NUL padding of a file stored in a device
    } cases[] = {
        {"[FileInfo]\r\nFileName=x.eds\r\n;comment\r\n\r\n[DeviceInfo]\r\nVendorName=M\xfcller\r\n",
         false},
        {"[FileInfo]\nFileName=x.eds\n;comment\n\n[DeviceInfo]\nVendorName=M\xc3\xbcller", false},
        {"\xEF\xBB\xBF[FileInfo]\r\nFileName=x.eds\r\n;comment\n\n[DeviceInfo]\nVendorName=Mu",
         false},
        {"\xEF\xBB\xBF[FileInfo]\nFileName=x.eds\n;comment\n\n[DeviceInfo]\r\nVendorName=Mu\r\n",
         true},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        if (c.padded)
            text.append(4, '\0');
        SCOPED_TRACE(text);
        auto f = FromText(text);
        EXPECT_EQ(Get(f.get(), "fileinfo", "FILENAME"), "x.eds");
        EXPECT_EQ(Get(f.get(), "DeviceInfo", "VendorName").substr(0, 1), "M");
        EXPECT_TRUE(MemIniHasKey("FileInfo", ";comment", f.get()));
        EXPECT_EQ(f->ToText(), text);
    }
}

TEST(MemIniRead, DuplicateSectionsAreKeptApart) {
    auto f = FromText("[S]\nA=1\n[s]\nA=2\nB=3\n");
    EXPECT_EQ(Get(f.get(), "S", "A"), "1");
    EXPECT_EQ(Get(f.get(), "S", "B"), "<def>"); // only the first section is searched
    // Section iteration caches the second one.
    VSection* first = f->FirstSection();
    VSection* second = f->NextSection();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(Get(f.get(), "S", "B"), "3");
    EXPECT_EQ(MemIniDeleteSection("S", f.get()), 1);
    EXPECT_EQ(Get(f.get(), "S", "A"), "2");
    EXPECT_EQ(f->ToText(), "[s]\nA=2\nB=3\n");
}

TEST(MemIniRead, DuplicateKeysLastValueWinsAndSurvivesWriting) {
    const std::string text = "[S]\nA=1\nX=5\na = 2\n;c\n;C\n";
    auto f = FromText(text);
    VSection* s = f->FindSection("S");
    EXPECT_EQ(s->GetValueText("A"), "2");
    EXPECT_EQ(s->Entries().Count(), 3u); // A, X, ;c
    EXPECT_EQ(f->ToText(), text);
    // Reading the written text again gives the same values.
    auto g = FromText(f->ToText());
    EXPECT_EQ(g->FindSection("S")->GetValueText("A"), "2");

    // Setting the key leaves one line for it, so every reader sees the new value.
    s->SetString("A", "7");
    EXPECT_EQ(f->ToText(), "[S]\nA=7\nX=5\n;c\n;C\n");
    s->DeleteKey("a");
    EXPECT_FALSE(s->HasKey("A"));
    EXPECT_EQ(f->ToText(), "[S]\nX=5\n;c\n;C\n");
}

TEST(MemIniRead, SectionHeaders) {
    std::string longName(100, 'n');
    auto f = FromText("[" + longName + "]\nA=1\n[Open\nB=2\n  [C]\nD=3\n[T] trailing\nE=4\n");
    EXPECT_EQ(Get(f.get(), longName.substr(0, 79).c_str(), "A"), "1");
    EXPECT_EQ(Get(f.get(), "Open", "B"), "2");
    EXPECT_TRUE(MemIniHasKey("Open", "[C]", f.get())); // not a header: indented
    EXPECT_EQ(Get(f.get(), "T", "E"), "4");
}

TEST(MemIniRead, LongLinesStayOneEntry) {
    std::string value(298, 'v');
    std::string text = "[S]\nK=" + value + "\n";
    auto f = FromText(text);
    VSection* s = f->FindSection("S");
    EXPECT_EQ(s->Entries().Count(), 1u);
    EXPECT_EQ(s->GetValueText("K"), value);
    EXPECT_EQ(f->ToText(), text);
}

TEST(MemIniRead, EmptyValuesAndLinesWithoutEquals) {
    const std::string text = "[S]\nKey=\nFlag\n";
    auto f = FromText(text);
    EXPECT_EQ(Get(f.get(), "S", "Key"), "");
    EXPECT_EQ(MemIniGetInt("S", "Key", 42, f.get()), 42);
    EXPECT_EQ(Get(f.get(), "S", "Flag"), "");
    EXPECT_EQ(MemIniGetTextDefault("S", "Flag", f.get(), "d"), "");
    EXPECT_EQ(MemIniGetTextDefault("S", "None", f.get(), "d"), "d");
    EXPECT_FALSE(f->FindSection("S")->FindEntry("Flag")->GetValue().has_value());
    EXPECT_EQ(f->ToText(), text);
}

TEST(MemIniRead, KeyTableSpelling) {
    const std::string text = "[1000]\nACCESSTYPE=rw\nAccessTypes=ro\n";
    auto f = FromText(text);
    VSection* s = f->FindSection("1000");
    VEntry* e = s->Entries().First();
    EXPECT_EQ(e->GetKey(), "AccessType");
    EXPECT_EQ(s->Entries().Next()->GetKey(), "AccessTypes");
    EXPECT_EQ(f->ToText(), text); // unchanged lines keep their spelling
    s->AddEntry("datatype", "0x0007");
    EXPECT_EQ(f->ToText(), text + "DataType=0x0007\n");
}

TEST(MemIniValues, Integers) {
    struct Case {
        const char* value;
        int32_t expected;
    } cases[] = {
        {"0x1F", 31},
        {"0X1f", 31},
        {"010", 8},
        {"12abc", 12},
        {"abc", -7},
        {"-5", -5},
        {"+6", 6},
        {"0", 0},
        {"0x80000180", static_cast<int32_t>(0x80000180u)},
        {"4294967295", -1},
        {"0x000000000000001F", 31}, // longer than 13 characters: read whole
        {"$NODEID+0x180", -7},
        {"10 ms", 10},
        // Beyond 32 bits: not a 32-bit number, so not its low bits either.
        {"0x100000007", -7},
        {"4294967296", -7},
        {"-2147483649", -7},
        {"-2147483648", INT32_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto f = FromText(std::string("[S]\nK=") + c.value + "\n");
        EXPECT_EQ(MemIniGetInt("S", "K", -7, f.get()), c.expected);
    }
    auto f = FromText("[S]\n");
    EXPECT_EQ(MemIniGetInt("S", "Missing", 3, f.get()), 3);
    EXPECT_EQ(MemIniGetInt("Nope", "K", 4, f.get()), 4);
}

TEST(MemIniValues, Booleans) {
    struct Case {
        const char* line;
        bool def;
        bool expected;
    } cases[] = {
        {"K=Ja", false, true},    {"K=yes", false, true},    {"K= Y", false, true},
        {"K=No", true, false},    {"K=2", false, true},      {"K=0", true, false},
        {"K=false", true, false}, {"K=FALSE", true, false},  {"K=true", false, true},
        {"K=", true, true},       {"K=", false, false},      {"Other=1", true, true},
        {"K=maybe", true, true},  {"K=maybe", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto f = FromText(std::string("[S]\n") + c.line + "\n");
        EXPECT_EQ(MemIniGetBool("S", "K", c.def, f.get()), c.expected);
    }
}

TEST(MemIniValues, SetIntKeepsTextOfTheSameNumber) {
    struct Case {
        const char* present;
        int64_t value;
        bool hex;
        const char* written;
    } cases[] = {
        {"10", 10, true, "10"},
        {"0xA", 10, false, "0xA"},
        {"10 ms", 10, true, "10 ms"},
        {"010", 8, false, "010"}, // octal, as it reads
        {"010", 10, false, "10"}, // reads as 8: a different number, replaced
        {"0x80000180", 0x80000180LL, false, "0x80000180"},
        {"-1", 0xFFFFFFFFLL, true, "-1"},
        {"abc", 0, true, "0x0"},
        {"", 5, false, "5"},
        {"7", 255, true, "0xff"},
        {"0x100000007", 7, true, "0x7"}, // its low bits match, the number does not
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.present) + " <- " + std::to_string(c.value));
        auto f = FromText(std::string("[S]\nK=") + c.present + "\n");
        if (c.hex)
            MemIniSetHex("S", "K", c.value, f.get());
        else
            MemIniSetDec("S", "K", c.value, f.get());
        EXPECT_EQ(f->ToText(), std::string("[S]\nK=") + c.written + "\n");
        // What is written reads back as the value set.
        auto g = FromText(f->ToText());
        EXPECT_EQ(static_cast<uint32_t>(MemIniGetInt("S", "K", -99, g.get())),
                  static_cast<uint32_t>(c.value));
    }
}

TEST(MemIniValues, SetStringRules) {
    const std::string text = "[S]\r\nA=1\r\nKey = old\r\nE=\r\n";
    auto f = FromText(text);
    VSection* s = f->FindSection("S");
    s->SetString("A", "1"); // equal: nothing changes
    EXPECT_EQ(f->ToText(), text);
    s->SetString("E", ""); // empty stays empty
    EXPECT_EQ(f->ToText(), text);
    s->SetString("key", " new ");
    // The changed line keeps its text up to the value and its line end.
    EXPECT_EQ(ChangedLines(text, f->ToText()), std::vector<std::string>{"Key = new\r\n"});
    EXPECT_EQ(s->GetValueText("Key"), "new");
    s->SetString("A", "");
    EXPECT_EQ(f->ToText(), "[S]\r\nKey = new\r\nE=\r\n");
    s->SetString("Missing", "");
    EXPECT_EQ(Get(f.get(), "S", "Missing"), "");
    EXPECT_EQ(f->ToText(), "[S]\r\nKey = new\r\nE=\r\n");
    s->SetString("E", "x");
    s->SetString("New", "v");
    EXPECT_EQ(f->ToText(), "[S]\r\nKey = new\r\nE=x\r\nNew=v\r\n");
}

TEST(MemIniWrite, NewSectionsAndMissingFinalLineEnd) {
    auto f = FromText("[S]\r\nA=1");
    MemIniSetString("S", "B", "2", f.get());
    MemIniSetString("T", "C", "3", f.get());
    EXPECT_EQ(f->ToText(), "[S]\r\nA=1\r\nB=2\r\n\r\n[T]\r\nC=3\r\n");

    VMemIniFile fresh; // a file that was not read
    MemIniSetString("", "Top", "1", &fresh);
    MemIniSetString("Sec", "K", "v", &fresh);
    fresh.GetSection("Sec")->AddEntry("; note", std::nullopt);
    fresh.GetSection("Sec")->AddEntry("Empty", "");
    EXPECT_EQ(fresh.ToText(), "Top=1\n\n[Sec]\nK=v\n; note\n");
    VMemIniFile named;
    MemIniSetString("A", "K", "v", &named);
    EXPECT_EQ(named.ToText(), "\n[A]\nK=v\n");
}

TEST(MemIniWrite, OneChangedKeyChangesOneLine) {
    std::string text = "\xEF\xBB\xBF; header comment\r\n[FileInfo]\r\nFileName = x.eds\r\n"
                       "Description=Ger\xe4t mit \xc3\xbc\r\n\r\n[1000]\r\nParameterName=Device "
                       "type\r\nDataType=0x0007\r\nAccessType=ro\r\nDefaultValue=0x00000191\r\n"
                       "PDOMapping=0\r\n[1000]\r\nDefaultValue=5\r\n\r\n[1017]\r\nDefaultValue="
                       "0\r\nDefaultValue=0\r\n";
    auto f = FromText(text);
    MemIniSetHex("1000", "DefaultValue", 0x20191, f.get());
    EXPECT_EQ(ChangedLines(text, f->ToText()),
              std::vector<std::string>{"DefaultValue=0x20191\r\n"});
}

TEST(MemIniWrite, SectionTextAndNumberedKeys) {
    auto f = FromText("[Tools]\nItems=2\n1=first\n0x2=second\n\n;c\nE=\n");
    std::string text;
    MemIniGetSectionText("tools", text, f.get(), true);
    EXPECT_EQ(text, "[Tools]\nItems=2\n1=first\n0x2=second\n\n;c\nE=\n");
    MemIniGetSectionText("none", text, f.get(), true);
    EXPECT_EQ(text, "");
    EXPECT_EQ(MemIniFindNumbered("Tools", 1, f.get()).value_or("-"), "first");
    EXPECT_EQ(MemIniFindNumbered("Tools", 2, f.get()).value_or("-"), "second");
    EXPECT_FALSE(MemIniFindNumbered("Tools", 3, f.get()).has_value());
}

TEST(MemIniWrite, LargeSectionsAndManySections) {
    std::string text;
    for (int s = 0; s < 40; ++s) {
        text += "[S" + std::to_string(s % 30) + "]\n";
        for (int k = 0; k < 60; ++k)
            text += "K" + std::to_string(k) + "=" + std::to_string(s * 100 + k) + "\n";
        text += "k5=dup" + std::to_string(s) + "\n";
    }
    auto f = FromText(text);
    EXPECT_EQ(f->ToText(), text);
    EXPECT_EQ(MemIniGetText("s3", "K7", f.get()), "307");
    EXPECT_EQ(MemIniGetText("S3", "K5", f.get()), "dup3");
    VSection* s3 = f->FindSection("S3");
    s3->DeleteKey("K7");
    EXPECT_EQ(MemIniGetText("S3", "K7", f.get()), "");
    s3->AddEntry("K7", "again");
    s3->AddEntry("K7", "second");
    EXPECT_EQ(MemIniGetText("S3", "K7", f.get()), "again");
    EXPECT_EQ(MemIniDeleteSection("S3", f.get()), 1);
    EXPECT_EQ(MemIniGetText("S3", "K7", f.get()), "3307"); // the second [S3]
    MemIniSetString("Z", "A", "1", f.get());
    EXPECT_EQ(MemIniGetText("z", "a", f.get()), "1");
}

TEST(MemIniFile, NullFileObject) {
    char buf[8] = "x";
    EXPECT_EQ(MemIniWasRead(nullptr), 0);
    EXPECT_EQ(MemIniFlush(nullptr), 0);
    EXPECT_EQ(MemIniClose(nullptr), 0);
    EXPECT_EQ(MemIniFree(nullptr), 0);
    EXPECT_EQ(MemIniGetFileName(nullptr), nullptr);
    EXPECT_EQ(MemIniHasKey("S", "K", nullptr), 0);
    EXPECT_EQ(MemIniGetString("S", "K", "d", buf, sizeof buf, nullptr), 0);
    EXPECT_EQ(MemIniGetInt("S", "K", 5, nullptr), 5);
    EXPECT_TRUE(MemIniGetBool("S", "K", true, nullptr));
    EXPECT_EQ(MemIniGetText("S", "K", nullptr), "");
    EXPECT_EQ(MemIniGetTextDefault("S", "K", nullptr, "d"), "d");
    EXPECT_FALSE(MemIniFindNumbered("S", 1, nullptr).has_value());
    EXPECT_EQ(MemIniSetString("S", "K", "v", nullptr), 0);
    EXPECT_EQ(MemIniSetHex("S", "K", 1, nullptr), 0);
    EXPECT_EQ(MemIniSetDec("S", "K", 1, nullptr), 0);
    EXPECT_EQ(MemIniDeleteSection("S", nullptr), 0);
}

TEST(MemIniFile, BufferIsAlwaysTerminated) {
    auto f = FromText("[S]\nK=abcdefghij\n");
    char buf[5];
    EXPECT_EQ(MemIniGetString("S", "K", "", buf, sizeof buf, f.get()), 4);
    EXPECT_STREQ(buf, "abcd");
    EXPECT_EQ(MemIniGetString("S", "None", "defaulttext", buf, sizeof buf, f.get()), 4);
    EXPECT_STREQ(buf, "defa");
}

TEST(MemIniFile, OpenChangeCloseAndReadOnly) {
    zeltest::TempDir dir;
    std::string path = (dir / "node.dcf").string();
    const std::string text = "[DeviceComissioning]\r\nNodeId=5\r\nBaudrate=500\r\n";
    zeltest::WriteFile(path, text);

    VMemIniFile* ro = MemIniOpen(path, kMemIniReadOnly);
    EXPECT_EQ(MemIniWasRead(ro), 1);
    EXPECT_STREQ(MemIniGetFileName(ro), path.c_str());
    MemIniSetDec("DeviceComissioning", "NodeId", 9, ro);
    EXPECT_EQ(MemIniClose(ro), 1);
    EXPECT_EQ(zeltest::ReadFile(path), text);

    VMemIniFile* rw = MemIniOpen(path, kMemIniWritable);
    MemIniSetDec("DeviceComissioning", "NodeId", 9, rw);
    EXPECT_EQ(MemIniClose(rw), 1);
    EXPECT_EQ(zeltest::ReadFile(path), "[DeviceComissioning]\r\nNodeId=9\r\nBaudrate=500\r\n");

    VMemIniFile* fresh = MemIniOpen((dir / "new.ini").string(), kMemIniWritable);
    EXPECT_EQ(MemIniWasRead(fresh), 0);
    EXPECT_EQ(fresh->LoadStatus(), VMemIniLoad::kMissing);
    MemIniSetString("A", "B", "c", fresh);
    EXPECT_EQ(MemIniClose(fresh), 1);
    EXPECT_EQ(zeltest::ReadFile(dir / "new.ini"), "\n[A]\nB=c\n");
}

TEST(MemIniFile, NamesFromTheOtherSystem) {
    zeltest::TempDir dir;
    std::filesystem::create_directories(dir / "Project" / "EDS");
    zeltest::WriteFile(dir / "Project" / "EDS" / "Dev.EDS", "[FileInfo]\nFileName=Dev.EDS\n");
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    VMemIniFile* f = MemIniOpen("project\\eds\\dev.eds", kMemIniReadOnly);
    EXPECT_EQ(MemIniWasRead(f), 1);
    EXPECT_EQ(MemIniGetText("FileInfo", "FileName", f), "Dev.EDS");
    EXPECT_EQ(std::string(MemIniGetFileName(f)), (dir / "Project" / "EDS" / "Dev.EDS").string());
    MemIniFree(f);
}

TEST(MemIniFile, NamedPipeInPlaceOfTheFileIsRefusedWithoutWaitingForAWriter) {
    zeltest::TempDir dir;
    const std::string pipe = (dir / "D001.DCF").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    auto load = std::async(std::launch::async, [&] {
        VMemIniFile f;
        f.Load(pipe, kMemIniReadOnly);
        return f.LoadStatus();
    });
    if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // The load waits in open(): a writer that comes and goes lets it end.
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        load.wait();
        FAIL() << "the load waited for a writer of the named pipe";
    }
    EXPECT_EQ(load.get(), VMemIniLoad::kUnreadable);
}

TEST(MemIniFile, DamagedAndUnreadableFilesAreNotTakenNorOverwritten) {
    zeltest::TempDir dir;
    std::string bin = (dir / "image.eds").string();
    const char raw[] = "[S]\nA=1\n\x00\x01\x02garbage\nB=2\n";
    std::string bytes(raw, sizeof raw - 1);
    zeltest::WriteFile(bin, bytes);
    VMemIniFile* f = MemIniOpen(bin, kMemIniWritable);
    EXPECT_EQ(MemIniWasRead(f), 0);
    EXPECT_EQ(f->LoadStatus(), VMemIniLoad::kBinary);
    EXPECT_EQ(MemIniGetText("S", "A", f), "");
    MemIniSetString("S", "A", "2", f);
    EXPECT_EQ(MemIniFlush(f), 0);
    EXPECT_NE(f->WriteError(), "");
    EXPECT_EQ(MemIniClose(f), 0);
    EXPECT_EQ(zeltest::ReadFile(bin), bytes);

    // A directory in place of the file.
    std::filesystem::create_directory(dir / "folder.dcf");
    f = MemIniOpen((dir / "folder.dcf").string(), kMemIniWritable);
    EXPECT_EQ(f->LoadStatus(), VMemIniLoad::kUnreadable);
    EXPECT_EQ(MemIniClose(f), 0);

    // A file that cannot be written keeps its previous content.
    std::string ro = (dir / "locked.dcf").string();
    zeltest::WriteFile(ro, "[S]\nA=1\n");
    ::chmod(ro.c_str(), 0444);
    f = MemIniOpen(ro, kMemIniWritable);
    EXPECT_EQ(MemIniWasRead(f), 1);
    MemIniSetString("S", "A", "2", f);
    EXPECT_EQ(MemIniClose(f), 0);
    EXPECT_EQ(zeltest::ReadFile(ro), "[S]\nA=1\n");

    // A file in a directory that does not exist.
    f = MemIniOpen((dir / "no" / "such.dcf").string(), kMemIniWritable);
    MemIniSetString("S", "A", "2", f);
    EXPECT_EQ(MemIniClose(f), 0);
}

TEST(MemIniFile, AutoFileOpensOnFirstUseAndWritesAtTheEnd) {
    zeltest::TempDir dir;
    std::string path = (dir / "auto.ini").string();
    {
        VAutoMemIniFile a(path, kMemIniWritable);
        MemIniSetString("S", "K", "v", a.Get());
        EXPECT_EQ(a.Get(), a.Get());
    }
    EXPECT_EQ(zeltest::ReadFile(path), "\n[S]\nK=v\n");
    { VAutoMemIniFile unused((dir / "never.ini").string(), kMemIniWritable); }
    EXPECT_FALSE(std::filesystem::exists(dir / "never.ini"));
}

TEST(MemIniRead, Utf16FilesReadAsTextAndWrittenBackInUtf16) {
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big endian" : "little endian");
        // Encode by hand: BOM, then every code point (the emoji as a surrogate pair).
        std::u16string u = u"\xFEFF[DeviceInfo]\r\nVendorName=M\u00fcller \U0001F600\r\nX=1\r\n";
        std::string bytes;
        for (char16_t c : u) {
            char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
            bytes.push_back(bigEndian ? hi : lo);
            bytes.push_back(bigEndian ? lo : hi);
        }
        auto f = FromText(bytes);
        EXPECT_TRUE(f->IsUtf16());
        EXPECT_EQ(MemIniGetText("DeviceInfo", "VendorName", f.get()),
                  "M\xc3\xbcller \xf0\x9f\x98\x80");
        EXPECT_EQ(f->ToText(), bytes);
        MemIniSetDec("DeviceInfo", "X", 2, f.get());
        auto g = FromText(f->ToText());
        EXPECT_TRUE(g->IsUtf16());
        EXPECT_EQ(MemIniGetInt("DeviceInfo", "X", 0, g.get()), 2);
    }
    // A lone surrogate is not text.
    VMemIniFile broken;
    EXPECT_FALSE(broken.LoadFromText(std::string("\xFF\xFE\x00\xD8[\x00", 6)));
    EXPECT_EQ(broken.LoadStatus(), VMemIniLoad::kBinary);
}

TEST(MemIniFile, WritingThroughASymbolicLinkKeepsTheLink) {
    zeltest::TempDir dir;
    std::string real = (dir / "real.dcf").string(), link = (dir / "link.dcf").string();
    zeltest::WriteFile(real, "[S]\nA=1\n");
    std::filesystem::create_symlink(real, link);
    VMemIniFile* f = MemIniOpen(link, kMemIniWritable);
    MemIniSetDec("S", "A", 2, f);
    EXPECT_EQ(MemIniClose(f), 1);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(zeltest::ReadFile(real), "[S]\nA=2\n");
}

TEST(MemIniRead, AnyTextWithoutNulIsWrittenBackByteForByte) {
    // Texts made of the characters that matter to the reader, in random order.
    const char alphabet[] = "[]=;# \t\r\n\r\nAbKk01x\xe4\xc3\xbc";
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        size_t len = next() % 200;
        for (size_t i = 0; i < len; ++i)
            text.push_back(alphabet[next() % (sizeof alphabet - 1)]);
        SCOPED_TRACE(text);
        VMemIniFile f;
        ASSERT_TRUE(f.LoadFromText(text));
        ASSERT_EQ(f.ToText(), text);
        // A change of one key leaves every other line and keeps the file readable.
        MemIniSetString("K", "k", "v", &f);
        VMemIniFile g;
        ASSERT_TRUE(g.LoadFromText(f.ToText()));
        EXPECT_EQ(MemIniGetText("K", "k", &g), "v");
    }
}

TEST(MemIniFile, ListsChangedDirectlyKeepLookupsRight) {
    std::string text = "[A]\nX=1\n";
    for (int i = 0; i < 40; ++i)
        text += "[S" + std::to_string(i) + "]\nK=" + std::to_string(i) + "\n";
    text += "[Big]\n";
    for (int i = 0; i < 60; ++i)
        text += "K" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    auto f = FromText(text);
    // Lookups build their caches, then the lists are changed behind them.
    VSection* s5 = f->FindSection("S5");
    ASSERT_NE(s5, nullptr);
    EXPECT_EQ(f->Sections().Remove(s5), 1);
    EXPECT_EQ(f->FindSection("S5"), nullptr);
    EXPECT_EQ(MemIniGetText("S6", "K", f.get()), "6");

    VSection* big = f->FindSection("Big");
    VEntry* k7 = big->FindEntry("K7");
    ASSERT_NE(k7, nullptr);
    EXPECT_EQ(big->Entries().Remove(k7), 1);
    EXPECT_EQ(big->FindEntry("K7"), nullptr);
    big->Entries().Append(new VEntry("Direct", "d"));
    EXPECT_EQ(big->GetValueText("direct"), "d");
    EXPECT_EQ(big->GetValueText("K8"), "8");
}

// A value is one line of the file. A text with line breaks or NUL bytes (a string read
// from a device, say) must not add lines, sections or binary bytes to the file when it
// is written: what is read back is what the object held.
TEST(MemIniWrite, ValuesWithLineBreaksOrNulStayOneLine) {
    const std::string values[] = {
        "a\nb",
        "x\r\n[1018]\r\nParameterValue=0x1",
        "one\rtwo",
        std::string("ab\0cd", 5),
        "\n[Evil]\nKey=1\n",
    };
    for (const std::string& v : values) {
        SCOPED_TRACE(v);
        auto f = FromText("[S]\r\nName=old\r\n[T]\r\nK=1\r\n");
        VSection* s = f->FindSection("S");
        s->SetString("Name", v);
        s->SetString("New", v);
        const std::string held = s->GetValueText("Name");
        EXPECT_EQ(held.find_first_of(std::string("\n\0", 2)), std::string::npos);
        EXPECT_EQ(s->GetValueText("New"), held);

        VMemIniFile back;
        ASSERT_TRUE(back.LoadFromText(f->ToText()));
        size_t sections = 0, entries = 0;
        for (VSection* b = back.FirstSection(); b; b = back.NextSection()) {
            ++sections;
            entries += b->Entries().Count();
        }
        EXPECT_EQ(sections, 2u);
        EXPECT_EQ(entries, 3u);
        if (!held.empty()) {
            EXPECT_EQ(MemIniGetText("S", "Name", &back), held);
            EXPECT_EQ(MemIniGetText("S", "New", &back), held);
        }
        EXPECT_EQ(MemIniGetText("T", "K", &back), "1");
    }
}
