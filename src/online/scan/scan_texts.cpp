// What the network scan writes about a device.

#include "online/scan/scan_texts.h"

#include "base/lang/resstr.h"
#include "model/channel/channel.h"
#include "res/res_ids.h"

#include <array>

std::string ScanAdditionalInfoText(uint16_t profile, uint16_t info) {
    std::string text;
    switch (profile) {
    case 401: {
        static const int kBits[] = {kResScanDigitalInput, kResScanDigitalOutput,
                                    kResScanAnalogInput, kResScanAnalogOutput};
        for (int bit = 0; bit < 4; ++bit)
            if (info & (1u << bit))
                text += VResStr(kBits[bit]).GetText();
        if ((info >> 8) == 1)
            text += "Joystick";
        if (info > 15)
            text += " ..";
        break;
    }
    case 402: {
        const unsigned low = info & 0xFF;
        if (low == 0x80 || low == 0xFF) {
            text += "Multi Device Module";
        } else {
            static const char* const kKinds[] = {"", "Frequency Converter", "Servo Drive",
                                                 "Stepper Motor"};
            const unsigned kind = info & 0x0F;
            if (kind >= 1 && kind <= 3)
                text += kKinds[kind];
        }
        break;
    }
    case 404: {
        if (info & 0x10)
            text += "ControlBlock ";
        if (info & 0x20)
            text += "AlarmBlock ";
        static const char* const kBits[] = {"DI ", "AI ", "DO ", "AO "};
        for (int bit = 0; bit < 4; ++bit)
            if (info & (1u << bit))
                text += kBits[bit];
        if (info > 63)
            text += " ..";
        break;
    }
    case 406: {
        static const char* const kEncoders[] = {
            "SingleTurn absolute rotary encoder",
            "MultiTurn absolute rotary encoder",
            "SingleTurn absolute rotary encoder with electronic turncount",
            "Incremental rotary encoder",
            "Incremental rotary encoder with electronic counting",
            "Incremental linear encoder",
            "Incremental linear encoder with electronic counting",
            "Absolute linear encoder",
            "Absolute linear encoder with cyclic coding",
            "Multi-sensor encoder interface"};
        if (info >= 1 && info <= 10)
            text += kEncoders[info - 1];
        break;
    }
    default:
        break;
    }
    return text.empty() || text[0] == ' ' ? text : " " + text;
}

std::string ScanMotorTypeName(uint32_t value) {
    static const char* const kMotors[] = {"Non-standard Motor",
                                          "Phase Modulated DC Motor",
                                          "Frequency Controlled DC Motor",
                                          "PM Synchronous Motor",
                                          "FC Synchronous Motor",
                                          "Switched Reluctance Motor",
                                          "Wound Rotor Induction Motor",
                                          "Squirrel Cage Induction Motor",
                                          "Stepper Motor",
                                          "Micro-Step Stepper Motor",
                                          "Sinusoidial PM BL Motor",
                                          "Trapezoidal PM BL Motor"};
    return value < std::size(kMotors) ? kMotors[value] : std::string();
}

bool ScanSkipsInComparison(const VChannel& channel, uint16_t profile, bool compareDynamic) {
    const uint16_t index = channel.GetIndex();
    const uint8_t sub = channel.GetSubIndex();
    if ((index == 0x1010 || index == 0x1011) && sub != 0)
        return true;
    auto onlySubZero = [&](std::initializer_list<uint16_t> indices) {
        for (uint16_t i : indices)
            if (i == index && sub != 0)
                return true;
        return false;
    };
    if (profile == 401 &&
        (onlySubZero({0x6000, 0x6020, 0x6100, 0x6120, 0x6200, 0x6220, 0x6300, 0x6320}) ||
         (sub != 0 &&
          ((index >= 0x6400 && index <= 0x6404) || (index >= 0x6410 && index <= 0x6414)))))
        return true;
    if (profile == 405 && !compareDynamic && index >= 0xA000 && index <= 0xAFFF)
        return true;
    if (profile == 406 && (index == 0x6004 || onlySubZero({0x6020, 0x6030})))
        return true;
    return !compareDynamic && VChannel::IsDynamicChannel(&channel);
}
