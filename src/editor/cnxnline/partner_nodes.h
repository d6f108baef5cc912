#pragma once
// The nodes a connection dialog offers as partners of an object, and the texts
// the dialogs show for an object.

#include <string>
#include <vector>

class VChannel;
class VCnxnMgr;
class VNetNode;

/// The nodes of the diagram, in diagram order, that pass the node filter and hold an
/// object that can be linked with `own` (the own object's node left out).
std::vector<VNetNode*> PartnerNodes(const VChannel* own, const VCnxnMgr& mgr);
/// The objects of `node` that can be linked with `own` in the manager's view.
std::vector<VChannel*> PartnerObjects(VNetNode& node, const VChannel* own, const VCnxnMgr& mgr);
/// The node of the diagram with that node id; null when none.
VNetNode* FindNodeById(int id);
/// The first object of the node (unfiltered, sub-objects included) with that name.
VChannel* FindObjectByName(const VNetNode& node, const std::string& name);
/// "6200-1:Out1", or "6200   :Name" without sub-index; `afterColon` goes after the colon.
std::string ObjectText(const VChannel& object, const std::string& afterColon = "");
