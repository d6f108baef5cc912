#include "node_fixture.h"

#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "model/node/object_sections.h"

#include <cstdio>

namespace zeltest {

void NodeTest::SetUp() {
    mStartDir = std::filesystem::current_path();
    NodeServices() = {};
    NodeServices().mShowMessage = [this](const std::string& text) { mMessages.push_back(text); };
    NodeServices().mStatusText = [this](const std::string& text) { mStatus.push_back(text); };
    NodeServices().mAllowCompact = [this] { return mAllowCompact; };
    NodeServices().mApplicationName = [] { return std::string("zel"); };
    NodeServices().mNetBaudrate = [] { return 500u; };
    NodeServices().mNetworkName = [] { return std::string("Line A"); };
    NodeServices().mNetNumber = [] { return 1u; };
    NodeServices().mProjectDirectory = [this] { return mDir.path().string(); };
    NodeServices().mEdsDirectory = [this] { return (mDir.path() / "eds").string(); };
    NodeServices().mLocalTime = [] {
        std::tm t{};
        t.tm_year = 2026 - 1900;
        t.tm_mon = 11;
        t.tm_mday = 9;
        t.tm_hour = 15;
        t.tm_min = 7;
        return t;
    };
}

void NodeTest::TearDown() {
    // Loading from a project makes the project directory current.
    std::filesystem::current_path(mStartDir);
    NodeServices() = {};
}

std::string NodeTest::Write(const std::string& name, const std::string& text) const {
    WriteFile(mDir / name, text);
    return PathOf(name);
}

std::string NodeTest::Read(const std::string& name) const {
    return ReadFile(mDir / name);
}

int NodeTest::LoadText(VNetNode& node, const std::string& text, const std::string& name) {
    return node.LoadFile(Write(name, text));
}

const char* const kSmallEds = R"([FileInfo]
FileName=small.eds
FileVersion=1
Description=Small test device
CreationTime=09:00AM
ModifiedBy=someone

[DeviceInfo]
VendorName=Acme
ProductName=Valve 7
OrderCode=V-7
BaudRate_10=0
BaudRate_125=1
BaudRate_250=1
BaudRate_500=1
Granularity=8
NrOfRxPdo=1
NrOfTxPdo=1

[DummyUsage]
Dummy0002=1
Dummy0005=1

[Comments]
Lines=2
Line1="first line"
Line2="second line"

[MandatoryObjects]
SupportedObjects=3
1=0x1000
2=0x1001
3=0x1018

[1000]
ParameterName=Device type
ObjectType=0x7
DataType=0x0007
AccessType=ro
DefaultValue=0x00010191
PDOMapping=0

[1001]
ParameterName=Error register
ObjectType=0x7
DataType=0x0005
AccessType=ro
DefaultValue=0
PDOMapping=1

[1018]
ParameterName=Identity
ObjectType=0x9
SubNumber=3

[1018sub0]
ParameterName=Number of entries
ObjectType=0x7
DataType=0x0005
AccessType=ro
DefaultValue=2
PDOMapping=0

[1018sub1]
ParameterName=Vendor-ID
ObjectType=0x7
DataType=0x0007
AccessType=ro
DefaultValue=0x1234
PDOMapping=0

[1018sub2]
ParameterName=Product code
ObjectType=0x7
DataType=0x0007
AccessType=ro
DefaultValue=7
LowLimit=1
HighLimit=99
PDOMapping=0

[OptionalObjects]
SupportedObjects=3
1=0x1003
2=0x1400
3=0x1800

[1003]
ParameterName=Error field
ObjectType=0x8
CompactSubObj=4
DataType=0x0007
AccessType=ro
DefaultValue=0
PDOMapping=0

[1003Value]
NrOfEntries=1
2=0x55

[1400]
ParameterName=RPDO 1 parameter
ObjectType=0x9
SubNumber=3

[1400sub0]
ParameterName=Highest sub-index
ObjectType=0x7
DataType=0x0005
AccessType=ro
DefaultValue=2
PDOMapping=0

[1400sub1]
ParameterName=COB-ID
ObjectType=0x7
DataType=0x0007
AccessType=rw
DefaultValue=$NODEID+0x200
PDOMapping=0

[1400sub2]
ParameterName=Transmission type
ObjectType=0x7
DataType=0x0005
AccessType=rw
DefaultValue=255
PDOMapping=0

[1800]
ParameterName=TPDO 1 parameter
ObjectType=0x9
SubNumber=2

[1800sub0]
ParameterName=Highest sub-index
ObjectType=0x7
DataType=0x0005
AccessType=ro
DefaultValue=1
PDOMapping=0

[1800sub1]
ParameterName=COB-ID
ObjectType=0x7
DataType=0x0007
AccessType=rw
DefaultValue=$NODEID+0x180
PDOMapping=0

[ManufacturerObjects]
SupportedObjects=1
1=0x2000

[2000]
ParameterName=Set point
ObjectType=0x7
DataType=0x0006
AccessType=rww
DefaultValue=100
LowLimit=10
HighLimit=1000
PDOMapping=1

[M1Vendor]
Secret=kept
)";

std::string DescribeEntry(const VChannel& ch) {
    const VChannelValue& v = ch.GetValue();
    char key[32];
    std::snprintf(key, sizeof key, "%04X%s%02X", ch.GetIndex(), ch.HasSubIndex() ? "sub" : "   ",
                  ch.GetSubIndex());
    return std::string(key) + " name=" + ch.GetName() + " ot=" + std::to_string(v.GetObjectType()) +
           " dt=" + std::to_string(v.GetDataType()) + " acc=" + std::to_string(ch.GetAccessType()) +
           " low=" + v.GetLowLimit() + " high=" + v.GetHighLimit() + " def=" + v.GetDefaultValue() +
           " val=" + v.GetParameterValue() + " pdo=" + std::to_string(ch.GetPdoMapping()) +
           " flags=" + std::to_string(ch.GetObjFlags());
}

std::vector<std::string> DescribeNode(const VNetNode& node) {
    std::vector<std::string> out;
    VNetNodeChListIterator it(node, {.recurse = true, .withParents = true});
    while (VChannel* ch = it.Next())
        out.push_back(DescribeEntry(*ch));
    return out;
}

} // namespace zeltest
