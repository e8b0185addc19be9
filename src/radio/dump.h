// The memory dump: the image as it was last loaded, uploaded, saved or
// downloaded, in hexadecimal, 256 bytes a page (Shift-F9 on the main screen).
#pragma once

struct Workspace;

void dumpData(const Workspace& ws);
// Shows the page at image offset 32 * page; -1 leave, 1 previous, 0 next.
int showDumpPage(const Workspace& ws, int page);
