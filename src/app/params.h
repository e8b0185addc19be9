// Writing the header of the main screen: each parameter block prints its
// values at fixed screen positions in the header attribute.
#pragma once

// Rewrites every header value: the radio's (hardware, marketing and
// miscellaneous blocks) and the program's settings.
void dispParams();

// Formats like printf and writes the text at an absolute screen row and
// column in the display's current attribute; returns the characters written.
int hdrPrintf(int row, int col, const char* format, ...) __attribute__((format(printf, 3, 4)));
