// The identity objects of simulated devices and an EDS that describes them.

#include "scan_support.h"

#include <cstring>
#include <fstream>

namespace zelsim {

namespace {

std::vector<uint8_t> Text(const char* s) {
    return std::vector<uint8_t>(s, s + std::strlen(s));
}

} // namespace

void AddScanIdentity(VSimObjectDictionary& od, uint8_t nodeId) {
    od.AddNumber(0x1000, 0, VSimAccess::Const, 4, kScanSimDeviceType);
    od.AddNumber(0x1001, 0, VSimAccess::ReadOnly, 1, 0);
    od.Add(0x1008, 0, VSimAccess::Const, Text(kScanSimName));
    od.Add(0x1009, 0, VSimAccess::Const, Text("HW 1.2"));
    od.Add(0x100A, 0, VSimAccess::Const, Text("SW 3.4"));
    od.AddNumber(0x1018, 0, VSimAccess::Const, 1, 4);
    od.AddNumber(0x1018, 1, VSimAccess::Const, 4, kScanSimVendor);
    od.AddNumber(0x1018, 2, VSimAccess::Const, 4, kScanSimProduct);
    od.AddNumber(0x1018, 3, VSimAccess::Const, 4, 0x00010002);
    od.AddNumber(0x1018, 4, VSimAccess::Const, 4, nodeId);
}

std::string ScanSimEdsText() {
    char identity[600];
    std::snprintf(identity, sizeof identity,
                  "[1018]\nParameterName=Identity Object\nObjectType=0x09\nSubNumber=3\n\n"
                  "[1018sub0]\nParameterName=Number of entries\nObjectType=0x07\n"
                  "DataType=0x0005\nAccessType=ro\nDefaultValue=2\nPDOMapping=0\n\n"
                  "[1018sub1]\nParameterName=Vendor Id\nObjectType=0x07\nDataType=0x0007\n"
                  "AccessType=ro\nDefaultValue=0x%08X\nPDOMapping=0\n\n"
                  "[1018sub2]\nParameterName=Product Code\nObjectType=0x07\nDataType=0x0007\n"
                  "AccessType=ro\nDefaultValue=0x%08X\nPDOMapping=0\n\n",
                  kScanSimVendor, kScanSimProduct);
    char deviceType[300];
    std::snprintf(deviceType, sizeof deviceType,
                  "[1000]\nParameterName=Device Type\nObjectType=0x07\nDataType=0x0007\n"
                  "AccessType=ro\nDefaultValue=0x%08X\nPDOMapping=0\n\n",
                  kScanSimDeviceType);
    return std::string("[FileInfo]\nFileName=scansim.eds\nFileVersion=1\nFileRevision=0\n"
                       "EDSVersion=4.0\nDescription=Simulated IO device of the scan tests\n\n"
                       "[DeviceInfo]\nVendorName=Scan Tests\nVendorNumber=0x00000A5C\n"
                       "ProductName=") +
           kScanSimName +
           "\nProductNumber=0x00001234\nBaudRate_125=1\nBaudRate_250=1\nBaudRate_500=1\n"
           "BaudRate_1000=1\nSimpleBootUpSlave=1\nGranularity=8\nNrOfRXPDO=0\nNrOfTXPDO=0\n"
           "LSS_Supported=0\n\n"
           "[MandatoryObjects]\nSupportedObjects=3\n1=0x1000\n2=0x1001\n3=0x1018\n\n"
           "[OptionalObjects]\nSupportedObjects=1\n1=0x1008\n\n"
           "[ManufacturerObjects]\nSupportedObjects=0\n\n" +
           deviceType +
           "[1001]\nParameterName=Error Register\nObjectType=0x07\nDataType=0x0005\n"
           "AccessType=ro\nDefaultValue=0\nPDOMapping=0\n\n"
           "[1008]\nParameterName=Manufacturer Device Name\nObjectType=0x07\n"
           "DataType=0x0009\nAccessType=const\nDefaultValue=" +
           kScanSimName + "\nPDOMapping=0\n\n" + identity;
}

void WriteScanSimEds(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / kScanSimEdsName) << ScanSimEdsText();
}

} // namespace zelsim
