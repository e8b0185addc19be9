// Data files for the command line: a name as the screens take it, read
// into the personality, and the whole personality kept aside so that two
// files can be held at once.
#pragma once
#include "core/datafile.h"
#include "ctl/legacy_globals.h"

#include <string>

namespace ctl {

using ::Personality;

// A name without "." gets ".ZR5"; an existing file is found whatever the
// case of its name.
std::string dataFileName(const std::string& name);

// Reads a data file into the image and every block of p. On failure
// nothing changes.
DataFileResult loadFile(const std::string& name, Personality& p);
// The same into the program's personality.
DataFileResult loadFile(const std::string& name);
// The screens' wording of a load failure.
std::string loadMessage(DataFileResult r, const std::string& name);

// Formats the blocks into the image and writes image and split in one
// piece; the file that was there stays whole on any failure.
WriteResult saveFile(const std::string& name, Personality& p);
WriteResult saveFile(const std::string& name);
std::string saveMessage(WriteResult r, const std::string& name);

// The program's personality into p, and back.
inline void keep(Personality& p) { p = personality(); }
inline void restore(const Personality& p) { personality() = p; }

} // namespace ctl
