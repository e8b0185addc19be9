/*
 * Sums up one personality in two forms, aligned lines for a terminal and a JSON object for
 * programs. Both take the step and the sub CPU from the same core tables, strip the padding blanks
 * and count the enabled channels with the same loop, so a change to one usually belongs in the
 * other. The text form escapes the strings of the radio's memory itself; the JSON form starts from
 * identityJson and adds its keys to that.
 */
#include "ctl/info.h"

#include "core/channel.h"
#include "core/hardware.h"
#include "core/misc.h"
#include "core/mkt.h"
#include "core/option.h"
#include "ctl/json.h"
#include "platform/cp437.h"

#include <cstdarg>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace ctl {

namespace {

std::string trimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// vsnprintf stops at the size of buf, so a result longer than 255 characters loses its end, line
// feed included.
std::string format(const char* fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

} // namespace

std::string infoText(const Personality& p) {
    const Channels& t = p.channels;
    const MarketingParams& m = p.mkt;
    auto shown = [](std::string_view value) { return platform::printable(value); };
    std::string out;
    out += format("Serial No:   %s\n", shown(m.serialNo).c_str());
    // Drops one leading zero only: "0123" is shown as "123", "0012" as "012".
    out += format("SW Version:  %s\n", shown(m.swVersion[0] == '0' ? m.swVersion + 1 : m.swVersion).c_str());
    // The comparison yields 0 or 1, so a band value that is not bandUhf reads entry 0 instead of
    // indexing by the raw value.
    out += format("Freq Band:   %s\n", trimRight(bandStr[p.hardware.band == bandUhf]).c_str());
    out += format("CH Step:     %s\n", trimRight(spcStr[p.hardware.stepSet & 3]).c_str());
    out += format("First IF:    %.2fMHz\n", p.hardware.firstIf);
    out += format("Ref XTAL:    %.2fMHz\n", p.hardware.refFreq);
    if (p.misc.defaultSplit != 0.0) out += format("Split:       %.1fMhz\n", p.misc.defaultSplit);
    else out += "Split:       Simplex\n";
    int enabled = 0;
    // totalChans comes from the data and may exceed the table, hence the second bound; channel n
    // sits at index n - 1.
    for (int n = 1; n <= t.totalChans && n <= maxChans; ++n)
        if (t.channel[n - 1].status & statusEnabled) ++enabled;
    out += format("Channels:    %d in groups, %d enabled\n", int(t.totalChans), enabled);
    for (int g = 0; g < maxGroups; ++g) {
        if (t.groupSize[g] == 0) continue;
        int first = t.groupStart(g);
        std::string tag = shown(std::string_view(t.groupTag[g], tagLen));
        // A group of 16 channels that starts at 17 is shown as 17-32.
        out += format("Group %2d:    %3d channels (%d-%d), tag %s\n", g + 1, t.groupSize[g], first,
                      first + t.groupSize[g] - 1, tag.c_str());
    }
    out += format("Sub CPU:     %s\n", trimRight(cpuText(p.option.subCpu)).c_str());
    return out;
}

nlohmann::json infoJson(const Personality& p) {
    nlohmann::json j = identityJson(p);
    int enabled = 0;
    for (int n = 1; n <= p.channels.totalChans && n <= maxChans; ++n)
        if (p.channels.channel[n - 1].status & statusEnabled) ++enabled;
    j["step"] = trimRight(spcStr[p.hardware.stepSet & 3]);
    j["first_if_mhz"] = p.hardware.firstIf;
    j["ref_xtal_mhz"] = p.hardware.refFreq;
    j["split_mhz"] = p.misc.defaultSplit;
    j["channels"] = int(p.channels.totalChans);
    j["enabled"] = enabled;
    j["sub_cpu"] = trimRight(cpuText(p.option.subCpu));
    return j;
}

} // namespace ctl
