// Fuzz target: any qm57.ini text. Reading it must never crash, and every
// value it sets must come from a line of the text.
#include "platform/settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    platform::Settings s;
    std::string problems;
    platform::parseSettings(text, "fuzz.ini", s, &problems);
    for (const auto& v : s.com)
        if (v.empty() || (v != "/dev/ttyS0" && v != "/dev/ttyS1" && v != "/dev/ttyS2" && v != "/dev/ttyS3" &&
                          text.find(v) == std::string::npos))
            std::abort();
    if (!s.passwordHash.empty() && text.find(s.passwordHash) == std::string::npos) std::abort();
    return 0;
}
