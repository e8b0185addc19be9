#include "platform/settings.h"

namespace platform {

namespace {
Settings current;
}

const Settings& settings() { return current; }

int loadSettings(std::string* problems) {
    // Reading the file comes next; the defaults serve until then.
    if (problems) problems->clear();
    return 1;
}

} // namespace platform
