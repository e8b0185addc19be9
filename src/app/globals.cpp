/*
 * Defines the start-up state with its values before main() runs.
 */
#include "app/globals.h"

short firstRun = 1;
short fileArgs = 0;
std::string startDir;
