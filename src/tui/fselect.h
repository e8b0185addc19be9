// The file dialog: the current directory in an editable path field, a
// scrolling list of its subdirectories and of the files that match a mask,
// a name field, the time and date of the file last picked, and "OK" and
// "Cancel". Every change of directory made in it is the program's, and the
// name it hands back is relative to the directory current when it ends.
//
// Names are shown one cell per character (platform/cp437.h: a character
// CP437 lacks shows as the stand-in 0xA8). The list has 12 cells for a
// name; a longer one is listed shortened, with the mark 0xAF in it
// ("radio-p\xAF.zr5"). The list's forms are for the eye only: picking an
// entry puts its real name in the name field, which scrolls within its 12
// cells, takes any name the file system allows, and is the name the dialog
// hands back.
#pragma once
#include "tui/button.h"
#include "tui/scroll.h"
#include "tui/nameedit.h"

#include "platform/cp437.h"

#include <cstdint>
#include <memory>
#include <string>

// Marks a listed name that only stands for a longer real name.
constexpr unsigned char LONG_NAME_MARK = platform::CP437_CUT_MARK;

struct DirEntry {
    uint8_t attrib = 0;    // 0x10 for a directory
    uint16_t time = 0;     // DOS packed time
    uint16_t date = 0;     // DOS packed date
    uint32_t size = 0;
    char name[13] = {};    // as listed: the name's cells, shortened to fit
    std::string longName;  // the real name when `name` is not it

    bool isDir() const { return attrib & 0x10; }
    const char* realName() const { return longName.empty() ? name : longName.c_str(); }
};

// The 12-cell form of a name: its cells when they fit, else their start,
// the mark and the extension.
std::string shortName(const std::string& name);

class Directory {
public:
    static constexpr int MaxEntries = 250;

    // Subdirectories (".." kept) sorted by name, then the files matching
    // pattern sorted by name; at most MaxEntries in all, directories first.
    Directory(const char* pattern, int attrib);
    // Orders two entries by real name, character code by character code.
    static int compare(const DirEntry& a, const DirEntry& b);

    int16_t count = 0;
    DirEntry entries[MaxEntries];
};

// The path field: edits a path in place, character by character, showing a
// long one as its root, "..." and its end. Offsets (len, cursorPos, tail)
// are bytes of `text`; maxLen counts characters.
class Path {
public:
    Path(int maxLen, int width, int insertMode, const char* attrs);

    void gen_path();
    void disp(int row, int col, int active);
    int edit(int row, int col, int pos, int key);
    bool abbreviated() const { return tail > 0; }

    int16_t activeAttr = 0;
    int16_t normalAttr = 0;
    int16_t width = 0;
    int16_t maxLen = 0;
    int16_t len = 0;
    int16_t cursorPos = 0;
    int16_t insertMode = 1;
    int16_t status = 0;
    int tail = 0;            // first offset the cursor may reach
    std::string shown;
    std::string text;

private:
    int tailCol = 0;         // display column of the character at `tail`
};

class FileSelect : public zScreenArea, public zEventHandler {
public:
    FileSelect(int row, int col, const char* attrs, const char* warnAttrs, int mustExist, char* pattern,
               int findAttr);
    ~FileSelect() override;

    // 1 with the chosen name (not empty) in `name`; 0 when cancelled.
    int select(std::string& name);
    // The same into a buffer of 13; a chosen name longer than 12 characters
    // does not fit and gives 0 (use the form above to open such files).
    int select(char* name);
    int process_event(zEvent& ev, int& buttons) override;

    void init();
    void change_dir(const char* dir);
    void change_active(int focus);
    void disp_name();
    void disp_files();
    void disp_file(int index);
    void disp_nr_files();
    void modify(int line, int highlight);
    void scroll(int down);
    void update_vsb();

    std::unique_ptr<Directory> dir;
    std::unique_ptr<zScrollSpec> scrollSpec;
    std::unique_ptr<zScrollbar> scrollBar;
    std::unique_ptr<Path> pathField;
    std::unique_ptr<zNameEditor> nameEditor;
    std::unique_ptr<zButton> okButton, cancelButton;
    int16_t disabledAttr = 0;
    int16_t hotAttr = 0;
    const char* warnAttrs = nullptr;
    char* pattern = nullptr;
    int16_t findAttr = 0;
    int16_t mustExist = 0;
    int16_t status = 0;
    DirEntry entry;          // the entry last picked in the list
    std::string nameText;    // the name field's text
    bool picked = false;     // entry is a file of the list
    int16_t line = 0;
    int16_t topItem = 0;
    int16_t focus = 0;

    // Time of day (hundredths) of the last release on a list entry; 0 none.
    static long lastClick;

private:
    bool exists(int l) const { return dir && topItem + l < dir->count; }
    const DirEntry& at(int l) const { return dir->entries[topItem + l]; }
    void moveCursor(int newLine);
    void scrollList(int by);
    void pickUnderCursor();
    int nameChecks();
    void cantFind();
    // The name field holds the real name of the file picked in the list.
    bool pickedFile() const { return picked && nameText == entry.realName(); }
    void showName(uint8_t a);
    void drawField(int row, int col, int width, int textCol, int textLen, const char* label, int labelCol,
                   int a);

    char sbAttrs[6] = {};
    char pathAttrs[6] = {};
};
