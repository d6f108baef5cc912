#pragma once
// The EDS library as the tree dialog shows it: one branch per vendor, under each one
// branch per device profile, each listing its files by their index in the directory.
// Vendor sameness is not transitive (a file without vendor number matches vendors of
// different numbers by name), so the branches are not made by sorting with it: each
// file joins the first branch, in directory order, whose vendor it matches; branches
// are then ordered by vendor name ignoring case, profiles ascending, files by
// description, every step stable.

#include "model/edsscan/eds_summary.h"

#include <string>
#include <vector>

/// A profile branch: its profile and files (indexes into the directory).
struct VEdsProfileBranch {
    uint16_t profile = 0;
    std::vector<int> files;
};

/// A vendor branch: the vendor of its first file, its files and its profile branches.
struct VEdsVendorBranch {
    VVendor vendor;
    std::vector<int> files;
    std::vector<VEdsProfileBranch> profiles;
};

/// The branches of a library.
std::vector<VEdsVendorBranch> BuildEdsLibraryTree(const VEDSDirectory& library);

/// Where a file of that name (ignoring case) lies in the tree: vendor branch and row in
/// its file list; {-1, -1} when none.
struct VEdsTreePlace {
    int vendor = -1;
    int row = -1;
};
VEdsTreePlace FindEdsFile(const std::vector<VEdsVendorBranch>& tree, const VEDSDirectory& library,
                          const std::string& fileName);
