// Any "QM57.CFG": read at start, damaged or not.
#include "app/config.h"
#include "app/globals.h"
#include "fuzz_support.h"

#include <sys/stat.h>

// Writes the input as the configuration file, reads it into a Workspace and checks the ranges of
// the resulting settings. Afterwards the file must exist, and an input shorter than configFileSize
// must leave it exactly configFileSize long.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Scratch here;
    Workspace ws;
    fuzz::writeFile(configFileName, data, size);
    readConfig(ws);
    fuzz::require(ws.comPort <= 3);
    fuzz::require(ws.lpt == 0 || ws.lpt == 1);
    fuzz::require(vduType == 0 || vduType == 1);
    for (int s = 0; s < colourSets; ++s) fuzz::require(colourSet[s][5] == 0);
    struct stat st;
    fuzz::require(stat(configFileName, &st) == 0 && (size >= (std::size_t)configFileSize || st.st_size == configFileSize));
    return 0;
}
