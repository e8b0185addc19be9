// Channel lists in the other programs' CSV layout: recognised by the
// header, each typical row landing on the channel as the row editor would
// set it, whatever the radio cannot hold reported by line and column with
// nothing written, and the export read back giving the same channels.
#include "ctl/foreign_csv.h"

#include "core/datafile.h"
#include "ctl/channel_entry.h"
#include "ctl/toml_form.h"
#include "support/ctl_run.h"
#include "support/data_files.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {


const char header[] =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,Mode,TStep,Skip,Power,"
    "Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n";

// A dozen typical rows of a repeater directory.
const char goodRows[] =
    "1,Simplex,146.520000,,0.000000,,88.5,88.5,023,NN,FM,5.00,,High,calling,,,,\r\n"
    "2,W1AW,146.940000,-,0.600000,Tone,100.0,88.5,023,NN,FM,5.00,,High,,,,,\r\n"
    "3,Tsql rpt,147.000000,+,0.600000,TSQL,88.5,103.5,023,NN,FM,5.00,,High,,,,,\r\n"
    "4,DCS,145.230000,-,0.600000,DTCS,88.5,88.5,023,NN,FM,5.00,,High,,,,,\r\n"
    "5,Narrow,151.625000,,0.000000,,88.5,88.5,023,NN,NFM,6.25,,High,,,,,\r\n"
    "6,No scan,146.550000,,0.000000,,88.5,88.5,023,NN,FM,5.00,S,High,,,,,\r\n"
    "7,Low pwr,146.580000,,0.000000,,88.5,88.5,023,NN,FM,5.00,,Low,,,,,\r\n"
    "8,Split,146.010000,split,147.010000,,88.5,88.5,023,NN,FM,5.00,,High,,,,,\r\n"
    "9,RX only,162.550000,off,0.000000,,88.5,88.5,023,NN,FM,5.00,,High,weather,,,,\r\n"
    "10,national calling,146.520000,,0.000000,Tone,67,88.5,023,NN,FM,5.00,P,1.5W,,,,,\r\n"
    "11,DCS rev,145.310000,-,0.600000,DTCS,88.5,88.5,023,RN,FM,5.00,,High,,,,,\r\n"
    "12,Cross,145.330000,-,0.600000,Cross,88.5,94.8,023,NN,FM,5.00,,High,,,,,\r\n";

} // namespace

// Six columns are enough to be recognised, but Name and Frequency without Location are not. The
// program's own channel list and a TOML text have to be refused, or they would be read in the
// wrong layout.
TEST(ForeignCsv, TheHeaderTellsTheLayout) {
    EXPECT_TRUE(ctl::isForeignCsv(header));
    EXPECT_TRUE(ctl::isForeignCsv("Location,Name,Frequency,Duplex,Offset,Tone\n"));
    EXPECT_FALSE(ctl::isForeignCsv("channel,group,enabled,tag,rx_mhz\r\n1,1,yes,A,146.52\r\n"));
    EXPECT_FALSE(ctl::isForeignCsv("Name,Frequency\n"));
    EXPECT_FALSE(ctl::isForeignCsv("[hardware]\nband = \"VHF\"\n"));
}

TEST(ForeignCsv, TypicalRowsLandAsTheRowEditorSetsThem) {
    TempDir dir;
    TempDir::write("base.zr5", TempDir::read(factoryFile("defaultv.zr5")));
    writeTextFile("list.csv", std::string(header) + goodRows);
    CtlRun r = runCtl({"import", "base.zr5", "list.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The long name is told as it is fitted.
    EXPECT_EQ(r.err, "list.csv:11: Name: \"national calling\" is the tag \"NATIONAL\"\n");
    auto p = loadPersonality("base.zr5");
    // Channels are indexed from 0, so location n is c[n - 1]. The pointer is into p, which has to
    // outlive it.
    const Channel* c = p->channels.channel;
    auto tone = [](const char* t) { return ctl::toneIndexOf(subCtcss, t); };
    auto dcs = [](const char* t) { return ctl::toneIndexOf(subDcs, t); };

    // A tag is upper case and padded with blanks to eight characters.
    EXPECT_EQ(std::string(c[0].tag), "SIMPLEX ");
    EXPECT_DOUBLE_EQ(c[0].rxFreq, 146.52);
    EXPECT_DOUBLE_EQ(c[0].txFreq, 146.52);
    EXPECT_EQ(c[0].subAudio, subNone);
    // The mask 0x2C joins the three bits tested one by one further down: 0x20, 0x08 and 0x04.
    EXPECT_EQ(c[0].modeBits & 0x2C, 0);          // wide, high power, transmit allowed
    EXPECT_EQ(c[0].scanMode(), 3);                // in both scan lists
    EXPECT_TRUE(c[0].status & statusEnabled);

    // 146.94 - 0.6 = 146.34, compared with a tolerance because these decimals have no exact binary
    // form.
    EXPECT_NEAR(c[1].txFreq, 146.34, 1e-9);      // repeater, minus offset
    EXPECT_EQ(c[1].subAudio, subCtcss);           // CTCSS encode only
    // "Tone" takes rToneFreq, 100.0, for transmit and ignores the 88.5 in cToneFreq. The index is
    // in the low seven bits, and 0 on the decode side means no tone.
    EXPECT_EQ(c[1].encTone & 0x7F, tone("100.0"));
    EXPECT_EQ(c[1].decTone & 0x7F, 0);

    EXPECT_NEAR(c[2].txFreq, 147.6, 1e-9);       // plus offset, tone squelch
    // "TSQL" takes cToneFreq, 103.5, for both directions and ignores the 88.5 in rToneFreq.
    EXPECT_EQ(c[2].encTone & 0x7F, tone("103.5"));
    EXPECT_EQ(c[2].decTone & 0x7F, tone("103.5"));

    EXPECT_EQ(c[3].subAudio, subDcs);             // DCS both ways
    EXPECT_EQ(c[3].encTone & 0x7F, dcs("023"));
    EXPECT_EQ(c[3].decTone & 0x7F, dcs("023"));

    EXPECT_EQ(c[4].modeBits & 0x08, 0x08);        // narrow FM
    // checkFreq takes the address of a frequency, so it gets a local copy and not the channel's
    // own value.
    double f = 151.625;
    EXPECT_EQ(c[4].rxStep(), p->hardware.checkFreq(&f));   // the step code of a typed frequency

    EXPECT_EQ(c[5].scanMode(), 0);                // skipped: in no scan list
    EXPECT_EQ(c[6].modeBits & 0x04, 0x04);        // low power
    // Adding the offset as for "+" would give 293.02, far outside the band.
    EXPECT_NEAR(c[7].txFreq, 147.01, 1e-9);      // split: the offset is the transmit frequency
    EXPECT_EQ(c[8].modeBits & 0x20, 0x20);        // duplex off: transmit inhibited
    EXPECT_EQ(std::string(c[9].tag), "NATIONAL");
    // The file has "67" and the tone table is asked for "67.0", so the import must accept a tone
    // written without its decimal.
    EXPECT_EQ(c[9].encTone & 0x7F, tone("67.0"));
    EXPECT_EQ(c[9].modeBits & 0x04, 0x04);        // 1.5 W is the low power
    // The priority is a channel number counted from 1, so 10 means c[9].
    EXPECT_EQ(p->channels.groupPriority[0], 10);  // P: the group's priority channel
    // Sent inverted, heard upright: the complement code on transmit.
    EXPECT_EQ(c[10].encTone & 0x7F, dcsComplement[dcs("023")]);
    // In "RN" the first letter is for transmit and the second for receive, so only the encode side
    // is complemented.
    EXPECT_EQ(c[10].decTone & 0x7F, dcs("023"));
    // A cross mode the radio holds: encode 88.5, decode 94.8 (CrossMode Tone->Tone by default).
    EXPECT_EQ(c[11].encTone & 0x7F, tone("88.5"));
    EXPECT_EQ(c[11].decTone & 0x7F, tone("94.8"));
}

TEST(ForeignCsv, WhatTheRadioCannotHoldIsReportedByLine) {
    TempDir dir;
    std::vector<unsigned char> base = TempDir::read(factoryFile("defaultv.zr5"));
    TempDir::write("base.zr5", base);
    // CrossMode stands before Mode here and the last four columns are gone, which moves Mode by
    // one place from the other header. Cells therefore have to be found by column name, not by
    // position.
    const char crossHeader[] =
        "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,CrossMode,Mode,TStep,"
        "Skip,Power,Comment\r\n";
    writeTextFile("list.csv", std::string(crossHeader) +
                              "1,Simplex,146.520000,,0.000000,,88.5,88.5,023,NN,Tone->Tone,FM,5.00,,High,\r\n"
                              "2,Air,124.100000,,0.000000,,88.5,88.5,023,NN,Tone->Tone,AM,25.00,,High,\r\n"
                              "3,Mixed,146.700000,-,0.600000,Cross,88.5,88.5,023,NN,Tone->DTCS,FM,5.00,,High,\r\n"
                              "4,Odd tone,146.760000,-,0.600000,Tone,88.6,88.5,023,NN,Tone->Tone,FM,5.00,,High,\r\n"
                              "5,UHF,446.000000,,0.000000,,88.5,88.5,023,NN,Tone->Tone,FM,5.00,,High,\r\n"
                              "6,Odd code,146.820000,,0.000000,DTCS,88.5,88.5,024,NN,Tone->Tone,FM,5.00,,High,\r\n"
                              "7,Digital,146.850000,,0.000000,,88.5,88.5,023,NN,Tone->Tone,DV,5.00,,High,\r\n"
                              "8,Far,146.880000,+,30.000000,,88.5,88.5,023,NN,Tone->Tone,FM,5.00,,High,\r\n"
                              "1,Again,146.520000,,0.000000,,88.5,88.5,023,NN,Tone->Tone,FM,5.00,,High,\r\n");
    CtlRun r = runCtl({"import", "base.zr5", "list.csv"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "list.csv:3: Frequency: 124.10000 outside the VHF band, 134.00000 to 174.00000 MHz\n"
              "list.csv:3: Mode: \"AM\": the radio has FM and NFM only\n"
              "list.csv:4: CrossMode: a channel has CTCSS or DCS, not one of each\n"
              "list.csv:5: rToneFreq: \"88.6\" is no CTCSS tone of the radio\n"
              "list.csv:6: Frequency: 446.00000 outside the VHF band, 134.00000 to 174.00000 MHz\n"
              "list.csv:7: DtcsCode: \"024\" is no DCS code of the radio\n"
              "list.csv:8: Mode: \"DV\": the radio has FM and NFM only\n"
              "list.csv:9: Duplex: transmit 176.88000 outside the VHF band, 134.00000 to 174.00000 MHz\n"
              "list.csv:10: Location: channel 1 is already on line 2\n"
              "qm57ctl: nothing written\n");
    EXPECT_EQ(TempDir::read("base.zr5"), base);
}

// The rows go into one file, out through the export and into a second file, and the channels of
// both files are compared.
TEST(ForeignCsv, AnExportReadBackGivesTheSameChannels) {
    TempDir dir;
    TempDir::write("base.zr5", TempDir::read(factoryFile("defaultv.zr5")));
    writeTextFile("list.csv", std::string(header) + goodRows);
    ASSERT_EQ(runCtl({"import", "base.zr5", "list.csv"}).status, 0);
    CtlRun ex = runCtl({"export", "--format", "chirp", "base.zr5", "-o", "out.csv"});
    ASSERT_EQ(ex.status, 0) << ex.err;
    std::string out = TempDir::readText("out.csv");
    EXPECT_TRUE(ctl::isForeignCsv(out));
    // The line end in front of the 2 ties the match to the start of a row. The offset is exported
    // as a minus sign and 0.600000, not as a separate transmit frequency.
    EXPECT_NE(out.find("\r\n2,W1AW,146.940000,-,0.600000,Tone,100.0,"), std::string::npos) << out.substr(0, 600);
    auto before = loadPersonality("base.zr5");
    // The second import starts from the factory file again, so a setting the export lost would
    // show as a difference instead of being left over from the first import.
    TempDir::write("again.zr5", TempDir::read(factoryFile("defaultv.zr5")));
    CtlRun im = runCtl({"import", "again.zr5", "out.csv"});
    ASSERT_EQ(im.status, 0) << im.err;
    auto after = loadPersonality("again.zr5");
    for (int n = 0; n < 12; ++n) {
        const Channel &a = before->channels.channel[n], &b = after->channels.channel[n];
        EXPECT_EQ(std::string(a.tag), std::string(b.tag)) << n + 1;
        EXPECT_DOUBLE_EQ(a.rxFreq, b.rxFreq) << n + 1;
        // This comparison allows only a few units in the last place, much stricter than the 1e-9
        // used above.
        EXPECT_DOUBLE_EQ(a.txFreq, b.txFreq) << n + 1;
        EXPECT_EQ(a.subAudio, b.subAudio) << n + 1;
        EXPECT_EQ(a.encTone & 0x7F, b.encTone & 0x7F) << n + 1;
        EXPECT_EQ(a.decTone & 0x7F, b.decTone & 0x7F) << n + 1;
        EXPECT_EQ(a.modeBits & 0x2C, b.modeBits & 0x2C) << n + 1;
        // Only being in no scan list is compared, not which list a channel is in.
        EXPECT_EQ(a.scanMode() == 0, b.scanMode() == 0) << n + 1;
    }
    // The priority is kept with the group and not in the channel, so the loop does not cover it;
    // it comes back through the P in the Skip column.
    EXPECT_EQ(before->channels.groupPriority[0], after->channels.groupPriority[0]);
}
