// The Retry/Cancel box for device errors.
#include "app/config.h"
#include "tui/criterr.h"
#include "platform/files.h"
#include "testkit/headless.h"
#include "platform/video.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each test starts from a full 25 by 80 screen of patterned cells with the cursor at row 17,
// column 41. The copy in before lets a test prove that the box put back what it covered; a blank
// screen would hide a missed cell.
class CritErrTest : public ::testing::Test {
protected:
    platform::HeadlessConsole con;
    std::vector<platform::Cell> before;

    void SetUp() override {
        // The flag is global and a cancelled error leaves it set, so it is cleared here to keep
        // one test's code out of the next.
        crit_err_flag = 0;
        platform::Video& v = platform::video();
        // Something to cover: a pattern of characters and attributes.
        for (int r = 0; r < 25; ++r)
            for (int c = 0; c < 80; ++c) v.put(r, c, (uint8_t)('a' + (r + c) % 26), (uint8_t)(r * 3 + c));
        v.setCursor(17, 41);
        before = snapshot();
    }
    static std::vector<platform::Cell> snapshot() {
        std::vector<platform::Cell> cells(25 * 80);
        platform::video().readRect(0, 0, 24, 79, cells.data());
        return cells;
    }
};

TEST_F(CritErrTest, RetryAfterOtherKeysAndTheScreenComesBack) {
    std::string title, msg, retry;
    uint8_t hot = 0, plain = 0, corner1 = 0, corner2 = 0;
    // The box is gone once the handler returns, so the reading is queued ahead of the keys and
    // happens while the box is still up.
    con.then([&] {
        title = con.text(8, 30, 18);
        msg = con.text(10, 35, 9);   // 26 + (27 - 9) / 2
        retry = con.text(11, 32, 15);
        hot = con.attr(11, 32);
        plain = con.attr(11, 33);
        corner1 = con.ch(8, 26);
        corner2 = con.ch(13, 52);
    });
    // None of x, 1 and F1 answers the box, so with the final r it reads four keys, which gives the
    // 2 * 4 beeps checked below.
    con.keys("x1");
    con.key(0x3B00);   // F1: no character
    con.keys("r");
    int beeps = con.beeps();
    EXPECT_EQ(crit_err_handler(2, 0, 'A'), 1);
    EXPECT_EQ(title, "\xB5" "Drive Error (A:)" "\xC6");
    EXPECT_EQ(msg, "Not ready");
    EXPECT_EQ(retry, "Retry or Cancel");
    EXPECT_EQ(hot, (uint8_t)warning_atr[2]);
    EXPECT_EQ(plain, (uint8_t)warning_atr[1]);
    EXPECT_EQ(corner1, 0xC9);
    EXPECT_EQ(corner2, 0xBC);
    EXPECT_EQ(con.beeps() - beeps, 2 * 4);   // a chirp (two tones) before each key read
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(platform::video().cursorRow(), 17);
    EXPECT_EQ(platform::video().cursorCol(), 41);
    EXPECT_EQ(crit_err_flag, 0);
}

TEST_F(CritErrTest, CancelRemembersTheError) {
    con.keys("C");
    EXPECT_EQ(crit_err_handler(9, 0, 0), 3);
    EXPECT_EQ(crit_err_flag, 9);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(CritErrTest, TitleAndMessageByDeviceAndCode) {
    struct Case { int error, drive; const char* title; const char* msg; } cases[] = {
        {9, 0, nullptr, "Out of Paper"},
        {0, '/', "\xB5" "Disk Error" "\xC6", "Write protected"},
        {12, 'C', "\xB5" "Drive Error (C:)" "\xC6", "General failure"},
        {13, '/', "\xB5" "Disk Error" "\xC6", "Unknown error"},
    };
    for (const Case& k : cases) {
        std::string title, msg;
        con.then([&] {
            title = con.text(8, 30, 20);
            // Columns 27 to 51 are the inside of the box, whose frame stands in columns 26 and 52.
            msg = con.rowText(10).substr(27, 25);
        });
        con.keys("c");
        crit_err_handler(k.error, 0, k.drive);
        if (k.title) EXPECT_EQ(title.substr(0, std::string(k.title).size()), k.title);
        else EXPECT_EQ(title, std::string(20, '\xCD'));
        size_t at = msg.find(k.msg);
        ASSERT_NE(at, std::string::npos) << k.msg;
        int len = (int)std::string(k.msg).size();
        // "Out of Paper" has 12 characters: 26 + 15 / 2 is column 33, so at is 6. An odd remainder
        // leaves the text one cell nearer the left.
        EXPECT_EQ(27 + (int)at, 26 + (27 - len) / 2) << k.msg;   // centred in the box
    }
}

TEST_F(CritErrTest, HandlersStackAndThePlatformHookFollows) {
    // Static, because only a lambda without captures converts to a plain function pointer, and
    // such a lambda can still reach a static local.
    static int calls;
    calls = 0;
    auto other = [](int, int, int) { ++calls; return 1; };
    ASSERT_EQ(platform::critErrHook, nullptr);
    {
        zCEHandler outer(crit_err_handler);
        ASSERT_NE(platform::critErrHook, nullptr);
        zCEHandler inner(other);
        EXPECT_EQ(platform::critErrHook(2, 0, '/'), 1);
        EXPECT_EQ(calls, 1);
        // Handlers are unwound in reverse order: dropping inner makes crit_err_handler current
        // again, and dropping outer clears both useptr and the platform hook.
        inner.previous();
        EXPECT_EQ(zCEHandler::useptr, &crit_err_handler);
        con.keys("c");
        EXPECT_EQ(platform::critErrHook(10, 0, '/'), 3);
        EXPECT_EQ(crit_err_flag, 10);
        outer.previous();
    }
    EXPECT_EQ(zCEHandler::useptr, nullptr);
    EXPECT_EQ(platform::critErrHook, nullptr);
}

} // namespace
