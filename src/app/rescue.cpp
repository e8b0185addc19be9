#include "app/rescue.h"

#include "core/personality.h"
#include "core/rescue.h"
#include "core/session.h"
#include "platform/files.h"
#include "platform/signals.h"

#include <string>

namespace {

// Runs in normal context, from the terminal's input path, once.
void rescue(int sig) {
    // Nobody may be there to answer a Retry/Cancel box: a device error
    // fails at once.
    platform::critErrHook = nullptr;
    std::string line;
    if (dataEdited) line = rescueReport(writeRescueFile(currFile, personality(), platform::homeDir()));
    platform::signals::endAs(sig, line.c_str());
}

} // namespace

void installRescue() { platform::signals::setRescueHook(rescue); }
