// The Signalling pull-down of the main screen for each Sub CPU setting:
// which items it offers, and that each offered item opens its screen.
#include "support/screens_fixture.h"
#include "support/tempdir.h"

#include "app/config.h"
#include "app/globals.h"
#include "app/qm57.h"
#include "params/option.h"
#include "testkit/headless.h"
#include "platform/keytable.h"
#include "core/personality.h"
#include "signal/signal.h"

#include <gtest/gtest.h>

namespace keys = platform::keys;

namespace {

class SignalMenuTest : public ::testing::Test, public FreshScreens {
protected:
    void SetUp() override {
        setDefaultColours(0);   // items that cannot be chosen look different
        firstRun = 0;
    }
    platform::HeadlessConsole con;
    TempDir dir;
};

TEST_F(SignalMenuTest, ItemsOfferedBySubCpu) {
    const char* names[6] = {"ANI", "DTMF", "DTMF Code", "Paging Code", "2Tone", "2Tone Table"};
    const char hotKeys[6] = {'A', 'D', 'C', 'P', '2', 'T'};
    const char* titles[6] = {"[ANI Setting]", "[DTMF Setting]", "[DTMF Code]",
                             "[Paging Code]", "[2 Tone Parameters]", "[ 2 TONE EDIT ]"};
    struct Case {
        int subCpu;
        // Same order as names, hotKeys and titles.
        std::vector<bool> offered;
    } cases[] = {
        {cpuNone, {true, true, true, true, false, false}},
        {cpuTwoTone, {true, true, true, false, true, true}},
        {cpuSubsig, {true, true, true, false, false, false}},
        {cpuTrunk, {true, true, true, true, false, false}},
    };
    for (const Case& c : cases) {
        ws.option.subCpu = (uint8_t)c.subCpu;
        std::vector<bool> offered;
        std::vector<std::string> items;
        // Nothing runs yet: keys and checks are queued here and played when qm57 is called below,
        // which fills items, offered and opened.
        con.key(platform::altKeyFor('S'));
        con.then([&] {
            int row = 0, col = 0;
            // A failure here leaves just this lambda, so items stays empty and the comparison
            // after qm57 fails too.
            ASSERT_TRUE(con.find(" ANI ", row, col));
            for (int i = 0; i < 6; ++i) {
                items.push_back(con.text(row + i, col + 1, (int)std::string(names[i]).size()));
                // menu_atr[3] is the colour of an item that cannot be chosen, so any other colour
                // counts as offered.
                offered.push_back(con.attr(row + i, col + 3) != (uint8_t)menu_atr[3]);
            }
        });
        con.key(keys::Esc);
        // Each offered item, chosen by its hot letter, opens its screen.
        std::vector<bool> opened(6, false);
        for (int i = 0; i < 6; ++i) {
            // opened stays false for a skipped item, so it can be compared with offered as a
            // whole.
            if (!c.offered[i]) continue;
            con.key(platform::altKeyFor('S'));
            con.keys(std::string(1, hotKeys[i]));
            // i is copied because the loop has ended by the time this runs.
            con.then([&, i] { opened[i] = con.contains(titles[i]); });
            con.key(keys::Esc);
        }
        // Ends the session, so that qm57 returns and the next sub CPU setting can be tried.
        con.key(keys::CtrlF1);
        EXPECT_EQ(qm57(screens), 1) << c.subCpu;
        EXPECT_EQ(items, std::vector<std::string>(names, names + 6)) << c.subCpu;
        EXPECT_EQ(offered, c.offered) << "sub CPU " << c.subCpu;
        EXPECT_EQ(opened, c.offered) << "sub CPU " << c.subCpu;
        // Opening and leaving the screens must not mark the data as changed.
        EXPECT_EQ(ws.dataEdited, 0);
    }
}

} // namespace
