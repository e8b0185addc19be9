// Directories in the shape DOS's find first/next gave them: each item with
// an attribute byte, packed DOS time and date, size and name, plus the
// current directory and the size of a named file.
//
// Names are POSIX names. Masks match case-insensitively ("*.zr5" finds
// "RADIO.ZR5"), with "*" and "?" as DOS had them; "*.*" also matches a name
// without a dot. Hidden items (a leading ".") are never listed, and only
// directories and regular files are: a device or a pipe in a listing would
// hang the program that opened it.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace platform {

// DOS attribute bit of a directory.
constexpr uint8_t ATTR_DIRECTORY = 0x10;

struct DirItem {
    std::string name;
    uint8_t attrib = 0;   // ATTR_DIRECTORY for a directory, 0 for a file
    uint16_t time = 0;    // DOS packed time of the last modification
    uint16_t date = 0;    // DOS packed date
    uint32_t size = 0;    // bytes, capped at 0xFFFFFFFF
};

// Items of directory `dir` whose names match `mask`, in the order the
// system gives them. With dirsOnly set only directories are reported (the
// mask still applies); otherwise only files. ".." is reported among the
// directories whenever `dir` is not the root, "." never. False when the
// directory cannot be read (the list then holds at most "..", so a user
// can still leave it).
bool findItems(const std::string& dir, const std::string& mask, bool dirsOnly,
               std::vector<DirItem>& out);

// DOS-style mask test, case-insensitive.
bool maskMatch(const char* mask, const char* name);

// Modification time as DOS packed time and date (local time). Years before
// 1980 become 1 January 1980 00:00, years after 2107 the end of 2107.
void dosStamp(std::time_t t, uint16_t& time, uint16_t& date);

// The process's current directory as an absolute path ("" when the system
// cannot tell, as for a directory removed under us).
std::string currentDir();
// Makes `dir` the current directory; false (errno kept) when it cannot be
// entered.
bool changeDir(const std::string& dir);
// Size of the regular file `name`, or -1 when there is none by that name.
long long fileSize(const std::string& name);
// Longest name, in bytes, that a file in directory `dir` may have on its
// file system (never more than the system-wide limit of 255 on Linux).
int nameMax(const std::string& dir = ".");

} // namespace platform
