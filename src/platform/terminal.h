// The terminal backend of the real program. Input is read from the
// terminal in raw mode from the moment it is opened (so the console can
// take keys before the full-screen display exists); the full-screen
// display (ncursesw) starts when an opened page is first presented and
// ends when the page is closed, giving the terminal back as it was.
#pragma once
#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/secret.h"
#include "platform/speaker.h"
#include "platform/video.h"

#include <termios.h>

#include <deque>
#include <string>

struct screen;

namespace platform {

class Terminal : public Backend {
public:
    Terminal() = default;
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Takes the terminal on inFd/outFd and installs this backend. Fails
    // (returns -1 with a one-line reason in *why) when either is not a
    // terminal or TERM names no terminal with cursor addressing.
    int open(int inFd, int outFd, std::string* why);
    // Leaves the full-screen display and restores the terminal's modes.
    // Safe to call more than once; the destructor and exit() call it too.
    void close();
    bool isOpen() const { return inFd >= 0; }
    // Wipes every copy kept of keys already taken (a typed password) from
    // the decoder and the key buffer; keys not yet taken stay.
    void wipeTakenKeys();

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
    void present() override;
    void idle(int maxMs, int extraFd = -1) override;
    void beep(int freq, int ms) override;

    // Redraws at least this often while a long command runs.
    static constexpr int RefreshMs = 50;

private:
    struct MouseState { int x = 0, y = 0, buttons = 0; };
    struct KeyIn { uint16_t key; uint8_t shift; };

    void pump();                 // reads what the terminal sent, without waiting
    void takeDecoded();
    void maybePresent();         // present if RefreshMs passed since the last one
    bool openScreen();
    void closeScreen();
    void setupColours();
    void chooseGlyphs();
    void applyResize();
    void resume();               // after a stop: the terminal taken again
    void drawAll();
    void drawCell(int row, int col, const Cell& cell);
    void placeCursor();
    void writeOut(const char* bytes);

    int inFd = -1, outFd = -1;
    termios savedModes{};
    termios rawModes{};
    std::string termName;
    KeyDecoder decoder;
    std::deque<KeyIn, WipingAllocator<KeyIn>> keyBuf;
    std::deque<MouseState> mouseQueue;
    MouseState mouse;
    bool breakFlag = false;
    bool inputDead = false;
    // Inputs decoded and inputs taken, and both as the last idle saw them.
    uint64_t arrivals = 0, takes = 0, arrivalsAtIdle = 0, takesAtIdle = 0;
    Bell bell;
    uint64_t startMs = 0;
    uint64_t lastPresentMs = 0;

    // Full-screen display
    ::screen* scr = nullptr;
    bool screenOn = false;
    bool screenFailed = false;
    bool tooSmall = false;
    bool fullRedraw = true;
    uint32_t shownGen = 0;
    Cell shadow[Video::Rows][Video::Cols];
    int cursorVis = -1;
    int colourMode = 0;          // 0 none, 8 eight colours (bright = bold), 16
    bool unicode = true;         // the locale's character set is UTF-8
    wchar_t glyph[256] = {};
    unsigned lineDrawing[256] = {};   // the terminal's line-drawing piece for a code, 0 for none
    std::string leaveBytes;      // what a fatal signal writes to leave the display
};

} // namespace platform
