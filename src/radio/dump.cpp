/*
 * Pages through the workspace's image in hexadecimal without changing it. dumpData owns the box
 * and lends it to showDumpPage through dumpBox, so showDumpPage draws only while dumpData runs and
 * otherwise answers -1. Page numbers count units of 32 bytes while one screen shows eight of them,
 * so each move is by 8.
 */
#include "radio/dump.h"

#include "tui/colours.h"
#include "platform/keytable.h"
#include "core/workspace.h"
#include "tui/box.h"
#include "tui/eq.h"

#include <cstdio>

namespace {
constexpr int ImageSize = (int)imageSize;
zBox* dumpBox = nullptr;   // the view's box while dumpData runs
} // namespace

int showDumpPage(const Workspace& ws, int page) {
    if (!dumpBox) return -1;
    zBox& box = *dumpBox;
    box.rowcol(0, 0);
    int start = 32 * page;
    for (int off = start; off < start + 256; ++off) {
        if (off >= ImageSize) {
            // The last page runs past the image: say where it ends, then blank.
            if (off == ImageSize) box.printf("$%4.4x: %-48s", off, "-- end of image --");
            else if (off % 16 == 0) box.printf("%55s", "");
            continue;
        }
        if (off % 32 == 0) box.printf("$%4.4x: ", off);
        else if (off % 16 == 0) box.printf("       ");
        box.printf("%2x ", ws.image[off]);
    }
    for (;;) {
        zEvent ev = zEQ.get(ALL_EVENTS, 1);
        if (ev.type == KEY_EVENT) {
            uint16_t k = (uint16_t)ev.code;
            if (k == platform::keys::Esc) return -1;
            if (k == platform::keys::Up || k == platform::keys::PgUp) return 1;
            return 0;
        }
        if (ev.type == MOUSE_EVENT) {
            if (ev.code == RIGHT_UP) return -1;
            if (ev.code == LEFT_UP) return 0;
        }
    }
}

void dumpData(const Workspace& ws) {
    zBox box(2, 10, 19, 57, menu3_atr, 1);
    dumpBox = &box;
    int page = 0;
    // With 7296 bytes the limit is 228, so the last page is 224, at offset 7168; going on from
    // there gives 232 and ends the dump.
    while (page < ImageSize / 32) {
        char title[40];
        std::snprintf(title, sizeof title, "Address $%4.4x - $%4.4x", 32 * page, 32 * page + 255);
        box.title(title);
        int answer = showDumpPage(ws, page);
        if (answer == -1) break;
        // From page 8 or below this lands on 0, so the offset never turns negative.
        if (answer == 1) page = page <= 8 ? 0 : page - 8;
        else page += 8;
    }
    dumpBox = nullptr;
}
