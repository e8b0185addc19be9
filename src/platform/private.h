// Files kept for the user alone (the backups of the radios written, the
// programming log): in a directory of the user's own that nobody else may
// write, at every level from the data directory down, each file the user's
// own and writable by nobody else. Every check is made on an open
// descriptor, never by a name looked up beforehand.
#pragma once
#include <string>
#include <vector>

namespace platform {

// Where the user's data goes: $XDG_DATA_HOME when it is an absolute path,
// else ~/.local/share, else (no home to be found) the current directory.
std::string dataHome();

// How a private directory or file was found.
enum class PrivateResult {
    Ok,
    Missing,          // a file that is not there (when it was not to be made)
    NotADirectory,    // a link, a file or a device where a directory must be
    NotAFile,         // not a regular file where the file must be
    IsLink,           // a symbolic link at the file's name
    ForeignOwner,     // another user owns it
    OthersMayWrite,   // other users may write into it
    Failed,           // it could not be made or opened (see `error`)
};

struct PrivateCheck {
    PrivateResult result = PrivateResult::Failed;
    std::string path;    // the directory or file the result is about
    unsigned mode = 0;   // its permission bits, when it was looked at
    unsigned owner = 0;  // its owner's user id, when it was looked at
    int error = 0;       // the system error when Failed
};

// Makes sure of top/below[0]/below[1]/..., where top is the data directory:
// - every level above top must be root's or the user's, and sticky where
//   others may write it (as /tmp);
// - top (a link there is followed, as the user may point a data directory
//   elsewhere) and every level below it (never through a link) must be
//   directories of the user's own that no other user can write into. Group
//   write access is taken as the user's own only for a group of the user's
//   own name holding no other member.
// Every missing level is made with mode 0700; an existing one is never
// changed, only checked.
PrivateCheck makePrivateDir(const std::string& top, const std::vector<std::string>& below);

// Checks that `path` (made 0600 when `create` is set and it is missing) is
// a regular file of the user's own that nobody else may write. A link is
// refused. Safe while this process has the file open elsewhere: no
// descriptor it closes could drop that one's locks.
PrivateCheck checkPrivateFile(const std::string& path, bool create);

// The check's words, after the path: "PATH belongs to user 1001, not to
// you" and the like; "" for Ok.
std::string privateText(const PrivateCheck& c);

// The user's login name (the password database, else $USER, else the
// number) and the machine's host name.
std::string userName();
std::string hostName();

} // namespace platform
