// Fixture for toolkit tests: a headless console on a virtual clock, a blank
// page and an event queue with nothing waiting and the pointer at (0, 0).
#pragma once
#include "testkit/headless.h"
#include "platform/video.h"
#include "tui/eq.h"

#include <gtest/gtest.h>

class TuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::video().clear();
        platform::video().setCursor(0, 0);
        zEQ.flush(ALL_EVENTS);
        zEQ.mouseCol = zEQ.mouseRow = 0;
        zEQ.buttons = 0;
        zEQ.videoMode = uint8_t(platform::video().mode());
    }
    // Runs what is left of the script and drops every event it made, so the
    // next case starts from a quiet queue.
    void quiet() {
        while (!con.scriptDone()) {
            zEQ.flush(ALL_EVENTS);
            con.idle(1);
        }
        while (zEQ.pending(MOUSE_EVENT)) zEQ.flush(MOUSE_EVENT);
        zEQ.flush(ALL_EVENTS);
    }
    // Fills the page with a pattern that differs in every cell.
    static void pattern() {
        for (int r = 0; r < platform::Video::Rows; ++r)
            for (int c = 0; c < platform::Video::Cols; ++c)
                platform::video().put(r, c, uint8_t('A' + (r * 7 + c) % 26), uint8_t(0x10 + (r + c) % 0x60));
    }
    static bool samePage(const platform::Cell* page) {
        for (int r = 0; r < platform::Video::Rows; ++r)
            for (int c = 0; c < platform::Video::Cols; ++c)
                if (!(platform::video().get(r, c) == page[r * platform::Video::Cols + c])) return false;
        return true;
    }
    static void snapshot(platform::Cell* page) {
        platform::video().readRect(0, 0, platform::Video::Rows - 1, platform::Video::Cols - 1, page);
    }

    platform::HeadlessConsole con;
};
