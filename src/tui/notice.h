// Notices and decisions: framed messages that size themselves to their
// text and save the screen they cover while they are shown.
#pragma once
#include "tui/button.h"
#include "tui/screen.h"

#include <memory>

// A message of one or more lines ("\n" between them) that waits for any key
// or button press.
class zNotice : public zScreenArea, public zEventHandler {
public:
    zNotice(int row, int col, const char* attrs, const char* text, int shadow);
    ~zNotice() override = default;

    // Lines of text plus 2; remembers the longest line for howwide.
    static int howhigh(const char* text);
    // The longest line of the last howhigh, plus 4.
    static int howwide();

    int process_event(zEvent& ev, int& buttons) override;
    // Takes events until a key or a button press; timer events do not end it.
    void wait();

    static int16_t maxw;
};

// A question of one or two lines with "OK" and "Cancel" buttons.
class zDecision : public zScreenArea, public zEventHandler {
public:
    zDecision(int row, int col, const char* text, const char* attrs, int shadow);
    ~zDecision() override;

    // Measures the lines into line1Len and line2Len; the box width.
    int width(const char* text);
    // 1 for yes (Enter, "y", "Y", OK), 0 for no, INTERRUPTED for a timer
    // or break event (left in ev and buttons).
    int process_event(zEvent& ev, int& buttons) override;
    // Waits for one answer: 1 yes, 0 no.
    int choice();

    std::unique_ptr<zButton> okButton;
    std::unique_ptr<zButton> cancelButton;
    int16_t status = 0;
    int16_t line1Len = 0;
    int16_t line2Len = 0;
};
