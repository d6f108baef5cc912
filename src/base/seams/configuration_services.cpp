#include "base/seams/configuration_services.h"

VConfigurationServices& ConfigurationServices() {
    static VConfigurationServices services;
    return services;
}
