/*
 * Builds the full-screen frame of work area, status line, menus and optional scroll bars, and
 * filters events through it. source offers each event to the menus first, then to the vertical and
 * the horizontal bar. The caller gets the first result that is neither HANDLED nor IGNORED, or
 * else the event that none of them took.
 */
#include "tui/ztui.h"

#include "tui/eq.h"

#include "platform/video.h"

#include <new>

using platform::Video;
using platform::video;

// Made without saving: the frame owns the whole screen.
template <class T, class... Args>
static bool build(std::unique_ptr<T>& part, Args&&... args) {
    part.reset(new (std::nothrow) T(std::forward<Args>(args)...));
    if (!part) return false;
    // Read before the flag is cleared, or the failure would be lost.
    bool failed = part->error != 0;
    part->error = 0;
    return !failed;
}

zTUI::zTUI(const zScreenSpec& workSpec, const zScreenSpec& statusSpec, const zMenSysSpec& menus,
           const char* text, const zScrollSpec* vsbSpec, const zScrollSpec* hsbSpec)
    : statusText(text) {
    Video& v = video();
    if (!v.isOpen()) v.open();
    v.writeRow = v.writeCol = 0;
    v.attr = uint8_t(workSpec.attrs[1]);
    zEQ.hidemouse();
    v.fill(0, 0, Video::Rows - 1, Video::Cols - 1, ' ', v.attr);
    // Stays 8 on every early return below; only the end of the constructor sets 0.
    status = 8;
    if (!build(work, workSpec, 0, 0)) return;
    if (!build(statusLine, statusSpec, 0, 0)) return;
    // The menus are given the status line's pointer, so that area has to be built first.
    menuSystem.reset(new (std::nothrow) zMenuSystem(menus, statusLine.get()));
    if (!menuSystem || menuSystem->status) return;
    if (vsbSpec && !build(vsb, *vsbSpec, 1, 0)) return;
    if (hsbSpec && !build(hsb, *hsbSpec, 0, 0)) return;
    showStatus();
    zEQ.showmouse();
    status = 0;
}

zTUI::~zTUI() {
    zEQ.hidemouse();
    work.reset();
    statusLine.reset();
    menuSystem.reset();
    vsb.reset();
    hsb.reset();
    Video& v = video();
    v.writeRow = v.writeCol = 0;
    v.setCursor(0, 0);
    v.fill(0, 0, Video::Rows - 1, Video::Cols - 1, ' ', 0x07);
    zEQ.showmouse();
}

void zTUI::showStatus() {
    if (statusLine) showComment(statusLine.get(), statusText);
}

int zTUI::source(zEvent& ev, int& buttons, int show) {
    if (show) showStatus();
    for (;;) {
        // Read before get, so the handlers receive the button state from before this event.
        int kept = zEQ.buttons;
        ev = zEQ.get(ALL_EVENTS, 1);
        int b = kept;
        int r = menuSystem ? menuSystem->process_event(ev, b) : IGNORED;
        if (r == HANDLED) continue;
        if (r != IGNORED) return r;
        // A bar may replace ev while it handles a drag or a repeat, so the second bar sees what
        // the first one left.
        for (zScrollbar* bar : {vsb.get(), hsb.get()})
            if (bar && r == IGNORED) r = bar->process_event(ev, b);
        if (r == HANDLED) continue;
        if (r != IGNORED) return r;
        // The caller's buttons change only when the event itself is passed on.
        buttons = b;
        return IGNORED;
    }
}

void zTUI::set_allowed(int index, zBitVec* v) {
    if (menuSystem) menuSystem->set_allowed(index, v);
}

void zTUI::setvsb(int percent) {
    if (vsb) vsb->set(percent);
}

void zTUI::sethsb(int percent) {
    if (hsb) hsb->set(percent);
}

// -1 tells a missing bar from a slider at 0 percent.
int zTUI::getvsb() { return vsb ? vsb->percent() : -1; }
int zTUI::gethsb() { return hsb ? hsb->percent() : -1; }
