// Benchmark: a device of 5,000 objects read from its object sections into an
// object list, sorted and walked. The whole device must load in under 50 ms,
// so this part of the load has to stay well below that.

#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "base/memini/memini.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kObjects = 5000;
constexpr int kRecordEvery = 3; // every third object is a record with sub-objects
constexpr int kSubs = 4;

std::string MakeDeviceText(std::vector<std::string>& sectionNames) {
    std::string text;
    char buf[256];
    std::vector<int> order(kObjects);
    for (int i = 0; i < kObjects; ++i)
        order[static_cast<size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(1));
    for (int i : order) {
        const unsigned index = 0x2000u + static_cast<unsigned>(i);
        std::snprintf(buf, sizeof buf,
                      "[%X]\nParameterName=Object %d\nObjectType=0x%X\nDataType=0x0007\n"
                      "AccessType=rw\nDefaultValue=$NODEID+0x%X\nPDOMapping=1\n",
                      index, i, i % kRecordEvery == 0 ? 9 : 7, i);
        text += buf;
        sectionNames.emplace_back(buf + 1, std::strchr(buf, ']') - buf - 1);
        if (i % kRecordEvery != 0)
            continue;
        for (int s = 0; s <= kSubs; ++s) {
            std::snprintf(buf, sizeof buf,
                          "[%Xsub%d]\nParameterName=Sub %d\nObjectType=0x7\nDataType=0x%04X\n"
                          "AccessType=%s\nDefaultValue=%d\nPDOMapping=%d\n",
                          index, s, s, s == 0 ? 5 : 6, s == 0 ? "ro" : "rw", s == 0 ? kSubs : s,
                          s == 0 ? 0 : 1);
            text += buf;
            sectionNames.emplace_back(buf + 1, std::strchr(buf, ']') - buf - 1);
        }
    }
    return text;
}

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int main() {
    std::vector<std::string> names;
    const std::string text = MakeDeviceText(names);
    VMemIniFile file;

    const auto t0 = std::chrono::steady_clock::now();
    file.LoadFromText(text);
    const auto t1 = std::chrono::steady_clock::now();

    VChannelList list;
    VChannel* parent = nullptr;
    for (const std::string& name : names) {
        VSection* section = file.FindSection(name);
        const size_t sub = name.find("sub");
        auto* ch = new VChannel(nullptr);
        ch->GetValue().ReadFromSection(section, VNodeId(5));
        ch->SetName(section->GetValueText("ParameterName"));
        ch->SetPdoMapping(static_cast<uint8_t>(section->GetInt("PDOMapping", 0)));
        const unsigned index = std::stoul(name.substr(0, 4), nullptr, 16);
        if (sub == std::string::npos) {
            ch->SetIndexSubIndex(static_cast<uint16_t>(index), 0, false);
            list.Add(ch);
            parent = ch;
        } else {
            ch->SetIndexSubIndex(static_cast<uint16_t>(index),
                                 static_cast<uint8_t>(std::stoi(name.substr(sub + 3))), true);
            parent->AddElement(ch);
            parent->FindElementBySubIndex(0);
        }
    }
    const auto t2 = std::chrono::steady_clock::now();

    // The value keys alone, to tell them from the section lookups.
    VChannelValue scratch;
    for (const std::string& name : names)
        scratch.ReadFromSection(file.FindSection(name), VNodeId(5));
    const auto t2b = std::chrono::steady_clock::now();
    for (const std::string& name : names)
        file.FindSection(name);
    const auto t2c = std::chrono::steady_clock::now();

    size_t visited = 0;
    {
        VChannelListIter it(&list, true, true, false, true);
        while (it.Next())
            ++visited;
    }
    const auto t3 = std::chrono::steady_clock::now();
    size_t again = 0;
    {
        VChannelListIter it(&list, true, true, true, false);
        while (it.Next())
            ++again;
    }
    const auto t4 = std::chrono::steady_clock::now();

    std::printf("objects %d, entries %zu, bytes %zu\n", kObjects, visited, text.size());
    std::printf("parse INI        %8.2f ms\n", Ms(t1 - t0));
    std::printf("entries + list   %8.2f ms\n", Ms(t2 - t1));
    std::printf("  value keys     %8.2f ms (with lookups)\n", Ms(t2b - t2));
    std::printf("  lookups alone  %8.2f ms\n", Ms(t2c - t2b));
    std::printf("first walk+sort  %8.2f ms\n", Ms(t3 - t2c));
    std::printf("second walk      %8.2f ms (%zu mappable)\n", Ms(t4 - t3), again);
    std::printf("total            %8.2f ms\n", Ms((t4 - t0) - (t2c - t2)));
    return 0;
}
