#include "model/edsscan/eds_library.h"

#include "base/memini/memini.h"

#include <algorithm>
#include <cctype>

namespace {
/// Name order ignoring case (a strict weak order, unlike vendor sameness).
bool NameLess(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
}
} // namespace

std::vector<VEdsVendorBranch> BuildEdsLibraryTree(const VEDSDirectory& library) {
    std::vector<VEdsVendorBranch> tree;
    for (int i = 0; i < library.GetCount(); ++i) {
        const VVendor& vendor = library.Get(i)->GetVendor();
        auto branch = std::find_if(tree.begin(), tree.end(), [&](const VEdsVendorBranch& b) {
            return b.vendor.IsSame(vendor);
        });
        if (branch == tree.end()) {
            tree.push_back({vendor, {}, {}});
            branch = tree.end() - 1;
        }
        branch->files.push_back(i);
    }
    std::stable_sort(tree.begin(), tree.end(),
                     [](const VEdsVendorBranch& a, const VEdsVendorBranch& b) {
                         return NameLess(a.vendor.name, b.vendor.name);
                     });
    for (VEdsVendorBranch& branch : tree) {
        std::stable_sort(branch.files.begin(), branch.files.end(), [&](int a, int b) {
            const VEDSInfo& x = *library.Get(a);
            const VEDSInfo& y = *library.Get(b);
            if (x.GetProfile() != y.GetProfile())
                return x.GetProfile() < y.GetProfile();
            return x.GetDescription() < y.GetDescription();
        });
        for (int file : branch.files) {
            uint16_t profile = library.Get(file)->GetProfile();
            if (branch.profiles.empty() || branch.profiles.back().profile != profile)
                branch.profiles.push_back({profile, {}});
            branch.profiles.back().files.push_back(file);
        }
    }
    return tree;
}

VEdsTreePlace FindEdsFile(const std::vector<VEdsVendorBranch>& tree, const VEDSDirectory& library,
                          const std::string& fileName) {
    for (size_t v = 0; v < tree.size(); ++v)
        for (size_t r = 0; r < tree[v].files.size(); ++r)
            if (MemIniNamesEqual(library.Get(tree[v].files[r])->GetFileName(), fileName))
                return {static_cast<int>(v), static_cast<int>(r)};
    return {};
}
