// The calls of object-dictionary entries to the rest of the program, with their defaults.

#include "model/channel/channel_env.h"

#include "base/seams/msgbox.h"
#include "base/gconfig/global_configuration.h"

bool ChannelMatchSize() {
    if (ChannelServices().mMatchSize)
        return ChannelServices().mMatchSize();
    return gGlobalConfiguration->GetMatchSize();
}

std::filesystem::path ChannelDomainDirectory() {
    if (ChannelServices().mDomainDirectory)
        return ChannelServices().mDomainDirectory();
    std::error_code ec;
    return std::filesystem::current_path(ec);
}

VSdoTransfer* ChannelSdo() {
    return ChannelServices().mSdo ? ChannelServices().mSdo() : nullptr;
}

void ChannelShowMessage(const std::string& text) {
    if (ChannelServices().mShowMessage)
        ChannelServices().mShowMessage(text);
    else
        gMessageBoxOk(0, text.c_str());
}
