// F1 on an item of a parameter screen shows that item's help topic (the
// screen's topic base + the item number) from the shipped help file.
#include "support/param_screen.h"
#include "support/tempdir.h"

#include "help/help.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace {

// The first line of every topic of the help file ("\N" opens topic N).
std::map<int, std::string> topicHeadings(const std::string& path) {
    std::map<int, std::string> headings;
    std::ifstream in(path);
    std::string line;
    int topic = -1;
    while (std::getline(in, line)) {
        if (line.size() > 1 && line[0] == '\\') {
            topic = std::atoi(line.c_str() + 1);
        } else if (topic >= 0) {
            headings[topic] = line;
            topic = -1;
        }
    }
    return headings;
}

class ParamsHelpTest : public ParamScreenTest {};

TEST_F(ParamsHelpTest, F1ShowsTheItemsTopic) {
    TempDir dir;
    TempDir::write("QM57.HLP", TempDir::read(std::string(QM57_SOURCE_DIR) + "/data/QM57.HLP"));
    const std::map<int, std::string> headings = topicHeadings("QM57.HLP");
    ws.privilege = 1;
    ws.option.encryptionDevice = 0;   // every miscellaneous item open
    ws.option.dtmfReceiver = 1;
    struct Case {
        const char* screen;
        std::function<void()> run;
        int base, items;
    } cases[] = {
        {"hardware", [&] { hardwareScreen.edit(); }, 49, 12},
        {"scan", [&] { scanScreen.edit(); }, 89, 10},
        {"power saving", [&] { miscScreen.psedit(); }, 99, 11},
        {"front panel", [&] { frontScreen.edit(); }, 119, 6},
        {"key function", [&] { frontScreen.editKeyFunction(); }, 129, 11},
        {"miscellaneous", [&] { miscScreen.edit(); }, 169, 12},
    };
    for (const Case& c : cases) {
        // The first, a middle and the last item.
        for (int item : {1, c.items / 2 + 1, c.items}) {
            auto heading = headings.find(c.base + item);
            ASSERT_NE(heading, headings.end()) << c.screen << ": no topic " << c.base + item;
            for (int i = 1; i < item; ++i) con.key(keys::Down);
            con.key(keys::F1);
            bool shown = false;
            con.then([&] { shown = con.contains(heading->second); });
            con.key(keys::Esc);   // closes the help
            run(c.run);
            EXPECT_TRUE(shown) << c.screen << " item " << item << ": " << heading->second;
        }
    }
    EXPECT_EQ(ws.dataEdited, 0);
}

} // namespace
