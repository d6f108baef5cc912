// Object sections of device files: reading, the full and compact forms of
// writing, and the node's object access.

#include "node_fixture.h"

#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "base/memini/memini.h"
#include "model/node/object_sections.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <functional>

using zeltest::NodeTest;

namespace {

const char* const kCompactEds = "[OptionalObjects]\nSupportedObjects=1\n1=0x1003\n"
                                "[1003]\nParameterName=Error field\nObjectType=0x8\n"
                                "CompactSubObj=4\nDataType=0x0007\nAccessType=ro\n"
                                "DefaultValue=0\nLowLimit=0\nHighLimit=0xFFFF\nPDOMapping=0\n"
                                "[1003Value]\nNrOfEntries=1\n2=0x55\n";

bool Has(VMemIniFile* f, const std::string& section) {
    return f->FindSection(section) != nullptr;
}

} // namespace

TEST(AccessTypeKey, NamesNumbersAndDefaults) {
    struct Case {
        const char* text;
        int32_t current;
        int32_t expected;
    } cases[] = {{"rw", 2, 0},    {"WO", 2, 1},  {"ro", 0, 2}, {"Const", 0, 3},
                 {"rwr", 0, 4},   {"RWW", 0, 5}, {"", 4, 4},   {"0x7", 0, 7},
                 {"bogus", 3, 3}, {"6", 0, 6},   {"rwx", 1, 1}};
    for (const Case& c : cases) {
        VSection s("x");
        s.SetString("AccessType", c.text);
        EXPECT_EQ(ReadAccessType(&s, c.current), c.expected) << c.text;
    }
    VSection none("y");
    EXPECT_EQ(ReadAccessType(&none, 5), 5);
    for (int32_t t = 0; t <= 5; ++t) {
        VSection s("z");
        WriteAccessType(&s, t);
        EXPECT_EQ(ReadAccessType(&s, 99), t);
    }
    VSection s("w");
    WriteAccessType(&s, 9);
    EXPECT_EQ(s.GetValueText("AccessType"), "0x9");
    EXPECT_EQ(GetAccessTypeName(6), nullptr);
    EXPECT_EQ(ObjectSectionName(0x1A00), "1a00");
    EXPECT_EQ(SubObjectSectionName(0x1018, 1), "1018sub1");
    EXPECT_EQ(CompactValueSectionName(0x1003), "1003Value");
}

TEST_F(NodeTest, CompactArrayWrittenCompactOrFull) {
    for (bool allow : {true, false}) {
        mAllowCompact = allow;
        VNetNode node(2);
        ASSERT_EQ(LoadText(node, kCompactEds, "c.dcf"), 1);
        // Limits of the object reach every element.
        EXPECT_EQ(node.FindObject(0x1003, 3, true)->GetValue().GetHighLimit(), "0xFFFF");
        ASSERT_EQ(node.StoreFile(PathOf("c.dcf")), 1);
        VMemIniFile* f = MemIniOpen(PathOf("c.dcf"), kMemIniReadOnly);
        if (allow) {
            EXPECT_EQ(MemIniGetText("1003", "CompactSubObj", f), "4");
            EXPECT_FALSE(MemIniHasKey("1003", "SubNumber", f));
            for (int k = 0; k <= 4; ++k)
                EXPECT_FALSE(Has(f, "1003sub" + std::to_string(k))) << k;
            EXPECT_EQ(MemIniGetText("1003Value", "NrOfEntries", f), "1");
            EXPECT_EQ(MemIniGetText("1003Value", "2", f), "0x55");
        } else {
            EXPECT_FALSE(MemIniHasKey("1003", "CompactSubObj", f));
            EXPECT_EQ(MemIniGetText("1003", "SubNumber", f), "5");
            for (int k = 0; k <= 4; ++k)
                EXPECT_TRUE(Has(f, "1003sub" + std::to_string(k))) << k;
            EXPECT_FALSE(Has(f, "1003Value"));
            EXPECT_EQ(MemIniGetText("1003sub4", "HighLimit", f), "0xFFFF");
        }
        MemIniFree(f);
        VNetNode again(2);
        ASSERT_EQ(again.LoadFile(PathOf("c.dcf")), 1);
        EXPECT_EQ(zeltest::DescribeNode(again), zeltest::DescribeNode(node)) << allow;
    }
}

TEST_F(NodeTest, CompactValueBackToDefaultStaysDefault) {
    VNetNode node(2);
    ASSERT_EQ(LoadText(node, kCompactEds, "c.dcf"), 1);
    node.FindObject(0x1003, 2, true)->GetValue().SetParameterValue("0");
    node.FindObject(0x1003, 4, true)->GetValue().SetParameterValue("9");
    ASSERT_EQ(node.StoreFile(PathOf("c.dcf")), 1);
    VNetNode again(2);
    ASSERT_EQ(again.LoadFile(PathOf("c.dcf")), 1);
    EXPECT_EQ(again.FindObject(0x1003, 2, true)->GetValue().GetParameterValue(), "0");
    EXPECT_EQ(again.FindObject(0x1003, 4, true)->GetValue().GetParameterValue(), "9");
    // All back to the default: the value section goes.
    again.FindObject(0x1003, 4, true)->GetValue().SetParameterValue("0");
    ASSERT_EQ(again.StoreFile(PathOf("c.dcf")), 1);
    VMemIniFile* f = MemIniOpen(PathOf("c.dcf"), kMemIniReadOnly);
    EXPECT_FALSE(Has(f, "1003Value"));
    MemIniFree(f);
    VNetNode third(2);
    ASSERT_EQ(third.LoadFile(PathOf("c.dcf")), 1);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(
            third.FindObject(0x1003, static_cast<uint8_t>(k), true)->GetValue().GetParameterValue(),
            "0")
            << k;
}

TEST_F(NodeTest, ChangedElementsForceTheFullForm) {
    struct Case {
        const char* what;
        void (*change)(VNetNode&);
    } cases[] = {
        {"name", [](VNetNode& n) { n.FindObject(0x1003, 3, true)->SetName("Other"); }},
        {"limit", [](VNetNode& n) { n.FindObject(0x1003, 2, true)->GetValue().SetLowLimit("1"); }},
        {"access", [](VNetNode& n) { n.FindObject(0x1003, 2, true)->SetAccessType(kAccessRW); }},
        {"sub0 writable",
         [](VNetNode& n) { n.FindObject(0x1003, 0, true)->SetAccessType(kAccessRW); }},
        {"gap", [](VNetNode& n) { n.RemoveObject(n.FindObject(0x1003, 2, true), true); }},
    };
    for (const Case& c : cases) {
        VNetNode node(2);
        ASSERT_EQ(LoadText(node, kCompactEds, "f.dcf"), 1);
        c.change(node);
        ASSERT_EQ(node.StoreFile(PathOf("f.dcf")), 1);
        VMemIniFile* f = MemIniOpen(PathOf("f.dcf"), kMemIniReadOnly);
        EXPECT_FALSE(MemIniHasKey("1003", "CompactSubObj", f)) << c.what;
        EXPECT_TRUE(Has(f, "1003sub1")) << c.what;
        MemIniFree(f);
        VNetNode again(2);
        ASSERT_EQ(again.LoadFile(PathOf("f.dcf")), 1);
        EXPECT_EQ(zeltest::DescribeNode(again), zeltest::DescribeNode(node)) << c.what;
    }
}

TEST_F(NodeTest, RemovedSubObjectDoesNotComeBack) {
    // Full form: sub 2 removed; its old section must not be read in place of sub 3.
    std::string eds = "[OptionalObjects]\nSupportedObjects=1\n1=0x2100\n"
                      "[2100]\nParameterName=Rec\nObjectType=9\nSubNumber=4\n"
                      "[2100sub0]\nParameterName=n\nDataType=5\nDefaultValue=3\n"
                      "[2100sub1]\nParameterName=a\nDataType=5\nAccessType=rw\n"
                      "[2100sub2]\nParameterName=b\nDataType=5\nAccessType=rw\n"
                      "[2100sub3]\nParameterName=c\nDataType=5\nAccessType=rw\n";
    VNetNode node(1);
    ASSERT_EQ(LoadText(node, eds, "r.dcf"), 1);
    node.RemoveObject(node.FindObject(0x2100, 2, true), true);
    EXPECT_EQ(node.FindObject(0x2100, 2, true), nullptr);
    ASSERT_EQ(node.StoreFile(PathOf("r.dcf")), 1);
    VNetNode again(1);
    ASSERT_EQ(again.LoadFile(PathOf("r.dcf")), 1);
    EXPECT_EQ(again.FindObject(0x2100, 2, true), nullptr);
    ASSERT_NE(again.FindObject(0x2100, 3, true), nullptr);
    EXPECT_EQ(zeltest::DescribeNode(again), zeltest::DescribeNode(node));
}

TEST_F(NodeTest, IndexListedTwiceGivesOneObject) {
    std::string eds = "[OptionalObjects]\nSupportedObjects=2\n1=0x1017\n2=0x1017\n"
                      "[ManufacturerObjects]\nSupportedObjects=1\n1=0x1017\n"
                      "[1017]\nParameterName=Heartbeat\nDataType=6\nAccessType=rw\n"
                      "DefaultValue=0\n";
    VNetNode node(1);
    ASSERT_EQ(LoadText(node, eds), 1);
    EXPECT_EQ(node.GetObjects()->GetCount(), 1);
    // Written once, to the list it belongs to.
    ASSERT_EQ(node.StoreFile(PathOf("dev.eds")), 1);
    VMemIniFile* f = MemIniOpen(PathOf("dev.eds"), kMemIniReadOnly);
    EXPECT_EQ(MemIniGetText("OptionalObjects", "SupportedObjects", f), "1");
    EXPECT_FALSE(MemIniHasKey("OptionalObjects", "2", f));
    EXPECT_EQ(MemIniGetText("ManufacturerObjects", "SupportedObjects", f), "0");
    MemIniFree(f);
}

TEST_F(NodeTest, FindObjectAtKeysAndMappingValues) {
    std::string eds = "[ManufacturerObjects]\nSupportedObjects=2\n1=0x2000\n2=0x2001\n"
                      "[2000]\nParameterName=Var\nDataType=5\n"
                      "[2001]\nParameterName=Rec\nObjectType=9\nSubNumber=1\n"
                      "[2001sub1]\nParameterName=a\nDataType=5\n";
    VNetNode node(1);
    ASSERT_EQ(LoadText(node, eds), 1);
    VChannel* var = node.FindObject(0x2000, 0, false);
    VChannel* rec = node.FindObject(0x2001, 0, false);
    VChannel* sub = node.FindObject(0x2001, 1, true);
    ASSERT_TRUE(var && rec && sub);
    auto mapping = [](uint32_t v) {
        VIndexSubIndex k;
        k.SetMappingValue(v);
        return k;
    };
    struct Case {
        VIndexSubIndex key;
        VChannel* expected;
    } cases[] = {
        {mapping(0x20000008), var},
        {mapping(0x20010008), nullptr},
        {mapping(0x20010108), sub},
        {mapping(0x20020008), nullptr},
        {VIndexSubIndex(0x2000, 0, false), var},
        {VIndexSubIndex(0x2001, 1, true), sub},
        {VIndexSubIndex(0x2001, 0, false), rec},
        {VIndexSubIndex(0x2001, 0, true), nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(node.FindObjectAt(c.key), c.expected) << std::hex << c.key.GetKey();
    EXPECT_EQ(node.FindObject(0x2001, 7, true), nullptr);
    EXPECT_EQ(node.FindObject(0x1000, 0, false), nullptr);
    EXPECT_EQ(VNetNode::GetSubObject(rec, 1), sub);
    EXPECT_EQ(VNetNode::GetSubObject(nullptr, 1), nullptr);
}

TEST_F(NodeTest, InsertAndRemoveObjects) {
    VNetNode node(1);
    auto* sub = new VChannel(&node);
    sub->SetIndexSubIndex(0x2200, 3, true);
    sub->SetName("elem");
    node.InsertObject(sub);
    VChannel* made = node.FindObject(0x2200, 0, false);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), "Array");
    EXPECT_EQ(made->GetObjectType(), kOTArray);
    EXPECT_EQ(made->GetPdoMapping(), 0);
    EXPECT_EQ(node.FindObject(0x2200, 3, true), sub);

    auto* sub2 = new VChannel(&node);
    sub2->SetIndexSubIndex(0x2200, 4, true);
    node.InsertObject(sub2);
    EXPECT_EQ(node.GetObjects()->GetCount(), 1);
    EXPECT_EQ(made->GetElements()->GetCount(), 2);

    auto* var = new VChannel(&node);
    var->SetIndexSubIndex(0x2100, 0, false);
    node.InsertObject(var);
    EXPECT_EQ(node.FindObject(0x2100, 0, false), var);
    EXPECT_EQ(node.GetObjects()->GetCount(), 2);

    node.RemoveObject(sub, true);
    EXPECT_EQ(node.FindObject(0x2200, 3, true), nullptr);
    EXPECT_EQ(node.FindObject(0x2200, 4, true), sub2);
    node.RemoveObject(var, false);
    EXPECT_EQ(node.FindObject(0x2100, 0, false), nullptr);
    delete var;
    node.RemoveObject(made, true);
    EXPECT_EQ(node.GetObjects()->GetCount(), 0);
    // Objects iterate in key order whatever the order they were added in.
    for (uint16_t index : {0x3000, 0x1000, 0x2000}) {
        auto* ch = new VChannel(&node);
        ch->SetIndexSubIndex(index, 0, false);
        node.AddObject(ch);
    }
    VNetNodeChListIterator it(node, {.withParents = true});
    std::vector<uint16_t> order;
    while (VChannel* ch = it.Next())
        order.push_back(ch->GetIndex());
    EXPECT_EQ(order, (std::vector<uint16_t>{0x1000, 0x2000, 0x3000}));
    EXPECT_EQ(node.FindObject(0x2000, 0, false)->GetIndex(), 0x2000);
    // A key changed in place is still found.
    node.FindObject(0x1000, 0, false)->SetIndexSubIndex(0x4000, 0, false);
    ASSERT_NE(node.FindObject(0x4000, 0, false), nullptr);
    EXPECT_EQ(node.FindObject(0x1000, 0, false), nullptr);
    EXPECT_EQ(node.FindObject(0x3000, 0, false)->GetIndex(), 0x3000);
}

TEST_F(NodeTest, SurplusMappingEntriesAreRemoved) {
    std::string eds = "[OptionalObjects]\nSupportedObjects=1\n1=0x1a00\n"
                      "[1a00]\nParameterName=TPDO map\nObjectType=9\nSubNumber=5\n"
                      "[1a00sub0]\nParameterName=n\nDataType=5\nAccessType=rw\nDefaultValue=2\n"
                      "[1a00sub1]\nParameterName=m1\nDataType=7\nAccessType=rw\n"
                      "[1a00sub2]\nParameterName=m2\nDataType=7\nAccessType=rw\n"
                      "[1a00sub3]\nParameterName=m3\nDataType=7\nAccessType=rw\n"
                      "[1a00sub4]\nParameterName=m4\nDataType=7\nAccessType=ro\n";
    VNetNode node(1);
    ASSERT_EQ(LoadText(node, eds), 1);
    node.RemoveSurplusMappingEntries();
    for (int k = 0; k <= 2; ++k)
        EXPECT_NE(node.FindObject(0x1A00, static_cast<uint8_t>(k), true), nullptr) << k;
    EXPECT_EQ(node.FindObject(0x1A00, 3, true), nullptr);
    EXPECT_NE(node.FindObject(0x1A00, 4, true), nullptr); // not changeable
}

TEST_F(NodeTest, ObjFlagsMarkIsNeverWritten) {
    std::string eds = "[ManufacturerObjects]\nSupportedObjects=1\n1=0x2000\n"
                      "[2000]\nParameterName=Var\nDataType=5\nObjFlags=0x1\n";
    VNetNode node(1);
    ASSERT_EQ(LoadText(node, eds, "m.dcf"), 1);
    VChannel* ch = node.FindObject(0x2000, 0, false);
    ch->SetObjFlags(0x40000001u);
    ASSERT_EQ(node.StoreFile(PathOf("m.dcf")), 1);
    EXPECT_EQ(ch->GetObjFlags(), 1u);
    ch->SetObjFlags(0x40000000u);
    ASSERT_EQ(node.StoreFile(PathOf("m.dcf")), 1);
    VMemIniFile* f = MemIniOpen(PathOf("m.dcf"), kMemIniReadOnly);
    EXPECT_FALSE(MemIniHasKey("2000", "ObjFlags", f));
    EXPECT_EQ(MemIniGetText("ManufacturerObjects", "1", f), "0x2000");
    MemIniFree(f);
}

TEST_F(NodeTest, ObjectLinksAreReadAndNodeIdObjectTakesTheId) {
    std::string eds = "[OptionalObjects]\nSupportedObjects=1\n1=0x100B\n"
                      "[100b]\nParameterName=Node-ID\nDataType=5\nAccessType=ro\nDefaultValue=1\n"
                      "[ManufacturerObjects]\nSupportedObjects=1\n1=0x2000\n"
                      "[2000]\nParameterName=Var\nDataType=5\n"
                      "[2000ObjectLinks]\nObjectLinks=2\n1=0x2001\n2=0x2002\n";
    VNetNode node(9);
    ASSERT_EQ(LoadText(node, eds, "l.dcf"), 1);
    EXPECT_EQ(node.FindObject(0x100B, 0, false)->GetValue().GetParameterValue(), "9");
    const VObjectLinks& links = node.FindObject(0x2000, 0, false)->GetLinks();
    ASSERT_EQ(links.GetUsed(), 2u);
    EXPECT_EQ(links.Get(0).GetIndex(), 0x2001);
    EXPECT_EQ(links.Get(1).GetIndex(), 0x2002);
    // The links section stays in the DCF as the device file had it.
    ASSERT_EQ(node.StoreFile(PathOf("l.dcf")), 1);
    VMemIniFile* f = MemIniOpen(PathOf("l.dcf"), kMemIniReadOnly);
    EXPECT_EQ(MemIniGetText("2000ObjectLinks", "2", f), "0x2002");
    EXPECT_EQ(MemIniGetText("100b", "ParameterValue", f), "9");
    MemIniFree(f);
    // A DCF written from scratch has no links section to keep: the links are written there.
    ASSERT_EQ(node.StoreFile(PathOf("fresh.dcf")), 1);
    VNetNode fresh(9);
    ASSERT_EQ(fresh.LoadFile(PathOf("fresh.dcf")), 1);
    const VObjectLinks& again = fresh.FindObject(0x2000, 0, false)->GetLinks();
    ASSERT_EQ(again.GetUsed(), 2u);
    EXPECT_EQ(again.Get(0).GetIndex(), 0x2001);
    EXPECT_EQ(again.Get(1).GetIndex(), 0x2002);
}

// Entries may share a key for a moment (a variable being moved, a duplicate from the file):
// removing one of them must remove that entry and no other.
TEST_F(NodeTest, RemoveTakesOutExactlyThatEntry) {
    VNetNode node(1);
    auto makeArray = [&node](uint16_t index) {
        auto* obj = new VChannel(&node);
        obj->SetIndexSubIndex(index, 0, false);
        obj->SetObjectType(kOTArray);
        node.AddObject(obj);
        return obj;
    };
    auto makeSub = [&node](VChannel* parent, uint8_t subIndex) {
        auto* sub = new VChannel(&node);
        sub->SetIndexSubIndex(parent->GetIndex(), subIndex, true);
        parent->AddElement(sub);
        return sub;
    };

    // Two sub-objects of one object with one sub-index: the second is removed.
    VChannel* first = makeArray(0x2200);
    VChannel* a = makeSub(first, 1);
    VChannel* b = makeSub(first, 1);
    node.RemoveObject(b, false);
    EXPECT_EQ(first->GetElements()->GetCount(), 1);
    EXPECT_EQ(node.FindObject(0x2200, 1, true), a);
    delete b;

    // Two objects with one index: a sub-object of the second one is found there.
    VChannel* second = makeArray(0x2200);
    VChannel* c = makeSub(second, 2);
    node.RemoveObject(c, true);
    EXPECT_EQ(second->GetElements()->GetCount(), 0);
    EXPECT_EQ(first->GetElements()->GetCount(), 1);

    // A sub-object whose key already names its new place is still taken from its object.
    VChannel* d = makeSub(first, 3);
    d->SetIndexSubIndex(0x2300, 3, true);
    node.RemoveObject(d, false);
    EXPECT_EQ(first->GetElements()->GetCount(), 1);
    EXPECT_EQ(node.FindObject(0x2200, 1, true), a);
    delete d;

    // Of two objects with one index, the one named goes.
    node.RemoveObject(second, true);
    EXPECT_EQ(node.GetObjects()->GetCount(), 1);
    EXPECT_EQ(node.FindObject(0x2200, 0, false), first);

    // An entry the node does not hold is left alone.
    VChannel stranger(&node);
    stranger.SetIndexSubIndex(0x2200, 1, true);
    node.RemoveObject(&stranger, false);
    EXPECT_EQ(node.FindObject(0x2200, 1, true), a);
}

TEST_F(NodeTest, ParameterNamesUpToTheLimitAreKeptWhole) {
    struct Case {
        size_t length;
        size_t kept;
        bool problem;
    };
    const Case cases[] = {{98, 98, false},   {99, 99, false},  {100, 100, false},
                          {241, 241, false}, {242, 241, true}, {400, 241, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string objName(c.length, 'o');
        const std::string subName = std::string(c.length - 1, 's') + "!";
        const std::string eds = "[OptionalObjects]\nSupportedObjects=1\n1=0x2100\n"
                                "[2100]\nParameterName=" +
                                objName +
                                "\nObjectType=9\n"
                                "SubNumber=1\n"
                                "[2100sub0]\nParameterName=" +
                                subName +
                                "\nDataType=5\n"
                                "DefaultValue=0\n";
        VNetNode node(1);
        ASSERT_EQ(LoadText(node, eds, "long.dcf"), 1);
        ASSERT_NE(node.FindObject(0x2100, 0, false), nullptr);
        ASSERT_NE(node.FindObject(0x2100, 0, true), nullptr);
        EXPECT_EQ(node.FindObject(0x2100, 0, false)->GetName(), objName.substr(0, c.kept));
        EXPECT_EQ(node.FindObject(0x2100, 0, true)->GetName(), subName.substr(0, c.kept));
        const auto cut = std::count_if(
            node.GetLoadProblems().begin(), node.GetLoadProblems().end(),
            [](const std::string& p) { return p.find("ParameterName") != std::string::npos; });
        EXPECT_EQ(cut, c.problem ? 2 : 0);
        // Written back whole and read back the same.
        ASSERT_EQ(node.StoreFile(PathOf("long.dcf")), 1);
        VMemIniFile* f = MemIniOpen(PathOf("long.dcf"), kMemIniReadOnly);
        EXPECT_EQ(MemIniGetText("2100", "ParameterName", f), objName.substr(0, c.kept));
        EXPECT_EQ(MemIniGetText("2100sub0", "ParameterName", f), subName.substr(0, c.kept));
        MemIniFree(f);
        VNetNode again(1);
        ASSERT_EQ(again.LoadFile(PathOf("long.dcf")), 1);
        EXPECT_EQ(zeltest::DescribeNode(again), zeltest::DescribeNode(node));
    }
}

TEST_F(NodeTest, MissingPdoMappingKeyMeansNotMappable) {
    struct Case {
        const char* key; ///< the PDOMapping line, "" for none
        uint8_t mapping;
    };
    const Case cases[] = {{"", 0},
                          {"PDOMapping=0\n", 0},
                          {"PDOMapping=1\n", 1},
                          {"PDOMapping=0x1\n", 1},
                          {"PDOMapping=\n", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string eds = std::string("[MandatoryObjects]\nSupportedObjects=1\n1=0x1000\n"
                                            "[1000]\nParameterName=Device type\nObjectType=7\n"
                                            "DataType=7\nAccessType=ro\nDefaultValue=0\n") +
                                c.key +
                                "[OptionalObjects]\nSupportedObjects=1\n1=0x2000\n"
                                "[2000]\nParameterName=Rec\nObjectType=9\nSubNumber=2\n"
                                "[2000sub0]\nParameterName=n\nDataType=5\nDefaultValue=1\n"
                                "[2000sub1]\nParameterName=v\nDataType=5\nAccessType=rw\n" +
                                c.key;
        VNetNode node(1);
        ASSERT_EQ(LoadText(node, eds, "map.dcf"), 1);
        EXPECT_EQ(node.FindObject(0x1000, 0, false)->GetPdoMapping(), c.mapping);
        EXPECT_EQ(node.FindObject(0x2000, 1, true)->GetPdoMapping(), c.mapping);
        // What a stored DCF claims is what was read.
        ASSERT_EQ(node.StoreFile(PathOf("map.dcf")), 1);
        VMemIniFile* f = MemIniOpen(PathOf("map.dcf"), kMemIniReadOnly);
        EXPECT_EQ(MemIniGetInt("1000", "PDOMapping", -1, f), c.mapping);
        EXPECT_EQ(MemIniGetInt("2000sub1", "PDOMapping", -1, f), c.mapping);
        MemIniFree(f);
    }
}

TEST_F(NodeTest, ObjectListedTwiceCountsOnce) {
    const std::string pdo = "[1800]\nParameterName=TPDO 1\nObjectType=9\nSubNumber=1\n"
                            "[1800sub0]\nParameterName=n\nDataType=5\nDefaultValue=0\n"
                            "[1400]\nParameterName=RPDO 1\nObjectType=9\nSubNumber=1\n"
                            "[1400sub0]\nParameterName=n\nDataType=5\nDefaultValue=0\n";
    const char* const lists[] = {
        "[OptionalObjects]\nSupportedObjects=4\n1=0x1800\n2=0x1800\n3=0x1400\n4=0x1400\n",
        "[OptionalObjects]\nSupportedObjects=2\n1=0x1800\n2=0x1400\n"
        "[ManufacturerObjects]\nSupportedObjects=2\n1=0x1800\n2=0x1400\n",
        "[MandatoryObjects]\nSupportedObjects=2\n1=0x1400\n2=0x1800\n"
        "[OptionalObjects]\nSupportedObjects=3\n1=0x1800\n2=0x1800\n3=0x1400\n",
    };
    for (const char* list : lists) {
        SCOPED_TRACE(list);
        VNetNode node(1);
        ASSERT_EQ(LoadText(node, std::string(list) + pdo), 1);
        EXPECT_EQ(node.GetHeader()->mTxPdoParamsFound, 1u);
        EXPECT_EQ(node.GetHeader()->mRxPdoParamsFound, 1u);
        EXPECT_EQ(node.GetObjects()->GetCount(), 2);
    }
}

TEST_F(NodeTest, DummyUsageIsWrittenInDecimal) {
    const std::string dcf = PathOf("new.dcf");
    VNetNode node(3);
    ASSERT_EQ(LoadText(node, zeltest::kSmallEds), 1);
    ASSERT_EQ(node.StoreFile(dcf), 1);
    VMemIniFile* f = MemIniOpen(dcf, kMemIniReadOnly);
    for (int k = 1; k <= 7; ++k) {
        char key[16];
        std::snprintf(key, sizeof key, "Dummy%04d", k);
        const std::string value = MemIniGetText("DummyUsage", key, f);
        EXPECT_TRUE(value == "0" || value == "1") << key << "=" << value;
        EXPECT_EQ(value, (k == 2 || k == 5) ? "1" : "0") << key;
    }
    MemIniFree(f);
    // Read back the same.
    VNetNode again(3);
    ASSERT_EQ(again.LoadFile(dcf), 1);
    EXPECT_EQ(again.GetHeader()->mDummyUsage, node.GetHeader()->mDummyUsage);
}

TEST_F(NodeTest, EmptyCommentLinesAreKeptAsKeys) {
    const std::string dcf = PathOf("c.dcf");
    VNetNode node(3);
    ASSERT_EQ(LoadText(node, zeltest::kSmallEds), 1);
    node.SetComment("one\n\nthree\n\nfive");
    ASSERT_EQ(node.StoreFile(dcf), 1);
    VMemIniFile* f = MemIniOpen(dcf, kMemIniReadOnly);
    EXPECT_EQ(MemIniGetInt("Comments", "Lines", 0, f), 5);
    for (const char* key : {"Line1", "Line2", "Line3", "Line4", "Line5"})
        EXPECT_EQ(MemIniHasKey("Comments", key, f), 1) << key;
    MemIniFree(f);
    VNetNode again(3);
    ASSERT_EQ(again.LoadFile(dcf), 1);
    EXPECT_EQ(again.GetComment(), "one\n\nthree\n\nfive");
}

TEST_F(NodeTest, SectionTwiceReloadsAsFirstLoaded) {
    const std::string sub0Twice =
        "[OptionalObjects]\nSupportedObjects=1\n1=0x2100\n"
        "[2100]\nParameterName=Rec\nObjectType=9\nSubNumber=3\n"
        "[2100sub0]\nParameterName=n\nDataType=5\nDefaultValue=2\n"
        "[2100sub1]\nParameterName=a\nDataType=5\nAccessType=rw\nDefaultValue=1\n"
        "[2100sub2]\nParameterName=b\nDataType=5\nAccessType=rw\nDefaultValue=2\n"
        "[2100sub1]\nParameterName=stale\nDataType=7\nAccessType=ro\nDefaultValue=9\n"
        "[2100]\nParameterName=Stale record\nObjectType=9\nSubNumber=3\n";
    const std::string compactTwice =
        "[OptionalObjects]\nSupportedObjects=1\n1=0x1003\n"
        "[1003]\nParameterName=Error field\nObjectType=0x8\nCompactSubObj=2\nDataType=7\n"
        "AccessType=ro\nDefaultValue=0\nPDOMapping=0\n"
        "[1003Value]\nNrOfEntries=1\n2=0x55\n"
        "[1003sub1]\nParameterName=stale\nDataType=5\nDefaultValue=3\n"
        "[1003Value]\nNrOfEntries=1\n1=0x66\n";
    const std::string objectTwice = "[OptionalObjects]\nSupportedObjects=1\n1=0x2000\n"
                                    "[2000]\nParameterName=Var\nDataType=5\nAccessType=rw\n"
                                    "DefaultValue=1\n"
                                    "[2000]\nParameterName=Stale\nDataType=7\nAccessType=ro\n"
                                    "DefaultValue=2\n";
    struct Case {
        const char* what;
        const std::string* eds;
        std::function<void(VNetNode&)> change;
    };
    const Case cases[] = {
        {"sub-object twice, unchanged", &sub0Twice, [](VNetNode&) {}},
        {"sub-object twice, the first removed", &sub0Twice,
         [](VNetNode& n) { n.RemoveObject(n.FindObject(0x2100, 1, true), true); }},
        {"value section twice", &compactTwice, [](VNetNode&) {}},
        {"compact element value back to the default", &compactTwice,
         [](VNetNode& n) { n.FindObject(0x1003, 2, true)->GetValue().SetParameterValue("0"); }},
        {"object twice", &objectTwice, [](VNetNode&) {}},
        {"object twice, its value changed", &objectTwice,
         [](VNetNode& n) { n.FindObject(0x2000, 0, false)->GetValue().SetParameterValue("5"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool allow : {true, false}) {
            mAllowCompact = allow;
            VNetNode node(1);
            ASSERT_EQ(LoadText(node, *c.eds, "twice.dcf"), 1);
            c.change(node);
            const std::vector<std::string> before = zeltest::DescribeNode(node);
            for (int round = 0; round < 2; ++round) {
                SCOPED_TRACE(round);
                ASSERT_EQ(node.StoreFile(PathOf("twice.dcf")), 1);
                VNetNode again(1);
                ASSERT_EQ(again.LoadFile(PathOf("twice.dcf")), 1);
                EXPECT_EQ(zeltest::DescribeNode(again), before) << Read("twice.dcf");
            }
        }
    }
}
