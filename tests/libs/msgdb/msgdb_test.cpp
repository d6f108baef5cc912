// Message databases: byte-exact round trips, edits, refused names and input, failed
// writes, and an independent reader (canmatrix) of what the library writes.

#include "libs/msgdb/msgdb.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

/// A database file with every modelled statement and several the library does not model.
const char* const kFull = R"(VERSION "1.0"


NS_ :
	NS_DESC_
	CM_
	BA_DEF_
	BA_
	VAL_

BS_:

BU_: NMTMaster Node_1 X2_pump

VAL_TABLE_ States 1 "On" 0 "Off" ;

BO_ 0 NMTZeroMsg: 2 NMTMaster
 SG_ CS : 0|8@1+ (1,0) [0|255] "" Node_1,X2_pump
 SG_ Node_ID : 8|8@1+ (1,0) [0|127] "" Node_1

BO_ 2147484033 N1_T0: 8 Node_1
 SG_ Temp : 7|16@0- (0.1,-40) [-40|215] "degC" X2_pump
 SG_ Mux M : 16|8@1+ (1,0) [0|0] "" Vector__XXX
 SG_ Sub m1 : 24|8@1+ (1,0) [0|0] "" Vector__XXX

BO_TX_BU_ 0 : NMTMaster;

EV_ PumpSpeed: 0 [0|3000] "rpm" 0 1 DUMMY_NODE_VECTOR3 X2_pump;

EV_ Dummy: 1 [0|1] "" 0.5 2 DUMMY_NODE_VECTOR0 Vector__XXX;

CM_ "Database with a \"quoted\" word";
CM_ BU_ Node_1 "First node";
CM_ BO_ 0 "Network management";
CM_ SG_ 2147484033 Temp "Temperature
over two lines";
CM_ EV_ PumpSpeed "Set point";
BA_DEF_  "AUTOGENERATION" INT 0 1;
BA_DEF_ BU_ "CO_ID" INT 0 127;
BA_DEF_ "GeneratedBy" STRING ;
BA_DEF_ BO_ "GenMsgCycleTime" INT 0 65535;
BA_DEF_ SG_ "GenSigStartValue" FLOAT -1e+30 1e+30;
BA_DEF_ "BusType" ENUM "CAN","CAN FD";
BA_DEF_REL_ BU_SG_REL_ "Rel" INT 0 1;
BA_DEF_DEF_  "AUTOGENERATION" 0;
BA_DEF_DEF_ "GeneratedBy" "";
BA_DEF_DEF_ "CO_ID" 0;
BA_ "AUTOGENERATION" 1;
BA_ "GeneratedBy" "Zel";
BA_ "CO_ID" BU_ Node_1 1;
BA_ "GenMsgCycleTime" BO_ 2147484033 100;
BA_ "GenSigStartValue" SG_ 2147484033 Temp 0.25;
VAL_ 0 CS 1 "Start" 2 "Stop" 128 "Enter Pre-Operational" ;
VAL_ PumpSpeed 0 "Off" ;
SIG_VALTYPE_ 2147484033 Temp : 1;
)";

std::string Crlf(std::string text) {
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

class Msgdb : public ::testing::Test {
protected:
    fs::path Write(const std::string& name, const std::string& text) {
        fs::path p = dir / name;
        zeltest::WriteFile(p, text);
        return p;
    }
    SigdexDatabase& Open(const fs::path& p) {
        EXPECT_EQ(SigdexError::Ok, manager.OpenDatabase(p, db)) << manager.ErrorDetail();
        return *manager.Database(db);
    }
    zeltest::TempDir dir;
    SigdexWriteManager manager;
    SigdexHandle db = 0;
};

TEST_F(Msgdb, ReadAndWrittenUnchangedGivesTheSameBytes) {
    const std::string cases[] = {
        kFull,
        Crlf(kFull),
        "",
        "VERSION \"\"\n",
        "VERSION \"x\"\n\nBU_:\nBO_ 1 A: 0 Vector__XXX",          // no line end at the end
        "BU_:   A    B\t\nBO_ 0x10 X :1 A\n",                     // odd spacing, hex id
        "CM_ BO_ 5 \"comment of a missing message\";\nFOO bar\n", // unknown target and keyword
        "CM_ \"a \\\\ backslash and \\\"quotes\\\"\";\r\nBA_ \"Unknown\" 3;\r\n",
        "BO_ 1 A: 1 B\n SG_ S : 0|1@1+ (1,0) [0|1] \"\" C\nBO_ 1 Again: 1 B\n"
        " SG_ S : 0|1@1+ (1,0) [0|1] \"\" C\n", // a second message of an identifier
    };
    int i = 0;
    for (const auto& text : cases) {
        SCOPED_TRACE("case " + std::to_string(i));
        fs::path p = Write("case" + std::to_string(i++) + ".dbc", text);
        Open(p);
        ASSERT_EQ(SigdexError::Ok, manager.WriteDatabase(db)) << manager.ErrorDetail();
        EXPECT_EQ(text, zeltest::ReadFile(p));
        manager.CloseDatabase(db);
    }
}

TEST_F(Msgdb, ReadsEveryModelledStatement) {
    SigdexDatabase& d = Open(Write("full.dbc", kFull));
    EXPECT_EQ("1.0", d.mVersion);
    EXPECT_EQ("Database with a \"quoted\" word", d.mComment);
    ASSERT_EQ(3u, d.Nodes().size());
    EXPECT_EQ("First node", d.GetNode("Node_1")->mComment);
    EXPECT_EQ(SigdexValue(1.0), d.GetNode("Node_1")->mAttributes.at("CO_ID"));
    EXPECT_EQ(SigdexValue(std::string("Zel")), d.mAttributes.at("GeneratedBy"));

    SigdexMessage* m = d.GetMessageA(0x181 | kSigdexExtendedIdFlag);
    ASSERT_NE(nullptr, m);
    EXPECT_EQ("N1_T0", m->mName);
    EXPECT_EQ(8, m->mDlc);
    EXPECT_EQ("Node_1", m->mTransmitter);
    SigdexSignal* t = SigdexDatabase::GetSignal(*m, "Temp");
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(7, t->mStartBit);
    EXPECT_EQ(16, t->mLength);
    EXPECT_EQ(SigdexByteOrder::BigEndian, t->mByteOrder);
    EXPECT_TRUE(t->mSigned);
    EXPECT_DOUBLE_EQ(0.1, t->mFactor);
    EXPECT_DOUBLE_EQ(-40, t->mOffset);
    EXPECT_EQ("degC", t->mUnit);
    EXPECT_EQ(std::vector<std::string>{"X2_pump"}, t->mReceivers);
    EXPECT_EQ("Temperature\nover two lines", t->mComment);
    EXPECT_EQ("m1", SigdexDatabase::GetSignal(*m, "Sub")->mMultiplex);
    EXPECT_TRUE(SigdexDatabase::GetSignal(*m, "Mux")->mReceivers.empty());

    SigdexSignal* cs = SigdexDatabase::GetSignal(*d.GetMessageA(0), "CS");
    ASSERT_EQ(3u, cs->mValueDescriptions.size());
    EXPECT_EQ("Enter Pre-Operational", cs->mValueDescriptions[2].second);

    ASSERT_EQ(2u, d.Envvars().size());
    EXPECT_EQ(3, d.Envvars().front().mAccess);
    EXPECT_EQ(0, d.Envvars().back().mAccess);
    SigdexAttrDefinition* co = d.GetAttrDefinition("CO_ID");
    ASSERT_NE(nullptr, co);
    EXPECT_EQ(SigdexObjectKind::Node, co->mObjectKind);
    EXPECT_EQ(127, co->mMaximum);
    EXPECT_EQ(2u, d.GetAttrDefinition("BusType")->mEnumValues.size());
}

// Edits rewrite only the statements of the records they touch; the rest stays as read.
TEST_F(Msgdb, EditsRewriteOnlyWhatChanged) {
    fs::path p = Write("full.dbc", Crlf(kFull));
    SigdexDatabase& d = Open(p);
    d.DeleteNode(*d.GetNode("X2_pump"));
    d.DeleteEnvvar(d.Envvars().back());
    d.DeleteMessage(*d.GetMessageA(0x181 | kSigdexExtendedIdFlag));
    SigdexMessage* nmt = d.GetMessageA(0);
    SigdexDatabase::SetValueDescription(*SigdexDatabase::GetSignal(*nmt, "CS"), "Reset", 129);
    nmt->mComment.clear();
    ASSERT_EQ(SigdexError::Ok, manager.WriteDatabase(db)) << manager.ErrorDetail();
    const std::string text = zeltest::ReadFile(p);

    for (const char* gone : {"X2_pump", "N1_T0", "Dummy", "BO_ 2147484033", "Network management"})
        EXPECT_EQ(std::string::npos, text.find(gone)) << gone;
    for (const char* kept :
         {"BU_: NMTMaster Node_1\r\n", " SG_ CS : 0|8@1+ (1,0) [0|255] \"\" Node_1\r\n",
          "VAL_ 0 CS 1 \"Start\" 2 \"Stop\" 128 \"Enter Pre-Operational\" 129 \"Reset\" ;\r\n",
          "\tNS_DESC_\r\n", "VAL_TABLE_ States", "BO_TX_BU_ 0 : NMTMaster;\r\n",
          "BA_DEF_  \"AUTOGENERATION\" INT 0 1;\r\n", "SIG_VALTYPE_ 2147484033 Temp : 1;\r\n"})
        EXPECT_NE(std::string::npos, text.find(kept)) << kept;
    EXPECT_EQ(std::string::npos, text.find("\n\n")) << "all line ends stay CRLF";
}

/// Builds a database the way the export does: nodes with attributes, messages with signals
/// of both byte orders, receivers, comments and value descriptions.
void Build(SigdexDatabase& d) {
    auto* autogen = d.CreateAttrDefinition("AUTOGENERATION", SigdexObjectKind::Database,
                                           SigdexValueKind::Integer);
    autogen->mMaximum = 1;
    autogen->mHasDefault = true;
    auto* by =
        d.CreateAttrDefinition("GeneratedBy", SigdexObjectKind::Database, SigdexValueKind::String);
    by->mHasDefault = true;
    auto* co = d.CreateAttrDefinition("CO_ID", SigdexObjectKind::Node, SigdexValueKind::Integer);
    co->mMaximum = 127;
    co->mHasDefault = true;
    EXPECT_TRUE(d.SetAttrValue("AUTOGENERATION", 1.0));
    EXPECT_TRUE(d.SetAttrValue("GeneratedBy", std::string("Zel")));
    EXPECT_FALSE(d.SetAttrValue("CO_ID", 1.0)) << "a node attribute is no database attribute";

    SigdexNode* master = d.CreateNode("NMTMaster");
    SigdexNode* n1 = d.CreateNode("Pump_1");
    SigdexNode* n2 = d.CreateNode("X2_Valve");
    EXPECT_TRUE(d.SetAttrValue(*n1, "CO_ID", 1.0));
    EXPECT_TRUE(d.SetAttrValue(*n2, "CO_ID", 2.0));
    n1->mComment = "Pump \"main\"";

    SigdexMessage* nmt = d.CreateMessage(0, "NMTZeroMsg");
    nmt->mDlc = 2;
    nmt->mTransmitter = master->mName;
    SigdexSignal* cs = SigdexDatabase::CreateSignal(*nmt, "CS");
    cs->mLength = 8;
    SigdexDatabase::SetValueDescription(*cs, "Start", 1);
    SigdexDatabase::SetValueDescription(*cs, "Stop", 2);
    SigdexDatabase::AddReceiver(*cs, *n1);
    SigdexDatabase::AddReceiver(*cs, *n2);
    SigdexDatabase::AddReceiver(*cs, *n2);

    SigdexMessage* pdo = d.CreateMessage(0x181, "N1_T0");
    pdo->mDlc = 5;
    pdo->mTransmitter = n1->mName;
    pdo->mComment = "Transmit PDO 1";
    SigdexSignal* temp = SigdexDatabase::CreateSignal(*pdo, "Temp");
    temp->mLength = 16;
    temp->mSigned = true;
    temp->mFactor = 0.1;
    temp->mOffset = -40;
    temp->mMinimum = -40;
    temp->mMaximum = 215;
    temp->mUnit = "degC";
    temp->mComment = "Water temperature";
    SigdexDatabase::AddReceiver(*temp, *n2);
    SigdexSignal* big = SigdexDatabase::CreateSignal(*pdo, "Pressure");
    big->mStartBit = 23;
    big->mLength = 16;
    big->mByteOrder = SigdexByteOrder::BigEndian;
    big->mUnit = "kPa";
    SigdexSignal* flag = SigdexDatabase::CreateSignal(*pdo, "Flag");
    flag->mStartBit = 32;

    SigdexMessage* ext = d.CreateMessage(0x1234567 | kSigdexExtendedIdFlag, "Extended");
    ext->mDlc = 8;
}

TEST_F(Msgdb, BuiltDatabaseWrittenReadAndWrittenAgainGivesTheSameBytes) {
    fs::path p = dir / "new.dbc";
    ASSERT_EQ(SigdexError::Ok, manager.CreateDatabase("Work", db, p));
    manager.SetUserData("HINBNNNY", db);
    EXPECT_EQ("HINBNNNY", manager.UserData(db));
    Build(*manager.Database(db));
    ASSERT_EQ(SigdexError::Ok, manager.WriteDatabase(db)) << manager.ErrorDetail();
    manager.CloseDatabase(db);
    const std::string first = zeltest::ReadFile(p);

    SigdexDatabase& d = Open(p);
    ASSERT_EQ(SigdexError::Ok, manager.WriteDatabase(db));
    EXPECT_EQ(first, zeltest::ReadFile(p));
    EXPECT_NE(std::string::npos, first.find("BO_ 2166572391 Extended: 8 Vector__XXX\n"));
    EXPECT_NE(std::string::npos, first.find(" SG_ CS : 0|8@1+ (1,0) [0|0] \"\" Pump_1,X2_Valve\n"));
    EXPECT_EQ(SigdexValue(2.0), d.GetNode("X2_Valve")->mAttributes.at("CO_ID"));
    EXPECT_EQ("Pump \"main\"", d.GetNode("Pump_1")->mComment);

    // A signal added to a message that was read goes after the message's last signal.
    SigdexDatabase::CreateSignal(*d.GetMessageA(0), "Node_ID")->mStartBit = 8;
    ASSERT_EQ(SigdexError::Ok, manager.WriteDatabase(db));
    EXPECT_NE(std::string::npos,
              zeltest::ReadFile(p).find("Pump_1,X2_Valve\n SG_ Node_ID : 8|1@1+"));
}

TEST_F(Msgdb, NamesThatAreNoDbcIdentifiersAreRefused) {
    ASSERT_EQ(SigdexError::Ok, manager.CreateDatabase("Work", db, dir / "n.dbc"));
    SigdexDatabase& d = *manager.Database(db);
    for (const char* bad : {"", "1abc", "with blank", "dash-ed", "\xc3\xa4", "Vector__XXX",
                            "A23456789012345678901234567890123"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(nullptr, d.CreateNode(bad));
    }
    EXPECT_NE(nullptr, d.CreateNode("A2345678901234567890123456789012"));
    EXPECT_EQ(nullptr, d.CreateNode("A2345678901234567890123456789012")) << "used already";
    SigdexMessage* m = d.CreateMessage(1, "M1");
    EXPECT_EQ(nullptr, d.CreateMessage(1, "M2")) << "identifier used already";
    EXPECT_EQ(nullptr, d.CreateMessage(2, "2M"));
    EXPECT_EQ(nullptr, SigdexDatabase::CreateSignal(*m, "S 1"));
    EXPECT_EQ(nullptr, d.CreateAttrDefinition("Gen By", SigdexObjectKind::Database,
                                              SigdexValueKind::String));

    // A name set directly on a record is refused at writing; nothing is written.
    m->mName = "bad name";
    EXPECT_EQ(SigdexError::IllegalName, manager.WriteDatabase(db));
    EXPECT_NE(std::string::npos, manager.ErrorDetail().find("bad name"));
    EXPECT_FALSE(fs::exists(dir / "n.dbc"));
}

TEST_F(Msgdb, BadInputIsRefusedWithTheLine) {
    struct Case {
        std::string text;
        const char* detail;
    };
    const Case cases[] = {
        {"VERSION \"\"\nBO_ 1 A: x B\n", "line 2: damaged BO_"},
        {"BO_ 1 A: 1 B\n SG_ S : 0|1@2+ (1,0) [0|1] \"\" C\n", "line 2: damaged SG_"},
        {"BO_ 1 A: 1 B\n SG_ S : 0|1@1+ (1,0) [0|1] \"unit C\n", "line 2: damaged SG_"},
        {"\n\nCM_ BO_ 1 \"never closed\n", "line 3: CM_ statement without"},
        {"CM_ BO_ 1 \"text\"\nBO_ 1 A: 1 B\n", "line 1: CM_ statement without its closing ';'"},
        {"BA_DEF_ \"X\" COLOUR;\n", "line 1: damaged BA_DEF_"},
        {"EV_ E: 0 [0|1] \"\" 0 1 NODE_VECTOR0 A;\n", "line 1: damaged EV_"},
        {"VAL_ 1 S 1.5 \"half\" ;\n", "line 1: damaged VAL_"},
        {std::string("BU_: A\0B\n", 9), "binary data"},
        {"BU_: " + std::string(2u << 20, 'A') + "\n", "line 1: longer than"},
        {"\x7f\x45LF\x01\x01\nBO_ \xff\xfe\n", "line 2: damaged BO_"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.detail);
        fs::path p = Write("bad.dbc", c.text);
        EXPECT_EQ(SigdexError::OpenFailed, manager.OpenDatabase(p, db));
        EXPECT_NE(std::string::npos, manager.ErrorDetail().find(c.detail)) << manager.ErrorDetail();
        EXPECT_EQ(0, db);
        // The damaged file is not replaced by a new database either.
        EXPECT_EQ(SigdexError::FileExists, manager.CreateDatabase("Work", db, p));
        EXPECT_EQ(c.text, zeltest::ReadFile(p));
    }
}

TEST_F(Msgdb, OpenAndCreateRefusals) {
    EXPECT_EQ(SigdexError::PathMissing, manager.OpenDatabase(dir / "none.dbc", db));
    EXPECT_EQ(SigdexError::PathMissing, manager.CreateDatabase("Work", db, dir / "no/x.dbc"));
    EXPECT_EQ(SigdexError::IllegalName, manager.CreateDatabase("", db, dir / "x.dbc"));
    ASSERT_EQ(SigdexError::Ok, manager.CreateDatabase("Work", db, dir / "x.dbc"));
    SigdexHandle other = 0;
    EXPECT_EQ(SigdexError::NameUsed, manager.CreateDatabase("Work", other, dir / "y.dbc"));
    fs::path p = Write("open.dbc", "BU_: A\n");
    ASSERT_EQ(SigdexError::Ok, manager.OpenDatabase(p, other));
    EXPECT_NE(db, other);
    SigdexHandle third = 0;
    EXPECT_EQ(SigdexError::AlreadyOpen, manager.OpenDatabase(p, third));
    SigdexWriteManager second;
    EXPECT_EQ(SigdexError::OpenForWriteElsewhere, second.OpenDatabase(p, third));
    manager.CloseDatabase(other);
    EXPECT_EQ(SigdexError::Ok, second.OpenDatabase(p, third));
}

TEST_F(Msgdb, FailedWriteLeavesThePreviousFile) {
    fs::path p = Write("keep.dbc", kFull);
    SigdexDatabase& d = Open(p);
    d.CreateNode("NewNode");
    if (geteuid() != 0) {
        ::chmod(dir.path().c_str(), 0555);
        EXPECT_EQ(SigdexError::WriteProtected, manager.WriteDatabase(db));
        ::chmod(dir.path().c_str(), 0755);
        EXPECT_EQ(kFull, zeltest::ReadFile(p));
    }
    // The target became a folder: the write fails and no file is left beside it.
    fs::rename(p, dir / "moved.dbc");
    fs::create_directory(p);
    EXPECT_EQ(SigdexError::WriteFailed, manager.WriteDatabase(db));
    EXPECT_NE(std::string::npos, manager.ErrorDetail().find("keep.dbc"));
    EXPECT_EQ(2, std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()));
    EXPECT_EQ(kFull, zeltest::ReadFile(dir / "moved.dbc"));
}

TEST(MsgdbErrorText, ByCode) {
    EXPECT_EQ("", GetSigdexErrorText(SigdexError::Ok));
    EXPECT_EQ("path to database file does not exist", GetSigdexErrorText(2));
    EXPECT_EQ("database is locked for read  access",
              GetSigdexErrorText(SigdexError::LockedForRead));
    EXPECT_EQ("database is locked for write access", GetSigdexErrorText(13));
    EXPECT_EQ("Sigdex database error", GetSigdexErrorText(14));
    EXPECT_EQ("Sigdex database error", GetSigdexErrorText(-1));
}

// canmatrix, an independent reader, sees in the written file what the library was given.
TEST_F(Msgdb, CanmatrixReadsWhatIsWritten) {
    fs::path p = dir / "check.dbc";
    ASSERT_EQ(SigdexError::Ok, manager.CreateDatabase("Work", db, p));
    Build(*manager.Database(db));
    ASSERT_EQ(SigdexError::Ok, manager.WriteDatabase(db)) << manager.ErrorDetail();
    const std::string got = zeltest::RunCommand(std::string(ZEL_PYTHON3) + " " +
                                                ZEL_CANMATRIX_DUMP + " " + p.string() + " 2>&1");
    const std::string expected =
        "BO 0 ext=0 NMTZeroMsg dlc=2 tx=NMTMaster\n"
        " SG CS start=0 len=8 little=1 signed=0 factor=1.0 offset=0.0 unit= rx=Pump_1,X2_Valve "
        "values=1=Start,2=Stop comment=\n"
        "BO 385 ext=0 N1_T0 dlc=5 tx=Pump_1\n"
        " SG Flag start=32 len=1 little=1 signed=0 factor=1.0 offset=0.0 unit= rx= values= "
        "comment=\n"
        " SG Pressure start=23 len=16 little=0 signed=0 factor=1.0 offset=0.0 unit=kPa rx= "
        "values= comment=\n"
        " SG Temp start=0 len=16 little=1 signed=1 factor=0.1 offset=-40.0 unit=degC rx=X2_Valve "
        "values= comment=Water temperature\n"
        "BO 19088743 ext=1 Extended dlc=8 tx=\n"
        "BU NMTMaster comment= CO_ID=None\n"
        "BU Pump_1 comment=Pump \"main\" CO_ID=1\n"
        "BU X2_Valve comment= CO_ID=2\n"
        "DB GeneratedBy=Zel\n";
    EXPECT_EQ(expected, got) << zeltest::ReadFile(p);
}

} // namespace

// Messages added to a file that has none go after the blank line that ends the node list
// and keep a blank line before the statements that follow; deleting them again gives the
// file back.
TEST_F(Msgdb, MessagesAddedAndDeletedKeepTheBlankLines) {
    const std::string original = "VERSION \"\"\n\nBU_: A\n\nBA_DEF_ \"X\" INT 0 1;\n";
    fs::path p = Write("blank.dbc", original);
    SigdexDatabase& d = Open(p);
    SigdexMessage* m = d.CreateMessage(0x181, "M1");
    ASSERT_NE(nullptr, m);
    m->mDlc = 1;
    ASSERT_EQ(SigdexError::Ok, manager.WriteDatabase(db)) << manager.ErrorDetail();
    EXPECT_EQ("VERSION \"\"\n\nBU_: A\n\n\nBO_ 385 M1: 1 Vector__XXX\n\nBA_DEF_ \"X\" INT 0 1;\n",
              zeltest::ReadFile(p));
    d.DeleteMessage(*d.GetMessageA(0x181));
    ASSERT_EQ(SigdexError::Ok, manager.WriteDatabase(db)) << manager.ErrorDetail();
    EXPECT_EQ(original, zeltest::ReadFile(p));
}
