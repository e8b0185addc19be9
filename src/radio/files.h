// Data files: the memory image followed by the default split, 7304 bytes.
#pragma once
#include "radio/radio.h"

#include <cstddef>
#include <string>

constexpr std::size_t splitSize = 8;                       // an IEEE double, low byte first
constexpr std::size_t dataFileSize = imageSize + splitSize; // image and split
constexpr const char* dataFileExt = ".ZR5";

// Results of reading a data file.
enum DataFileRead : int {
    dataRead,      // the image (and the split, when the file has it) read
    dataNotOpened, // "Problem opening file"
    dataTooShort,  // shorter than an image: "Problem reading from file"
};

// Reads a data file (the factory default files also from the shipped
// data) into an image and a split, without a word to the user. On
// failure both are left as they were; a file that ends inside the split
// leaves the split as it was.
DataFileRead readDataFile(const char* name, unsigned char* image, double* split);

// Reads a data file into the image and the default split, showing its own
// notice when the file cannot be opened or is too short. 1 when read (the
// caller then extracts the blocks), 0 otherwise; on failure the image,
// the split and `dataEdited` are unchanged.
int discRead(const char* name);
inline int discRead(const std::string& name) { return discRead(name.c_str()); }

// Results of writing a data file.
enum : int {
    fileWritten = 1,   // the file holds the current personality
    fileNotOpened = 0, // it could not be created: "Problem opening file"
    fileNotWritten = -1, // writing failed: "Problem writing to file"
};

// Formats every block into the image and writes the image and the split.
// A failure at any point leaves the file that was there untouched.
int discWrite(const char* name);
