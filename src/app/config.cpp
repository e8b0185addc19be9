/*
 * Copies the display type, colour sets and ports between the live globals and workspace and a
 * single Config record, the form in which they are read and written.
 */
#include "app/config.h"

#include "app/globals.h"

#include <cstring>

short vduType = 1;

namespace {

Config current(const Workspace& ws) {
    Config c;
    c.vduType = vduType;
    for (int s = 0; s < colourSets; ++s) std::memcpy(c.sets[s], colourSet[s], colourSetSize);
    c.comPort = ws.comPort;
    c.lpt = ws.lpt;
    return c;
}

void apply(Workspace& ws, const Config& c) {
    vduType = c.vduType;
    for (int s = 0; s < colourSets; ++s) std::memcpy(colourSet[s], c.sets[s], colourSetSize);
    ws.comPort = c.comPort;
    ws.lpt = c.lpt;
}

static_assert(colourSets == configColourSets && colourSetSize == configSetSize,
              "the settings file holds the toolkit's colour sets");

} // namespace

void writeConfig(const Workspace& ws) { writeConfigFile(current(ws)); }

void readConfig(Workspace& ws) {
    Config c = current(ws);
    ConfigResult r = readConfigFile(c);
    apply(ws, c);
    // Comes after apply(), so vduType may already be the file's; the defaults then replace the
    // colour sets just copied in.
    if (r == ConfigResult::Missing || r == ConfigResult::Short) setDefaultColours(vduType);
    if (r != ConfigResult::Read) writeConfig(ws);
}
