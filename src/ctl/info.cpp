#include "ctl/info.h"
#include "ctl/legacy_globals.h"

#include "core/channel.h"
#include "core/hardware.h"
#include "core/misc.h"
#include "core/mkt.h"
#include "core/option.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace ctl {

namespace {

std::string trimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

} // namespace

std::string infoText() {
    std::string out;
    out += format("Serial No:   %s\n", mkt.serialNo);
    out += format("SW Version:  %s\n", mkt.swVersion[0] == '0' ? mkt.swVersion + 1 : mkt.swVersion);
    out += format("Freq Band:   %s\n", trimRight(bandStr[hardware.band == bandUhf]).c_str());
    out += format("CH Step:     %s\n", trimRight(spcStr[hardware.stepSet & 3]).c_str());
    out += format("First IF:    %.2fMHz\n", hardware.firstIf);
    out += format("Ref XTAL:    %.2fMHz\n", hardware.refFreq);
    if (misc.defaultSplit != 0.0) out += format("Split:       %.1fMhz\n", misc.defaultSplit);
    else out += "Split:       Simplex\n";
    int enabled = 0;
    for (int n = 1; n <= totalChans && n <= maxChans; ++n)
        if (channels.channel[n - 1].status & statusEnabled) ++enabled;
    out += format("Channels:    %d in groups, %d enabled\n", int(totalChans), enabled);
    for (int g = 0; g < maxGroups; ++g) {
        if (channels.groupSize[g] == 0) continue;
        int first = channels.groupStart(g);
        out += format("Group %2d:    %3d channels (%d-%d), tag %-8.8s\n", g + 1, channels.groupSize[g], first,
                      first + channels.groupSize[g] - 1, channels.groupTag[g]);
    }
    out += format("Sub CPU:     %s\n", trimRight(cpuText(option.subCpu)).c_str());
    return out;
}

} // namespace ctl
