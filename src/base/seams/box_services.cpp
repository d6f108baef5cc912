#include "base/seams/box_services.h"

VNodeConfigurationServices& NodeConfigurationServices() {
    static VNodeConfigurationServices services;
    return services;
}

VGroupConfigurationServices& GroupConfigurationServices() {
    static VGroupConfigurationServices services;
    return services;
}
