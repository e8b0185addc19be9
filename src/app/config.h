// The settings kept between runs in "QM57.CFG" (display type, colour sets,
// COM and LPT port) and the twelve colour sets of the screens.
#pragma once

// Each set: frame style, normal, highlight, unavailable and hot-letter
// attributes, and one byte that is always 0.
constexpr int colourSetSize = 6;
constexpr int colourSets = 12;

extern char main_atr[colourSetSize];
extern char menu_atr[colourSetSize];
extern char msg_atr[colourSetSize];
extern char warning_atr[colourSetSize];
extern char upload_atr[colourSetSize];
extern char download_atr[colourSetSize];
extern char save_atr[colourSetSize];
extern char retrieve_atr[colourSetSize];
extern char channel_atr[colourSetSize];
extern char menu1_atr[colourSetSize];
extern char menu2_atr[colourSetSize];
extern char menu3_atr[colourSetSize];

// The sets in the order the file stores them.
extern char* const colourSet[colourSets];

// 0 colour, 1 monochrome (before any file was read).
extern short vduType;

constexpr const char* configFileName = "QM57.CFG";
constexpr int configFileSize = 66;

// Loads the file; a missing, short or damaged one is replaced by defaults
// (monochrome unless the file told the display type) and written again.
void readConfig();
// Writes the file from the current values; a failure is silent.
void writeConfig();
// The default colours of a display type (non-zero: monochrome) into all
// twelve sets.
void setDefaultColours(int type);
