// A fresh directory that a test works in: made under /tmp, the current
// directory while the object lives, removed with everything in it after.
#pragma once
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

class TempDir {
public:
    explicit TempDir(bool enter = true) {
        char tmpl[] = "/tmp/qm57-test-XXXXXX";
        if (char* d = mkdtemp(tmpl)) path = d;
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) old = cwd;
        if (enter && !path.empty() && chdir(path.c_str()) == 0) entered = true;
    }
    ~TempDir() {
        if (entered) (void)!chdir(old.c_str());
        if (!path.empty()) (void)!std::system(("rm -rf '" + path + "'").c_str());
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return path + "/" + name; }

    static void write(const std::string& name, const std::vector<unsigned char>& bytes) {
        std::ofstream(name, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
    }
    static std::vector<unsigned char> read(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    }
    static std::string readText(const std::string& name) {
        std::vector<unsigned char> b = read(name);
        return std::string(b.begin(), b.end());
    }
    // Names in the directory, "." and ".." left out.
    std::vector<std::string> entries() const;

    std::string path, old;
    bool entered = false;
};

#include <dirent.h>

// The names in a directory, "." and ".." left out, in the order read.
inline std::vector<std::string> dirEntries(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
        closedir(d);
    }
    return out;
}

inline std::vector<std::string> TempDir::entries() const { return dirEntries(path); }
