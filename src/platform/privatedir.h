// A directory kept for the user alone (the backups of the radios a user
// has written): made when missing, and checked at every level on its
// descriptor before anything is put in it.
#pragma once
#include <string>
#include <vector>

namespace platform {

enum class PrivateDir {
    Ready,
    NotOwned,       // a level belongs to another user
    OpenToOthers,   // a level can be written by other users
    NotADirectory,  // a level below the top is a link, a file or a device
    Failed,         // a level could not be made or opened (see error)
};

struct PrivateDirResult {
    PrivateDir result = PrivateDir::Failed;
    std::string level;   // the path of the level at fault ("" when Ready)
    unsigned mode = 0;   // its permission bits, when it was looked at
    unsigned owner = 0;  // its owner's user id, when it was looked at
    int error = 0;       // the system error when Failed
};

// Makes sure of top/below[0]/below[1]/...: top (made with its missing
// parents when it does not exist; a link there is followed, as the user
// may point a data directory elsewhere) and every level below it (never
// through a link) must be directories of this user that no other user can
// write into; a missing level is made with mode 0700. Group write access is
// taken as the user's own only for a group of the user's own name holding
// no other member.
PrivateDirResult makePrivateDir(const std::string& top, const std::vector<std::string>& below);

} // namespace platform
