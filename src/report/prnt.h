// The printed report: every parameter of the personality as plain text on
// the printer port in use, four pages separated by form feeds (general
// parameters, the channel table group by group, the signalling codes, and
// a closing form feed). It is written from the parameter objects.
#pragma once

namespace platform { class Printer; }

// The Print command: asks for the printer, shows that it is printing,
// writes the report to LPT1 or LPT2 (`lpt`) and reports a printer that
// cannot be used.
void printOut();

// The whole report text.
void printReport(platform::Printer& out);
