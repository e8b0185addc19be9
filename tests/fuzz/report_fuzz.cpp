// Fuzz target: the printed report of any image. The input is a data file's
// image; every block is extracted from it and the whole report is written,
// so that no value read from a radio or a file makes it look past a table.
#include "fuzz_support.h"
#include "platform/printer.h"
#include "core/workspace.h"
#include "report/prnt.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::console();
    Workspace ws;
    std::memcpy(ws.image, data, size < sizeof ws.image ? size : sizeof ws.image);
    ws.extract(ws.image);
    platform::Printer out;
    fuzz::require(out.openDestination("/dev/null") == 1);
    printReport(ws, out);
    fuzz::require(out.close() == 1);
    return 0;
}
