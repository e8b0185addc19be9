// qm57ctl's one personality and session, under the names its commands
// still use. They are qm57ctl's own: nothing else includes this header.
#pragma once
#include "core/workspace.h"

#include <string>

// The one personality of qm57ctl.
Personality& personality();

// The personality's parts by the names the commands use.
extern unsigned char (&eepromData)[imageSize];
extern Hardware& hardware;
extern OptionParams& option;
extern Channels& channels;
extern uint16_t& totalChans;
extern ScanParams& scan;
extern SignalParams& signalling;
extern FrontParams& front;
extern EmergenParams& emergen;
extern MiscParams& misc;
extern MarketingParams& mkt;

// The session around it.
extern short& privilege;        // 0 dealer, 1 manufacturer
extern unsigned short& comPort; // 0..3 for COM1..COM4
extern short& lpt;              // 0 LPT1, 1 LPT2
extern short& cpuChange;        // the sub CPU setting changed
extern short& dataEdited;       // the personality differs from the last save/load
extern short& bandXchg;         // the band was changed
extern std::string& currFile;   // the current data file
