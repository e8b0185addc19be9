// The commands on the programming log: `log` shows its rows (as text,
// JSON lines or CSV), `backups` the backups it knows and whether each is
// still on disk. Neither touches a radio.
#pragma once
#include "ctl/options.h"
#include "ctl/proglog.h"

#include <cstdio>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace ctl {

int showLog(const Options& o, FILE* out, FILE* err);
int listBackups(const Options& o, FILE* out, FILE* err);

// The forms of the rows.
std::string logText(const std::vector<LogRow>& rows);
nlohmann::json logRowJson(const LogRow& r);
std::string logCsv(const std::vector<LogRow>& rows);

// A backup the log names, and what is left of it.
enum class BackupState { kept, changed, missing };
struct BackupEntry {
    LogRow row;
    BackupState state = BackupState::missing;
};
std::vector<BackupEntry> backupsOf(const std::vector<LogRow>& rows);
const char* backupStateName(BackupState s);

// Text from outside for a terminal: control bytes (C0, DEL, C1) and bytes
// that are no UTF-8 shown as \xNN.
std::string printable(const std::string& s);

} // namespace ctl
