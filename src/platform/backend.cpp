#include "platform/backend.h"
#include "platform/headless.h"

namespace platform {

namespace {
Backend* active = nullptr;
bool sound = true;
}

Backend& backend() {
    if (!active) {
        static HeadlessConsole fallback(false, false);
        active = &fallback;
    }
    return *active;
}

void setBackend(Backend* b) { active = b; }

void setSoundEnabled(bool on) { sound = on; }
bool soundEnabled() { return sound; }

} // namespace platform
