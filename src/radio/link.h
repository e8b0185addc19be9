// The transfer box: the screens of upload (radio to program) and download
// (program to radio). The protocol itself runs in core/transfer; the box
// opens the line of the selected COM port, shows what the protocol reports
// (the power-on prompt, the bar, the spinner, the percentage) and its
// ending, and hands an accepted image to the personality.
#pragma once
#include "core/transfer.h"
#include "core/workspace.h"
#include "tui/feedback.h"

class ChannelsScreen;

// Tests and tools put their own line and clock in; nullptr gives back the
// serial device of comPort and the machine's clock.
void useLine(core::LinkLine* line);
void useClock(core::LinkClock* clock);

// How an upload went for the personality being edited.
enum class UploadResult {
    NotRead,    // the port could not be opened, the transfer failed or was left
    Declined,   // the radio's image was read, but the user kept the data being edited
    Taken,      // the radio's image replaced the personality
};

// Reads the radio's image and, once accepted, takes it as the personality
// (asking first when the data being edited has changes).
UploadResult upload(Workspace& ws, ChannelsScreen& list);
// Writes the personality being edited into the radio.
void download(Workspace& ws);
