// The emergency block's screen.
#pragma once
#include "core/emergen.h"

class EmergenScreen {
public:
    // The "Emergency" screen (genMenu: item 1..9's value text).
    void genMenu(int item);
    void edit();
};

extern EmergenScreen emergenScreen;
