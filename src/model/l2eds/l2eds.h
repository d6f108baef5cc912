#pragma once
// Layer-2 device descriptions: a CAN device that does not speak CANopen, described as
// fixed PDOs (an identifier and a direction) with named variables at bit positions.
// The file is an EDS-style INI file marked with FileInfo/L2EDS = 1; writing it also
// generates the object sections (0x1004, PDO communication and mapping objects, one
// manufacturer object per variable) by which the device is placed in the network.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// Identifiers a layer-2 PDO must not use.
inline constexpr int kL2ReservedIds[] = {0x000, 0x080, 0x7E4, 0x7E5, 0x7E6,
                                         0x7E7, 0x7E8, 0x7E9, 0x7EA, 0x7EB};
/// Identifiers must lie below this.
constexpr int kL2IdLimit = 2032;
/// Identifier of a PDO read without one.
constexpr int kL2DefaultId = 2031;
/// Data types a variable may have (BOOLEAN .. UNSIGNED32).
constexpr int kL2FirstType = 1;
constexpr int kL2LastType = 8;
constexpr int kL2DefaultType = 5;

bool IsL2ReservedId(int id);

/// One variable of a PDO.
struct Vl2var {
    std::string name;
    int startBit = 0;
    int dataType = kL2DefaultType;
    int objectIndex = 0; ///< the generated manufacturer object, assigned by writing
};

/// One PDO with its variables, sorted by start bit and, for equal bits, by name.
struct Vl2pdo {
    std::string name;
    int identifier = 0;
    uint8_t receive = 1; ///< 1 the device receives the PDO, 0 it transmits it
    std::vector<Vl2var> vars;

    /// Inserts keeping the order (after the variables that sort equal).
    void InsertVar(Vl2var var);
    /// "%04x " followed by the name, as the PDO list shows it (at most 100 characters).
    std::string ListLine() const;
};

/// What a check found: empty when it passed, else the message to show.
struct VL2Problem {
    enum Field { kNone, kName, kIdentifier, kVariables } field = kNone;
    std::string text;
    explicit operator bool() const { return !text.empty(); }
};

/// The checks of the PDO dialog, in order: name, identifier (`idText`, hexadecimal),
/// then the variables' layout (CheckVarLayout). `id` receives the identifier read.
VL2Problem CheckPdo(const std::string& name, const std::string& idText,
                    const std::vector<Vl2var>& vars, int& id);
/// The variables laid into 64 bit slots in list order: a negative start bit, one beyond
/// the 64 bits, two on the same bits, or a gap below the highest used bit is refused.
VL2Problem CheckVarLayout(const std::vector<Vl2var>& vars);
/// The checks of the PDO list: identifiers in range, used once, not reserved.
VL2Problem CheckPdoList(const std::vector<Vl2pdo>& pdos);

/// How reading a description ended.
enum class VL2ReadResult {
    kOk,      ///< read
    kDamaged, ///< missing, unreadable, binary or oversized: nothing was changed
    kNotL2,   ///< not marked as layer-2 and the caller did not accept it: cleared
};

/// One layer-2 device description.
class VL2EDS {
public:
    std::string productName;
    std::string fileRevision;
    std::string comments;
    std::string fileName;
    bool modified = false;
    std::vector<Vl2pdo> pdos; ///< sorted by identifier (unsigned)

    /// Empties everything (the file name only with `withName`) and clears the flag.
    void Clear(bool withName);
    /// Inserts before the PDOs with the same identifier.
    void InsertPdo(Vl2pdo pdo);

    /// Reads the file named in `fileName`. A file that cannot be read leaves the
    /// description as it was and `message` tells why; one without the layer-2 mark is
    /// read only when `acceptNotL2` answers true. Variables with a data type outside
    /// BOOLEAN..UNSIGNED32 or a negative start bit are read as UNSIGNED8 or bit 0 and
    /// named in `message`.
    VL2ReadResult Read(std::string& message, const std::function<bool()>& acceptNotL2 = {});
    /// Writes into the file named in `fileName`, keeping its other sections; the sections
    /// generated for PDOs and variables that no longer exist are removed. False with
    /// `message` when the file cannot be written (the description stays as it is).
    bool Write(std::string& message);
};

/// The description the editor works on, for the program's run.
VL2EDS& gL2EDS();
