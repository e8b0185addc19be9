// Files as the program knows them from DOS: names that find their file
// whatever its case, device errors answered by the program's Retry/Cancel
// box, and saving that never damages the file already there.
#pragma once
#include <cstddef>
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

// `name` with `ext` (".ZR5") appended when it contains no "." at all.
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

// Opens a regular file for reading (never a device or a pipe, which could
// hang the program); -1 when it cannot be opened.
int openRead(const std::string& name);
// Reads up to n bytes, across short reads; device errors go to the
// handler. Returns the bytes read.
std::size_t readAll(int fd, void* buf, std::size_t n);
void closeFile(int fd);

// Writing a file in one piece: the data goes to a temporary file beside the
// target, which replaces the target only once everything is on the disk.
// Until then, and whenever anything fails, the old file stays as it was.
class SafeWriter {
public:
    SafeWriter() = default;
    SafeWriter(const SafeWriter&) = delete;
    SafeWriter& operator=(const SafeWriter&) = delete;
    ~SafeWriter(); // an unfinished file is removed

    // False when the temporary file cannot be created.
    bool open(const std::string& target);
    // Bytes written (fewer than n after a failure).
    std::size_t write(const void* data, std::size_t n);
    // Flushes, replaces the target and makes the rename durable; false
    // when any write failed or the replacement did not happen.
    bool commit();
    // The system error of the first failure, 0 when none.
    int error() const { return err; }

private:
    void discard();
    int fd = -1;
    int err = 0;
    std::string target, temp;
};

// Writes a whole small file the same safe way; false on any failure.
bool writeFileSafely(const std::string& name, const void* data, std::size_t n);

} // namespace platform
