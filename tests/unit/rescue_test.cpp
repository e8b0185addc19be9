// The rescue file: its name beside the data file, the next number when a
// name is taken (in any case, by a file or a link), the bytes a save of the
// same personality holds, the data file and every earlier rescue file left
// alone, and a second place when the first cannot take it. Underneath, a
// save that may only make a new file never replaces one, not even one that
// appears while it writes.
#include "core/datafile.h"
#include "core/rescue.h"
#include "platform/files.h"
#include "support/other_user.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

TEST(RescueName, BesideTheDataFileWithItsExtensionAsWritten) {
    struct Case {
        const char* dataFile;
        int number;
        const char* rescue;
    } cases[] = {
        {"radio.zr5", 0, "radio.save.zr5"},
        {"RADIO.ZR5", 0, "RADIO.save.ZR5"},
        {"Radio.Zr5", 0, "Radio.save.Zr5"},
        {"radio.zr5", 1, "radio.save.1.zr5"},
        {"radio.zr5", 2, "radio.save.2.zr5"},
        {"fleet/2026/radio.ZR5", 0, "fleet/2026/radio.save.ZR5"},
        {"/srv/radios/radio.zr5", 12, "/srv/radios/radio.save.12.zr5"},
        {"radio", 0, "radio.save.ZR5"},                 // no extension: the data files' one
        {"radio.dat", 0, "radio.dat.save.ZR5"},         // another extension is part of the name
        {"v1.2/radio", 0, "v1.2/radio.save.ZR5"},       // a dot in a directory is no extension
        {"radio.save.zr5", 0, "radio.save.save.zr5"},   // a rescue file's edits rescued
        {".zr5", 0, ".zr5.save.ZR5"},
        {"", 0, "QM57.save.ZR5"},                       // no file loaded
        {"            ", 0, "QM57.save.ZR5"},           // after an upload
        {"            ", 3, "QM57.save.3.ZR5"},
        {"<NONE>", 0, "QM57.save.ZR5"},                 // the start-up file could not be read
        {"fleet/", 0, "fleet/QM57.save.ZR5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rescueName(c.dataFile, c.number), c.rescue) << "'" << c.dataFile << "' #" << c.number;
}

// A personality with an edit, and the bytes a save of it writes.
struct Edited {
    Edited() {
        p->channels.channel[0].status = statusEnabled;
        p->misc.defaultSplit = 0.6;
        TempDir saved(false);
        EXPECT_EQ(writeDataFile(saved.file("saved.zr5").c_str(), *p), WriteResult::Written);
        bytes = TempDir::read(saved.file("saved.zr5"));
        EXPECT_EQ(bytes.size(), dataFileSize);
    }
    std::unique_ptr<Personality> p = std::make_unique<Personality>();
    Bytes bytes;
};

TEST(RescueFile, TakesTheNextNumberAndLeavesEveryFileThereAlone) {
    Edited edited;
    TempDir dir;
    const Bytes data(dataFileSize, 0x5A);
    TempDir::write("radio.zr5", data);
    // Taken already: a file of the first name in another case, and a
    // dangling link at the second (never followed, its target never made).
    TempDir::write("RADIO.SAVE.ZR5", Bytes(10, 0x01));
    ASSERT_EQ(symlink("planted", "radio.save.1.zr5"), 0);

    std::vector<std::string> written;
    for (int i = 0; i < 3; ++i) {
        RescueOutcome r = writeRescueFile("radio.zr5", *edited.p, "");
        ASSERT_TRUE(r.written) << rescueReport(r);
        written.push_back(r.path);
        EXPECT_EQ(TempDir::read(r.path), edited.bytes) << r.path;
        struct stat st{};
        ASSERT_EQ(stat(r.path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << r.path << ": the user's only";
    }
    EXPECT_EQ(written, (std::vector<std::string>{"radio.save.2.zr5", "radio.save.3.zr5", "radio.save.4.zr5"}));
    EXPECT_EQ(TempDir::read("radio.zr5"), data) << "the data file is never touched";
    EXPECT_EQ(TempDir::read("RADIO.SAVE.ZR5"), Bytes(10, 0x01));
    EXPECT_FALSE(platform::nameExists("planted"));
    std::vector<std::string> entries = dir.entries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"RADIO.SAVE.ZR5", "radio.save.1.zr5", "radio.save.2.zr5",
                                                 "radio.save.3.zr5", "radio.save.4.zr5", "radio.zr5"}))
        << "no temporary file stays";
}

TEST(RescueFile, KeepsTheDataFilesDirectory) {
    Edited edited;
    TempDir dir;
    ASSERT_EQ(mkdir("fleet", 0755), 0);
    RescueOutcome r = writeRescueFile("fleet/radio.ZR5", *edited.p, dir.path);
    ASSERT_TRUE(r.written) << rescueReport(r);
    EXPECT_EQ(r.path, "fleet/radio.save.ZR5");
    EXPECT_EQ(TempDir::read("fleet/radio.save.ZR5"), edited.bytes);
    EXPECT_EQ(rescueReport(r), "qm57: unsaved edits written to " + dir.path + "/fleet/radio.save.ZR5");
}

TEST(RescueFile, ANameWithControlBytesIsToldEscaped) {
    Edited edited;
    TempDir dir;
    RescueOutcome r = writeRescueFile("ra\x1B]0;x\x07" "dio.zr5", *edited.p, "");
    ASSERT_TRUE(r.written) << rescueReport(r);
    EXPECT_EQ(r.path, "ra\x1B]0;x\x07" "dio.save.zr5");
    EXPECT_EQ(rescueReport(r), "qm57: unsaved edits written to " + dir.path + "/ra\\x1B]0;x\\x07dio.save.zr5");
}

TEST(RescueFile, NoFileLoadedWritesQm57InTheCurrentDirectory) {
    Edited edited;
    TempDir dir;
    RescueOutcome r = writeRescueFile("            ", *edited.p, "");
    ASSERT_TRUE(r.written) << rescueReport(r);
    EXPECT_EQ(r.path, "QM57.save.ZR5");
    EXPECT_EQ(TempDir::read("QM57.save.ZR5"), edited.bytes);
}

// Where the data file's directory cannot take the file, the second place
// (the home directory) does; where neither can, the line says why for both.
TEST(RescueFile, ASecondPlaceWhenTheFirstCannotTakeIt) {
    Edited edited;
    TempDir dir;
    ASSERT_EQ(mkdir("home", 0755), 0);
    RescueOutcome r = writeRescueFile("gone/radio.zr5", *edited.p, dir.file("home"));
    ASSERT_TRUE(r.written) << rescueReport(r);
    EXPECT_EQ(r.path, dir.file("home") + "/radio.save.zr5");
    EXPECT_EQ(TempDir::read(r.path), edited.bytes);

    RescueOutcome none = writeRescueFile("gone/radio.zr5", *edited.p, dir.file("nohome"));
    EXPECT_FALSE(none.written);
    EXPECT_EQ(none.error, ENOENT);
    EXPECT_EQ(rescueReport(none), "qm57: unsaved edits could not be written to " + dir.path +
                                      "/gone/radio.save.zr5 (No such file or directory) nor to " + dir.path +
                                      "/nohome/radio.save.zr5 (No such file or directory)");
}

TEST(RescueFile, ADirectoryTheUserMayNotWriteSendsItHome) {
    OtherUser nobody;
    if (!nobody.usable()) GTEST_SKIP() << "needs root to run as another user in a directory it may not write";
    Edited edited;
    TempDir dir;
    ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
    ASSERT_EQ(mkdir("home", 0700), 0);
    ASSERT_EQ(chown("home", nobody.uid, nobody.gid), 0);
    TempDir::write("radio.zr5", Bytes(dataFileSize, 0x5A));
    int result = nobody.run([&] {
        RescueOutcome r = writeRescueFile("radio.zr5", *edited.p, dir.file("home"));
        if (!r.written || r.path != dir.file("home") + "/radio.save.zr5") return 1;
        return TempDir::read(r.path) == edited.bytes ? 0 : 2;
    });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(platform::nameExists("radio.save.zr5"));
}

// A name that something takes while the new file is written is left as
// it is: the new file does not take its place (with unnamed and with
// named temporary files).
TEST(NewFileOnly, NeverReplacesAFileThatAppearedMeanwhile) {
    for (bool named : {false, true}) {
        SCOPED_TRACE(named ? "named temporary file" : "unnamed temporary file");
        platform::detail::namedTempsOnly = named;
        TempDir dir;
        platform::SafeWriter w;
        ASSERT_TRUE(w.open("new.zr5", 0600, platform::Naming::AnyCase, platform::Placing::NewOnly));
        TempDir::write("new.zr5", Bytes(5, 0x77));
        const Bytes mine(100, 0x11);
        EXPECT_EQ(w.write(mine.data(), mine.size()), mine.size());
        EXPECT_FALSE(w.commit());
        EXPECT_EQ(w.error(), EEXIST);
        EXPECT_EQ(w.refusal(), platform::SaveRefusal::Exists);
        EXPECT_EQ(TempDir::read("new.zr5"), Bytes(5, 0x77));
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"new.zr5"}) << "no temporary file stays";

        // Free, it is made.
        ASSERT_TRUE(w.open("other.zr5", 0600, platform::Naming::AnyCase, platform::Placing::NewOnly));
        EXPECT_EQ(w.write(mine.data(), mine.size()), mine.size());
        EXPECT_TRUE(w.commit());
        EXPECT_EQ(TempDir::read("other.zr5"), mine);
        platform::detail::namedTempsOnly = false;
    }
}

TEST(NewFileOnly, RefusesATakenName) {
    TempDir dir;
    TempDir::write("taken.zr5", Bytes(5, 0x77));
    ASSERT_EQ(symlink("nowhere", "link.zr5"), 0);
    auto p = std::make_unique<Personality>();
    int error = 0;
    for (const char* name : {"taken.zr5", "TAKEN.ZR5", "link.zr5"}) {
        EXPECT_EQ(writeNewDataFile(name, *p, 0600, &error), WriteResult::Exists) << name;
        EXPECT_EQ(error, EEXIST) << name;
    }
    EXPECT_EQ(TempDir::read("taken.zr5"), Bytes(5, 0x77));
    EXPECT_FALSE(platform::nameExists("nowhere"));
    EXPECT_EQ(writeNewDataFile("nodir/new.zr5", *p, 0600, &error), WriteResult::NotOpened);
    EXPECT_EQ(error, ENOENT);
}

} // namespace
