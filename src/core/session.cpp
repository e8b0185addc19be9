/*
 * Defines the shared session state with its values at program start.
 */
#include "core/session.h"

short privilege = 0;
unsigned short comPort = 0;
short lpt = 0;
int count_1ms = 0;
short cpuChange = 0;
short dataEdited = 0;
short bandXchg = 0;
std::string currFile = "DEFAULTV.ZR5";
