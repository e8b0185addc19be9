// The twelve colour sets of the screens.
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

// The sets in the order the settings file stores them.
extern char* const colourSet[colourSets];

// The default colours of a display type (non-zero: monochrome) into all
// twelve sets. Before anything else sets them they hold the monochrome
// defaults.
void setDefaultColours(int type);
