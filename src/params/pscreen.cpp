/*
 * Builds the fixed-width texts of a parameter menu and runs its event loop. The constructor lays
 * out captions and help lines in buffers the object owns, and setValue later overwrites only the
 * value part. Because the menu data points into those buffers, a new value shows at the next
 * refresh without any pointer changing.
 */
#include "params/pscreen.h"

#include "tui/colours.h"
#include "tui/screen.h"
#include "help/help.h"
#include "tui/eq.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

ParamScreen::ParamScreen(const ParamItem* items, int count, int textLen_, int valueCol_, int helpLen_)
    : textLen(textLen_), valueCol(valueCol_), texts(new char[size_t(count) * size_t(textLen_ + 1)]),
      helps(new char[size_t(count) * size_t(helpLen_ + 1)]), helpLen(helpLen_),
      textPtrs(new const char*[size_t(count)]), helpPtrs(new const char*[size_t(count)]),
      hot(new uint16_t[size_t(count)]) {
    for (int i = 0; i < count; ++i) {
        char* t = &texts[size_t(i) * size_t(textLen + 1)];
        std::snprintf(t, size_t(textLen + 1), "%-*s", valueCol, items[i].caption);
        textPtrs[i] = t;

        char* h = &helps[size_t(i) * size_t(helpLen + 1)];
        const char* range = items[i].range ? items[i].range : "";
        int right = int(std::strlen(range));
        if (right > helpLen) right = helpLen;
        // The range keeps its full width and the help text is padded or cut to the rest: with a
        // width of 76, "<RETURN>" takes 8 and leaves 68.
        std::snprintf(h, size_t(helpLen + 1), "%-*.*s%s", helpLen - right, helpLen - right, items[i].help,
                      range + (int(std::strlen(range)) - right));
        helpPtrs[i] = h;

        // Letter in the low byte, position in the high one: 'C' at 4 gives 0x0443.
        hot[i] = uint16_t((unsigned char)items[i].hotKey | (items[i].hotPos << 8));
    }
    menuData = zMenuData{uint16_t(count), textPtrs.get(), helpPtrs.get(), hot.get()};
}

void ParamScreen::setValue(int item, const char* format, ...) {
    if (item < 1 || item > count()) return;
    char* t = &texts[size_t(item - 1) * size_t(textLen + 1)];
    va_list ap;
    va_start(ap, format);
    // The size counts the terminator, so a long value is cut inside its own item.
    std::vsnprintf(t + valueCol, size_t(textLen + 1 - valueCol), format, ap);
    va_end(ap);
}

void ParamScreen::run(const Run& how, const std::function<void(int)>& act, const std::function<void(int)>& gen) {
    for (int i = 1; i <= count(); ++i) gen(i);
    zScreenArea helpArea(msg_spec, 0, 0);
    zMenu menu(how.row, how.col, menu1_atr, how.allowed, &menuData, &helpArea, nullptr, 0);
    menu.title(how.title);
    dropMouse = false;
    for (;;) {
        int buttons = zEQ.buttons;
        zEvent ev = zEQ.get(ALL_EVENTS, 1);
        // Any event other than leftover mouse traffic, a key for instance, ends the dropping and
        // is handled normally.
        if (dropMouse) {
            // What is left of the click on the question's button: its
            // movements and its release. A new press is the user's own.
            if (ev.type == MOUSE_EVENT && ev.code != LEFT_DOWN && ev.code != RIGHT_DOWN) {
                if (ev.code == LEFT_UP || ev.code == RIGHT_UP) dropMouse = false;
                continue;
            }
            dropMouse = false;
        }
        int r = menu.process_event(ev, buttons);
        if (r == CANCELLED || (r == INTERRUPTED && how.leaveOnInterrupt)) break;
        if (r <= 0) continue;
        // Bit 7 marks a help request and the low bits give the item: 0x83 with base 169 shows
        // topic 172.
        if (r & 0x80) {
            help.display(how.helpBase + (r & 0x7F));
            continue;
        }
        if (r > count()) continue;   // Space on an item chooses nothing here
        act(r);
        // Only the chosen item is rewritten; an action that alters another item's value must
        // rewrite that text itself.
        gen(r);
        menu.refresh();
    }
}
