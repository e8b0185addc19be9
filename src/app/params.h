// Writing the header of the main screen: each parameter block prints its
// values at fixed screen positions in the header attribute.
#pragma once

struct Screens;

// Rewrites every header value: the radio's (hardware, marketing and
// miscellaneous blocks) and the program's settings.
void dispParams(Screens& s);
