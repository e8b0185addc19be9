// The Print command: the report (core/report.h) on the printer port in use.
#pragma once

struct Workspace;
namespace platform { class Printer; }

// Asks for the printer, shows that it is printing, writes the report to
// LPT1 or LPT2 (`lpt`) and reports a printer that cannot be used.
void printOut(const Workspace& ws);

// The whole report text of the workspace's personality and current file.
void printReport(const Workspace& ws, platform::Printer& out);
