#include "base/gconfig/gconfig_texts.h"

#include "base/seams/configuration_services.h"

std::string GConfigDefaultText(int id) {
    switch (id) {
    case kResFilterMode0:
        return "Filter: inputs";
    case kResFilterMode1:
        return "Filter: standard";
    case kResFilterMode2:
        return "Filter: all";
    case kResFilterModeX:
        return "Filter: ?";
    case kResMatchSizeOn:
        return "Match: data type";
    case kResMatchSizeOff:
        return "Match: bit length";
    case kResProjectOptionsCaption:
        return "Project Options";
    case kResProgramOptionsCaption:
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
