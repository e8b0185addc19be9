#include "platform/secret.h"

#include <sodium.h>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace platform {

namespace {
// Far more than the key reading and the password check use below their
// caller, far less than any stack the system gives a program.
constexpr std::size_t UsedStack = 64 * 1024;
}

void wipe(void* p, std::size_t n) {
    if (p && n) sodium_memzero(p, n);
}

void wipeUsedStack() { sodium_stackzero(UsedStack); }

void protectSecrets() {
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    // A system set to write root-only core files even of such a process
    // (fs.suid_dumpable = 2) writes none at a limit of 0. The hard limit
    // stays, so a print command started later may raise its own.
    rlimit core{};
    if (getrlimit(RLIMIT_CORE, &core) == 0) {
        core.rlim_cur = 0;
        setrlimit(RLIMIT_CORE, &core);
    }
}

} // namespace platform
