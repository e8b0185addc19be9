// The scan block's screen.
#pragma once
#include "core/scan.h"

class ScanScreen {
public:
    // The "Scan Parameters" screen: genMenu writes item 1..10's value text.
    void genMenu(int item);
    void edit();
};

extern ScanScreen scanScreen;
