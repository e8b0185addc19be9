// The memory dump: the image as it was last loaded, uploaded, saved or
// downloaded, in hexadecimal, 256 bytes a page (Shift-F9 on the main screen).
#pragma once

void dumpData();
// Shows the page at image offset 32 * page; -1 leave, 1 previous, 0 next.
int showDumpPage(int page);
