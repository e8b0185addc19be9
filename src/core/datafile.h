// Data files: the memory image followed by the default split, 7304 bytes.
#pragma once
#include "core/personality.h"

#include <cstddef>
#include <string>

constexpr std::size_t splitSize = 8;                       // an IEEE double, low byte first
constexpr std::size_t dataFileSize = imageSize + splitSize; // image and split
constexpr const char* dataFileExt = ".ZR5";

// Results of reading a data file.
enum class DataFileResult {
    Read,      // the image (and the split, when the file holds it whole) read
    NotOpened, // the file cannot be opened
    TooShort,  // it holds less than a whole image
};

// Reads a data file into the personality's image and default split; the
// caller then extracts the blocks. The factory default files are also
// found among the files shipped with the program. On failure the image and
// the split are unchanged.
DataFileResult readDataFile(const char* name, Personality& p);

// Results of writing a data file.
enum class WriteResult {
    Written,    // the file holds the current personality
    NotOpened,  // it could not be created
    NotWritten, // writing failed
    Exists,     // a new file was asked for and the name is taken
};

// Formats every block into the personality's image and writes the image and
// the split. A failure at any point leaves the file that was there untouched.
WriteResult writeDataFile(const char* name, Personality& p);

// The same as a new file only: written in one piece like any save, and put
// at `name` only if nothing has that name (in any case), else Exists. The
// file gets `mode` less the umask. The system error of a failure goes to
// *error when it is given.
WriteResult writeNewDataFile(const std::string& name, Personality& p, unsigned mode, int* error = nullptr);
