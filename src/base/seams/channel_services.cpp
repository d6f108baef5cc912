#include "base/seams/channel_services.h"

VChannelServices& ChannelServices() {
    static VChannelServices services;
    return services;
}
