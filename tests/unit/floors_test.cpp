// The floors of the source tree: each folder of src/ includes only the
// folders below it (the screens' folders in their own order too), no two
// folders include each other in a circle, the programs under tools/ use
// only the floors a program may, the system's own headers (POSIX, the
// terminal library) are included only by the platform layer and reach no
// file above it through a platform header, and nothing above core uses the
// old global personality or session names.
//
// The rules are one function over a tree of files, run on the real tree
// and on small made-up trees that break each rule once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Files by path from the top of the tree ("src/core/image.h",
// "tools/radiosim/main.cpp"), with their text.
using Tree = std::map<std::string, std::string>;

Tree readTree() {
    Tree t;
    const fs::path top(QM57_SOURCE_DIR);
    for (const char* part : {"src", "tools"})
        for (const auto& e : fs::recursive_directory_iterator(top / part)) {
            if (!e.is_regular_file()) continue;
            std::string ext = e.path().extension().string();
            if (ext != ".h" && ext != ".cpp") continue;
            std::ifstream in(e.path());
            std::stringstream text;
            text << in.rdbuf();
            t[fs::relative(e.path(), top).generic_string()] = text.str();
        }
    return t;
}

struct Include {
    std::string file;   // path in the tree
    int line;
    std::string target; // as written between the quotes or brackets
    bool angled;
};

std::vector<Include> includesOf(const std::string& file, const std::string& text) {
    static const std::regex inc(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> out;
    std::istringstream in(text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        std::smatch m;
        if (std::regex_search(line, m, inc)) out.push_back({file, n, m[2].str(), m[1].str() == "<"});
    }
    return out;
}

// The floor a file is on: the folder under src/, or "tools" for a program
// there. src/app/main.cpp is a program as well, on the shell's folder.
std::string folderOf(const std::string& path) {
    if (path.rfind("tools/", 0) == 0) return "tools";
    std::string rest = path.rfind("src/", 0) == 0 ? path.substr(4) : path;
    return rest.substr(0, rest.find('/'));
}

// The screens' folders, lowest first: each may include only those before it.
const std::vector<std::string> screenOrder = {"help", "channels", "params", "signal", "report", "radio", "app"};

// The programs (tools/*, and qm57's own main) stand on every floor they
// link: they may use the system's headers themselves.
bool isProgram(const std::string& path) { return folderOf(path) == "tools" || path == "src/app/main.cpp"; }

// What each floor may include besides itself.
std::set<std::string> allowedBelow(const std::string& folder) {
    if (folder == "platform") return {};
    if (folder == "tui" || folder == "core") return {"platform"};
    if (folder == "testkit" || folder == "ctl") return {"platform", "core"};
    // The programs: every floor but the screens (qm57 itself is app/main.cpp).
    if (folder == "tools") return {"platform", "core", "tui", "testkit", "ctl"};
    auto at = std::find(screenOrder.begin(), screenOrder.end(), folder);
    if (at != screenOrder.end()) {
        std::set<std::string> s(screenOrder.begin(), at);
        s.insert({"platform", "tui", "core"});
        return s;
    }
    return {"?"}; // a folder nobody placed on a floor
}

bool systemHeader(const std::string& h) {
    static const std::vector<std::string> prefixes = {
        "unistd.h", "fcntl.h", "sys/", "termios.h", "poll.h", "pwd.h", "grp.h", "dirent.h", "pty.h",
        "signal.h", "time.h", "curses.h", "ncurses", "term.h", "dlfcn.h", "pthread.h", "libgen.h",
        "fnmatch.h", "glob.h", "utime.h", "linux/", "asm/", "netinet/", "arpa/", "strings.h", "sched.h",
        "semaphore.h", "spawn.h", "syslog.h", "netdb.h", "wordexp.h", "ftw.h", "err.h", "utmp.h",
        "langinfo.h", "iconv.h", "mqueue.h", "aio.h"};
    for (const auto& p : prefixes)
        if (h.rfind(p, 0) == 0) return true;
    return false;
}

// The names of the one global personality and its session, which no code
// above core uses any longer (as members of a workspace they are fine).
const std::set<std::string> removedNames = {
    "personality", "eepromData", "hardware", "option", "channels", "totalChans", "scan", "signalling",
    "front", "emergen", "misc", "mkt", "privilege", "comPort", "lpt", "count_1ms", "cpuChange",
    "dataEdited", "bandXchg", "currFile"};

// The identifiers of a file outside comments, strings and preprocessor
// lines, each with the token before it ("." and "->" mark a member).
std::vector<std::pair<std::string, std::string>> identifiers(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> out;
    std::string prev;
    bool lineStart = true;
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        if (c == '\n') {
            lineStart = true;
            ++i;
        } else if (std::isspace((unsigned char)c)) {
            ++i;
        } else if (lineStart && c == '#') {   // a preprocessor line
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (text.compare(i, 2, "//") == 0) {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (text.compare(i, 2, "/*") == 0) {
            size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + 2;
        } else if (c == '"' || c == '\'') {
            for (++i; i < text.size() && text[i] != c && text[i] != '\n'; ++i)
                if (text[i] == '\\') ++i;
            ++i;
            prev = "literal";
            lineStart = false;
        } else if (std::isalpha((unsigned char)c) || c == '_') {
            size_t start = i;
            while (i < text.size() && (std::isalnum((unsigned char)text[i]) || text[i] == '_')) ++i;
            std::string id = text.substr(start, i - start);
            out.emplace_back(prev, id);
            prev = id;
            lineStart = false;
        } else {
            prev = text.compare(i, 2, "->") == 0 ? "->" : std::string(1, c);
            i += prev.size();
            lineStart = false;
        }
    }
    return out;
}

// Every fault of the tree against the rules above, one line each.
std::vector<std::string> floorFaults(const Tree& tree) {
    std::vector<std::string> faults;
    std::map<std::string, std::vector<Include>> includes;
    for (const auto& [file, text] : tree) includes[file] = includesOf(file, text);
    auto where = [](const Include& i) { return i.file + ":" + std::to_string(i.line) + ": "; };

    std::map<std::string, std::set<std::string>> graph;
    for (const auto& [file, incs] : includes) {
        const std::string from = folderOf(file);
        if (allowedBelow(from).count("?")) faults.push_back(file + ": " + from + " is on no floor");
        for (const Include& i : incs) {
            if (i.angled) {
                if (systemHeader(i.target) && from != "platform" && !isProgram(file))
                    faults.push_back(where(i) + "includes <" + i.target + ">");
                continue;
            }
            if (i.target.find('/') == std::string::npos) continue;
            const std::string to = i.target.substr(0, i.target.find('/'));
            if (to == from) continue;
            graph[from].insert(to);
            if (!allowedBelow(from).count(to)) faults.push_back(where(i) + "includes " + i.target);
        }
    }

    // Depth-first search; a folder met again on the current path closes a circle.
    std::map<std::string, int> state; // 0 new, 1 on the path, 2 done
    std::vector<std::string> path;
    std::function<void(const std::string&)> visit = [&](const std::string& f) {
        state[f] = 1;
        path.push_back(f);
        for (const auto& t : graph[f]) {
            if (state[t] == 1) {
                std::string circle;
                for (auto it = std::find(path.begin(), path.end(), t); it != path.end(); ++it) circle += *it + " -> ";
                faults.push_back("include circle: " + circle + t);
            } else if (state[t] == 0) {
                visit(t);
            }
        }
        path.pop_back();
        state[f] = 2;
    };
    for (const auto& [f, _] : graph)
        if (state[f] == 0) visit(f);

    // A system header must not reach a file above the platform through the
    // platform's headers either.
    for (const auto& [file, incs] : includes) {
        const std::string from = folderOf(file);
        if (from == "platform" || isProgram(file)) continue;
        std::set<std::string> seen;
        std::function<void(const std::string&, const std::string&)> reach = [&](const std::string& h,
                                                                                const std::string& via) {
            if (!seen.insert(h).second) return;
            auto found = includes.find(h);
            if (found == includes.end()) return;
            for (const Include& i : found->second) {
                if (i.angled && systemHeader(i.target) && folderOf(h) == "platform")
                    faults.push_back(file + ": <" + i.target + "> comes in through " + via);
                else if (!i.angled && i.target.find('/') != std::string::npos)
                    reach("src/" + i.target, via.empty() ? i.target : via);
            }
        };
        for (const Include& i : incs)
            if (!i.angled && i.target.find('/') != std::string::npos) reach("src/" + i.target, i.target);
    }

    for (const auto& [file, text] : tree) {
        const std::string floor = folderOf(file);
        if (floor == "platform" || floor == "core" || floor == "tui") continue;
        std::set<std::string> named;
        for (const auto& [prev, id] : identifiers(text))
            if (removedNames.count(id) && prev != "." && prev != "->" && named.insert(id).second)
                faults.push_back(file + ": uses " + id);
    }
    return faults;
}

TEST(Floors, TheTreeKeepsEveryRule) {
    const Tree tree = readTree();
    ASSERT_TRUE(tree.count("src/core/personality.h"));
    ASSERT_TRUE(tree.count("tools/radiosim/main.cpp"));
    for (const std::string& f : floorFaults(tree)) ADD_FAILURE() << f;
}

// Each rule, broken once in a tree of a few lines, is reported; the same
// tree without the fault is clean.
TEST(Floors, EachBrokenRuleIsReported) {
    const Tree base = {
        {"src/platform/serial.h", "#pragma once\nstruct termios;\n"},
        {"src/platform/serial.cpp", "#include \"platform/serial.h\"\n#include <termios.h>\n"},
        {"src/core/transfer.h", "#include \"platform/serial.h\"\n"},
        {"src/signal/signal.cpp", "#include \"params/pscreen.h\"\nvoid f(Workspace& ws) { ws.privilege = 1; }\n"},
        {"src/report/prnt.cpp", "#include \"signal/signal.h\"\n"},
        {"tools/qm57ctl/main.cpp", "#include \"ctl/commands.h\"\n#include <unistd.h>\n"},
        {"src/ctl/radio.cpp", "#include \"core/workspace.h\"\nvoid g(Workspace& ws) { ws.privilege = 1; }\n"},
    };
    struct Case {
        const char* fault;
        std::string file, text;
        std::string expect;   // part of the fault line
    } cases[] = {
        {"a signal file includes a report header", "src/signal/tone.cpp", "#include \"report/prnt.h\"\n",
         "src/signal/tone.cpp:1: includes report/prnt.h"},
        {"a tools program includes the shell", "tools/radiosim/main.cpp", "#include \"app/qm57.h\"\n",
         "tools/radiosim/main.cpp:1: includes app/qm57.h"},
        {"core includes <strings.h>", "src/core/datafile.cpp", "#include <strings.h>\n",
         "src/core/datafile.cpp:1: includes <strings.h>"},
        {"core includes a header under sys/", "src/core/config.cpp", "#include <sys/types.h>\n",
         "includes <sys/types.h>"},
        {"a platform header brings <termios.h> into core", "src/platform/serial.h", "#include <termios.h>\n",
         "src/core/transfer.h: <termios.h> comes in through platform/serial.h"},
        {"a screen uses a removed session name", "src/params/hardware.cpp",
         "void HardwareScreen::edit() { if (privilege == 1) dataEdited = 1; }\n", "src/params/hardware.cpp: uses privilege"},
        {"a screen calls the old personality owner", "src/radio/dump.cpp", "int n() { return personality().image[0]; }\n",
         "src/radio/dump.cpp: uses personality"},
        {"a screen uses an old block alias", "src/channels/chan_ev.cpp", "int k() { return channels.totalChans; }\n",
         "src/channels/chan_ev.cpp: uses channels"},
        {"qm57ctl uses an old block alias", "src/ctl/info.cpp", "int t() { return mkt.marketNumber; }\n",
         "src/ctl/info.cpp: uses mkt"},
        {"qm57ctl uses a removed session name", "src/ctl/radio.cpp", "void h() { privilege = 1; }\n",
         "src/ctl/radio.cpp: uses privilege"},
        {"a folder on no floor", "src/extra/x.cpp", "\n", "src/extra/x.cpp: extra is on no floor"},
        {"the toolkit includes its neighbour core", "src/tui/menu.cpp", "#include \"core/option.h\"\n",
         "src/tui/menu.cpp:1: includes core/option.h"},
    };
    EXPECT_TRUE(floorFaults(base).empty()) << floorFaults(base).front();
    for (const Case& c : cases) {
        Tree t = base;
        t[c.file] += c.text;
        std::vector<std::string> faults = floorFaults(t);
        bool found = std::any_of(faults.begin(), faults.end(),
                                 [&](const std::string& f) { return f.find(c.expect) != std::string::npos; });
        EXPECT_TRUE(found) << c.fault << ": no fault \"" << c.expect << "\"";
    }
    // A member of a workspace, a comment or a string may carry the names.
    Tree fine = base;
    fine["src/app/params.cpp"] = "// the privilege\nvoid h(Workspace& ws) { ws.hardware.band = 0; p->channels; }\n"
                                 "const char* t = \"comPort\";\n";
    EXPECT_TRUE(floorFaults(fine).empty()) << floorFaults(fine).front();
}

} // namespace
