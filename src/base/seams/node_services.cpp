#include "base/seams/node_services.h"

VNodeServices& NodeServices() {
    static VNodeServices services;
    return services;
}
