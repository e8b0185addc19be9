// The real serial port against the radio simulator on a pseudo-terminal:
// the COM port's device from qm57.ini, an upload byte for byte, a download
// into the simulator's file, a busy port, and the lead pulled mid-transfer.
#include "support/screens_fixture.h"
#include "radio/link.h"

#include "app/globals.h"
#include "params/hardware.h"
#include "testkit/headless.h"
#include "platform/clock.h"
#include "platform/serial.h"
#include "platform/settings.h"
#include "core/personality.h"
#include "tui/eq.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

void writeFile(const std::string& path, const std::vector<uint8_t>& data) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

class RadioSim : public ::testing::Test, public FreshScreens {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/qm57-radiosim-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        ASSERT_NE(getcwd(oldCwd, sizeof oldCwd), nullptr);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        image.resize(7304);
        for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 13 + i / 256);
        image[197] = 0x05;   // a VHF first IF
        writeFile(dir + "/radio.zr5", image);
        std::ofstream(dir + "/qm57.ini") << "com2 = " << dir << "/com2\n";
        ASSERT_EQ(platform::loadSettings(nullptr), 0);
        ws.comPort = 1;
        platform::setDelayLoopsPerMs(1);   // the busy loop: keep the 2 ms gaps short here
    }
    void TearDown() override {
        stop();
        ASSERT_EQ(chdir(oldCwd), 0);
        std::string rm = "rm -rf '" + dir + "'";
        ASSERT_EQ(std::system(rm.c_str()), 0);
        platform::loadSettings(nullptr);
        platform::setDelayLoopsPerMs(0);
    }

    // Starts radiosim with the options; waits until its device is there.
    void start(const std::vector<std::string>& options) {
        std::vector<std::string> args = {std::string(QM57_BUILD_DIR) + "/radiosim", "--link", dir + "/com2",
                                         "--image", dir + "/radio.zr5"};
        args.insert(args.end(), options.begin(), options.end());
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            std::freopen("/dev/null", "w", stdout);
            std::freopen((dir + "/radiosim.log").c_str(), "w", stderr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        for (int i = 0; i < 200 && access((dir + "/com2").c_str(), F_OK) != 0; ++i) usleep(10000);
        ASSERT_EQ(access((dir + "/com2").c_str(), F_OK), 0) << "radiosim did not start";
    }
    // Stops radiosim; its exit status.
    int stop() {
        if (pid <= 0) return -1;
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }

    std::string dir;
    char oldCwd[4096] = {};
    std::vector<uint8_t> image;
    pid_t pid = -1;
};

TEST_F(RadioSim, UploadThroughTheSerialPortGivesTheRadiosImage) {
    start({"--state", "waiting"});
    platform::HeadlessConsole console(false);   // real time: the line is real
    console.key(platform::keys::Enter);          // ends the pause after the end mark
    console.key(platform::keys::Enter);          // dismisses "Upload is completed"
    upload(ws, channelsScreen);
    EXPECT_TRUE(console.contains("Upload is completed") || console.scriptDone());
    EXPECT_EQ(std::memcmp(ws.image, image.data(), 7296), 0);
    EXPECT_EQ(ws.dataEdited, 0);
}

TEST_F(RadioSim, DownloadThroughTheSerialPortWritesTheSimulatorsFile) {
    start({"--state", "waiting", "--band", "uhf", "--exit-after", "1"});
    platform::HeadlessConsole console(false);
    ws.hardware.band = 1;
    console.key(platform::keys::Enter);
    download(ws);
    // The simulator writes its file when the last block is in.
    for (int i = 0; i < 200 && readFile(dir + "/radio.zr5") == image; ++i) usleep(10000);
    std::vector<uint8_t> after = readFile(dir + "/radio.zr5");
    ASSERT_EQ(after.size(), 7304u);
    EXPECT_EQ(std::memcmp(after.data(), ws.image, 7296), 0);
    EXPECT_TRUE(std::equal(after.begin() + 7296, after.end(), image.begin() + 7296));   // the split is kept
}

TEST_F(RadioSim, APortInUseGivesTheComPortNotice) {
    start({"--state", "waiting"});
    platform::SerialPort other;
    ASSERT_EQ(other.open(dir + "/com2"), 1);
    // The holder, this very process, is named on a line of its own.
    std::string comm;
    std::getline(std::ifstream("/proc/self/comm"), comm);
    // Both commands: the notice at row 8, column 20, and nothing sent.
    for (bool up : {true, false}) {
        SCOPED_TRACE(up ? "upload" : "download");
        platform::HeadlessConsole console(true);
        bool shown = false;
        console.then([&] {
            shown = console.ch(8, 20) == 0xDA && console.text(9, 22, 21) == "Problem with COM port" &&
                    console.contains("COM2: " + dir + "/com2") && console.contains("in use by another program") &&
                    console.contains("(by " + comm + ", process " + std::to_string(getpid()) + ")");
        });
        console.key(platform::keys::Enter);
        if (up) EXPECT_EQ(upload(ws, channelsScreen), UploadResult::NotRead);
        else download(ws);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(console.contains("Problem with COM port"));
    }
}

TEST_F(RadioSim, PullingTheLeadMidUploadEndsTheCommand) {
    start({"--state", "waiting", "--cut-at", "30"});
    platform::HeadlessConsole console(false);
    bool ended = false;
    console.then([&] { ended = console.contains("Check that lead is") || console.contains("Timeout"); });
    console.key(platform::keys::Enter);
    std::vector<uint8_t> before(ws.image, ws.image + 7296);
    EXPECT_EQ(upload(ws, channelsScreen), UploadResult::NotRead);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), ws.image));
}

} // namespace
