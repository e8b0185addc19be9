// Files kept for the user alone (the programming log, backups): in a
// directory of the user's own that nobody else may write, each file the
// user's own and writable by nobody else. Every check is made on an open
// descriptor, never by a name looked up beforehand.
#pragma once
#include <string>

namespace platform {

// Where the user's data goes: $XDG_DATA_HOME when it is an absolute path,
// else ~/.local/share; "" when neither can be told.
std::string dataHome();

// How a private directory or file was found.
enum class PrivateResult {
    Ok,
    Missing,          // a file that is not there (when it was not to be made)
    WrongKind,        // not a directory (or not a regular file)
    IsLink,           // a symbolic link where the thing itself must be
    ForeignOwner,     // another user owns it
    OthersMayWrite,   // its group or all may write it
    Failed,           // any other system error (see `error`)
};

struct PrivateCheck {
    PrivateResult result = PrivateResult::Failed;
    int error = 0;      // the system error when Failed
    std::string path;   // the directory or file the result is about
};

// Makes directory `dir` and every missing directory above it with mode
// 0700, then checks `dir` itself: the user's own, no link, writable by
// nobody else. An existing directory is never changed, only checked; every
// directory above must be root's or the user's, and sticky where others
// may write it.
PrivateCheck makePrivateDir(const std::string& dir);

// Opens `path` (creating it 0600 when `create` is set and it is missing),
// checks that it is a regular file of the user's own that nobody else may
// write, and closes it again. A link is refused.
PrivateCheck checkPrivateFile(const std::string& path, bool create);

// The check's words: "PATH is owned by another user" and the like; "" for
// Ok.
std::string privateText(const PrivateCheck& c);

// The user's login name (the password database, else $USER, else the
// number) and the machine's host name.
std::string userName();
std::string hostName();

} // namespace platform
