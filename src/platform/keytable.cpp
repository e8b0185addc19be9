/*
 * Maps printable characters and extended keys to BIOS key words. scanCodeFor() searches rows of
 * neighbouring keys, and keyWordFor() and altKeyFor() build their words from its result. The
 * extendedKeys table holds cursor, editing and function keys, which have no character; KeyDecoder
 * walks it to register escape sequences.
 */
#include "platform/keytable.h"

#include <cctype>

namespace platform {

uint8_t scanCodeFor(unsigned char ch) {
    // Within a row, scan codes rise by one per character, so order matters: 'g' is index 4 of the
    // row at 0x1E, giving 0x22. Shifted rows repeat the codes of the unshifted ones.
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
    // 0x2B falls between the rows, which end at 0x29 and resume at 0x2C.
    if (ch == '\\' || ch == '|') return 0x2B;
    for (const auto& r : rows)
        for (int i = 0; r.chars[i]; ++i)
            if ((unsigned char)r.chars[i] == ch) return uint8_t(r.firstScan + i);
    // Control characters, NUL and bytes from 0x7F up end here; keyWordFor() then yields 0 and no
    // key is emitted.
    return 0;
}

// Case is folded first, so 'G' and 'g' both give 0x2200.
uint16_t altKeyFor(unsigned char letter) {
    if (!std::isalpha(letter)) return 0;
    return uint16_t(scanCodeFor((unsigned char)std::tolower(letter)) << 8);
}

} // namespace platform

namespace platform {

// Ctrl-Ins/Del and the Alt forms of the cursor keys are those of the
// enhanced keyboard; Shift leaves the cursor keys' words unchanged and is
// seen in the shift byte.
const ExtendedKey extendedKeys[] = {
    {0x4800, 0x4800, 0x8D00, 0x9800, {"kcuu1", "kri", "kUP5", "kUP3"}, 'A', 0, 'A'},
    {0x5000, 0x5000, 0x9100, 0xA000, {"kcud1", "kind", "kDN5", "kDN3"}, 'B', 0, 'B'},
    {0x4D00, 0x4D00, 0x7400, 0x9D00, {"kcuf1", "kRIT", "kRIT5", "kRIT3"}, 'C', 0, 'C'},
    {0x4B00, 0x4B00, 0x7300, 0x9B00, {"kcub1", "kLFT", "kLFT5", "kLFT3"}, 'D', 0, 'D'},
    {0x4700, 0x4700, 0x7700, 0x9700, {"khome", "kHOM", "kHOM5", "kHOM3"}, 'H', 1, 'H'},
    {0x4F00, 0x4F00, 0x7500, 0x9F00, {"kend", "kEND", "kEND5", "kEND3"}, 'F', 4, 'F'},
    {0x4900, 0x4900, 0x8400, 0x9900, {"kpp", "kPRV", "kPRV5", "kPRV3"}, 0, 5, 0},
    {0x5100, 0x5100, 0x7600, 0xA100, {"knp", "kNXT", "kNXT5", "kNXT3"}, 0, 6, 0},
    {0x5200, 0x5200, 0x9200, 0xA200, {"kich1", "kIC", "kIC5", "kIC3"}, 0, 2, 0},
    {0x5300, 0x5300, 0x9300, 0xA300, {"kdch1", "kDC", "kDC5", "kDC3"}, 0, 3, 0},
    {0x3B00, 0x5400, 0x5E00, 0x6800, {"kf1", "kf13", "kf25", "kf49"}, 'P', 0, 'P'},
    {0x3C00, 0x5500, 0x5F00, 0x6900, {"kf2", "kf14", "kf26", "kf50"}, 'Q', 0, 'Q'},
    {0x3D00, 0x5600, 0x6000, 0x6A00, {"kf3", "kf15", "kf27", "kf51"}, 'R', 0, 'R'},
    {0x3E00, 0x5700, 0x6100, 0x6B00, {"kf4", "kf16", "kf28", "kf52"}, 'S', 0, 'S'},
    {0x3F00, 0x5800, 0x6200, 0x6C00, {"kf5", "kf17", "kf29", "kf53"}, 0, 15, 0},
    {0x4000, 0x5900, 0x6300, 0x6D00, {"kf6", "kf18", "kf30", "kf54"}, 0, 17, 0},
    {0x4100, 0x5A00, 0x6400, 0x6E00, {"kf7", "kf19", "kf31", "kf55"}, 0, 18, 0},
    {0x4200, 0x5B00, 0x6500, 0x6F00, {"kf8", "kf20", "kf32", "kf56"}, 0, 19, 0},
    {0x4300, 0x5C00, 0x6600, 0x7000, {"kf9", "kf21", "kf33", "kf57"}, 0, 20, 0},
    {0x4400, 0x5D00, 0x6700, 0x7100, {"kf10", "kf22", "kf34", "kf58"}, 0, 21, 0},
    {0x8500, 0x8700, 0x8900, 0x8B00, {"kf11", "kf23", "kf35", "kf59"}, 0, 23, 0},
    {0x8600, 0x8800, 0x8A00, 0x8C00, {"kf12", "kf24", "kf36", "kf60"}, 0, 24, 0},
};
// Counted here because the header declares the array without a size; new rows are included
// automatically.
const int extendedKeyCount = int(sizeof extendedKeys / sizeof extendedKeys[0]);

} // namespace platform
