// The session around the personality, shared by the screens and the shell:
// who edits it, which ports the user chose, the file it came from and
// whether it changed since, and the flags by which a screen asks the shell
// to rebuild its frame.
#pragma once
#include <string>

extern short privilege;        // 0 dealer, 1 manufacturer
extern unsigned short comPort; // 0..3 for COM1..COM4
extern short lpt;              // 0 LPT1, 1 LPT2
extern int count_1ms;          // busy-loop iterations per millisecond
extern short cpuChange;        // the sub CPU setting changed: rebuild the menu bar
extern short dataEdited;       // the personality differs from the last save/load
extern short bandXchg;         // the band was changed on the hardware screen

// The current data file. The DOS program kept 80 characters; a POSIX path
// may be longer, so the whole name is kept and only shown shortened.
extern std::string currFile;
