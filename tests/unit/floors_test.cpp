// The floors of the source tree: each folder of src/ includes only the
// folders below it, no two folders include each other in a circle, and
// the system's own headers (POSIX, the terminal library) are included
// only by the platform layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Include {
    std::string file;   // path under src/
    int line;
    std::string target; // as written between the quotes or brackets
    bool angled;
};

std::string folderOf(const std::string& path) { return path.substr(0, path.find('/')); }

std::vector<Include> readIncludes() {
    const fs::path src = fs::path(QM57_SOURCE_DIR) / "src";
    const std::regex inc(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> out;
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        if (!e.is_regular_file()) continue;
        std::string ext = e.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        std::string rel = fs::relative(e.path(), src).generic_string();
        std::ifstream in(e.path());
        std::string text;
        for (int n = 1; std::getline(in, text); ++n) {
            std::smatch m;
            if (std::regex_search(text, m, inc)) out.push_back({rel, n, m[2].str(), m[1].str() == "<"});
        }
    }
    return out;
}

const std::set<std::string> screens = {"app", "radio", "channels", "params", "signal", "report", "help"};

// What each folder may include besides itself.
std::set<std::string> allowedBelow(const std::string& folder) {
    if (folder == "platform") return {};
    if (folder == "tui" || folder == "core") return {"platform"};
    if (folder == "testkit") return {"platform", "core"};
    if (folder == "ctl") return {"platform", "core"};
    if (screens.count(folder)) {
        std::set<std::string> s = screens;
        s.insert({"platform", "tui", "core"});
        return s;
    }
    return {"?"}; // a folder nobody placed on a floor
}

bool systemHeader(const std::string& h) {
    static const std::vector<std::string> prefixes = {
        "unistd.h", "fcntl.h", "sys/", "termios.h", "poll.h", "pwd.h", "grp.h", "dirent.h", "pty.h",
        "signal.h", "time.h", "curses.h", "ncurses", "term.h", "dlfcn.h", "pthread.h", "libgen.h",
        "fnmatch.h", "glob.h", "utime.h", "linux/", "asm/", "netinet/", "arpa/"};
    for (const auto& p : prefixes)
        if (h.rfind(p, 0) == 0) return true;
    return false;
}

TEST(Floors, EveryIncludePointsDown) {
    std::vector<std::string> bad;
    for (const Include& i : readIncludes()) {
        if (i.angled) continue;
        std::string from = folderOf(i.file), to = folderOf(i.target);
        if (to == from || i.target.find('/') == std::string::npos) continue;
        if (!allowedBelow(from).count(to))
            bad.push_back(i.file + ":" + std::to_string(i.line) + ": includes " + i.target);
    }
    for (const auto& b : bad) ADD_FAILURE() << b;
}

TEST(Floors, NoCircleBetweenFolders) {
    std::map<std::string, std::set<std::string>> graph;
    for (const Include& i : readIncludes()) {
        if (i.angled || i.target.find('/') == std::string::npos) continue;
        std::string from = folderOf(i.file), to = folderOf(i.target);
        if (from != to) graph[from].insert(to);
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
                ADD_FAILURE() << "include circle: " << circle << t;
            } else if (state[t] == 0) {
                visit(t);
            }
        }
        path.pop_back();
        state[f] = 2;
    };
    for (const auto& [f, _] : graph)
        if (state[f] == 0) visit(f);
}

TEST(Floors, SystemHeadersOnlyInThePlatform) {
    for (const Include& i : readIncludes())
        if (i.angled && systemHeader(i.target) && folderOf(i.file) != "platform")
            ADD_FAILURE() << i.file << ":" << i.line << ": includes <" << i.target << ">";
}

// The checks above see real include lines: a file that lies outside every
// floor, or a folder that is not on one, is reported too.
TEST(Floors, EveryFolderIsOnAFloor) {
    for (const auto& e : fs::directory_iterator(fs::path(QM57_SOURCE_DIR) / "src")) {
        if (!e.is_directory()) continue;
        EXPECT_FALSE(allowedBelow(e.path().filename().string()).count("?")) << e.path().filename() << " is on no floor";
    }
}

} // namespace
