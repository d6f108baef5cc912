#include "base/password/prj_password.h"

#include "base/memini/memini.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

constexpr uint32_t kAll = 0xF;

class PrjPasswordTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The cheapest Argon2id cost keeps the tests fast; records carry their own cost.
        VPrjPassword::SetHashCost({1, 8192});
    }

    /// A project INI holding exactly the given FilterMask and WindowPos texts.
    static std::string Ini(const std::string* mask, const std::string* windowPos) {
        std::string t = "[STATISTICS]\n";
        if (windowPos)
            t += "WindowPos=" + *windowPos + "\n";
        t += "[Filter]\nMode=0x1\n";
        if (mask)
            t += "FilterMask=" + *mask + "\n";
        return t;
    }

    static VPrjPassword LoadFrom(const std::string& text, uint32_t maskBefore = 0) {
        VMemIniFile ini;
        EXPECT_TRUE(ini.LoadFromText(text));
        VPrjPassword pw;
        pw.SetRightsMask(maskBefore);
        pw.Load(ini);
        return pw;
    }

    /// Stores `pw` and loads the result into a fresh object.
    static VPrjPassword RoundTrip(VPrjPassword& pw, std::string* record = nullptr,
                                  int32_t* windowPos = nullptr) {
        VMemIniFile ini;
        EXPECT_TRUE(pw.Store(ini));
        if (record)
            *record = ini.FindSection("Filter")->GetValueText("FilterMask");
        if (windowPos)
            *windowPos = ini.FindSection("STATISTICS")->GetInt("WindowPos", -1);
        VMemIniFile again;
        EXPECT_TRUE(again.LoadFromText(ini.ToText()));
        VPrjPassword out;
        out.Load(again);
        return out;
    }
};

// ---- rights ---------------------------------------------------------------------------

TEST_F(PrjPasswordTest, RightsFollowUnlockAndMask) {
    struct Case {
        bool hasPassword;
        bool entered;
        uint32_t mask;
        bool unlocked, open, configure, exportRight, online;
    };
    const Case cases[] = {
        {false, true, 0, true, true, true, true, true},
        {true, true, 0, true, true, true, true, true},
        {true, false, 0, false, false, false, false, false},
        {true, false, 1, false, true, false, false, false},
        {true, false, 2, false, false, true, false, false},
        {true, false, 4, false, false, false, true, false},
        {true, false, 8, false, false, false, false, true},
        {true, false, 13, false, true, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << " entered " << c.entered);
        VPrjPassword pw;
        pw.SetRightsMask(c.mask);
        if (c.hasPassword)
            pw.SetPassword("secret");
        if (!c.entered) {
            // Load a protected record to become locked.
            VPrjPassword author;
            author.SetRightsMask(c.mask);
            author.SetPassword("secret");
            pw = RoundTrip(author);
        }
        EXPECT_EQ(pw.IsUnlocked(), c.unlocked);
        EXPECT_EQ(pw.MayOpen(), c.open);
        EXPECT_EQ(pw.MayConfigure(), c.configure);
        EXPECT_EQ(pw.MayExport(), c.exportRight);
        EXPECT_EQ(pw.MayGoOnline(), c.online);
    }
}

TEST_F(PrjPasswordTest, ResetKeepsMaskAndSetPasswordKeepsEntered) {
    VPrjPassword pw;
    pw.SetRightsMask(5);
    pw.SetPassword(std::string(150, 'x'));
    EXPECT_EQ(pw.GetPassword().size(), VPrjPassword::kMaxLength);
    EXPECT_TRUE(pw.HasPassword());
    EXPECT_TRUE(pw.IsEntered()) << "a new password takes effect at the next open";
    EXPECT_TRUE(pw.IsUnlocked());
    pw.SetPassword("");
    EXPECT_FALSE(pw.HasPassword());
    pw.SetPassword("abc");
    pw.Reset();
    EXPECT_FALSE(pw.HasPassword());
    EXPECT_TRUE(pw.IsEntered());
    EXPECT_FALSE(pw.IsDamaged());
    EXPECT_EQ(pw.GetRightsMask(), 5u);
}

// ---- the stored record ------------------------------------------------------------------

TEST_F(PrjPasswordTest, PasswordIsNotStoredReversibly) {
    VPrjPassword pw;
    pw.SetPassword("Geheim123");
    pw.SetRightsMask(13);
    std::string record;
    int32_t w = 0;
    VPrjPassword loaded = RoundTrip(pw, &record, &w);
    EXPECT_EQ(record.rfind("$zpw2$0000000d$1$8192$", 0), 0u) << record;
    EXPECT_EQ(record.find("Geheim"), std::string::npos);
    EXPECT_EQ(record.find(VPrjPassword::EncodeLegacyRecord(13, "Geheim123").substr(34, 27)),
              std::string::npos);
    EXPECT_LT(record.size(), 240u) << "fits one INI line";
    EXPECT_EQ(w % 2, 1);
    EXPECT_GE(w, 116);
    EXPECT_LE(w, 1023);

    EXPECT_TRUE(loaded.HasPassword());
    EXPECT_FALSE(loaded.IsDamaged());
    EXPECT_FALSE(loaded.IsEntered());
    EXPECT_EQ(loaded.GetPassword(), "") << "the text is not known before it is entered";
    EXPECT_EQ(loaded.GetRightsMask(), 13u);
    EXPECT_FALSE(loaded.IsUnlocked());
    EXPECT_TRUE(loaded.MayOpen());

    // Two saves of the same password use different salts.
    VPrjPassword other;
    other.SetPassword("Geheim123");
    other.SetRightsMask(13);
    std::string record2;
    RoundTrip(other, &record2);
    EXPECT_NE(record, record2);
}

TEST_F(PrjPasswordTest, EntryIsCheckedCaseSensitively) {
    VPrjPassword pw;
    pw.SetPassword("Secret");
    VPrjPassword loaded = RoundTrip(pw);
    EXPECT_FALSE(loaded.CheckEntry("secret"));
    EXPECT_FALSE(loaded.CheckEntry("Secre"));
    EXPECT_FALSE(loaded.CheckEntry("Secret "));
    EXPECT_FALSE(loaded.IsUnlocked());
    EXPECT_TRUE(loaded.CheckEntry("Secret"));
    EXPECT_TRUE(loaded.IsUnlocked());
    EXPECT_EQ(loaded.GetPassword(), "Secret");
}

TEST_F(PrjPasswordTest, AskUntilValidRepeatsUntilMatchOrCancel) {
    VPrjPassword pw;
    pw.SetPassword("Pass");
    VPrjPassword loaded = RoundTrip(pw);
    std::vector<std::string> answers = {"pass", "PASS", "Pass"};
    size_t asked = 0;
    EXPECT_TRUE(loaded.AskUntilValid([&](std::string& entry) {
        entry = answers[asked++];
        return true;
    }));
    EXPECT_EQ(asked, 3u);
    EXPECT_TRUE(loaded.IsUnlocked());

    VPrjPassword again = RoundTrip(pw);
    asked = 0;
    EXPECT_FALSE(again.AskUntilValid([&](std::string& entry) {
        if (asked++ == 1)
            return false; // cancel
        entry = "wrong";
        return true;
    }));
    EXPECT_EQ(asked, 2u);
    EXPECT_FALSE(again.IsEntered());
    EXPECT_FALSE(again.IsUnlocked());

    VPrjPassword none;
    none.Reset();
    EXPECT_TRUE(none.AskUntilValid([](std::string&) -> bool {
        ADD_FAILURE() << "no prompt without a password";
        return false;
    }));
}

TEST_F(PrjPasswordTest, HighCharactersSurvive) {
    const std::string pw8 = "\xe4\xf6\xfc\xdf-\xff\x80";
    VPrjPassword pw;
    pw.SetPassword(pw8);
    VPrjPassword loaded = RoundTrip(pw);
    EXPECT_FALSE(loaded.CheckEntry("\xe4\xf6\xfc\xdf-\xff"));
    EXPECT_TRUE(loaded.CheckEntry(pw8));
    // And through the old form.
    const std::string old = VPrjPassword::EncodeLegacyRecord(0, pw8);
    VPrjPassword legacy = LoadFrom(Ini(&old, nullptr));
    EXPECT_FALSE(legacy.IsDamaged());
    EXPECT_TRUE(legacy.CheckEntry(pw8));
}

TEST_F(PrjPasswordTest, EditedMaskMakesTheRecordDamaged) {
    VPrjPassword pw;
    pw.SetPassword("pw");
    pw.SetRightsMask(0);
    std::string record;
    RoundTrip(pw, &record);
    ASSERT_EQ(record.substr(6, 8), "00000000");
    for (const char* edited : {"0000000f", "00000001", "ffffffff"}) {
        std::string r = record;
        r.replace(6, 8, edited);
        VPrjPassword loaded = LoadFrom(Ini(&r, nullptr), 0);
        EXPECT_TRUE(loaded.IsDamaged()) << r;
        EXPECT_FALSE(loaded.IsUnlocked());
        EXPECT_FALSE(loaded.MayOpen());
        EXPECT_FALSE(loaded.MayConfigure());
        EXPECT_FALSE(loaded.MayExport());
        EXPECT_FALSE(loaded.MayGoOnline());
        // No entry unlocks a damaged record, and it is not asked for.
        EXPECT_FALSE(loaded.CheckEntry("pw"));
        EXPECT_FALSE(loaded.AskUntilValid([](std::string& e) {
            e = "pw";
            return true;
        }));
    }
}

TEST_F(PrjPasswordTest, DamagedNewRecords) {
    VPrjPassword pw;
    pw.SetPassword("pw");
    pw.SetRightsMask(1);
    std::string record;
    RoundTrip(pw, &record);
    ASSERT_EQ(record.substr(0, 22), "$zpw2$00000001$1$8192$");
    auto flip = [&](size_t pos) {
        std::string r = record;
        r[pos] = r[pos] == 'A' ? 'B' : 'A';
        return r;
    };
    const size_t lastSep = record.rfind('$');
    const size_t keySep = record.rfind('$', lastSep - 1);
    const std::string cases[] = {
        "$zpw2$",
        "$zpw2$00000001",
        record.substr(0, record.size() - 1),          // signature one character short
        record + "A",                                 // one character too many
        record + "$",                                 // an extra field
        flip(lastSep + 3),                            // signature changed
        flip(keySep + 3),                             // key changed
        "$zpw2$00000001$2$8192$" + record.substr(22), // cost edited
        "$zpw2$00000001$1$8192$" + record.substr(record.find('$', 22) + 1), // salt missing
        "$zpw2$00000001$0$8192$x$y$z", // cost below the minimum
        "$zpw2$00000001$99999999999999999999$8192$x$y$z",
        "$zpw2$00000001$2$99999999999$x$y$z", // memory beyond the limit
        "$zpw2$0000000G$1$8192$x$y$z",
        "$zpw2$00000001$+1$8192$x$y$z",
    };
    for (const auto& r : cases) {
        SCOPED_TRACE(r);
        VPrjPassword loaded = LoadFrom(Ini(&r, nullptr), 6);
        EXPECT_TRUE(loaded.IsDamaged());
        EXPECT_FALSE(loaded.MayOpen());
        EXPECT_EQ(loaded.GetRightsMask(), 6u) << "a damaged record grants nothing new";
    }
}

TEST_F(PrjPasswordTest, DamagedRecordIsKeptWhenSaved) {
    std::string bad = "$zpw2$0000000f$1$8192$AAAA$BBBB$CCCC";
    VMemIniFile ini;
    ASSERT_TRUE(ini.LoadFromText(Ini(&bad, nullptr)));
    VPrjPassword pw;
    pw.Load(ini);
    ASSERT_TRUE(pw.IsDamaged());
    VMemIniFile out;
    pw.Store(out);
    EXPECT_EQ(out.FindSection("Filter")->GetValueText("FilterMask"), bad);
    EXPECT_EQ(out.FindSection("STATISTICS")->GetInt("WindowPos", 0) % 2, 1);

    // Removed FilterMask with an odd WindowPos: stays damaged across a save.
    std::string odd = "117";
    VMemIniFile ini2;
    ASSERT_TRUE(ini2.LoadFromText(Ini(nullptr, &odd)));
    VPrjPassword pw2;
    pw2.Load(ini2);
    ASSERT_TRUE(pw2.IsDamaged());
    VMemIniFile out2;
    pw2.Store(out2);
    VPrjPassword back;
    back.Load(out2);
    EXPECT_TRUE(back.IsDamaged());
}

TEST_F(PrjPasswordTest, MaskChangeIsSignedAgainAfterEntry) {
    VPrjPassword pw;
    pw.SetPassword("pw");
    pw.SetRightsMask(1);
    VPrjPassword loaded = RoundTrip(pw);
    ASSERT_TRUE(loaded.CheckEntry("pw"));
    loaded.SetRightsMask(9);
    VPrjPassword again = RoundTrip(loaded);
    EXPECT_FALSE(again.IsDamaged());
    EXPECT_EQ(again.GetRightsMask(), 9u);
    EXPECT_TRUE(again.CheckEntry("pw"));

    // A locked user's save keeps the record as it was.
    std::string before, after;
    RoundTrip(pw, &before);
    VMemIniFile ini;
    ASSERT_TRUE(ini.LoadFromText(Ini(&before, nullptr)));
    VPrjPassword l2;
    l2.Load(ini);
    RoundTrip(l2, &after);
    EXPECT_EQ(before, after);
}

TEST_F(PrjPasswordTest, WithoutPasswordTheOldFormIsWritten) {
    VPrjPassword pw;
    pw.Reset();
    pw.SetRightsMask(13);
    std::string record;
    int32_t w = 0;
    VPrjPassword loaded = RoundTrip(pw, &record, &w);
    EXPECT_EQ(record, VPrjPassword::EncodeLegacyRecord(13, ""));
    EXPECT_EQ(record.size(), 37u);
    EXPECT_EQ(w % 2, 0);
    EXPECT_GE(w, 116);
    EXPECT_FALSE(loaded.HasPassword());
    EXPECT_TRUE(loaded.IsUnlocked());
    EXPECT_EQ(loaded.GetRightsMask(), 13u);
}

TEST_F(PrjPasswordTest, UsesTheConfiguredCost) {
    VPrjPassword::SetHashCost({2, 16384});
    VPrjPassword pw;
    pw.SetPassword("x");
    std::string record;
    VPrjPassword loaded = RoundTrip(pw, &record);
    EXPECT_NE(record.find("$2$16384$"), std::string::npos) << record;
    EXPECT_TRUE(loaded.CheckEntry("x"));
    EXPECT_EQ(VPrjPassword::DefaultHashCost().mOps, 2u);
    EXPECT_EQ(VPrjPassword::DefaultHashCost().mMem, 64u * 1024 * 1024);
}

// ---- the old record form ---------------------------------------------------------------

TEST_F(PrjPasswordTest, LegacyEncoding) {
    std::string r = VPrjPassword::EncodeLegacyRecord(13, "abc");
    EXPECT_EQ(r.size(), 46u);
    EXPECT_EQ(r.substr(0, 32), "1011" + std::string(28, '0'));
    EXPECT_EQ(r.substr(32, 2), "03");
    EXPECT_EQ(r.substr(34, 9), "141142143");
    EXPECT_EQ(r[43], '0');
    unsigned sum = 0;
    for (size_t i = 0; i < 44; ++i)
        sum += static_cast<uint8_t>(r[i]);
    char cs[3];
    std::snprintf(cs, sizeof cs, "%02x", sum % 256);
    EXPECT_EQ(r.substr(44), cs);
}

TEST_F(PrjPasswordTest, LegacyRecordsAreReadAndRewrittenInTheNewForm) {
    std::string old = VPrjPassword::EncodeLegacyRecord(13, "abc");
    std::string odd = "117";
    VMemIniFile ini;
    ASSERT_TRUE(ini.LoadFromText(Ini(&old, &odd)));
    VPrjPassword pw;
    pw.Load(ini);
    EXPECT_FALSE(pw.IsDamaged());
    EXPECT_TRUE(pw.HasPassword());
    EXPECT_FALSE(pw.IsUnlocked());
    EXPECT_EQ(pw.GetRightsMask(), 13u);
    EXPECT_FALSE(pw.CheckEntry("ABC"));
    EXPECT_TRUE(pw.CheckEntry("abc"));

    VMemIniFile out;
    ASSERT_TRUE(out.LoadFromText(ini.ToText()));
    ASSERT_TRUE(pw.Store(out));
    std::string rec = out.FindSection("Filter")->GetValueText("FilterMask");
    EXPECT_EQ(rec.rfind("$zpw2$", 0), 0u);
    VPrjPassword back;
    back.Load(out);
    EXPECT_FALSE(back.IsDamaged());
    EXPECT_EQ(back.GetRightsMask(), 13u);
    EXPECT_TRUE(back.CheckEntry("abc"));
}

TEST_F(PrjPasswordTest, LegacyEdgeCases) {
    const std::string good3 = VPrjPassword::EncodeLegacyRecord(13, "abc");
    const std::string empty37 = VPrjPassword::EncodeLegacyRecord(6, "");
    std::string digit = good3;
    digit[35] = digit[35] == '1' ? '2' : '1'; // one digit of P changed, S not corrected
    std::string longLen = empty37;
    longLen.replace(32, 2, "64"); // 100 characters announced
    std::string moreThanText = empty37;
    moreThanText.replace(32, 2, "05");
    std::string badOctal = VPrjPassword::EncodeLegacyRecord(0, "a");
    badOctal.replace(34, 3, "777");
    std::string noZero = empty37;
    noZero[34] = '1';
    std::string badLen = empty37;
    badLen.replace(32, 2, "zz");
    std::string unparsableSum = empty37.substr(0, 35) + "zz";

    struct Case {
        std::string name;
        std::string record;
        bool damaged;
        uint32_t mask; // after load, with 0x20 before
        bool hasPassword;
    };
    const Case cases[] = {
        {"37 characters, empty password", empty37, false, 6, false},
        {"36 characters", empty37.substr(0, 36), true, 0x20, true},
        {"three-character password", good3, false, 13, true},
        {"changed P digit", digit, true, 13, true},
        {"length above 99", longLen, true, 6, true},
        {"length beyond the text", moreThanText, true, 6, true},
        {"octal above 255", badOctal, true, 0, true},
        {"missing 0 separator", noZero, true, 6, true},
        {"unparsable length", badLen, true, 6, true},
        {"unparsable checksum", unparsableSum, true, 6, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VPrjPassword pw = LoadFrom(Ini(&c.record, nullptr), 0x20);
        EXPECT_EQ(pw.IsDamaged(), c.damaged);
        EXPECT_EQ(pw.GetRightsMask(), c.mask);
        if (!c.damaged) {
            EXPECT_EQ(pw.HasPassword(), c.hasPassword);
        } else {
            EXPECT_FALSE(pw.MayOpen());
        }
    }
}

TEST_F(PrjPasswordTest, MissingRecordAndWindowPos) {
    struct Case {
        const char* windowPos; // null: missing
        bool damaged;
    };
    const Case cases[] = {{"117", true},  {"116", false}, {nullptr, false},
                          {"1023", true}, {"0x75", true}, {"abc", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windowPos ? c.windowPos : "(missing)");
        std::string w = c.windowPos ? c.windowPos : "";
        VPrjPassword pw = LoadFrom(Ini(nullptr, c.windowPos ? &w : nullptr), 3);
        EXPECT_EQ(pw.IsDamaged(), c.damaged);
        EXPECT_FALSE(pw.HasPassword());
        EXPECT_TRUE(pw.IsEntered());
        EXPECT_EQ(pw.IsUnlocked(), !c.damaged);
        EXPECT_EQ(pw.MayOpen(), !c.damaged);
        EXPECT_EQ(pw.GetRightsMask(), 3u);
    }
}

} // namespace

namespace {

// Hostile project files: random and mutated records never crash the reader, never unlock a
// protected project, and never grant rights beyond a valid record's mask.
TEST_F(PrjPasswordTest, RandomRecordsAreRefusedSafely) {
    VPrjPassword author;
    author.SetPassword("pw");
    author.SetRightsMask(1);
    VMemIniFile ini;
    ASSERT_TRUE(author.Store(ini));
    const std::string good = ini.FindSection("Filter")->GetValueText("FilterMask");
    const std::string legacy = VPrjPassword::EncodeLegacyRecord(1, "pw");
    const std::string alphabet = "0123456789abcdefABCDEF$-_xyz ";
    std::mt19937 rng(4242u);
    for (int iter = 0; iter < 3000; ++iter) {
        std::string r;
        switch (iter % 3) {
        case 0: { // random text of random length
            size_t len = rng() % 260;
            for (size_t i = 0; i < len; ++i)
                r.push_back(alphabet[rng() % alphabet.size()]);
            if (rng() % 2)
                r = "$zpw2$" + r;
            break;
        }
        case 1: // one character of a valid new record changed
            r = good;
            r[rng() % r.size()] = alphabet[rng() % alphabet.size()];
            break;
        default: // one character of a valid old record changed
            r = legacy;
            r[rng() % r.size()] = alphabet[rng() % alphabet.size()];
            break;
        }
        VMemIniFile f;
        ASSERT_TRUE(f.LoadFromText("[Filter]\nFilterMask=" + r + "\n"));
        VPrjPassword pw;
        pw.SetRightsMask(0);
        pw.Load(f);
        if (r == good || r == legacy)
            continue;
        // A changed record either is refused or still carries the author's mask (a change
        // that the old form's checksum cannot see, such as a mask digit "1" -> "2").
        EXPECT_TRUE(pw.IsDamaged() || pw.GetRightsMask() == 1u || !pw.HasPassword()) << r;
        if (pw.HasPassword() && !pw.IsDamaged() && iter % 3 == 1)
            ADD_FAILURE() << "a changed new record was accepted: " << r;
    }
}

} // namespace
