// Services that object-dictionary entries take from the rest of the program.

#include "model/channel/channel_env.h"

#include "model/channel/channel_assert.h"
#include "frame/gconfig/global_configuration.h"

#include <cstdio>
#include <cstdlib>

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
        std::fprintf(stderr, "%s\n", text.c_str());
}

void ChannelReportAssertion(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", condition, file, line);
}

void ChannelFailAssertion(const char* condition, const char* file, int line) {
    ChannelReportAssertion(condition, file, line);
    std::_Exit(0);
}
