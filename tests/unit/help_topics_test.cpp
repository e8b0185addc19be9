// The help file that ships with the program has a topic for every number
// the program asks for, and every call of the viewer in the sources asks
// for a number that this table knows.
#include "app/qm57.h"
#include "help/help.h"
#include "testkit/headless.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Topics the program asks for: fixed numbers and screen bases + item.
struct TopicRange {
    int first, last;
    const char* where;
};
const TopicRange topicsUsed[] = {
    {2, 5, "Files menu: Open File, Save File, Print, Configure"},
    {7, 15, "Common menu items 1..9"},
    {20, 25, "Signalling menu items 1..6"},
    {30, 31, "Radio menu: Upload, Download"},
    {40, 45, "ChAnnel menu items, group allocation, tags, clock shift and KARN lists"},
    {50, 61, "Hardware screen, 49 + item 1..12"},
    {70, 79, "Option screen, 69 + item 1..10"},
    {90, 99, "Scan screen, 89 + item 1..10"},
    {100, 110, "Power Saving screen, 99 + item 1..11"},
    {120, 125, "Front Panel screen, 119 + item 1..6"},
    {130, 140, "Key Function screen, 129 + item 1..11"},
    {150, 158, "Emergency screen, 149 + item 1..9"},
    {160, 161, "Marketing screen, 159 + item 1..2"},
    {170, 181, "Miscellaneous screen, 169 + item 1..12"},
    {200, 205, "ANI screen, 199 + item 1..6"},
    {210, 216, "DTMF screen, 209 + item 1..7"},
    {220, 220, "DTMF Code screen"},
    {230, 230, "Paging Code screen"},
    {240, 243, "2 Tone Parameters screen, 239 + item 1..4"},
    {250, 252, "2 TONE EDIT: group, tones, user form"},
    {300, 320, "channel list columns 0..19, and the SUBSIG column"},
    {500, 500, "Get Started"},
};

bool used(int t) {
    for (auto& r : topicsUsed)
        if (t >= r.first && t <= r.last) return true;
    return false;
}

const std::string helpSource = std::string(QM57_SOURCE_DIR) + "/data/QM57.HLP";

// Topic number -> its lines, straight from the file.
std::map<int, std::vector<std::string>> parse(const std::string& path) {
    std::map<int, std::vector<std::string>> topics;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    int current = -1;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '\\') {
            current = std::atoi(line.c_str() + 1);
            EXPECT_FALSE(topics.count(current)) << "topic " << current << " twice";
            topics[current];
        } else if (current >= 0) {
            topics[current].push_back(line);
        }
    }
    return topics;
}

} // namespace

TEST(HelpTopics, TheHelpFileIsWellFormed) {
    std::ifstream in(helpSource, std::ios::binary);
    ASSERT_TRUE(in) << helpSource;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        EXPECT_LE(line.size(), size_t(Help::PieceLen)) << "line " << n;
        if (!line.empty() && line[0] == '\\') {
            EXPECT_TRUE(std::regex_match(line, std::regex("\\\\[0-9]+"))) << "line " << n << ": " << line;
        }
        for (unsigned char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "line " << n;
    }
}

TEST(HelpTopics, EveryTopicTheProgramAsksForIsInTheHelpFile) {
    auto topics = parse(helpSource);
    for (auto& r : topicsUsed)
        for (int t = r.first; t <= r.last; ++t) {
            auto it = topics.find(t);
            if (it == topics.end()) {
                ADD_FAILURE() << "no topic " << t << " (" << r.where << ")";
                continue;
            }
            int text = 0;
            for (auto& l : it->second) text += !l.empty();
            EXPECT_GE(text, 2) << "topic " << t << " has no real text";
            EXPECT_LE(it->second.size(), size_t(Help::MaxLines)) << "topic " << t;
        }
    for (auto& [t, lines] : topics) EXPECT_TRUE(used(t)) << "topic " << t << " is never asked for";
}

// Through the viewer's own index and reader: every topic reads back.
TEST(HelpTopics, EveryTopicReadsThroughTheIndex) {
    platform::HeadlessConsole con;
    fs::path dir = fs::temp_directory_path() / ("qm57-topics-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::copy_file(helpSource, dir / "QM57.HLP", fs::copy_options::overwrite_existing);
    {
        Help h((dir / "QM57").c_str(), "\0\x07\x0F\x07\x0F");
        ASSERT_NE(h.helpFile, nullptr);
        ASSERT_NE(h.indexFile, nullptr);
        std::map<int, long> index;
        char entry[64];
        while (fgets(entry, sizeof entry, h.indexFile)) {
            int t;
            long off;
            ASSERT_EQ(sscanf(entry, "%d,%ld", &t, &off), 2);
            index[t] = off;
        }
        char buf[Help::MaxLines][Help::LineLen];
        h.lines = buf;
        for (auto& r : topicsUsed)
            for (int t = r.first; t <= r.last; ++t) {
                ASSERT_TRUE(index.count(t)) << t;
                EXPECT_GT(h.read(index[t]), 0) << t;
            }
        h.lines = nullptr;
    }
    fs::remove_all(dir);
}

// The viewer's callers in the sources: a literal topic must be listed, and
// a topic written as "base + item" must have its first item listed.
TEST(HelpTopics, TheSourcesAskOnlyForListedTopics) {
    std::regex call(R"((?:help\.|Help::)display\s*\(([^;]*)\))");
    std::regex literal(R"(^\s*(\d+)\s*$)"), based(R"(^\s*(\d+)\s*\+)");
    // Topic numbers kept in named constants (helpGroup = 250, optionHelp =
    // 69) and the topic base of a parameter screen's run({row, col, title,
    // items, base, ...}): a topic itself or a base whose first item is one.
    std::regex named(R"(\b(?:help\w*|\w+Help|topic)\s*=\s*(\d+)\b)");
    std::regex screenBase(R"(\.run\(\{[^{};]*?"[^"]*",\s*[^,]+,\s*(\d+)\s*,)");
    int calls = 0;
    for (auto& e : fs::recursive_directory_iterator(std::string(QM57_SOURCE_DIR) + "/src")) {
        if (e.path().extension() != ".cpp" || e.path().filename() == "help.cpp") continue;
        std::ifstream in(e.path());
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
            std::string arg = (*it)[1];
            std::smatch m;
            ++calls;
            if (std::regex_search(arg, m, literal)) {
                EXPECT_TRUE(used(std::stoi(m[1]))) << e.path() << ": " << arg;
            } else if (std::regex_search(arg, m, based)) {
                EXPECT_TRUE(used(std::stoi(m[1]) + 1)) << e.path() << ": " << arg;
            }
        }
        for (const std::regex* r : {&named, &screenBase})
            for (std::sregex_iterator it(text.begin(), text.end(), *r), end; it != end; ++it) {
                int n = std::stoi((*it)[1]);
                ++calls;
                EXPECT_TRUE(used(n) || used(n + 1)) << e.path() << ": " << (*it)[0];
            }
    }
    RecordProperty("calls", calls);
}

// Help requests on the menu bar's items go through the shell's table.
TEST(HelpTopics, MenuItemsAskForListedTopics) {
    int found = 0;
    for (int menu = 1; menu <= 6; ++menu)
        for (int item = 1; item <= 12; ++item) {
            int topic = menuHelpTopic(menu * 256 + 0x80 + item);
            if (topic < 0) continue;
            ++found;
            EXPECT_TRUE(used(topic)) << std::hex << menu * 256 + 0x80 + item << " -> " << std::dec << topic;
        }
    EXPECT_EQ(found, 4 + 9 + 6 + 2 + 6);
}
