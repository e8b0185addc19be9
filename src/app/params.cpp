/*
 * Refreshes the header in one pass: the attribute is set once, the three parameter screens print
 * the radio's values, then the program's own settings follow at fixed places.
 */
#include "app/params.h"
#include "tui/screen.h"

#include "app/config.h"
#include "app/globals.h"
#include "app/qm57.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/video.h"

#include <cstdarg>
#include <cctype>
#include <cstdio>
#include <string>

void dispParams(Screens& s) {
    const Workspace& ws = s.ws;
    platform::Video& v = platform::video();
    v.attr = (uint8_t)main_atr[4];
    s.hardwareScreen.dispParams();
    s.mktScreen.dispParams();
    s.miscScreen.dispParams();
    hdrPrintf(4, 12, "%d", platform::delayLoopsPerMs());
    // Padded to the 12 letters of Manufacturer, so that Dealer blanks what it replaces.
    hdrPrintf(3, 66, "%-12s", ws.privilege == 1 ? "Manufacturer" : "Dealer");
    // The field holds 14 characters; a longer path shows its end.
    std::string name = platform::utf8Cells(ws.currFile);
    for (char& c : name) c = (char)std::tolower((unsigned char)c);
    // The mark and 13 characters fill the field: a 20-character path loses its first 7.
    if (name.size() > 14) name = "<" + name.substr(name.size() - 13);
    hdrPrintf(4, 66, "%-14s", name.c_str());
    hdrPrintf(5, 66, "COM%d", ws.comPort + 1);
    hdrPrintf(6, 66, "LPT%d", ws.lpt + 1);
}
