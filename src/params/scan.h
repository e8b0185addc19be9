// The scan block's screen.
#pragma once
#include "core/scan.h"
#include "core/workspace.h"

class ScanScreen {
public:
    explicit ScanScreen(Workspace& ws) : ws(ws) {}
    // The "Scan Parameters" screen: genMenu writes item 1..10's value text.
    void genMenu(int item);
    void edit();

private:
    Workspace& ws;
};

