// Bytes the terminal backend sends, measured on a pseudo-terminal: a frame
// with nothing changed, a one-cell change, a one-line change, and full
// repaints of a plain and of a busy page; and the cost of present() when
// nothing changed.
//
//   build/bench/bench_terminal [TERM]      (default xterm-256color)
#include "platform/terminal.h"
#include "platform/video.h"
#include "support/pty_terminal.h"

#include <chrono>
#include <cstdio>

using platform::video;

int main(int argc, char** argv) {
    PtyTerminal pty(80, 25, argc > 1 ? argv[1] : "xterm-256color");
    platform::Terminal term;
    std::string why;
    if (!pty.ok() || term.open(pty.slave(), pty.slave(), &why) != 0) {
        std::fprintf(stderr, "bench_terminal: %s\n", why.c_str());
        return 1;
    }
    auto frame = [&](const char* what, auto change) {
        change();
        term.present();
        std::printf("%-40s %6zu bytes\n", what, pty.take().size());
    };
    video().open();
    frame("first frame (blank page)", [] {});
    frame("nothing changed", [] {});
    frame("one cell changed", [] { video().put(12, 40, 'X', 0x1F); });
    frame("one line rewritten (80 cells)", [] {
        for (int c = 0; c < 80; ++c) video().put(5, c, uint8_t('A' + c % 26), 0x70);
    });
    frame("cursor moved", [] { video().setCursor(3, 7); });
    frame("full repaint, one colour", [] { video().clear(0x17); });
    frame("full repaint, busy page (all attributes)", [] {
        for (int r = 0; r < 25; ++r)
            for (int c = 0; c < 80; ++c) video().put(r, c, uint8_t(0x20 + (r * 80 + c) % 220), uint8_t(r * 80 + c));
    });
    frame("full repaint, frames and text", [] {
        video().clear(0x07);
        for (int r = 1; r < 24; ++r)
            for (int c = 0; c < 80; ++c) {
                uint8_t ch = (r == 1 || r == 23) ? 0xCD : (c == 0 || c == 79) ? 0xBA : uint8_t('a' + (r + c) % 26);
                video().put(r, c, ch, r % 2 ? 0x1F : 0x1E);
            }
    });

    const int calls = 100000;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) term.present();
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%-40s %6.0f ns per call\n", "present() with nothing changed", double(ns) / calls);
    video().close();
    term.present();
    term.close();
    return 0;
}
