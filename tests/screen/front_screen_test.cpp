// The "Front Panel" and "Key Function" screens and the dual watch check.
#include "channels/channel.h"
#include "support/param_screen.h"

#include "params/front.h"

#include <gtest/gtest.h>

#include <set>

namespace {

const MenuPlace panelMenu{7, 20, 20};
const MenuPlace keyMenu{5, 20, 16};

class FrontScreenTest : public ParamScreenTest {
protected:
    void runPanel() { run([&] { frontScreen.edit(); }); }
    void runKeys() { run([&] { frontScreen.editKeyFunction(); }); }
    // Presses a key item n times and gives the names it showed.
    std::vector<std::string> cycle(char hot, int item, int n) {
        shots.clear();
        for (int i = 0; i < n; ++i) {
            press(hot);
            shot(keyMenu, item, 16);
        }
        runKeys();
        return shots;
    }
    static void trim(std::string& s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
    }
};

TEST_F(FrontScreenTest, PanelItemsToggleAndStep) {
    struct Case {
        char hot;
        int item, len;
        std::vector<std::string> after;
    } cases[] = {
        {'M', 1, 8, {"Enabled ", "Disabled"}},
        {'R', 2, 7, {"Group  ", "Channel"}},
        {'P', 3, 3, {"On ", "Off"}},
        {'L', 4, 3, {"On ", "Off"}},
        {'K', 5, 3, {"Off", "On "}},
        {'H', 6, 6, {"150 ms", "300 ms", "650 ms", "50 ms "}},
    };
    for (const Case& c : cases) {
        ws.front = FrontParams();
        ws.dataEdited = 0;
        shots.clear();
        for (size_t i = 0; i < c.after.size(); ++i) {
            press(c.hot);
            shot(panelMenu, c.item, c.len);
        }
        runPanel();
        EXPECT_EQ(shots, c.after) << "item " << c.item;
        EXPECT_EQ(ws.dataEdited, 1) << "item " << c.item;
    }
    EXPECT_TRUE(ws.front == FrontParams());
}

TEST_F(FrontScreenTest, PanelShowsItsItemsAndHelp) {
    std::string line1, line6, help;
    con.then([&] {
        line1 = con.text(panelMenu.itemRow(1), 22, 28);
        line6 = con.text(panelMenu.itemRow(6), 22, 28);
        help = con.text(24, 0, 80);
    });
    runPanel();
    EXPECT_EQ(line1, "Set Mode            Disabled");
    EXPECT_EQ(line6, "Key Holding Time    50 ms   ");
    EXPECT_EQ(help, "Disable / Enable Set mode" + std::string(40, ' ') + "<RETURN>" + std::string(7, ' '));
}

// Group mode cannot go with keys that step or choose groups.
TEST_F(FrontScreenTest, RotaryGroupRefusedWhileGroupFunctionsAreOnKeys) {
    struct Case {
        const char* what;
        std::function<void()> setup;
    } cases[] = {
        {"Group UP on [A]", [&] { ws.front.keyCode[4] = fnGroupUp; }},
        {"Group Down on [D]", [&] { ws.front.keyCode[7] = fnGroupDown; }},
        {"Group 3 on the toggle", [&] { ws.front.toggleFn[1] = 12; }},
    };
    for (const Case& c : cases) {
        ws.front = FrontParams();
        c.setup();
        ws.front.markUsed();
        ws.dataEdited = 0;
        int beeps = con.beeps();
        press('R');
        shots.clear();
        shot(panelMenu, 2, 7);
        runPanel();
        EXPECT_EQ(ws.front.rotary, 0) << c.what;
        EXPECT_EQ(shots.at(0), "Channel") << c.what;
        EXPECT_GT(con.beeps(), beeps) << c.what;
        EXPECT_EQ(ws.dataEdited, 0) << c.what;
    }
    // Back from Group to Channel is always allowed.
    ws.front = FrontParams();
    ws.front.rotary = 1;
    ws.front.keyCode[4] = fnGroupUp;
    ws.front.markUsed();
    press('R');
    runPanel();
    EXPECT_EQ(ws.front.rotary, 0);
}

TEST_F(FrontScreenTest, KeyAdvancesPastFunctionsInUse) {
    // [Monitor] passes Lamp, which [Lamp] holds.
    EXPECT_EQ(cycle('M', 1, 1), std::vector<std::string>{"Scan            "});
    EXPECT_EQ(ws.front.keyCode[0], 3);
    EXPECT_EQ(ws.front.fnUsed[0], 0);   // Monitor is free again
    EXPECT_EQ(ws.front.fnUsed[2], 1);
    EXPECT_EQ(ws.dataEdited, 1);

    // Scan on a key is not offered on the toggle switch, and the reverse.
    ws.front = FrontParams();
    ws.front.keyCode[4] = 3;
    ws.front.markUsed();
    shots.clear();
    press('T');
    shot(keyMenu, 9, 16);
    runKeys();
    EXPECT_EQ(shots.at(0), "Dual Watch      ");
    ws.front = FrontParams();
    ws.front.toggleFn[0] = 1;
    ws.front.markUsed();
    EXPECT_EQ(cycle('1', 3, 1).at(0), "Dual Watch      ");
}

TEST_F(FrontScreenTest, KeyCyclesKeepTheirRules) {
    // [A]..[D]: never Emergency; [Monitor], [Lamp]: never ACC 1; no key
    // ever shows a code from 19 to 24; a full round ends at None.
    struct Case {
        char hot;
        int item;
        bool emergency, acc1;
    } cases[] = {
        {'M', 1, true, false}, {'L', 2, true, false}, {'1', 3, true, true},
        {'A', 5, false, true}, {'D', 8, false, true},
    };
    ws.option.dtmfReceiver = 1;   // no DTMF receiver: the keys may hold ACC 1 and 2
    for (const Case& c : cases) {
        ws.front = FrontParams();
        std::vector<std::string> seen = cycle(c.hot, c.item, 40);
        std::set<std::string> names;
        for (std::string s : seen) {
            trim(s);
            names.insert(s);
        }
        EXPECT_EQ(names.count("Emergency"), c.emergency ? 1u : 0u) << c.item;
        EXPECT_EQ(names.count("ACC 1"), c.acc1 ? 1u : 0u) << c.item;
        EXPECT_EQ(names.count("ACC 2"), 1u) << c.item;
        EXPECT_EQ(names.count("Unknown"), 0u) << c.item;
        EXPECT_NE(std::find(seen.begin(), seen.end(), "None            "), seen.end()) << c.item;
    }
    // LCD Invert goes on to ACC 1, then ACC 2, then None.
    ws.front = FrontParams();
    ws.front.keyCode[2] = fnLcdInvert;
    ws.front.markUsed();
    EXPECT_EQ(cycle('1', 3, 3),
              (std::vector<std::string>{"ACC 1           ", "ACC 2           ", "None            "}));
    // No ACC at all with a KES-40 encryption device, nor with a DTMF
    // receiver: saving would take them off the keys again.
    struct Fitted {
        uint8_t device, type, receiver;
    } without[] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    for (const Fitted& f : without) {
        ws.front = FrontParams();
        ws.option.encryptionDevice = f.device;
        ws.misc.encType = f.type;
        ws.option.dtmfReceiver = f.receiver;
        ws.front.keyCode[2] = fnLcdInvert;
        ws.front.markUsed();
        EXPECT_EQ(cycle('1', 3, 1).at(0), "None            ") << int(f.device) << int(f.type) << int(f.receiver);
    }
}

TEST_F(FrontScreenTest, GroupFunctionsExcludeEachOther) {
    // Rotary switch at Group: keys skip Group UP and Down, the toggle
    // skips Group 1 to 3.
    ws.front = FrontParams();
    ws.front.rotary = 1;
    ws.front.keyCode[2] = 9;   // Follow-Me DW
    ws.front.markUsed();
    EXPECT_EQ(cycle('1', 3, 1).at(0), "Channel UP      ");
    ws.front.toggleFn[0] = 9;   // LCD Invert
    ws.front.markUsed();
    shots.clear();
    press('T');
    shot(keyMenu, 9, 16);
    runKeys();
    EXPECT_EQ(shots.at(0), "None            ");

    // Group 1 on the toggle: no Group UP or Down on a key.
    ws.front = FrontParams();
    ws.front.toggleFn[2] = 10;
    ws.front.keyCode[2] = 9;
    ws.front.markUsed();
    EXPECT_EQ(cycle('1', 3, 1).at(0), "Channel UP      ");
    // Group UP on a key: the toggle offers no Group 1 to 3.
    ws.front = FrontParams();
    ws.front.keyCode[4] = fnGroupUp;
    ws.front.toggleFn[1] = 9;
    ws.front.markUsed();
    shots.clear();
    press('O');
    shot(keyMenu, 10, 16);
    runKeys();
    EXPECT_EQ(shots.at(0), "None            ");
}

TEST_F(FrontScreenTest, DualWatchWithoutPriorityIsWarnedAbout) {
    struct Case {
        const char* what;
        std::function<void()> setup;
        bool warned;
    } cases[] = {
        {"nothing on dual watch", [&] {}, false},
        {"dual watch on [SEL2]", [&] { ws.front.keyCode[3] = fnDualWatch; }, true},
        {"dual watch on the toggle", [&] { ws.front.toggleFn[2] = 2; }, true},
        {"dual watch with a PRI group",
         [&] {
             ws.front.keyCode[3] = fnDualWatch;
             ws.channels.groupPriority[4] = 12;
         },
         false},
    };
    for (const Case& c : cases) {
        ws = Workspace{};
        c.setup();
        int beeps = con.beeps();
        bool shown = false;
        con.then([&] { shown = con.contains("One of key function is set to Dual Watch,"); });
        con.key(keys::Enter);
        frontScreen.checkPri();
        quiet();
        EXPECT_EQ(shown, c.warned) << c.what;
        EXPECT_EQ(con.beeps() > beeps, c.warned) << c.what;
    }
}

} // namespace
