/*
 * Holds the program's single Workspace and binds the global names to its members. They are
 * references, so a write through one of them or through personality() changes that same object.
 */
#include "ctl/legacy_globals.h"

namespace {
// Stands before the references so that it is constructed ahead of whatever follows here.
Workspace theWorkspace;
}

Personality& personality() { return theWorkspace; }

unsigned char (&eepromData)[imageSize] = theWorkspace.image;
Hardware& hardware = theWorkspace.hardware;
OptionParams& option = theWorkspace.option;
Channels& channels = theWorkspace.channels;
uint16_t& totalChans = theWorkspace.channels.totalChans;
ScanParams& scan = theWorkspace.scan;
SignalParams& signalling = theWorkspace.signalling;
FrontParams& front = theWorkspace.front;
EmergenParams& emergen = theWorkspace.emergen;
MiscParams& misc = theWorkspace.misc;
MarketingParams& mkt = theWorkspace.mkt;

short& privilege = theWorkspace.privilege;
unsigned short& comPort = theWorkspace.comPort;
short& lpt = theWorkspace.lpt;
short& cpuChange = theWorkspace.cpuChange;
short& dataEdited = theWorkspace.dataEdited;
short& bandXchg = theWorkspace.bandXchg;
std::string& currFile = theWorkspace.currFile;
