#include "base/gconfig/gconfig_texts.h"

#include "base/seams/configuration_services.h"

std::string GConfigDefaultText(int id) {
    switch (id) {
    case kTextFilterMode0:
        return "Filter: inputs";
    case kTextFilterMode1:
        return "Filter: standard";
    case kTextFilterMode2:
        return "Filter: all";
    case kTextFilterModeX:
        return "Filter: ?";
    case kTextMatchSizeOn:
        return "Match: data type";
    case kTextMatchSizeOff:
        return "Match: bit length";
    case kTextProjectOptions:
        return "Project Options";
    case kTextProgramOptions:
        return "Program Options";
    default:
        return std::string();
    }
}

std::string GConfigText(int id) {
    if (ConfigurationServices().mText) {
        std::string t = ConfigurationServices().mText(id);
        if (!t.empty())
            return t;
    }
    return GConfigDefaultText(id);
}
