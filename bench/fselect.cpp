// Opening the file dialog on a directory of 250 files and drawing it: the
// listing (read, sorted), the frame, the fields and the first page, then
// taking it down again. Run by hand: bench_fselect [rounds].
#include "tui/fselect.h"

#include "platform/dir.h"
#include "testkit/headless.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    char tmpl[] = "/tmp/qm57benchXXXXXX";
    if (!mkdtemp(tmpl)) {
        std::perror("mkdtemp");
        return 1;
    }
    std::string start = platform::currentDir();
    platform::changeDir(tmpl);
    for (int i = 0; i < 250; ++i) std::ofstream("radio" + std::to_string(1000 + (i * 7919) % 9000) + ".zr5") << "x";

    platform::HeadlessConsole con;
    const char attrs[6] = {0, 0x1F, 0x70, 0x17, 0x1E, 0};
    char mask[13] = "*.zr5";
    std::vector<double> ms;
    int listed = 0;
    for (int r = 0; r < rounds; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        {
            FileSelect fs(5, 10, attrs, attrs, 1, mask, 0x10);
            listed = fs.dir ? fs.dir->count : -1;
        }
        auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("file dialog on %d entries, %d rounds: median %.3f ms, 95th %.3f ms, worst %.3f ms (target < 20 ms)\n",
                listed, rounds, ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back());

    platform::changeDir(start);
    std::system(("rm -rf " + std::string(tmpl)).c_str());
    return 0;
}
