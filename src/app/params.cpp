#include "app/params.h"
#include "tui/screen.h"

#include "app/config.h"
#include "app/globals.h"
#include "params/hardware.h"
#include "params/misc.h"
#include "params/mkt.h"
#include "platform/cp437.h"
#include "platform/video.h"

#include <cstdarg>
#include <cctype>
#include <cstdio>
#include <string>

void dispParams() {
    platform::Video& v = platform::video();
    v.attr = (uint8_t)main_atr[4];
    hardwareScreen.dispParams();
    mktScreen.dispParams();
    miscScreen.dispParams();
    hdrPrintf(4, 12, "%d", count_1ms);
    hdrPrintf(3, 66, "%-12s", privilege == 1 ? "Manufacturer" : "Dealer");
    // The field holds 14 characters; a longer path shows its end.
    std::string name = platform::utf8Cells(currFile);
    for (char& c : name) c = (char)std::tolower((unsigned char)c);
    if (name.size() > 14) name = "<" + name.substr(name.size() - 13);
    hdrPrintf(4, 66, "%-14s", name.c_str());
    hdrPrintf(5, 66, "COM%d", comPort + 1);
    hdrPrintf(6, 66, "LPT%d", lpt + 1);
}
