/*
 * Feeds a program scripted input and lets a test read back what it drew on the video page. The
 * script calls only queue steps; idle() takes them out, up to the first that delivers input or
 * ends a pause, and does so only once earlier keys and breaks have been taken. Keys then wait in
 * keyBuf for keyPeek() and keyRead(), while the mouse keeps its last state. On the virtual clock,
 * time moves only through pauses, advance() and idle waits.
 */
#include "testkit/headless.h"

#include "platform/clock.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>


namespace platform {

HeadlessConsole::HeadlessConsole(bool virtualClock, bool install)
    : virt(virtualClock), realStart(steadyMs()), installed(install) {
    if (installed) {
        previous = &backend();
        setBackend(this);
    }
}

HeadlessConsole::~HeadlessConsole() {
    // Consoles must end in the reverse order of their creation, or this would bring back one that
    // no longer exists.
    if (installed) setBackend(previous);
}

void HeadlessConsole::key(uint16_t k, uint8_t shift) { script.push_back(Step(Step::Key, k, shift)); }

void HeadlessConsole::keys(const std::string& text) {
    for (unsigned char c : text) {
        uint16_t k = keyWordFor(c);
        if (c == '\n' || c == '\r') k = 0x1C0D;
        // A character with no key word (0) is skipped without notice. Only capitals carry the
        // shift state; a shifted sign such as '!' goes in with shift 0.
        if (k) key(k, std::isupper(c) ? SHIFT_LEFT : 0);
    }
}

void HeadlessConsole::mouseTo(int col, int row) {
    Step s(Step::Mouse);
    s.a = col;
    s.b = row;
    script.push_back(s);
}

void HeadlessConsole::mouseButtons(int buttons) {
    Step s(Step::Buttons);
    s.a = buttons;
    script.push_back(s);
}

void HeadlessConsole::click(int col, int row, bool right) {
    mouseTo(col, row);
    mouseButtons(right ? 2 : 1);
    mouseButtons(0);
}

void HeadlessConsole::pressBreak() { script.push_back(Step(Step::Break)); }

void HeadlessConsole::pause(int ms) {
    Step s(Step::Pause);
    s.a = ms;
    script.push_back(s);
}

void HeadlessConsole::then(std::function<void()> check) {
    Step s(Step::Check);
    s.check = std::move(check);
    script.push_back(std::move(s));
}

std::string HeadlessConsole::text(int row, int col, int len) const {
    std::string s;
    for (int i = 0; i < len; ++i) s += char(video().get(row, col + i).ch);
    return s;
}

std::string HeadlessConsole::rowText(int row) const { return text(row, 0, Video::Cols); }
uint8_t HeadlessConsole::attr(int row, int col) const { return video().get(row, col).attr; }
uint8_t HeadlessConsole::ch(int row, int col) const { return video().get(row, col).ch; }

bool HeadlessConsole::find(const std::string& s, int& row, int& col) const {
    for (int r = 0; r < Video::Rows; ++r) {
        std::string line = rowText(r);
        auto p = line.find(s);
        if (p != std::string::npos) {
            row = r;
            col = int(p);
            return true;
        }
    }
    return false;
}

// Takes script steps until one of them delivers input (a key, a mouse
// change, a break) or a pause ends. Checks run as they are reached.
bool HeadlessConsole::runSteps() {
    while (!script.empty()) {
        // The step is off the queue before it runs, so a check can add steps; they go to the end
        // of the script.
        Step s = std::move(script.front());
        script.pop_front();
        switch (s.kind) {
        case Step::Key: keyBuf.push_back({s.key, s.shift}); return true;
        case Step::Mouse: mx = s.a * 8; my = s.b * 8; return true;
        case Step::Buttons: mbuttons = s.a; return true;
        case Step::Break: breakFlag = true; return true;
        case Step::Pause:
            if (virt) nowMs += (uint64_t)s.a;
            else std::this_thread::sleep_for(std::chrono::milliseconds(s.a));
            // A pause ends the run as input does, so the program gets a turn at the new time
            // before later steps.
            return true;
        case Step::Check:
            if (s.check) s.check();
            break;
        }
    }
    return false;
}

bool HeadlessConsole::keyPeek(uint16_t& k) {
    if (keyBuf.empty()) return false;
    k = keyBuf.front().key;
    return true;
}

uint16_t HeadlessConsole::keyRead() {
    if (keyBuf.empty()) return 0;
    uint16_t k = keyBuf.front().key;
    keyBuf.pop_front();
    return k;
}

// The shift state belongs to the key at the front, so it has to be read before keyRead() removes
// that key.
uint8_t HeadlessConsole::shiftState() { return keyBuf.empty() ? 0 : keyBuf.front().shift; }
void HeadlessConsole::keyFlush() { keyBuf.clear(); }

bool HeadlessConsole::takeBreak() {
    bool b = breakFlag;
    breakFlag = false;
    return b;
}

void HeadlessConsole::mouseRead(int& x, int& y, int& buttons) {
    x = mx;
    y = my;
    buttons = mbuttons;
}

void HeadlessConsole::mouseSetPos(int x, int y) {
    mx = x;
    my = y;
}

uint64_t HeadlessConsole::monoMs() { return virt ? nowMs : steadyMs() - realStart; }

uint32_t HeadlessConsole::ticks() { return ticksIn(monoMs()); }

long HeadlessConsole::timeOfDay() {
    if (!virt) return localTimeOfDay();
    // Hundredths of a second, wrapping at midnight: 1500 ms after the default start gives 3600000
    // + 150 = 3600150.
    return (startOfDay + long(nowMs / 10)) % 8640000L;
}

void HeadlessConsole::idle(int maxMs, int extraFd) {
    if (!keyBuf.empty() || breakFlag) return;
    if (runSteps()) {
        idleMs = 0;
        return;
    }
    // Nothing scripted: let time pass up to the next tick.
    int step = maxMs > 0 ? maxMs : 1;
    if (virt) {
        nowMs += (uint64_t)step;
    } else if (extraFd >= 0) {
        // On real time, the descriptor ends the wait as it does on a terminal.
        waitReadable(extraFd, step);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(step));
    }
    idleMs += step;
    // Only a script step resets idleMs. With waits of 50 ms, the 12001st since then passes the
    // default limit of 600000 and aborts.
    if (idleMs > idleLimitMs) {
        std::fprintf(stderr, "headless console: the program waits for input the test never gives\n");
        std::abort();
    }
}

void HeadlessConsole::beep(int freq, int) {
    if (!soundEnabled()) return;
    ++beepCount;
    tones.push_back(freq);
}

} // namespace platform
