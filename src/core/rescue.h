// The rescue file: where the unsaved edits go when a hang-up or a
// termination ends the program. It lies beside the data file the edits
// belong to, and never replaces anything:
//
//   radio.zr5           -> radio.save.zr5, radio.save.1.zr5, radio.save.2.zr5 ...
//   RADIO.ZR5           -> RADIO.save.ZR5, RADIO.save.1.ZR5 ...
//   dir/radio           -> dir/radio.save.ZR5 ...   (no data file extension)
//   radio.dat           -> radio.dat.save.ZR5 ...
//   no file (blank, <NONE>) -> QM57.save.ZR5 ... in the current directory
//
// A name too long for ".save" and its number is cut short between
// characters, so that the rescue name still fits a directory entry.
// A data file extension stays as the user wrote it; a name without one
// gets ".ZR5", so that the file dialog lists the rescue file with the data
// files. A name taken in any case counts as taken.
#pragma once
#include "core/personality.h"

#include <string>

// The name of rescue file `number` (0: the first, which has no number) for
// the edits of data file `dataFile` (currFile as the session keeps it).
std::string rescueName(const std::string& dataFile, int number);

// Data file `dataFile` (currFile as the session keeps it), named while
// directory `from` was current, as it is named from any directory: `from`
// put before a relative name. A name of no file and a full path stay as
// they are. The file dialog changes the current directory; the edits
// still belong beside the file they were loaded from.
std::string dataFileFrom(const std::string& dataFile, const std::string& from);

// How writing the rescue file went.
struct RescueOutcome {
    bool written = false;
    std::string path;    // the file written; the first place tried when none was
    int error = 0;       // the system error when nothing was written
    std::string other;   // the second place tried, when the first failed
    int otherError = 0;
};

// The rescue files a directory may hold for one data file before the
// numbers give out.
constexpr int maxRescueNumber = 999;

// Writes the personality to the first free rescue name beside `dataFile`;
// when that directory cannot take it, to the first free one of the same
// name in `fallbackDir` (unless it is empty). Never replaces a file, never
// touches the data file. The file is the user's only (mode 0600).
RescueOutcome writeRescueFile(const std::string& dataFile, Personality& p, const std::string& fallbackDir);

// One line for the user: where the edits went, or why they could not go.
std::string rescueReport(const RescueOutcome& r);
