// Texts of the master library's status pairs and of the nodes' guarding
// states, as the CAN access object shows them.

#include "online/access/co_master.h"

#include "base/lang/resstr.h"
#include "libs/qbxdrv/qbxdrv.h"
#include "master/coa/coa.h"
#include "master/coa/coaerr.h"

namespace {

std::string ResourceText(int id) {
    return VResStr(id).GetText();
}

} // namespace

ErrorPair VCOMaster::NormalizeError(ErrorPair pair) {
    return coaerr_Normalize(pair);
}

const std::string& VCOMaster::GetErrorText(uint32_t errClass, uint32_t code) {
    mErrorText = coaerr_Resolve(coaerr_Text(errClass, code, qbxDriverType()), ResourceText);
    return mErrorText;
}

const std::string& VCOMaster::GetErrorPairText(ErrorPair pair) {
    return GetErrorText(pair.errClass, pair.code);
}

std::string VCOMaster::GetNodeStateText(uint8_t node) const {
    CoaGuardState s{};
    if (!coa_GetGuardState(node, &s))
        s = CoaGuardState{};
    return coaerr_NodeStateText(s.expected, s.reported, s.status);
}
