/*
 * Runs a modal file dialog: select takes events from zEQ and hands each to process_event, whose 1
 * accepts, -1 cancels and 0 keeps the loop going. The list is a window on a Directory: topItem is
 * the first entry shown, line the cursor's row in it, and topItem + line the entry under the
 * cursor. A picked or typed name is kept in entry, from which select takes its answer. Changing
 * the directory or the mask goes through init, which reads the path and the listing afresh and
 * resets window and entry. After a failed setup status is nonzero and events are refused.
 */
#include "tui/fselect.h"

#include "tui/eq.h"
#include "tui/feedback.h"
#include "tui/notice.h"

#include "platform/backend.h"
#include "platform/dir.h"
#include "platform/files.h"
#include "platform/keytable.h"
#include "platform/video.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace keys = platform::keys;

long FileSelect::lastClick = 0;

namespace {
// Positions are cells counted from the dialog's own corner; code that goes straight to
// platform::video() or to a field's edit adds top and left.
constexpr int ROWS = 15, COLS = 44;
constexpr int LIST_ROW = 5, LIST_COL = 4, LIST_LINES = 8;
constexpr int PATH_ROW = 2, PATH_COL = 4, PATH_WIDTH = 35, PATH_LONGEST = 80;
constexpr int NAME_ROW = 5, NAME_COL = 27, NAME_LEN = 12;
constexpr int DOUBLE_CLICK = 25;   // hundredths of a second
constexpr uint16_t ALT_P = 0x1900, ALT_N = 0x3100, ALT_F = 0x2100;

bool printable(unsigned char c) { return c >= 0x20 && c <= 0x7E; }

bool isMask(const char* name) { return std::strpbrk(name, "*?") != nullptr; }

// A character that stands for itself in the name field: printable, and
// not a wildcard (a real name with "*" in it would read as a mask).
bool plain(unsigned char c) { return printable(c) && c != '*' && c != '?'; }

// The name with "_" for each character that is not plain (once for each
// UTF-8 sequence).
std::string showable(const std::string& name) {
    std::string s;
    for (unsigned char c : name) {
        // UTF-8 continuation bytes have the form 10xxxxxx and add nothing, so the two bytes C3 A9
        // give one "_": C3 adds it and A9 is skipped.
        if (plain(c)) s += char(c);
        else if ((c & 0xC0) != 0x80) s += '_';
    }
    return s;
}

// The target needs 13 bytes. strncpy writes no terminator when the name has 12 characters or more,
// so the last byte is set by hand; longer names are cut.
void copyName(char* to, const std::string& from) {
    std::strncpy(to, from.c_str(), NAME_LEN);
    to[NAME_LEN] = 0;
}

DirEntry entryFrom(const platform::DirItem& it) {
    DirEntry e;
    e.attrib = it.attrib;
    e.time = it.time;
    e.date = it.date;
    e.size = it.size;
    std::string shown = shortName(it.name);
    copyName(e.name, shown);
    // longName is filled only when the listed form differs, which is how realName() knows which of
    // the two to give.
    if (shown != it.name) e.longName = it.name;
    return e;
}

const char* monthName(int m) {
    static const char* names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The month comes from four bits of a packed date, so 0 and 13 to 15 can occur and must not
    // index the table.
    return m >= 1 && m <= 12 ? names[m - 1] : "???";
}
} // namespace

std::string shortName(const std::string& name) {
    // Length alone is not enough: a short name with a wildcard or a non-ASCII character also gets
    // the marked form, so it can't pass for a real name.
    bool fits = name.size() <= size_t(NAME_LEN) &&
                std::all_of(name.begin(), name.end(), [](char c) { return plain((unsigned char)c); });
    if (fits) return name;
    std::string s = showable(name);
    // Keep a short extension in view: "radio-p" + mark + ".zr5".
    std::string ext;
    size_t dot = s.rfind('.');
    // An extension counts with its dot and at most four characters. A dot in first place starts a
    // hidden name, not an extension.
    if (dot != std::string::npos && dot > 0 && s.size() - dot <= 5) ext = s.substr(dot);
    std::string head = s.substr(0, ext.empty() ? s.size() : dot);
    // One cell is kept for the mark: "radio-player.zr5" leaves 12 - 1 - 4 = 7 cells, giving
    // "radio-p", the mark and ".zr5". The min keeps resize from padding a shorter head with zero
    // bytes.
    head.resize(std::min(head.size(), size_t(NAME_LEN) - 1 - ext.size()));
    return head + char(LONG_NAME_MARK) + ext;
}

// ---------------------------------------------------------------- Directory

int Directory::compare(const DirEntry& a, const DirEntry& b) {
    return std::strcmp(a.realName(), b.realName());
}

Directory::Directory(const char* pattern, int) {
    std::vector<platform::DirItem> found;
    auto add = [this](std::vector<platform::DirItem>& items) {
        int first = count;
        // Sorting comes before the limit is applied, so the items dropped from a full table are
        // the last by name, whatever order the platform found them in.
        std::sort(items.begin(), items.end(),
                  [](const platform::DirItem& a, const platform::DirItem& b) { return a.name < b.name; });
        for (const auto& it : items) {
            if (count >= MaxEntries) break;
            entries[count++] = entryFrom(it);
        }
        std::sort(entries + first, entries + count,
                  [](const DirEntry& a, const DirEntry& b) { return compare(a, b) < 0; });
    };
    // Directories are added first, so files are the first to lose their places when the table
    // fills up.
    platform::findItems(".", "*.*", true, found);
    add(found);
    platform::findItems(".", pattern ? pattern : "*.*", false, found);
    add(found);
}

// --------------------------------------------------------------------- Path

Path::Path(int maxLen_, int width_, int insertMode_, const char* attrs)
    : activeAttr(uint8_t(attrs[2])), normalAttr(uint8_t(attrs[1])), width(int16_t(width_)),
      maxLen(int16_t(maxLen_)), insertMode(int16_t(insertMode_)) {}

void Path::gen_path() {
    // A tail of 0 means the text is shown whole, which abbreviated() relies on, so values from an
    // earlier, longer text must go first.
    tail = 0;
    tailCol = 0;
    shown = text;
    len = int16_t(text.size());
    // A text exactly as wide as the field is abbreviated too; one shown whole leaves a cell for
    // the cursor after its last character.
    if (len < width) return;
    // The head is the root ("/"); the tail starts at a separator so that
    // head, "..." and tail fit the field.
    size_t slash = text.find('/');
    int head = slash == std::string::npos ? 0 : int(slash) + 1;
    // A first separator far into the text would leave no room for the dots and a tail, so the head
    // is dropped.
    if (head + 4 > width) head = 0;
    // The earliest start that fits: with len 50, width 35 and head 1 it is 19, and 1 + 3 + 31
    // fills 35 cells. The next separator, say at 22, makes the shown text shorter.
    int s = len - width + head + 3;
    size_t sep = text.find('/', size_t(s));
    int start = sep == std::string::npos ? s : int(sep);
    shown = text.substr(0, size_t(head)) + "..." + text.substr(size_t(start));
    // The cursor stops one character after the start, so the separator there can't be deleted.
    // With start 22 and head 1, tail is 23 and its column 5.
    tail = start + 1;
    tailCol = head + 4;
}

void Path::disp(int row, int col, int active) {
    gen_path();
    std::string cells = shown;
    // Padding to the full width wipes what a longer text left in the field.
    cells.resize(size_t(width), ' ');
    uint8_t a = uint8_t(active ? activeAttr : normalAttr);
    // Hides are counted, so each one needs its matching show.
    zEQ.hidemouse();
    for (int i = 0; i < width; ++i) platform::video().put(row, col + i, uint8_t(cells[size_t(i)]), a);
    platform::video().attr = a;
    zEQ.showmouse();
}

// Applies one key to the text, then redraws and places the cursor. pos is a display column, or -1
// to go on from cursorPos. Enter, Esc, Up and Down change nothing, so callers pass Enter just to
// show the field and set the cursor.
int Path::edit(int row, int col, int pos, int key) {
    // The caller may have replaced text since the last call, and the column conversion below needs
    // a fresh tail and tailCol.
    gen_path();
    int cur;
    if (pos == -1) cur = std::max<int>(cursorPos, tail);
    else cur = abbreviated() ? tail + std::max(pos, tailCol) - tailCol : pos;
    len = int16_t(text.size());
    cur = std::clamp(cur, 0, int(len));

    auto refuse = [] { platform::backend().beep(1000, 60); };
    switch (uint16_t(key)) {
    case keys::Backspace:
    case 0x0008:
        // Editing stops at tail: the characters before it are partly out of view.
        if (cur > tail) text.erase(size_t(--cur), 1);
        break;
    case keys::Del:
        if (cur < len) text.erase(size_t(cur), 1);
        break;
    case keys::Ins: insertMode = int16_t(!insertMode); break;
    case keys::Left:
        if (cur > tail) --cur;
        break;
    case keys::Right:
        if (cur < len) ++cur;
        break;
    case keys::Home:
    case keys::CtrlLeft: cur = tail; break;
    case keys::End:
    case keys::CtrlRight: cur = len; break;
    case keys::CtrlHome:
    case keys::CtrlEnd:
    case keys::Enter:
    case keys::Up:
    case keys::Down:
    case keys::Esc: break;
    default: {
        unsigned char c = uint8_t(key & 0xFF);
        // The low byte of a key word is its character; function and Alt keys carry 0 there and end
        // up here with a beep.
        if (!printable(c)) {
            refuse();
        } else if (insertMode || cur == len) {
            // The limit matters only when the text grows. At the end there is nothing to
            // overwrite, so typing inserts there in both modes.
            if (len >= maxLen) {
                refuse();
                break;
            }
            text.insert(size_t(cur++), 1, char(c));
        } else {
            text[size_t(cur++)] = char(c);
        }
    }
    }
    disp(row, col, 1);
    // The text may have become abbreviated: keep the cursor in view.
    cur = std::max(cur, tail);
    cursorPos = int16_t(cur);
    int column = abbreviated() ? cur - tail + tailCol : cur;
    platform::video().setCursor(row, col + column);
    return 4;
}

// --------------------------------------------------------------- FileSelect

FileSelect::FileSelect(int row, int col, const char* attrs, const char* warnAttrs_, int mustExist_,
                       char* pattern_, int findAttr_)
    : zRectangle(row, col, ROWS, COLS) {
    zScreenArea::init(attrs, 1, 0);
    // change_active returns at once when the focus is unchanged, so this must differ from the 0
    // passed below for the frames to be drawn.
    focus = 2;
    status = 0;
    disabledAttr = uint8_t(attrs[3]);
    hotAttr = uint8_t(attrs[4]);
    warnAttrs = warnAttrs_;
    pattern = pattern_;
    findAttr = int16_t(findAttr_);
    mustExist = int16_t(mustExist_);
    // With status set, process_event answers -1 and select gives 0, so the controls left null are
    // not used.
    if (error) {
        status = 8;
        return;
    }
    sbAttrs[0] = 0;
    sbAttrs[1] = attrs[2];
    sbAttrs[2] = attrs[1];
    // Path reads index 1 for the idle field and 2 for the active one, so an active path shows in
    // the hot attribute.
    pathAttrs[1] = attrs[1];
    pathAttrs[2] = attrs[4];

    zEQ.hidemouse();
    normal();
    box(0, 0, 0, ROWS, COLS - 1);
    box(0, 4, 2, 10, 17);
    rowcol(4, 5);
    puts("<Files -   >");
    rowcol(4, 2);
    putch(0xFE);
    rowcol(7, 25);
    puts("Time");
    rowcol(8, 25);
    puts("Date");
    zEQ.showmouse();

    okButton.reset(new (std::nothrow) zButton(row + 11, col + 22, "OK", attrs, 0, 0, 0));
    cancelButton.reset(new (std::nothrow) zButton(row + 11, col + 31, "Cancel", attrs, 0, 0, 0));
    scrollSpec.reset(new (std::nothrow) zScrollSpec{int16_t(row + LIST_ROW), int16_t(col + 18), LIST_LINES, sbAttrs});
    if (scrollSpec) scrollBar.reset(new (std::nothrow) zScrollbar(*scrollSpec, 1, 0));
    pathField.reset(new (std::nothrow) Path(PATH_LONGEST, PATH_WIDTH, 1, pathAttrs));
    nameEditor.reset(new (std::nothrow) zStringEditor(NAME_LEN, 1));
    // scrollSpec needs no test of its own: without it scrollBar stays null.
    if (!okButton || !cancelButton || !scrollBar || !pathField || !nameEditor || nameEditor->status) {
        status = 8;
        return;
    }
    // This runs before init so that init draws the path as idle. There is no listing yet, and the
    // count shows 0 until init reads one.
    change_active(0);
    init();
}

FileSelect::~FileSelect() {
    dir.reset();
    // The scroll bar goes before the spec it was built from.
    scrollBar.reset();
    scrollSpec.reset();
    okButton.reset();
    cancelButton.reset();
    nameEditor.reset();
    pathField.reset();
    // The area puts the screen and the text cursor back as they were.
}

void FileSelect::init() {
    pathField->text = platform::currentDir();
    // The old listing is freed before the new one is made, so two are not held at once.
    dir.reset();
    dir.reset(new (std::nothrow) Directory(pattern, findAttr));
    if (!dir) {
        status = 8;
        return;
    }
    topItem = line = 0;
    // Resetting the whole entry also drops its long name and stamp; the name field then shows the
    // mask.
    entry = DirEntry{};
    copyName(entry.name, pattern ? pattern : "");
    pathField->disp(top + PATH_ROW, left + PATH_COL, focus == 2);
    disp_name();
    disp_files();
    disp_nr_files();
    scrollBar->set(0);
    if (dir->count > 0) modify(0, 1);
}

void FileSelect::disp_file(int index) {
    zEQ.hidemouse();
    // The row follows from topItem, so topItem must be up to date before a line is drawn.
    rowcol(index - topItem + LIST_ROW, LIST_COL);
    if (dir && index < dir->count) {
        const DirEntry& e = dir->entries[index];
        normal();
        printf("%c%-12s ", e.isDir() ? 0xFE : ' ', e.name);
    } else {
        // Rows past the last entry get a filler line, which overwrites names left by a longer
        // listing.
        tmpattr(disabledAttr);
        printf(" %s ", std::string(12, char(0xFA)).c_str());
        normal();
    }
    zEQ.showmouse();
}

void FileSelect::disp_files() {
    for (int i = 0; i < LIST_LINES; ++i) disp_file(topItem + i);
}

// l is a row of the window, 0 to 7, not an index into the listing.
void FileSelect::modify(int l, int highlight) {
    rowcol(l + LIST_ROW, LIST_COL);
    // The 13 cells are the directory marker and the 12 cells of the name.
    chat(13, highlight ? highAttr : normalAttr);
}

void FileSelect::scroll(int down) {
    zEQ.hidemouse();
    platform::video().scroll(top + LIST_ROW, left + LIST_COL, top + LIST_ROW + LIST_LINES - 1,
                             left + LIST_COL + 13, down != 0, normalAttr);
    zEQ.showmouse();
}

void FileSelect::update_vsb() {
    // With 28 entries and topItem 5 the bar stands at 5 * 100 / 20 = 25. The test also keeps the
    // divisor above zero.
    if (dir && dir->count > LIST_LINES) scrollBar->set(topItem * 100 / (dir->count - LIST_LINES));
}

void FileSelect::disp_nr_files() {
    tmpattr(focus == 0 ? hotAttr : normalAttr);
    // "<Files " starts at column 5 and takes 7 cells, so the dash falls on column 12; three digits
    // are enough for 250 entries.
    rowcol(4, 12);
    printf("-%3d", dir ? dir->count : 0);
    normal();
}

void FileSelect::disp_name() {
    tmpattr(focus == 1 ? hotAttr : normalAttr);
    rowcol(NAME_ROW, NAME_COL);
    printf("%-12s", entry.name);
    normal();
    // A time of 0 stands for "no stamp"; process_event sets it when the name is edited.
    if (isMask(entry.name) || entry.time == 0) {
        // No stamp of another file may stay beside a name it is not.
        for (int r : {7, 8}) {
            rowcol(r, 30);
            printf("%11s", "");
        }
        return;
    }
    // DOS time holds the hour in the top 5 bits and the minute in the next 6: 0x6DA0 gives 13 and
    // 45, shown as 1:45 pm.
    int hour = entry.time >> 11, minute = (entry.time >> 5) & 0x3F;
    // Hours 0 and 12 both show as 12.
    int shownHour = hour % 12 == 0 ? 12 : hour % 12;
    rowcol(7, 30);
    printf("%2d:%02d %s", shownHour, minute, hour < 12 ? "am" : "pm");
    rowcol(8, 30);
    // DOS date holds the day in the low 5 bits, the month in the next 4 and the years since 1980
    // above them.
    printf("%2d %s %4d", entry.date & 0x1F, monthName((entry.date >> 5) & 0xF), 1980 + (entry.date >> 9));
}

// A text field in attribute a: its single-line box of 3 rows from (row,
// col), its text cells on the middle row, its label on the box's top line
// with the hot letter after the "<".
void FileSelect::drawField(int row, int col, int width, int textCol, int textLen, const char* label,
                           int labelCol, int a) {
    tmpattr(a);
    // The box comes before the label, which lies on its top line and would be overwritten; the hot
    // letter is coloured last for the same reason.
    box(1, row, col, 3, width);
    rowcol(row + 1, textCol);
    chat(textLen, a);
    rowcol(row, labelCol);
    puts(label);
    rowcol(row, labelCol + 1);
    chat(1, hotAttr);
    normal();
}

void FileSelect::change_active(int f) {
    if (f == focus) return;
    zEQ.hidemouse();
    // The list: its box's top, bottom and left side.
    int la = f == 0 ? hotAttr : normalAttr;
    rowcol(4, 2);
    chat(17, la);
    rowcol(13, 2);
    chat(17, la);
    for (int r = 5; r <= 13; ++r) {
        rowcol(r, 2);
        chat(1, la);
    }
    // The "F" of "<Files" lies within the 17 cells coloured above, so it gets its hot attribute
    // back afterwards.
    rowcol(4, 6);
    chat(1, hotAttr);
    drawField(4, 25, 16, NAME_COL, NAME_LEN, "<Name>", 29, f == 1 ? hotAttr : normalAttr);
    drawField(1, 2, 39, PATH_COL, PATH_WIDTH, "<Path>", 5, f == 2 ? hotAttr : normalAttr);

    // focus is set before disp_nr_files, which picks its colour by it.
    focus = int16_t(f);
    if (f == 2) {
        // A column as large as the field's width is clamped by edit, which puts the cursor at the
        // end of the path.
        pathField->edit(top + PATH_ROW, left + PATH_COL, PATH_WIDTH, keys::Enter);
    } else if (f == 1) {
        // The name may have become shorter since the last edit, so the old cursor position is cut
        // to its length.
        cursor(NAME_ROW, NAME_COL + std::min<int>(nameEditor->cursorPos, int(std::strlen(entry.name))));
    } else {
        cursoff();
    }
    disp_nr_files();
    zEQ.showmouse();
}

void FileSelect::change_dir(const char* d) {
    // After a failure init still runs, so the path field goes back to the directory that is really
    // current.
    if (!platform::changeDir(d ? d : "")) chirp();
    init();
}

void FileSelect::moveCursor(int newLine) {
    // A click may put the cursor on an empty row. Such a row is not highlighted, and code that
    // reads the entry tests exists(line) first.
    if (exists(line)) modify(line, 0);
    line = int16_t(newLine);
    if (exists(line)) modify(line, 1);
}

// The window one entry on (by +1: the lines move up) or back (-1), with the
// cursor kept on its line.
void FileSelect::scrollList(int by) {
    // The highlight is taken off first, or it would scroll away with its line. Callers check
    // beforehand that topItem can move by this step.
    modify(line, 0);
    scroll(by < 0);
    topItem = int16_t(topItem + by);
    // Scrolling leaves one row to fill: the bottom one, entry topItem + 7, when moving on, or the
    // top one when moving back.
    disp_file(by > 0 ? topItem + LIST_LINES - 1 : topItem);
    modify(line, 1);
    update_vsb();
}

// A file under the list cursor becomes the name field's entry.
void FileSelect::pickUnderCursor() {
    // On a directory entry stays as it is, so moving over one keeps the name chosen before.
    if (exists(line) && !at(line).isDir()) {
        entry = at(line);
        disp_name();
    }
}

void FileSelect::cantFind() {
    zNotice notice(10, 20, warnAttrs, "Can't find file", 0);
    notice.wait();
}

// Gives a result for process_event to pass on: 1 accepts the name, 0 keeps the dialog open, and -1
// cancels, as an empty name does when mustExist is 0.
int FileSelect::nameChecks() {
    if (isMask(entry.name)) {
        // The mask goes into the caller's own buffer, which therefore needs 13 bytes and keeps the
        // mask after the dialog ends.
        copyName(pattern, entry.name);
        init();
        return 0;
    }
    // DOS names: the file may be there in another case.
    if (mustExist && platform::fileSize(platform::findFile(entry.realName())) < 0) {
        cantFind();
        return 0;
    }
    return entry.name[0] ? 1 : -1;
}

int FileSelect::process_event(zEvent& ev, int& buttons) {
    if (status) return -1;
    if (okButton->process_event(ev, buttons) > 0) return 1;
    if (cancelButton->process_event(ev, buttons) > 0) return -1;

    int count = dir ? dir->count : 0;
    int r = scrollBar->process_event(ev, buttons);
    // scrollList does no range check, so the last window, starting at count - 8, is enforced here.
    if (r == SCROLL_DOWN && topItem < count - LIST_LINES) {
        scrollList(1);
    } else if (r == SCROLL_UP && topItem > 0) {
        scrollList(-1);
    } else if (r >= SCROLL_VPERCENT && r <= SCROLL_VPERCENT + 100 && count > LIST_LINES) {
        // The reverse of update_vsb: 25 percent of 28 entries gives 25 * 20 / 100 = 5, and 100
        // percent gives the last window.
        topItem = int16_t((r - SCROLL_VPERCENT) * (count - LIST_LINES) / 100);
        disp_files();
        // disp_files draws each row in the plain attribute, so the highlight must be put back.
        // With more than 8 entries every row holds one.
        modify(line, 1);
    }

    if (ev.type == MOUSE_EVENT) {
        int rr, c;
        relative(ev.row, ev.col, rr, c);
        // This cell holds the 0xFE mark drawn by the constructor; a click on it goes to the parent
        // directory.
        if (rr == 4 && c == 2 && ev.code == LEFT_DOWN) {
            change_dir("..");
        } else if (rr >= LIST_ROW && rr < LIST_ROW + LIST_LINES && c >= 3 && c <= 16) {
            // Dragging moves the cursor only while the left button alone is down.
            if (ev.code == LEFT_DOWN || (ev.code == MOUSE_MOVE && buttons == 1)) {
                change_active(0);
                moveCursor(rr - LIST_ROW);
            } else if (ev.code == LEFT_UP && exists(line)) {
                pickUnderCursor();
                long now = platform::timeOfDay();
                // Releases at 1000 and 1020 make a double click, at 1000 and 1025 they do not. The
                // time of day restarts at midnight, so an earlier "now" counts as a new first
                // click.
                if (lastClick && now >= lastClick && now - lastClick < DOUBLE_CLICK) {
                    // pickUnderCursor has already put this file in entry, so it can be accepted at
                    // once.
                    if (!at(line).isDir()) return 1;
                    // The name is copied because change_dir ends in init, which frees the listing
                    // it comes from.
                    std::string name = at(line).realName();
                    change_dir(name.c_str());
                    // The release that entered the directory starts no new
                    // double click in the new listing.
                    lastClick = 0;
                } else {
                    lastClick = now;
                }
            }
        } else if (ev.code == LEFT_DOWN && rr == PATH_ROW && c >= PATH_COL && c < PATH_COL + PATH_WIDTH) {
            change_active(2);
            pathField->edit(top + PATH_ROW, left + PATH_COL, std::min<int>(c - PATH_COL, pathField->len),
                            keys::Enter);
        } else if (ev.code == LEFT_DOWN && rr == NAME_ROW && c >= NAME_COL && c < NAME_COL + NAME_LEN) {
            change_active(1);
            tmpattr(hotAttr);
            nameEditor->edit(top + NAME_ROW, left + NAME_COL, entry.name, 1,
                             std::min<int>(c - NAME_COL, int(std::strlen(entry.name))), keys::Enter);
            normal();
        }
        return 0;
    }
    if (ev.type != KEY_EVENT) return 0;

    uint16_t key = uint16_t(ev.code);
    switch (key) {
    case keys::Esc: return -1;
    case ALT_P: change_active(2); return 0;
    case ALT_N: change_active(1); return 0;
    case ALT_F: change_active(0); return 0;
    case keys::Up:
    case keys::Down: {
        // A cursor that cannot move picks nothing: a name typed in the
        // name field stays.
        bool moved = true;
        // Inside the window the cursor moves; at its edge the window moves instead. With 10
        // entries topItem stops at 2.
        if (key == keys::Up && line > 0) moveCursor(line - 1);
        else if (key == keys::Up && topItem > 0) scrollList(-1);
        else if (key == keys::Down && line < LIST_LINES - 1 && exists(line + 1)) moveCursor(line + 1);
        else if (key == keys::Down && line == LIST_LINES - 1 && topItem < count - LIST_LINES) scrollList(1);
        else moved = false;
        if (moved) pickUnderCursor();
        change_active(0);
        return 0;
    }
    case keys::PgUp:
    case keys::PgDn:
        if (count <= LIST_LINES) return 0;
        // The window is kept within 0 and count - 8: with 20 entries, PgDn from 8 goes to 12, not
        // 16. Paging leaves the picked entry alone.
        topItem = int16_t(key == keys::PgUp ? std::max(0, topItem - LIST_LINES)
                                            : std::min(count - LIST_LINES, topItem + LIST_LINES));
        disp_files();
        modify(line, 1);
        update_vsb();
        change_active(0);
        return 0;
    case keys::Enter:
        if (focus == 2) {
            // A copy is passed because init replaces the field's text.
            std::string path = pathField->text;
            change_dir(path.c_str());
            // The old cursor position may lie beyond the new path; edit clamps it and shows the
            // cursor there.
            pathField->edit(top + PATH_ROW, left + PATH_COL, -1, keys::Enter);
            return 0;
        }
        if (focus == 0) {
            if (!exists(line)) return 0;
            if (at(line).isDir()) {
                std::string name = at(line).realName();
                change_dir(name.c_str());
                return 0;
            }
            entry = at(line);
            disp_name();
        }
        // Reached with a typed name or with a file just taken from the list, so both get the same
        // checks.
        return nameChecks();
    default:
        if (focus == 2) {
            pathField->edit(top + PATH_ROW, left + PATH_COL, -1, key);
        } else if (focus == 1) {
            // A typed name is not the picked file any more.
            entry.time = entry.date = 0;
            // With longName empty, realName() gives the edited text and no longer the file picked
            // before.
            entry.longName.clear();
            tmpattr(hotAttr);
            nameEditor->edit(top + NAME_ROW, left + NAME_COL, entry.name, 1, nameEditor->cursorPos, key);
            normal();
            disp_name();
            cursor(NAME_ROW, NAME_COL + nameEditor->cursorPos);
        }
        return 0;
    }
}

int FileSelect::select(std::string& name) {
    if (status) return 0;
    for (;;) {
        // Read before get, so the handlers see the button state left by earlier polls.
        int buttons = zEQ.buttons;
        zEvent ev = zEQ.get(ALL_EVENTS, 1);
        int r = process_event(ev, buttons);
        if (r == -1) return 0;
        if (r != 1) continue;
        std::string chosen = entry.realName();
        if (chosen.empty()) return 0;
        // A shortened name whose mark survived editing names no file.
        if (entry.longName.empty() && !std::all_of(chosen.begin(), chosen.end(), [](char c) {
                // The mark lies outside the printable range and fails here. A picked entry that
                // still has its longName skips this test and may contain any character.
                return printable((unsigned char)c);
            })) {
            cantFind();
            continue;
        }
        name = chosen;
        return 1;
    }
}

int FileSelect::select(char* name) {
    std::string chosen;
    // A name too long for the buffer gives the same 0 as a cancelled dialog, and the buffer stays
    // untouched.
    if (!select(chosen) || chosen.size() > size_t(NAME_LEN)) return 0;
    copyName(name, chosen);
    return 1;
}
