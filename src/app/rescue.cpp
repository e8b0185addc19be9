#include "app/rescue.h"

#include "core/workspace.h"
#include "core/rescue.h"
#include "platform/files.h"
#include "platform/signals.h"

#include <string>

namespace {

// The shell's workspace, whose unsaved edits the rescue file keeps.
Workspace* rescued = nullptr;

// Runs in normal context, from the terminal's input path, once.
void rescue(int sig) {
    // Nobody may be there to answer a Retry/Cancel box: a device error
    // fails at once.
    platform::critErrHook = nullptr;
    std::string line;
    if (rescued && rescued->dataEdited)
        line = rescueReport(writeRescueFile(rescued->currFile, *rescued, platform::homeDir()));
    platform::signals::endAs(sig, line.c_str());
}

} // namespace

void installRescue(Workspace& ws) {
    rescued = &ws;
    platform::signals::setRescueHook(rescue);
}
