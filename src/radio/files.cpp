/*
 * Puts the data file reader and writer behind the screens: a failed read shows a notice before its
 * result goes back, while a write result is passed on without a message.
 */
#include "radio/files.h"

#include "tui/colours.h"
#include "core/workspace.h"
#include "platform/cp437.h"
#include "tui/notice.h"

namespace {

void notice(const char* text) {
    zNotice box(8, 20, warning_atr, text, 0);
    box.wait();
}

} // namespace

DataFileResult discRead(Workspace& ws, const char* name) {
    DataFileResult r = readDataFile(name, ws);
    switch (r) {
    case DataFileResult::Read: ws.dataEdited = 0; break;
    case DataFileResult::NotOpened: {
        // The name as the screen can show it, short enough for the box.
        std::string text = "Problem opening file\n    " + platform::utf8ShortCells(name, 52) + "\n\n   Press any key";
        // A local string is enough here, because notice() has finished with its box when it
        // returns.
        notice(text.c_str());
        break;
    }
    case DataFileResult::TooShort: notice("Problem reading from file"); break;
    }
    return r;
}

WriteResult discWrite(Workspace& ws, const char* name) { return writeDataFile(name, ws); }
