#include "base/seams/link_services.h"

VLinkServices& LinkServices() {
    static VLinkServices services;
    return services;
}
