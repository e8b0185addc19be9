#include "platform/terminal.h"

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/signals.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>
// term.h names every capability as a macro; these two clash with ours.
#undef buttons
#undef bell

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>

namespace platform {

namespace {

constexpr size_t MaxKeys = 256;
constexpr size_t MaxMouse = 64;
const char MouseOn[] = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
const char MouseOff[] = "\x1b[?1006l\x1b[?1003l\x1b[?1000l";

Terminal* openTerminal = nullptr;

void closeAtExit() {
    if (openTerminal) openTerminal->close();
}

const char* capString(const char* name) {
    char* s = tigetstr(const_cast<char*>(name));
    return (s == nullptr || s == (char*)-1) ? nullptr : s;
}

// The locale says which characters the terminal shows: true when it is
// UTF-8. Any other set (ASCII for LANG=C or no LANG at all, Latin-1, a
// console without UTF-8) is the terminal's own and is honoured: sending it
// UTF-8 would show every frame as rubbish. Numbers keep their decimal point
// whatever the locale: the screens write and read them with printf and
// strtod.
bool chooseLocale() {
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// Attribute parts: PC colour numbers to curses colour numbers.
const short pcToCurses[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                             COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

struct CellLook {
    attr_t attrs = 0;
    short pair = 0;
    bool blank = false;   // no colour pair for this cell: show a blank of its background
};
CellLook looks[256];

} // namespace

Terminal::~Terminal() { close(); }

int Terminal::open(int in, int out, std::string* why) {
    auto fail = [&](const std::string& text) {
        if (why) *why = text;
        return -1;
    };
    if (isOpen()) return 0;
    if (!isatty(in) || !isatty(out))
        return fail("qm57 needs a terminal: standard input and output must not be redirected");
    const char* term = std::getenv("TERM");
    if (!term || !*term) return fail("qm57 needs TERM to name the terminal type");
    int err = 0;
    if (setupterm(const_cast<char*>(term), out, &err) != OK || err != 1)
        return fail(std::string("qm57 does not know the terminal type TERM=") + term);
    bool addressable = capString("cup") != nullptr;
    if (addressable) decoder.loadTerminfo();
    del_curterm(cur_term);
    if (!addressable) return fail(std::string("the terminal type TERM=") + term + " cannot place the cursor");
    if (tcgetattr(in, &savedModes) != 0)
        return fail(std::string("cannot read the terminal's modes: ") + std::strerror(errno));

    unicode = chooseLocale();
    signals::install();
    termName = term;
    inFd = in;
    outFd = out;
    signals::setRestore(inFd, savedModes, outFd, nullptr, 0);

    // Raw input: every key reaches us as bytes, Ctrl-C and Ctrl-Z included.
    // Output processing stays on for the plain console text.
    rawModes = savedModes;
    rawModes.c_iflag &= ~tcflag_t(IXON | IXOFF | ICRNL | INLCR | IGNCR | BRKINT | ISTRIP);
    rawModes.c_lflag &= ~tcflag_t(ICANON | ECHO | ISIG | IEXTEN);
    rawModes.c_cc[VMIN] = 1;
    rawModes.c_cc[VTIME] = 0;
    tcsetattr(inFd, TCSADRAIN, &rawModes);

    startMs = steadyMs();
    lastPresentMs = startMs;
    static bool registered = false;
    if (!registered) {
        std::atexit(closeAtExit);
        registered = true;
    }
    openTerminal = this;
    setBackend(this);
    return 0;
}

void Terminal::close() {
    if (!isOpen()) return;
    if (screenOn) closeScreen();
    if (scr) {
        delscreen(scr);
        scr = nullptr;
    }
    tcsetattr(inFd, TCSADRAIN, &savedModes);
    signals::clearRestore();
    if (&backend() == this) setBackend(nullptr);
    if (openTerminal == this) openTerminal = nullptr;
    inFd = outFd = -1;
}

// ---- full-screen display ----

bool Terminal::openScreen() {
    if (!scr) {
        FILE* out = fdopen(dup(outFd), "w");
        FILE* in = fdopen(dup(inFd), "r");
        scr = (out && in) ? newterm(termName.c_str(), out, in) : nullptr;
        if (!scr) {
            if (out) std::fclose(out);
            if (in) std::fclose(in);
            screenFailed = true;
            std::fprintf(stderr, "qm57: the full-screen display cannot start on TERM=%s\n", termName.c_str());
            return false;
        }
        set_term(scr);
        raw();
        noecho();
        nonl();
        typeahead(-1);   // input is ours: curses must never read it
        scrollok(stdscr, FALSE);
        idlok(stdscr, FALSE);
        setupColours();
        chooseGlyphs();
        // What a fatal signal writes to leave the display.
        leaveBytes = MouseOff;
        for (const char* cap : {"sgr0", "cnorm", "rmcup"})
            if (const char* s = capString(cap)) leaveBytes += s;
    }
    // The window may have changed while the display was away.
    applyResize();
    writeOut(MouseOn);
    screenOn = true;
    cursorVis = -1;
    signals::setRestore(inFd, savedModes, outFd, leaveBytes.data(), leaveBytes.size());
    return true;
}

void Terminal::closeScreen() {
    writeOut(MouseOff);
    curs_set(1);
    endwin();
    screenOn = false;
    signals::setRestore(inFd, savedModes, outFd, nullptr, 0);
}

// Every attribute byte gets an explicit pair (never the terminal's own
// default colours): 16 foregrounds where the terminal has them, else
// eight with bright shown as bold; blink is the attribute's bit 7.
void Terminal::setupColours() {
    colourMode = 0;
    if (has_colors() && start_color() == OK) {
        if (COLORS >= 16 && COLOR_PAIRS > 128) colourMode = 16;
        else if (COLORS >= 8 && COLOR_PAIRS >= 64) colourMode = 8;
    }
    for (int a = 0; a < 256; ++a) {
        int fg = a & 0x0F, bg = (a >> 4) & 7;
        CellLook& look = looks[a];
        look = CellLook{};
        look.attrs = (a & 0x80) ? A_BLINK : 0;
        if (colourMode == 16) {
            look.pair = short(1 + bg * 16 + fg);
            init_pair(look.pair, short(pcToCurses[fg & 7] + ((fg & 8) ? 8 : 0)), pcToCurses[bg]);
        } else if (colourMode == 8) {
            if (fg & 8) look.attrs |= A_BOLD;
            int pair = 1 + bg * 8 + (fg & 7);
            if (pair >= COLOR_PAIRS) {
                // 64-pair terminals lack the last pair (white on white): the
                // black-on-white pair shows the blank it would show.
                look.pair = short(1 + bg * 8);
                look.blank = true;
                continue;
            }
            look.pair = short(pair);
            init_pair(look.pair, pcToCurses[fg & 7], pcToCurses[bg]);
        } else {
            if (bg) look.attrs |= A_REVERSE;
            if (fg & 8) look.attrs |= A_BOLD;
        }
    }
    wbkgdset(stdscr, COLOR_PAIR(looks[0].pair));
}

// What each code is drawn as. In UTF-8 its own glyph. Elsewhere, as
// curses programs do, frames, shades, blocks and arrows in the terminal's
// line-drawing set (curses puts ASCII in where the terminal has none); any
// other glyph as itself when the locale's set has it, else a plain
// stand-in.
void Terminal::chooseGlyphs() {
    for (int c = 0; c < 256; ++c) {
        wchar_t g = wchar_t(cp437ToUnicode(uint8_t(c)));
        lineDrawing[c] = 0;
        if (unicode) {
            glyph[c] = wcwidth(g) == 1 ? g : L'?';
        } else if (char letter = cp437LineDrawing(uint8_t(c))) {
            lineDrawing[c] = NCURSES_ACS(letter);
            glyph[c] = L' ';
        } else {
            glyph[c] = wctob(g) != EOF && iswprint(wint_t(g)) ? g : wchar_t(cp437Ascii(uint8_t(c)));
        }
    }
}

void Terminal::applyResize() {
    winsize ws{};
    if (ioctl(outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
        resize_term(ws.ws_row, ws.ws_col);
    tooSmall = LINES < Video::Rows || COLS < Video::Cols;
    fullRedraw = true;
    clearok(curscr, TRUE);
}

void Terminal::drawCell(int row, int col, const Cell& cell) {
    const CellLook& look = looks[cell.attr];
    // The bottom-right cell of the terminal reports an error, but is drawn.
    if (lineDrawing[cell.ch] && !look.blank) {
        (void)mvwaddch(stdscr, row, col, lineDrawing[cell.ch] | look.attrs | COLOR_PAIR(look.pair));
        return;
    }
    wchar_t text[2] = {look.blank ? L' ' : glyph[cell.ch], 0};
    cchar_t cc;
    setcchar(&cc, text, look.attrs, look.pair, nullptr);
    // The bottom-right cell of the terminal reports an error, but is drawn.
    (void)mvwadd_wch(stdscr, row, col, &cc);
}

void Terminal::drawAll() {
    const Video& v = video();
    werase(stdscr);
    for (int r = 0; r < Video::Rows; ++r)
        for (int c = 0; c < Video::Cols; ++c) {
            shadow[r][c] = v.row(r)[c];
            drawCell(r, c, shadow[r][c]);
        }
}

void Terminal::placeCursor() {
    const Video& v = video();
    int want = v.cursorVisible() ? 1 : 0;
    if (want != cursorVis) {
        curs_set(want);
        cursorVis = want;
    }
    if (want) wmove(stdscr, v.cursorRow(), v.cursorCol());
}

// A stop gave the terminal back (modes, normal screen, mouse reporting
// off). Raw input again, and a page that was shown comes back on a display
// opened afresh, every cell sent: the screen may hold anything by now.
// Taking the modes from the background stops us again until the shell
// gives the terminal back to us.
void Terminal::resume() {
    tcsetattr(inFd, TCSADRAIN, &rawModes);
    if (screenOn) closeScreen();
}

void Terminal::present() {
    if (!isOpen()) return;
    signals::serviceRescue();   // before the terminal is touched: it may be another job's
    if (signals::takeContinue()) resume();
    lastPresentMs = steadyMs();
    bool resized = signals::takeResize();
    const Video& v = video();
    if (!v.isOpen()) {
        if (screenOn) closeScreen();
        return;
    }
    if (screenFailed || (!screenOn && !openScreen())) return;
    if (resized) applyResize();
    if (!fullRedraw && v.generation() == shownGen) return;
    shownGen = v.generation();

    if (tooSmall) {
        if (!fullRedraw) return;
        fullRedraw = false;
        werase(stdscr);
        char line[120];
        std::snprintf(line, sizeof line, "The terminal is %dx%d; QM57 needs at least %dx%d.", COLS, LINES,
                      Video::Cols, Video::Rows);
        mvwaddnstr(stdscr, 0, 0, line, COLS);
        if (LINES > 1) mvwaddnstr(stdscr, 1, 0, "Please make the window larger.", COLS);
        curs_set(0);
        cursorVis = 0;
        wrefresh(stdscr);
        return;
    }
    if (fullRedraw) {
        drawAll();
        fullRedraw = false;
    } else {
        for (int r = 0; r < Video::Rows; ++r) {
            const Cell* row = v.row(r);
            for (int c = 0; c < Video::Cols; ++c)
                if (!(row[c] == shadow[r][c])) {
                    shadow[r][c] = row[c];
                    drawCell(r, c, row[c]);
                }
        }
    }
    placeCursor();
    wnoutrefresh(stdscr);
    doupdate();
}

void Terminal::writeOut(const char* bytes) {
    for (size_t n = std::strlen(bytes); n > 0;) {
        ssize_t w = write(outFd, bytes, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        bytes += w;
        n -= size_t(w);
    }
}

void Terminal::maybePresent() {
    if (screenOn && steadyMs() - lastPresentMs >= RefreshMs) present();
}

// ---- input ----

void Terminal::pump() {
    if (!isOpen()) return;
    signals::serviceRescue();
    if (signals::takeInterrupt()) breakFlag = true;
    if (signals::takeContinue()) {
        resume();
        present();
    }
    maybePresent();
    char buf[4096];
    pollfd p{inFd, POLLIN, 0};
    for (int rounds = 0; rounds < 16 && poll(&p, 1, 0) > 0; ++rounds) {
        ssize_t n = (p.revents & POLLIN) ? read(inFd, buf, sizeof buf) : -1;
        if (n > 0) {
            decoder.feed(buf, size_t(n), steadyMs());
            continue;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // The terminal went away (window closed, line dropped): nobody can
        // answer the program any more. End as a hang-up would.
        inputDead = true;
        signals::hangUp();
        signals::serviceRescue();
        return;
    }
    decoder.tick(steadyMs());
    takeDecoded();
}

void Terminal::takeDecoded() {
    while (!decoder.empty()) {
        TermInput in = decoder.take();
        ++arrivals;
        if (in.kind == TermInput::Break) {
            breakFlag = true;
            continue;
        }
        if (screenOn && tooSmall) continue;   // nobody can see what a key would do
        if (in.kind == TermInput::Key) {
            if (keyBuf.size() < MaxKeys) keyBuf.push_back({in.key, in.shift});
            continue;
        }
        // The mouse driver is read by polling: queue each change so that a
        // quick click is not lost between two reads, and a move and a button
        // change arrive as two readings, the move first.
        MouseState last = mouseQueue.empty() ? mouse : mouseQueue.back();
        MouseState next{in.col * 8, in.row * 8, in.buttons};
        if ((next.x != last.x || next.y != last.y) && next.buttons != last.buttons) {
            MouseState moved = next;
            moved.buttons = last.buttons;
            mouseQueue.push_back(moved);
        }
        mouseQueue.push_back(next);
        while (mouseQueue.size() > MaxMouse) mouseQueue.pop_front();
    }
}

bool Terminal::keyPeek(uint16_t& key) {
    pump();
    if (keyBuf.empty()) return false;
    key = keyBuf.front().key;
    return true;
}

uint16_t Terminal::keyRead() {
    pump();
    if (keyBuf.empty()) return 0;
    uint16_t k = keyBuf.front().key;
    keyBuf.pop_front();
    ++takes;
    return k;
}

uint8_t Terminal::shiftState() {
    pump();
    return keyBuf.empty() ? 0 : keyBuf.front().shift;
}

void Terminal::wipeTakenKeys() {
    decoder.wipeTaken();
    // The buffer's blocks keep taken keys until they are given back.
    decltype(keyBuf) waiting(keyBuf.begin(), keyBuf.end());
    keyBuf.swap(waiting);
}

void Terminal::keyFlush() {
    pump();
    keyBuf.clear();
}

bool Terminal::takeBreak() {
    pump();
    bool b = breakFlag;
    breakFlag = false;
    if (b) ++takes;
    return b;
}

void Terminal::mouseRead(int& x, int& y, int& buttons) {
    pump();
    if (!mouseQueue.empty()) {
        mouse = mouseQueue.front();
        mouseQueue.pop_front();
        ++takes;
    }
    x = mouse.x;
    y = mouse.y;
    buttons = mouse.buttons;
}

void Terminal::mouseSetPos(int x, int y) {
    mouseQueue.clear();
    mouse.x = x;
    mouse.y = y;
}

// ---- clocks, waiting, speaker ----

uint64_t Terminal::monoMs() {
    maybePresent();
    return steadyMs() - startMs;
}

uint32_t Terminal::ticks() { return ticksIn(monoMs()); }

long Terminal::timeOfDay() {
    maybePresent();
    return localTimeOfDay();
}

void Terminal::idle(int maxMs, int extraFd) {
    if (!isOpen()) return;
    present();
    pump();
    // Waiting input ends the wait at once while it is new or being taken.
    // Input the caller leaves alone (a mouse move or a break while only a
    // key is wanted) must not end every wait: the program would spin.
    bool news = arrivals != arrivalsAtIdle || takes != takesAtIdle;
    arrivalsAtIdle = arrivals;
    takesAtIdle = takes;
    if (news && (!keyBuf.empty() || breakFlag || !mouseQueue.empty())) return;
    uint64_t now = steadyMs();
    int wait = msToNextTick(now - startMs);
    if (maxMs >= 0 && maxMs < wait) wait = maxMs;
    int esc = decoder.msToDeadline(now);
    if (esc >= 0 && esc < wait) wait = esc;
    pollfd fds[3] = {{inFd, POLLIN, 0}, {signals::wakeFd(), POLLIN, 0}, {extraFd, POLLIN, 0}};
    poll(fds, extraFd >= 0 ? 3 : 2, wait);
    signals::drainWake();
    pump();
}

void Terminal::beep(int, int) {
    if (!isOpen() || !bell.due(steadyMs())) return;
    if (screenOn) {
        ::beep();
    } else {
        writeOut("\a");
    }
}

} // namespace platform
