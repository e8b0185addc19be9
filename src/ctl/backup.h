// The backups a write keeps of each radio before it changes it: a
// directory for the user alone, a new file for every radio that no other
// write (of a radio with the same serial number, in parallel) can take or
// replace, and the test of whether a plan is a backup.
#pragma once
#include "core/personality.h"

#include <string>

namespace ctl {

// Where backups go: $XDG_DATA_HOME/qm57/backups, else
// ~/.local/share/qm57/backups.
std::string backupDir();

// Makes the backup directory when it is missing (mode 0700); "" when it can
// take backups, else why not: a level from the data directory down that is
// another user's, writable by other users, not a directory, or that could
// not be made.
std::string backupDirProblem();

// Keeps `radio` (a personality read from a radio whose serial number is
// `serial`) as a new file in the backup directory, named
// SERIAL-YYYYMMDDTHHMMSSZ.ZR5, or with -2, -3, ... before the extension
// when that name is taken; nothing that has a name is ever replaced or
// followed. True with *path the file; false with *why.
bool keepBackup(Personality& radio, const std::string& serial, std::string* path, std::string* why);

// Whether the data file `file`, of a radio with serial number `serial`,
// is a backup: it is in the backup directory, or its name is a backup's
// name for that serial number (a backup copied elsewhere keeps its name).
bool isBackupOf(const std::string& file, const std::string& serial);

} // namespace ctl
