// The headless console: a backend without a terminal. Tests script keys,
// mouse reports, break presses, pauses and checks; the program takes them
// when it waits for input, exactly as it would take them from a terminal.
// Time can be real or virtual; on a virtual clock a wait for input with an
// empty script advances time to the next tick, so countdowns run out.
#pragma once
#include "platform/backend.h"
#include "platform/video.h"
#include "platform/keytable.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class HeadlessConsole : public Backend {
public:
    // A console installs itself as the active backend for its lifetime
    // (install = false only for the fallback of backend()).
    explicit HeadlessConsole(bool virtualClock = true, bool install = true);
    ~HeadlessConsole() override;

    // Script. Steps are taken in order whenever the program looks for input.
    void key(uint16_t keyWord, uint8_t shift = 0);
    void keys(const std::string& text);          // printable characters, US layout
    void mouseTo(int col, int row);              // move the pointer to a cell
    void mouseButtons(int buttons);              // new button state at the current cell
    void click(int col, int row, bool right = false);  // move, press, release
    void pressBreak();
    void pause(int ms);                          // virtual time passes
    void then(std::function<void()> check);      // runs when reached (read the screen here)

    // Reading the page.
    std::string text(int row, int col, int len) const;
    std::string rowText(int row) const;          // 80 characters
    uint8_t attr(int row, int col) const;
    uint8_t ch(int row, int col) const;
    // Finds text on the page; returns false if absent.
    bool find(const std::string& s, int& row, int& col) const;
    bool contains(const std::string& s) const { int r, c; return find(s, r, c); }

    // Clock control for virtual time.
    void advance(int ms) { nowMs += ms; }
    bool scriptDone() const { return script.empty() && keyBuf.empty(); }
    int beeps() const { return beepCount; }
    // The pitch of every sound so far, in order (Hz).
    const std::vector<int>& beepTones() const { return tones; }
    // When the program waits with nothing left in the script for this much
    // virtual time, the test has gone wrong: the console fails loudly
    // instead of hanging.
    int idleLimitMs = 600000;

    // Backend
    bool keyPeek(uint16_t& key) override;
    uint16_t keyRead() override;
    uint8_t shiftState() override;
    void keyFlush() override;
    bool takeBreak() override;
    bool mousePresent() override { return true; }
    void mouseRead(int& x, int& y, int& buttons) override;
    void mouseSetPos(int x, int y) override;
    uint32_t ticks() override;
    long timeOfDay() override;
    uint64_t monoMs() override;
    void present() override {}
    void idle(int maxMs, int extraFd = -1) override;
    void beep(int freq, int ms) override;

    // Time of day at virtual time 0, in hundredths (default 10:00:00.00).
    long startOfDay = 3600L * 10 * 100;

private:
    struct Step {
        enum Kind { Key, Mouse, Buttons, Break, Pause, Check };
        Kind kind = Key;
        Step() = default;
        explicit Step(Kind k, uint16_t kw = 0, uint8_t sh = 0) : kind(k), key(kw), shift(sh) {}
        uint16_t key = 0;
        uint8_t shift = 0;
        int a = 0, b = 0;
        std::function<void()> check;
    };
    struct KeyIn { uint16_t key; uint8_t shift; };
    bool runSteps();   // feeds input from the script; true if any input arrived

    bool virt;
    uint64_t nowMs = 0;
    uint64_t realStart;
    std::deque<Step> script;
    std::deque<KeyIn> keyBuf;
    bool breakFlag = false;
    int mx = 0, my = 0, mbuttons = 0;
    int idleMs = 0;
    int beepCount = 0;
    std::vector<int> tones;
    Backend* previous = nullptr;
    bool installed;
};





} // namespace platform
