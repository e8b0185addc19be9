// Data files for the command line: a name as the screens take it, read
// into or written from the personality a command holds.
#pragma once
#include "core/datafile.h"
#include "core/personality.h"

#include <string>

namespace ctl {

using ::Personality;

// A name without "." gets ".ZR5"; an existing file is found whatever the
// case of its name.
std::string dataFileName(const std::string& name);

// Reads a data file into the image and every block of p. On failure
// nothing changes.
DataFileResult loadFile(const std::string& name, Personality& p);
// The screens' wording of a load failure.
std::string loadMessage(DataFileResult r, const std::string& name);

// Formats the blocks into the image and writes image and split in one
// piece; the file that was there stays whole on any failure.
WriteResult saveFile(const std::string& name, Personality& p);
std::string saveMessage(WriteResult r, const std::string& name);

} // namespace ctl
