// Data files: the memory image followed by the default split, 7304 bytes.
#pragma once
#include "core/personality.h"

#include <cstddef>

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
};

// Formats every block into the personality's image and writes the image and
// the split. A failure at any point leaves the file that was there untouched.
WriteResult writeDataFile(const char* name, Personality& p);
