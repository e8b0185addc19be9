#include "radio/filecmd.h"

#include "tui/colours.h"
#include "core/workspace.h"
#include "channels/channel.h"
#include "core/rescue.h"
#include "platform/dir.h"
#include "platform/files.h"
#include "platform/video.h"
#include "radio/files.h"
#include "tui/feedback.h"
#include "tui/eq.h"
#include "tui/fselect.h"
#include "tui/notice.h"

#include <string>

namespace {
// Each command offers the mask the user last typed in its dialog.
char saveMask[13] = "*.zr5";
char loadMask[13] = "*.zr5";

// Runs the dialog; true with the chosen name, relative to the directory
// the dialog left current.
// The data file loaded keeps its place by its full path when the dialog
// leaves another directory current (for the rescue file and the report).
bool chooseFile(Workspace& ws, const char* attrs, int mustExist, char* mask, std::string& name) {
    int ok;
    std::string before = platform::currentDir();
    {
        FileSelect fs(5, 10, attrs, warning_atr, mustExist, mask, 0x10);
        ok = fs.select(name);
    }
    if (platform::currentDir() != before) ws.currFile = dataFileFrom(ws.currFile, before);
    platform::video().setCursor(25, 0);
    return ok == 1;
}

void notice(const char* text) {
    zNotice n(8, 20, warning_atr, text, 0);
    n.wait();
}
} // namespace

void discSave(Workspace& ws) {
    std::string name;
    if (!chooseFile(ws, save_atr, 0, saveMask, name)) return;
    // DOS names: an existing file of another case is the same file.
    std::string target = platform::findFile(name);
    if (platform::nameExists(target)) {
        // The name in cells, short enough to leave the question in view.
        std::string question =
            "***   WARNING   ***\n<" + platform::utf8ShortCells(name, 36) + "> exists! Overwrite?";
        zDecision d(8, 20, question.c_str(), warning_atr, 0);
        if (!d.choice()) return;
    }
    WriteResult written = discWrite(ws, target.c_str());
    if (written != WriteResult::Written) {
        notice(written == WriteResult::NotOpened ? "Problem opening file" : "Problem writing to file");
        return;
    }
    ws.currFile = name;
    ws.dataEdited = 0;
    zNotice ok(10, 25, warning_atr, "Saved OK", 0);
    zEQ.set_timer(18);
    wait();
    zEQ.flush(TIMER_EVENT);   // a key ended it: no late time-out for the next screen
}

int discLoad(Workspace& ws, ChannelsScreen& list) {
    std::string name;
    if (!chooseFile(ws, retrieve_atr, 1, loadMask, name)) return ws.cpuChange;
    if (discRead(ws, name) != DataFileResult::Read) return ws.cpuChange;
    list.extractImage();
    if (ws.cpuChange == 0) {
        list.initGroup();
        list.drawMainPage();
        list.title();
    }
    ws.currFile = name;
    return ws.cpuChange;
}
