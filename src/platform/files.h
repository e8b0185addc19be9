// Files as the program knows them from DOS: names that find their file
// whatever its case, device errors answered by the program's Retry/Cancel
// box, and saving that never damages the file already there.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

namespace platform {

// DOS critical-error codes for the device errors the system reports.
enum : int {
    ceWriteProtect = 0,
    ceNotReady = 2,
    ceDataError = 4,
    ceOutOfPaper = 9,
    ceWriteFault = 10,
    ceReadFault = 11,
    ceGeneralFailure = 12,
};

// The handler's answers.
constexpr int ceRetry = 1;
constexpr int ceFail = 3;

// The drive passed for a file on disk (a character device passes 0).
constexpr int fileDrive = '/';

// The program's critical-error handler: DOS error code, AX as DOS gave it
// (bit 8 set for a write, bit 15 for a character device) and the drive.
// Returns ceRetry or ceFail. Null when no handler is installed: every
// device error then fails at once.
extern int (*critErrHook)(int error, int ax, int drive);

// The DOS code nearest to a system error number; -1 for errors that are
// not device errors (a missing file, a bad name), which fail at once.
int dosErrorCode(int err, bool writing);
// Offers a device error to the handler; ceRetry or ceFail.
int deviceError(int err, bool writing, int drive);

// `name` with `ext` (".ZR5") appended when its file name (the part after
// the last "/") contains no "." at all: "dir.v2/radio" gets it, ".hidden"
// and "radio." do not. A name ending in "/" is left alone.
std::string withExtension(const std::string& name, const char* ext);

// The file a DOS name means: `name` itself when it exists, else for a
// relative name the one entry of its directory that matches it without
// regard to case (directories in the name matched the same way); `name`
// unchanged when nothing matches.
std::string findFile(const std::string& name);

// The path of a file shipped with the program (the factory default data
// files, the help file) in the installed data directory, or in the data
// directory beside a program run from its build tree; "" when none has it.
std::string dataFile(const std::string& name);

// What a file opened by name must be.
enum class FileKind {
    Regular,           // a regular file
    RegularOrDevice,   // a regular file or a character device (a printer)
};

// How opening a file by name ended.
enum class OpenResult {
    Opened,
    Missing,     // no such file (or a directory of its name is missing)
    WrongKind,   // a directory, a pipe, a socket or a device where a file was expected
    IsLink,      // a symbolic link where the file itself was required
    Failed,      // any other system error
};

struct OpenedFile {
    int fd = -1;
    OpenResult result = OpenResult::Failed;
    int error = 0;   // the system error when Failed or Missing
    bool foreignLink = false;   // IsLink: another user's link where others may write
};

// The one way a file is opened by name: never waiting on a pipe or a
// device (the open does not block), never passed to a program the process
// starts, never made the controlling terminal, and checked on its
// descriptor to be of `kind` before anything is read or written. `flags`
// are the open flags (O_RDONLY, O_WRONLY, O_CREAT, O_NOFOLLOW ...); a
// regular file is handed back blocking, a device stays non-blocking.
OpenedFile openFile(const std::string& path, int flags, FileKind kind = FileKind::Regular,
                    unsigned mode = 0666);

// openFile() for an output written in place (a printer's file): the path
// is walked as a save walks it (see SafeWriter), every link on the way
// followed only where it may be trusted, and the last part opened without
// following a link. IsLink with foreignLink set when a link on the way is
// another user's in a directory others may write.
OpenedFile openOutput(const std::string& path, int flags, FileKind kind = FileKind::Regular,
                      unsigned mode = 0666);

// Opens a regular file for reading (never a device or a pipe, which could
// hang the program); -1 when it cannot be opened. The name is matched as
// findFile() does.
int openRead(const std::string& name);
// The same as a stream for reading; null when it cannot be opened.
std::FILE* openReadStream(const std::string& name);
// Reads up to n bytes, across short reads; device errors go to the
// handler. Returns the bytes read.
std::size_t readAll(int fd, void* buf, std::size_t n);
void closeFile(int fd);

// Questions about names, asked without opening anything.
// True when something (a file, a directory, a link, even a dangling one)
// has this name.
bool nameExists(const std::string& name);
// True when `name` is a regular file (a link is followed).
bool isRegularFile(const std::string& name);
// The last modification of the regular file `name` in nanoseconds since
// the epoch; -1 when it is no regular file.
long long modifiedAt(const std::string& name);
// True when the process may create files in directory `dir`.
bool dirWritable(const std::string& dir);
// Makes directory `dir` (mode before the umask) unless it exists; true
// when it is a directory afterwards.
bool makeDir(const std::string& dir, unsigned mode);
// The absolute path of `name` with every link resolved; `name` itself
// when it cannot be resolved.
std::string fullPath(const std::string& name);
// The user's home directory ($HOME, else the password database); "" when
// neither tells.
std::string homeDir();

// Why a save could not begin.
enum class SaveRefusal {
    None,
    ForeignLink,   // another user's link in a directory others may write, at any part of the path
    ReadOnly,      // the file there may not be written by this user
    NotAFile,      // a directory, a pipe or a device has the name
    NoTemp,        // the new file could not be made beside the target
    Exists,        // a new file was asked for, and something has the name
};

// The rules of directories that others may write (writable by their group
// or by all, sticky as /tmp or not), kept whatever the kernel's own
// protections are set to: another user's entry there is taken only when it
// is the directory owner's (openOutput and SafeWriter follow links so).
// True when the regular file open at `fd` (opened by `path`) may be
// written into as found: it is the user's own, or its directory may be
// written by nobody but its owner, or it belongs to the directory's owner.
bool mayWriteIntoFile(const std::string& path, int fd);

// How a save finds the file a name means.
enum class Naming {
    AnyCase,   // as findFile() does: an existing file of another case is the same file
    Exact,     // the name as it stands
};

// Whether a save may replace what has the name.
enum class Placing {
    Replace,   // the new file takes the place of the old one
    NewOnly,   // only a name nothing has: the file is put in place as a new
               // link, which fails (EEXIST) when anything took the name
               // meanwhile; no link at the name is followed
};

// Writing a file in one piece: the data goes to a new file beside the
// target, which replaces the target only once everything is on the disk.
// Until then, and whenever anything fails, the old file stays as it was.
//
// The new file has no name while it is written where the file system
// allows that, so a process killed in the middle leaves nothing behind;
// elsewhere it is named ".NAME.qm57-XXXXXX" (NAME cut short where the
// whole would not fit a directory entry), made exclusively (never
// through a link), and a later save of the same file removes such files of
// the user that are over a minute old.
//
// The path is walked part by part, each directory held open, and a link on
// the way (a directory part, or the target itself) is followed only where
// it may be trusted: it is the user's own, or its directory may be written
// by nobody but its owner, or the link belongs to the directory's owner.
// A target the user may not write is never replaced.
class SafeWriter {
public:
    SafeWriter() = default;
    SafeWriter(const SafeWriter&) = delete;
    SafeWriter& operator=(const SafeWriter&) = delete;
    ~SafeWriter(); // an unfinished file is removed

    // False when the target may not be replaced or the new file cannot be
    // made. A file that does not exist yet gets `newMode` less the umask;
    // one that exists keeps its permission bits. With Placing::NewOnly a
    // name that is taken (in any case, with Naming::AnyCase) is refused
    // as Exists, and commit() fails with EEXIST when it was taken since.
    bool open(const std::string& target, unsigned newMode = 0666, Naming naming = Naming::AnyCase,
              Placing placing = Placing::Replace);
    // Bytes written (fewer than n after a failure).
    std::size_t write(const void* data, std::size_t n);
    // Flushes, replaces the target and makes the rename durable; false
    // when any write failed or the replacement did not happen.
    bool commit();
    // Puts the file in place now, before it is complete, as commit() would
    // (replacing the target, or as a new file only); later writes go on at
    // its name, and commit() then only flushes. For a log that must be
    // readable while it grows: a process killed later leaves what was
    // written so far. False when it could not be put in place.
    bool placeNow();
    // The system error of the first failure, 0 when none.
    int error() const { return err; }
    // Why open() refused, None when it did not.
    SaveRefusal refusal() const { return refused; }

private:
    void discard();
    bool resolve(const std::string& start, bool followLast);
    bool place();
    bool makeTemp(unsigned mode);
    bool nameUnnamed();
    bool placeNew();
    int fd = -1;
    int dirFd = -1;
    int err = 0;
    bool unnamed = false;
    bool placed = false;
    Placing placing = Placing::Replace;
    SaveRefusal refused = SaveRefusal::None;
    std::string base, temp;
};

// Writes a whole small file the same safe way; false on any failure.
bool writeFileSafely(const std::string& name, const void* data, std::size_t n, unsigned newMode = 0666);

namespace detail {
// Set to make SafeWriter use named temporary files even where unnamed ones
// are possible (as on file systems without them).
extern bool namedTempsOnly;
} // namespace detail

} // namespace platform
