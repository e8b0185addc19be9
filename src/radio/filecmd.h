// The Files menu's Open File and Save File commands: a file dialog, the
// questions and the messages around reading and writing a data file.
#pragma once

class ChannelsScreen;
struct Workspace;

void discSave(Workspace& ws);
// Returns cpuChange: non-zero when the loaded image brought another sub
// CPU setting, so the main screen must be rebuilt.
int discLoad(Workspace& ws, ChannelsScreen& list);
