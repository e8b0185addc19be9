// The emergency block's screen.
#pragma once
#include "core/emergen.h"
#include "core/workspace.h"

class EmergenScreen {
public:
    explicit EmergenScreen(Workspace& ws) : ws(ws) {}
    // The "Emergency" screen (genMenu: item 1..9's value text).
    void genMenu(int item);
    void edit();

private:
    Workspace& ws;
};

