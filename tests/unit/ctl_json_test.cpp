// The JSON forms: info --json says what info says, and a personality's
// identity is one JSON object whatever bytes its texts hold.
#include "ctl/info.h"
#include "ctl/json.h"
#include "support/ctl_fixture.h"

#include <cstring>
#include <map>
#include <nlohmann/json.hpp>

namespace {

// info's text as "Label" -> value.
std::map<std::string, std::string> infoLines(const std::string& text) {
    std::map<std::string, std::string> out;
    // A line counts only when its newline is found, so any text after the last newline is left out
    // of the map.
    for (std::size_t p = 0, e; (e = text.find('\n', p)) != std::string::npos; p = e + 1) {
        std::string line = text.substr(p, e - p);
        // The first colon ends the label, so a value may hold colons of its own. On a line without
        // one, colon + 1 wraps round to 0 and the whole line becomes the label.
        std::size_t colon = line.find(':');
        std::size_t v = line.find_first_not_of(' ', colon + 1);
        out[line.substr(0, colon)] = v == std::string::npos ? "" : line.substr(v);
    }
    return out;
}

std::string fixed2(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

} // namespace

class Json : public CtlTest {};

TEST_F(Json, InfoJsonSaysWhatInfoSays) {
    // A file of the other band with a split and three groups, beside both
    // factory files.
    Personality& p = *fresh;
    ASSERT_EQ(ctl::loadFile(factory("defaultu.zr5"), p), DataFileResult::Read);
    p.misc.defaultSplit = 5.0;
    p.channels.groupSize[0] = 10;
    p.channels.groupSize[1] = 20;
    p.channels.groupSize[2] = 5;
    // The remaining groups are emptied so that the sizes add up to the total set next: 10 + 20 + 5
    // = 35.
    for (int g = 3; g < maxGroups; ++g) p.channels.groupSize[g] = 0;
    p.channels.totalChans = 35;
    std::strcpy(p.channels.groupTag[1], "FIRE");
    ASSERT_EQ(ctl::saveFile("groups.zr5", p), WriteResult::Written);

    for (std::string file : {factory("DEFAULTV.ZR5"), factory("defaultu.zr5"), std::string("groups.zr5")}) {
        SCOPED_TRACE(file);
        CtlRun text = runCtl({"info", file});
        CtlRun json = runCtl({"info", "--json", file});
        ASSERT_EQ(text.status, 0) << text.err;
        ASSERT_EQ(json.status, 0) << json.err;
        ASSERT_EQ(json.out.back(), '\n');
        ASSERT_EQ(json.out.find('\n'), json.out.size() - 1);   // one line
        nlohmann::json j = nlohmann::json::parse(json.out);
        std::map<std::string, std::string> t = infoLines(text.out);
        EXPECT_EQ(j.at("file").get<std::string>(), t.at("File"));
        EXPECT_EQ(j.at("serial").get<std::string>(), t.at("Serial No"));
        EXPECT_EQ(j.at("version").get<std::string>(), t.at("SW Version"));
        EXPECT_EQ(j.at("band").get<std::string>(), t.at("Freq Band"));
        EXPECT_EQ(j.at("step").get<std::string>(), t.at("CH Step"));
        EXPECT_EQ(fixed2(j.at("first_if_mhz")) + "MHz", t.at("First IF"));
        EXPECT_EQ(fixed2(j.at("ref_xtal_mhz")) + "MHz", t.at("Ref XTAL"));
        double split = j.at("split_mhz");
        // The text shows a zero split as a word. Otherwise 5.0 prints as "5.00", loses its last
        // digit and is expected as "5.0Mhz", with a small h unlike the two frequencies above.
        if (split == 0.0) EXPECT_EQ(t.at("Split"), "Simplex");
        else EXPECT_EQ(fixed2(split).substr(0, fixed2(split).size() - 1) + "Mhz", t.at("Split"));
        EXPECT_EQ(std::to_string(j.at("channels").get<int>()) + " in groups, " +
                      std::to_string(j.at("enabled").get<int>()) + " enabled",
                  t.at("Channels"));
        EXPECT_EQ(j.at("sub_cpu").get<std::string>(), t.at("Sub CPU"));
        // The loop below walks the JSON groups alone, so this count is what catches a group that
        // the text lists and the JSON lacks.
        std::size_t groupLines = 0;
        for (auto& [label, value] : t) groupLines += label.rfind("Group", 0) == 0;
        ASSERT_EQ(j.at("groups").size(), groupLines);
        for (const nlohmann::json& g : j.at("groups")) {
            char label[16], want[96];
            std::snprintf(label, sizeof label, "Group %2d", g.at("group").get<int>());
            // The tag is padded or cut to eight characters, and infoLines keeps trailing blanks,
            // so the padding has to match too. Group 2, with 20 channels after the 10 of group 1,
            // is "20 channels (11-30)".
            std::snprintf(want, sizeof want, "%d channels (%d-%d), tag %-8.8s", g.at("size").get<int>(),
                          g.at("first").get<int>(), g.at("last").get<int>(),
                          g.at("tag").get<std::string>().c_str());
            EXPECT_EQ(t.at(label), want);
        }
    }
}

TEST_F(Json, IdentityOfAPersonalityValue) {
    Personality p;
    // The seven bytes are copied without the literal's own NUL, which the next line puts in.
    std::memcpy(p.mkt.serialNo, "9D\x1b[2J\x9b", 7);   // ESC and CP437's cent sign
    p.mkt.serialNo[7] = '\0';
    std::memcpy(p.mkt.swVersion, "01.02", 6);
    p.hardware.band = bandUhf;
    for (int g = 0; g < maxGroups; ++g) p.channels.groupSize[g] = 0;
    p.channels.groupSize[0] = 3;
    p.channels.groupSize[4] = 7;
    std::memcpy(p.channels.groupTag[4], "ABCDEFGHIJ", tagLen);   // no NUL within the tag
    p.channels.groupTag[4][tagLen] = '\0';
    std::string line = ctl::jsonLine(ctl::identityJson(p));
    // The cast matters where char is signed: a UTF-8 byte such as 0xc2 would be negative and fail
    // the comparison.
    for (char c : line) EXPECT_TRUE(c == '\n' || (unsigned char)c >= 0x20) << int(c);
    nlohmann::json j = nlohmann::json::parse(line);
    // The ESC byte comes back unchanged after parsing, while the single byte 0x9b has become the
    // two UTF-8 bytes of the cent sign.
    EXPECT_EQ(j.at("serial").get<std::string>(), "9D\x1b[2J\xc2\xa2");
    EXPECT_EQ(j.at("version"), "1.02");
    EXPECT_EQ(j.at("band"), "UHF");
    ASSERT_EQ(j.at("groups").size(), 2u);
    EXPECT_EQ(j["groups"][1].at("group"), 5);
    // Groups and channels are numbered from 1 and empty groups are left out. Index 4 is group 5,
    // and after the 3 channels of group 1 its 7 channels run from 4 to 10.
    EXPECT_EQ(j["groups"][1].at("first"), 4);
    EXPECT_EQ(j["groups"][1].at("last"), 10);
    EXPECT_EQ(j["groups"][1].at("tag"), "ABCDEFGH");

    // A name that is no UTF-8 still gives a line of JSON.
    nlohmann::json odd = {{"file", std::string("plan\xff.zr5")}};
    // The byte 0xff cannot occur in UTF-8, and nlohmann's dump() throws on such a string by
    // default, so jsonLine has to deal with it itself.
    EXPECT_NO_THROW(nlohmann::json::parse(ctl::jsonLine(odd)));
}
