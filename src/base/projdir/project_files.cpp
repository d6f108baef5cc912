// The names of a project's own files, kept apart from the directory manager so that code
// which only checks a name does not link the manager.

#include "base/projdir/project_dir.h"
#include "base/projdir/project_lock.h"

#include <algorithm>
#include <cctype>

bool gIsProjectOwnFileName(std::string_view name) {
    auto same = [name](std::string_view own) {
        return name.size() == own.size() &&
               std::equal(name.begin(), name.end(), own.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) ==
                          std::tolower(static_cast<unsigned char>(b));
               });
    };
    return name == "." || name == ".." || same(kProjectIniName) || same(kNodeListName) ||
           same(VProjectLock::kFileName) || same(kReservedIdFileName);
}
