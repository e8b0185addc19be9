#include "radio/link.h"

#include "tui/colours.h"
#include "core/workspace.h"
#include "channels/channel.h"
#include "core/hardware.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "tui/box.h"
#include "tui/eq.h"
#include "tui/notice.h"

#include <string>

namespace {

// The machine's clock as the screens need it: the backend's milliseconds,
// the screen brought up to date before a pause, and waiting on the
// keyboard together with the line.
class ScreenClock : public core::MachineClock {
public:
    using core::MachineClock::MachineClock;
    uint64_t ms() override { return platform::monoMs(); }
    void sleep(int ms) override {
        if (ms <= 0) return;
        platform::backend().present();
        platform::sleepMs(ms);
    }
    void idle(int ms, int fd) override { platform::backend().idle(ms, fd); }
};

core::SerialLine serialLine;
core::LinkLine* testLine = nullptr;
core::LinkClock* testClock = nullptr;

// The line of comPort (or the test's), held while a command runs and given
// back however it ends.
class PortHold {
public:
    // nullptr when the port could not be opened (problem() says why).
    core::LinkLine* open(unsigned short port) {
        if (testLine) return testLine;
        if (serialLine.open(port) == core::LineOpen::Opened) return &serialLine;
        return nullptr;
    }
    void close() { serialLine.close(); }
    ~PortHold() { close(); }
};

// Positions are inside the box's frame.
const char blank26[] = "                          ";
const char blank18[] = "                  ";
const char pleaseWait[] = " Please wait      ";

void text(zBox& box, int row, int col, const char* s, bool high) {
    box.rowcol(row, col);
    if (high) box.hilite();
    box.puts(s);
    box.normal();
}

void cell(zBox& box, int row, int col, uint8_t ch) {
    box.update(row, col, (box.normalAttr << 8) | ch);
}

void clearPrompt(zBox& box) {
    text(box, 3, 6, blank26, false);
    text(box, 4, 6, blank26, false);
}

void showWait(zBox& box) {
    text(box, 3, 10, pleaseWait, true);
    text(box, 4, 10, blank18, false);
}

void emptyBar(zBox& box) {
    box.rowcol(5, 10);
    for (int i = 0; i < 8; ++i) box.putch(0xB0);
}

// The box of a transfer, drawn as the protocol reports.
class TransferBox : public core::TransferObserver {
public:
    TransferBox(zBox& box, bool uploading) : box_(box), uploading_(uploading) {}

    void prompt(core::TransferPrompt p) override {
        switch (p) {
        case core::TransferPrompt::PowerCycle:
            text(box_, 3, 6, core::powerOnPrompt[0], true);
            text(box_, 4, 6, core::powerOnPrompt[1], true);
            break;
        case core::TransferPrompt::PowerCycleDone: clearPrompt(box_); break;
        case core::TransferPrompt::Wait:
            clearPrompt(box_);
            showWait(box_);
            break;
        case core::TransferPrompt::DirectStartUnanswered: chirp(); break;
        }
    }

    void blocksBegin(int) override {
        if (uploading_) {
            emptyBar(box_);
            showWait(box_);
        } else {
            clearPrompt(box_);
            showWait(box_);
            emptyBar(box_);
        }
    }

    void progress(int k, int) override {
        // A cell of the bar for every eight blocks read or seven written.
        if (uploading_ && k % 8 == 0) cell(box_, 5, 10 + k / 8, 0xB2);
        if (!uploading_ && k > 0 && k % 7 == 0) cell(box_, 5, 10 + k / 7 - 1, 0xB2);
        if (k > 6) {
            box_.rowcol(5, 24);
            box_.printf("%3d%%", (k - 6) * 2);
        }
        box_.rowcol(5, 20);
        box_.printf("(%c)", spinChar());
    }

    bool cancelRequested() override { return chkESCKey(); }

    // The mouse means nothing here; taking its reports keeps the wait idle.
    void quiet() override {
        while (zEQ.pending(MOUSE_EVENT)) zEQ.flush(MOUSE_EVENT);
    }

    // The ending of a failed transfer: the chirp, the message, and the box
    // stays until the user answers it. A cancel closes the box at once.
    void showEnd(core::TransferEnd end, unsigned errBits, unsigned short port) {
        const std::string msg = core::endText(end, port, errBits);
        if (msg.empty()) return;
        int col = 10;
        if (end == core::TransferEnd::LeadCut || end == core::TransferEnd::NoEcho) col = 6;
        else if (end == core::TransferEnd::CommError || end == core::TransferEnd::NoResponse) col = 5;
        chirp();
        int row = 3;
        for (size_t p = 0; p <= msg.size(); ++row) {
            size_t e = msg.find('\n', p);
            if (e == std::string::npos) e = msg.size();
            text(box_, row, col, msg.substr(p, e - p).c_str(), true);
            p = e + 1;
        }
        wait();
    }

private:
    zBox& box_;
    bool uploading_;
};

void portNotice() {
    // Which device and why, each line cut to what fits beside column 20.
    std::string msg = core::endText(core::TransferEnd::PortProblem);
    const std::string& detail = serialLine.problem();
    for (size_t p = 0; p < detail.size();) {
        size_t e = detail.find('\n', p);
        if (e == std::string::npos) e = detail.size();
        std::string l = detail.substr(p, e - p);
        if (l.size() > 56) l = l.substr(0, 6) + "..." + l.substr(l.size() - 47);
        msg += "\n" + l;
        p = e + 1;
    }
    zNotice notice(8, 20, warning_atr, msg.c_str(), 0);
    notice.wait();
}

// The screens set no limits: the user ends a wait with Esc.
constexpr core::TransferPolicy screensPolicy{};

} // namespace

void useLine(core::LinkLine* l) { testLine = l; }
void useClock(core::LinkClock* c) { testClock = c; }

UploadResult upload(Workspace& ws, ChannelsScreen& list) {
    PortHold hold;
    core::LinkLine* line = hold.open(ws.comPort);
    if (!line) {
        portNotice();
        return UploadResult::NotRead;
    }
    ScreenClock machineClock(platform::delayLoopsPerMs());
    core::LinkClock& clock = testClock ? *testClock : machineClock;
    unsigned char rx[imageSize];
    int yes = 1;
    {
        zBox box(6, 20, 9, 38, upload_atr, 1);
        text(box, 1, 3, "U P L O A D    F U N C T I O N", false);
        TransferBox watch(box, true);
        core::Link link(*line, clock, watch, screensPolicy);
        core::TransferEnd end = core::upload(link, rx);
        if (end != core::TransferEnd::Done) {
            watch.showEnd(end, link.errorBits(), ws.comPort);
            return UploadResult::NotRead;
        }
        hold.close();
        cell(box, 5, 21, 0x02);
        zEQ.set_timer(36);
        wait();
        zEQ.flush(TIMER_EVENT);
        if (ws.dataEdited) {
            zDecision ask(10, 25, "Overwrite original data", warning_atr, 0);
            yes = ask.choice();
        }
    }
    if (!yes) return UploadResult::Declined;
    ws.dataEdited = 0;
    if (core::takeImage(ws, rx)) ws.cpuChange = 1;
    list.tableRead();
    ws.currFile = "            ";
    if (ws.cpuChange == 0) {
        list.initGroup();
        list.title();
        list.drawMainPage();
    }
    zNotice done(8, 20, warning_atr, "Upload is completed", 0);
    done.wait();
    return UploadResult::Taken;
}

void download(Workspace& ws) {
    PortHold hold;
    core::LinkLine* line = hold.open(ws.comPort);
    if (!line) {
        portNotice();
        return;
    }
    ScreenClock machineClock(platform::delayLoopsPerMs());
    core::LinkClock& clock = testClock ? *testClock : machineClock;
    zBox box(6, 20, 10, 40, download_atr, 1);
    text(box, 1, 3, "D O W N L O A D   F U N C T I O N", false);
    ws.formatImage();
    TransferBox watch(box, false);
    core::Link link(*line, clock, watch, screensPolicy);
    core::TransferEnd end = core::download(link, ws.image, ws.privilege == 1, core::bandOf(ws.hardware));
    if (end != core::TransferEnd::Done) return watch.showEnd(end, link.errorBits(), ws.comPort);
    hold.close();
    cell(box, 5, 21, 0x02);
    zEQ.set_timer(54);
    wait();
    zEQ.flush(TIMER_EVENT);
}
