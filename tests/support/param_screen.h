// Fixture for the parameter screens on the headless console: every block,
// the channel table and the shell's settings start from their defaults, and
// the screen's item lines, value texts and help line can be read while the
// screen runs.
#pragma once
#include "screens_fixture.h"
#include "tui_fixture.h"

#include "app/config.h"
#include "app/globals.h"
#include "channels/channel.h"
#include "params/front.h"
#include "params/hardware.h"
#include "params/misc.h"
#include "params/option.h"
#include "params/scan.h"
#include "platform/keytable.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace keys = platform::keys;

// Where a screen's menu sits: item i is on row `row + i`, its text from
// column `col + 2`, its value from `col + 2 + valueCol`.
struct MenuPlace {
    int row, col, valueCol;
    int itemRow(int item) const { return row + item; }
    int valueColumn() const { return col + 2 + valueCol; }
};

class ParamScreenTest : public TuiTest, public FreshScreens {
public:
    // Presses a hot letter (or any printable key).
    void press(char c) { con.key(platform::keyWordFor((unsigned char)c)); }
    // Types an entry over the field and ends it with Enter.
    void enter(const std::string& text) {
        con.keys(text);
        con.key(keys::Enter);
    }

protected:
    void SetUp() override {
        TuiTest::SetUp();
        setDefaultColours(0);   // items that cannot be chosen look different
    }

    // The value text of an item as the screen shows it, `len` cells.
    std::string value(const MenuPlace& m, int item, int len) const {
        return con.text(m.itemRow(item), m.valueColumn(), len);
    }
    // Queues a reading of an item's value text at this point of the script.
    void shot(const MenuPlace& m, int item, int len) {
        con.then([this, m, item, len] { shots.push_back(value(m, item, len)); });
    }
    // Queues a reading of the status line's first `len` cells.
    void statusShot(int len = 80) {
        con.then([this, len] { shots.push_back(con.text(24, 0, len)); });
    }
    // Closes the screen and runs it over the queued script.
    void run(const std::function<void()>& screen) {
        con.key(keys::Esc);
        screen();
        quiet();
    }

    // The whole image as the blocks write it now.
    std::vector<unsigned char> formatted() {
        std::vector<unsigned char> img(ws.image, ws.image + imageSize);
        ws.format(img.data());
        return img;
    }

    std::vector<std::string> shots;
};
