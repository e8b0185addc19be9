// The settings kept between runs in "QM57.CFG": the display type, the
// twelve colour sets and the COM and LPT ports, as plain values. The
// colour sets belong to the toolkit; here they are just their bytes.
#pragma once
#include <cstddef>

constexpr const char* configFileName = "QM57.CFG";
constexpr int configFileSize = 66;

constexpr int configColourSets = 12;
constexpr int configSetSize = 6;    // as the toolkit holds a set
constexpr int configStoredBytes = 5; // bytes 0..4 of each set; byte 5 is never stored

struct Config {
    short vduType = 1;          // 0 colour, 1 monochrome
    char sets[configColourSets][configSetSize] = {};
    unsigned short comPort = 0; // 0..3 for COM1..COM4
    short lpt = 0;              // 0 LPT1, 1 LPT2
};

// What reading the file found.
enum class ConfigResult {
    Read,     // the whole file, every value one that exists
    Repaired, // the whole file, but a port or display type that does not
              // exist was set to COM1, LPT1 or monochrome
    Short,    // shorter than the file: the display type (made monochrome
              // if it does not exist) and the colour sets it holds whole
              // were read, the ports are COM1 and LPT1
    Missing,  // no file: the ports are COM1 and LPT1
};

// Reads the file into c; what the file does not hold keeps c's value
// (except the ports, as above). Every result but Read means the file
// should be written again, Short and Missing with default colours.
ConfigResult readConfigFile(Config& c);

// The file's 66 bytes of c, 16-bit values least significant byte first.
void formatConfig(const Config& c, unsigned char (&out)[configFileSize]);

// Writes the file from c, replacing the old one only once the new one is
// whole. False when it could not be written.
bool writeConfigFile(const Config& c);
