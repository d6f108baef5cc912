#include "base/seams/project_dir_services.h"

VProjectDirServices& ProjectDirServices() {
    static VProjectDirServices services;
    return services;
}
