// Fuzz target: the printed report of any image. The input is a data file's
// image; every block is extracted from it and the whole report is written,
// so that no value read from a radio or a file makes it look past a table.
#include "fuzz_support.h"
#include "platform/printer.h"
#include "core/personality.h"
#include "report/prnt.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::console();
    std::memset(eepromData, 0, sizeof eepromData);
    std::memcpy(eepromData, data, size < sizeof eepromData ? size : sizeof eepromData);
    personality().extract(eepromData);
    platform::Printer out;
    fuzz::require(out.openDestination("/dev/null") == 1);
    printReport(out);
    fuzz::require(out.close() == 1);
    return 0;
}
