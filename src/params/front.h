// The front panel block's screens: "Front Panel" and "Key Function".
#pragma once
#include "core/front.h"
#include "core/workspace.h"

class FrontScreen {
public:
    explicit FrontScreen(Workspace& ws) : ws(ws) {}
    // The "Front Panel" screen (genMenu: item 1..6's value text) and the
    // dual watch check the shell runs after it.
    void genMenu(int item);
    void edit();
    void checkPri();
    // The "Key Function" screen (genKeyMenu: item 1..11's value text).
    void genKeyMenu(int item);
    void editKeyFunction();
    // Advances key k (0..7) or toggle position t (0..2) to its next
    // acceptable function.
    void nextKeyFunction(int k);
    void nextToggleFunction(int t);

private:
    Workspace& ws;
};

