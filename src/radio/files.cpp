#include "radio/files.h"

#include "tui/colours.h"
#include "core/session.h"
#include "platform/cp437.h"
#include "tui/notice.h"

namespace {

void notice(const char* text) {
    zNotice box(8, 20, warning_atr, text, 0);
    box.wait();
}

} // namespace

DataFileResult discRead(const char* name) {
    DataFileResult r = readDataFile(name, personality());
    switch (r) {
    case DataFileResult::Read: dataEdited = 0; break;
    case DataFileResult::NotOpened: {
        // The name as the screen can show it, short enough for the box.
        std::string text = "Problem opening file\n    " + platform::utf8ShortCells(name, 52) + "\n\n   Press any key";
        notice(text.c_str());
        break;
    }
    case DataFileResult::TooShort: notice("Problem reading from file"); break;
    }
    return r;
}

WriteResult discWrite(const char* name) { return writeDataFile(name, personality()); }
