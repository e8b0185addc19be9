#include "app/config.h"

#include "app/globals.h"

#include <cstring>

short vduType = 1;

namespace {

Config current() {
    Config c;
    c.vduType = vduType;
    for (int s = 0; s < colourSets; ++s) std::memcpy(c.sets[s], colourSet[s], colourSetSize);
    c.comPort = comPort;
    c.lpt = lpt;
    return c;
}

void apply(const Config& c) {
    vduType = c.vduType;
    for (int s = 0; s < colourSets; ++s) std::memcpy(colourSet[s], c.sets[s], colourSetSize);
    comPort = c.comPort;
    lpt = c.lpt;
}

static_assert(colourSets == configColourSets && colourSetSize == configSetSize,
              "the settings file holds the toolkit's colour sets");

} // namespace

void writeConfig() { writeConfigFile(current()); }

void readConfig() {
    Config c = current();
    ConfigResult r = readConfigFile(c);
    apply(c);
    if (r == ConfigResult::Missing || r == ConfigResult::Short) setDefaultColours(vduType);
    if (r != ConfigResult::Read) writeConfig();
}
