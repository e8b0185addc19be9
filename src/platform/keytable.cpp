#include "platform/keytable.h"

#include <cctype>

namespace platform {

uint8_t scanCodeFor(unsigned char ch) {
    static const struct { const char* chars; uint8_t firstScan; } rows[] = {
        {"1234567890-=", 0x02},
        {"qwertyuiop[]", 0x10},
        {"asdfghjkl;'`", 0x1E},
        {"zxcvbnm,./", 0x2C},
        {"!@#$%^&*()_+", 0x02},
        {"QWERTYUIOP{}", 0x10},
        {"ASDFGHJKL:\"~", 0x1E},
        {"ZXCVBNM<>?", 0x2C},
    };
    if (ch == ' ') return 0x39;
    if (ch == '\\' || ch == '|') return 0x2B;
    for (const auto& r : rows)
        for (int i = 0; r.chars[i]; ++i)
            if ((unsigned char)r.chars[i] == ch) return uint8_t(r.firstScan + i);
    return 0;
}

uint16_t altKeyFor(unsigned char letter) {
    if (!std::isalpha(letter)) return 0;
    return uint16_t(scanCodeFor((unsigned char)std::tolower(letter)) << 8);
}

} // namespace platform
