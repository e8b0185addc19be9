#include "help/help.h"

#include "tui/colours.h"

#include "tui/box.h"
#include "tui/eq.h"
#include "tui/notice.h"
#include "tui/scroll.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/keytable.h"
#include "platform/video.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

using platform::video;

// The messages of opening are shown before the colour sets are read, so
// they use colours of their own: double frame, grey on black, white.
const char fixedAttrs[6] = {0, 0x07, 0x0F, 0x07, 0x0F, 0};

void notice(int row, int col, const char* attrs, const char* text) {
    zNotice n(row, col, attrs, text, 0);
    n.wait();
}

std::string dirOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The help file: as named (a relative name matched without regard to
// case), else, for a bare name, the one shipped with the program.
std::string findHelpFile(const std::string& name) {
    std::string found = platform::findFile(name);
    if (platform::isRegularFile(found)) return found;
    return name.find('/') == std::string::npos ? platform::dataFile(name) : "";
}

// One piece of a line: up to 60 characters, ending at the line's end (the
// line end is taken along but not kept). A line of exactly 60 characters is
// one piece, not a piece and an empty one. Returns false at the end of file.
bool readPiece(FILE* f, char* buf) {
    int n = 0, c = 0;
    while (n < Help::PieceLen && (c = getc(f)) != EOF && c != '\n') buf[n++] = char(c);
    buf[n] = 0;
    if (n == 0 && c == EOF) return false;
    if (n == Help::PieceLen) {
        c = getc(f);
        if (c == '\r') {
            int d = getc(f);
            if (d != '\n') { ungetc(d, f); ungetc(c, f); }
        } else if (c != '\n' && c != EOF) {
            ungetc(c, f);
        }
    }
    return true;
}

int topicOf(const char* piece) {
    return int(strtol(piece + 1, nullptr, 10));
}

// One index line for every topic of the help file, from its start.
std::string indexText(FILE* help) {
    rewind(help);
    std::string text;
    char piece[Help::PieceLen + 1];
    while (readPiece(help, piece))
        if (piece[0] == '\\') text += std::to_string(topicOf(piece)) + ", " + std::to_string(ftell(help)) + "\n";
    return text;
}

void putText(int row, int col, const char* s, uint8_t attr) {
    for (; *s; ++s, ++col) video().put(row, col, (unsigned char)*s, attr);
}

// The index beside a help file: its name with the extension ".HDX".
std::string besideIndex(const std::string& helpPath) {
    std::string dir = dirOf(helpPath), base = baseOf(helpPath);
    return (dir == "." ? "" : dir + "/") + base.substr(0, base.rfind('.')) + ".HDX";
}

// Where the index of a help file is built: beside it, or in ~/.cache/qm57/
// when its directory cannot be written (the cached name carries a digest
// of the help file's full path, so that two help files never share an
// index); "" when neither can be written.
std::string indexPlace(const std::string& helpPath) {
    if (platform::dirWritable(dirOf(helpPath))) return besideIndex(helpPath);
    std::string home = platform::homeDir();
    if (home.empty()) return "";
    std::string cache = home + "/.cache";
    platform::makeDir(cache, 0755);
    cache += "/qm57";
    if (!platform::makeDir(cache, 0755) || !platform::dirWritable(cache)) return "";
    std::string key = platform::fullPath(helpPath);
    uint32_t h = 2166136261u;   // FNV-1a of the full path
    for (unsigned char c : key) h = (h ^ c) * 16777619u;
    char tag[16];
    snprintf(tag, sizeof tag, "-%08x", h);
    std::string stem = baseOf(besideIndex(helpPath));
    return cache + "/" + stem.substr(0, stem.size() - 4) + tag + ".HDX";
}

} // namespace

Help::Help(const char* name, const char* attrs, int openNow) : helpName(name), attrs(attrs) {
    if (baseOf(helpName).find('.') == std::string::npos) helpName += ".HLP";
    if (openNow) open();
}

Help::~Help() {
    if (helpFile) fclose(helpFile);
    if (indexFile) fclose(indexFile);
    delete[] lines;
}

void Help::open() {
    if (opened) return;
    opened = 1;
    std::string path = findHelpFile(helpName);
    if (path.empty()) {
        notice(10, 25, fixedAttrs, "Sorry, no help file available\nCheck your distrubution disk\n     for 'QM57.HLP'");
        return;
    }
    helpName = path;
    helpFile = platform::openReadStream(path);
    if (!helpFile) {
        notice(10, 25, fixedAttrs, "Problem opening the help file");
        return;
    }

    // An index that is up to date is used wherever it lies (one shipped
    // beside a read-only help file, or one in the cache); otherwise it is
    // built where it may be written.
    std::string beside = besideIndex(path);
    long long helpTime = platform::modifiedAt(path);
    auto fresh = [&](const std::string& name) {
        return helpTime >= 0 && !name.empty() && platform::modifiedAt(name) >= helpTime;
    };
    indexName = fresh(beside) ? beside : indexPlace(path);
    if (indexName.empty()) {
        // Nowhere to keep an index (a read-only help file and no cache
        // directory): one for this run only.
        indexFile = tmpfile();
        std::string text = indexText(helpFile);
        if (indexFile && fwrite(text.data(), 1, text.size(), indexFile) == text.size() && fflush(indexFile) == 0) {
            rewind(indexFile);
            return;
        }
    } else if (fresh(indexName) || make_new_indx(indexName.c_str()) == 1) {
        indexFile = platform::openReadStream(indexName);
        if (!indexFile) notice(10, 25, fixedAttrs, "Cannot open help files");
        return;
    }
    if (indexFile) fclose(indexFile);
    indexFile = nullptr;
    notice(10, 25, fixedAttrs, "Cannot build help");
    fclose(helpFile);
    helpFile = nullptr;
}

int Help::make_new_indx(const char* name) {
    zNotice building(11, 30, fixedAttrs, "Building Help\nPlease wait", 0);
    platform::backend().present();

    // Written whole and put in place at the end, so that an interrupted
    // build never leaves a short index that looks newer than the help file.
    platform::SafeWriter out;
    if (!out.open(name)) {
        notice(10, 25, fixedAttrs, "Can't create Help Index");
        return -1;
    }
    std::string text = indexText(helpFile);
    if (out.write(text.data(), text.size()) != text.size() || !out.commit()) {
        notice(10, 25, fixedAttrs, "Can't create Help Index");
        return -1;
    }
    return 1;
}

int Help::read(long offset) {
    if (!helpFile || !lines || offset < 0 || fseek(helpFile, offset, SEEK_SET) != 0) return 0;
    int n = 0;
    char piece[PieceLen + 1];
    while (n < MaxLines && readPiece(helpFile, piece) && piece[0] != '\\') {
        if (char* cr = strrchr(piece, '\r')) *cr = 0;
        // Control characters would move the writing position: show blanks.
        for (char* p = piece; *p; ++p)
            if ((unsigned char)*p < 0x20) *p = ' ';
        memcpy(lines[n++], piece, strlen(piece) + 1);
    }
    return n;
}

void Help::page(int first) {
    if (!helpBox) return;
    helpBox->rowcol(0, 0);
    helpBox->cleareop();
    for (int i = 0; i < PageLines && first + i < lineCount; ++i) {
        helpBox->rowcol(i, 0);
        helpBox->printf("%s", lines[first + i]);
    }
}

void Help::display(int topic) {
    open();
    if (!helpFile) {
        notice(10, 25, attrs, "Sorry, no help file available");
        return;
    }
    if (!indexFile) {
        notice(10, 25, attrs, "Cannot open help files");
        return;
    }
    lines = new (std::nothrow) char[MaxLines][LineLen];
    if (!lines) {
        notice(10, 25, attrs, "Sorry, not enough memory for help");
        return;
    }

    rewind(indexFile);
    char entry[64];
    long offset = -1;
    while (offset < 0 && fgets(entry, sizeof entry, indexFile)) {
        int t;
        long off;
        if (sscanf(entry, "%d,%ld", &t, &off) == 2 && t == topic) offset = off;
    }
    lineCount = offset < 0 ? 0 : int16_t(read(offset));
    if (offset < 0 || lineCount == 0) {
        delete[] lines;
        lines = nullptr;
        notice(10, 25, attrs, offset < 0 ? "Invalid Help Index" : "Sorry, software bug reading HELP");
        return;
    }

    int curRow = video().cursorRow(), curCol = video().cursorCol();
    video().setCursor(25, 0);
    topLine = 0;
    if (lineCount <= PageLines) {
        zBox box(5, 10, lineCount + 2, 63, attrs, 1);
        helpBox = &box;
        box.title("HELP");
        page(0);
        while (zEQ.get(KEY_EVENT).code != platform::keys::Esc) {}
        helpBox = nullptr;
    } else {
        showLong();
    }
    delete[] lines;
    lines = nullptr;
    video().setCursor(curRow, curCol);
}

// The "More" marks on the frame tell whether there is text above and below.
void Help::hints() {
    uint8_t a = (uint8_t)attrs[1];
    unsigned char line = frameChars(attrs[0])[5];
    char blank[7];
    memset(blank, line, 6);
    blank[6] = 0;
    putText(5, 61, topLine > 0 ? "More \x1E" : blank, a);
    putText(16, 61, topLine < lineCount - PageLines ? "More \x1F" : blank, a);
}

void Help::showLong() {
    zBox box(5, 10, PageLines + 2, 63, attrs, 1);
    helpBox = &box;
    box.title("HELP");
    zScrollbar bar(zScrollSpec{6, 72, PageLines, attrs}, 1, 0);
    page(0);

    const int last = lineCount - PageLines;
    for (;;) {
        hints();
        zEvent ev = zEQ.get(ALL_EVENTS);
        int buttons = zEQ.buttons;
        int r = bar.process_event(ev, buttons);
        int top = topLine;
        if (r == CANCELLED) break;
        if (r == SCROLL_UP) {
            if (top > 0) --top;
        } else if (r == SCROLL_DOWN) {
            if (top < last) ++top;
        } else if (r >= SCROLL_VPERCENT && r <= SCROLL_VPERCENT + 100) {
            top = std::max((r - SCROLL_VPERCENT) * last / 100, 0);
        } else if (r == IGNORED && ev.type == KEY_EVENT) {
            uint16_t key = uint16_t(ev.code);
            if (key == platform::keys::Esc) break;
            if (key == platform::keys::PgDn && top < last) top = std::min(top + 9, last);
            else if (key == platform::keys::PgUp && top > 0) top = std::max(top - 9, 0);
            else if (key == platform::keys::Up && top > 0) --top;
            else if (key == platform::keys::Down && top < last) ++top;
        }
        if (top != topLine) {
            topLine = int16_t(top);
            page(topLine);
        }
        bar.set(topLine * 100 / last);
    }
    helpBox = nullptr;
}

// Built before the program starts: the files are opened by open() once the
// display is up. The window takes its colours from the third menu set.
Help help("QM57", menu3_atr, 0);
