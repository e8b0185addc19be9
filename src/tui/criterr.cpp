/*
 * Routes device errors from the platform to a stack of handlers and supplies one that asks the
 * user. The platform calls ceEntry(), which passes the error to the handler in useptr;
 * crit_err_handler() draws its box straight into the video cells, waits for R or C and puts the
 * screen back. The answer goes back to the platform as its retry or fail code.
 */
#include "tui/criterr.h"

#include "tui/colours.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/video.h"
#include "tui/feedback.h"
#include "tui/eq.h"

#include <cctype>
#include <cstdio>
#include <cstring>

short crit_err_flag = 0;
zCEFunc zCEHandler::useptr = nullptr;

// What the platform calls for a device error: hand it to the handler in
// force; with none, fail the operation as DOS would without a handler.
static int ceEntry(int error, int ax, int drive) {
    return zCEHandler::useptr ? zCEHandler::useptr(error, ax, drive) : platform::ceFail;
}

// prev takes the old handler before useptr changes. Only the first handler on an empty stack has
// to install the hook.
zCEHandler::zCEHandler(zCEFunc handler) : prev(useptr) {
    if (!useptr) platform::critErrHook = ceEntry;
    useptr = handler;
}

// Nothing pops a handler when its object goes out of scope, so this must be called, and in the
// reverse order of construction.
void zCEHandler::previous() {
    useptr = prev;
    if (!useptr) platform::critErrHook = nullptr;
}

static const char* const ceMessages[] = {
    "Write protected", "No such drive", "Not ready",      "Unknown command", "Data error",
    "Bad REQ",         "Seek error",    "Unknown media type", "Sector not found", "Out of Paper",
    "Write fault",     "Read fault",    "General failure",
};

const char* critErrText(int error) {
    // The code is the index into the table: 2 gives "Not ready", and 13 or above has no entry.
    if (error < 0 || error >= int(sizeof ceMessages / sizeof ceMessages[0])) return "Unknown error";
    return ceMessages[error];
}

namespace {
constexpr int Top = 8, Left = 26, Bottom = 13, Right = 52;   // the box
constexpr int SaveBottom = 14, SaveRight = 53;                // the cells kept beneath

void text(int row, int col, const char* s, uint8_t attr) {
    platform::Video& v = platform::video();
    for (; *s; ++s, ++col) v.put(row, col, (unsigned char)*s, attr);
}

// Waits for a key straight from the keyboard, past the event queue.
uint16_t readKey() {
    platform::Backend& b = platform::backend();
    uint16_t k;
    while (!b.keyPeek(k)) b.idle(55);
    return b.keyRead();
}
} // namespace

int crit_err_handler(int error, int /*ax*/, int drive) {
    platform::Video& v = platform::video();
    // The pointer is hidden before the cells are read and stays so until they are written back.
    zEQ.hidemouse();
    platform::Cell saved[(SaveBottom - Top + 1) * (SaveRight - Left + 1)];
    v.readRect(Top, Left, SaveBottom, SaveRight, saved);
    int curRow = v.cursorRow(), curCol = v.cursorCol();
    uint8_t oldAttr = v.attr;

    const uint8_t a1 = (uint8_t)warning_atr[1], a2 = (uint8_t)warning_atr[2];
    v.fill(Top, Left, Bottom, Right, ' ', a1);
    v.put(Top, Left, 0xC9, a1);
    v.put(Top, Right, 0xBB, a1);
    v.put(Bottom, Left, 0xC8, a1);
    v.put(Bottom, Right, 0xBC, a1);
    for (int c = Left + 1; c < Right; ++c) {
        v.put(Top, c, 0xCD, a1);
        v.put(Bottom, c, 0xCD, a1);
    }
    for (int r = Top + 1; r < Bottom; ++r) {
        v.put(r, Left, 0xBA, a1);
        v.put(r, Right, 0xBA, a1);
    }
    v.attr = a1;

    if (drive != 0) {
        char title[24];
        // A file of the POSIX tree has no drive letter: name it a disk error.
        if (drive == '/') std::snprintf(title, sizeof title, "\xB5" "Disk Error" "\xC6");
        else std::snprintf(title, sizeof title, "\xB5" "Drive Error (%c:)" "\xC6", drive);
        text(Top, 30, title, a1);
    }
    const char* msg = critErrText(error);
    int len = (int)std::strlen(msg);
    // 27 is the width of the box, columns 26 to 52: the 9 characters of "Not ready" start at 26 +
    // 9 = 35.
    text(10, Left + (27 - len) / 2, msg, a1);
    text(11, 32, "R", a2);
    text(11, 33, "etry or ", a1);
    text(11, 41, "C", a2);
    text(11, 42, "ancel", a1);
    v.setCursor(25, 0);

    int answer;
    // Any other key sounds the chirp again and keeps waiting, so there is no way out without an
    // answer.
    do {
        chirp();
        // Keeps the low seven bits of the key word and ignores case: 'r' and 'R' both retry.
        answer = std::toupper(readKey() & 0x7F);
    } while (answer != 'R' && answer != 'C');

    v.writeRect(Top, Left, SaveBottom, SaveRight, saved);
    v.setCursor(curRow, curCol);
    v.attr = oldAttr;
    zEQ.showmouse();
    if (answer == 'R') return platform::ceRetry;
    // Set only on Cancel, so that code further up can tell that the user gave up; a retry leaves
    // it alone.
    crit_err_flag = (short)error;
    return platform::ceFail;
}
