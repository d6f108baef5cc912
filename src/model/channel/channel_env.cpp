// Services that object-dictionary entries take from the rest of the program.

#include "model/channel/channel_env.h"

#include "base/seams/msgbox.h"
#include "base/gconfig/global_configuration.h"

VChannelEnvironment gChannelEnv;

bool ChannelMatchSize() {
    if (gChannelEnv.mMatchSize)
        return gChannelEnv.mMatchSize();
    return gGlobalConfiguration->GetMatchSize();
}

std::filesystem::path ChannelDomainDirectory() {
    if (gChannelEnv.mDomainDirectory)
        return gChannelEnv.mDomainDirectory();
    std::error_code ec;
    return std::filesystem::current_path(ec);
}

void ChannelShowMessage(const std::string& text) {
    if (gChannelEnv.mShowMessage)
        gChannelEnv.mShowMessage(text);
    else
        gMessageBoxOk(0, text.c_str());
}
