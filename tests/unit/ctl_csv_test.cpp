/*
 * Feeds CSV text to the parser and checks the fields, the line number kept with a record, and the
 * status and line given for a fault. Most text goes through csv::parse, which returns its records
 * at once; the field limit is tested on csv::Reader, which hands out one record per next() call
 * until it returns false. Text made by csv::line is also parsed back, so writer and parser have to
 * agree on quoting.
 */
#include "ctl/csv.h"

#include <gtest/gtest.h>

using Fields = std::vector<std::string>;

TEST(Csv, RecordsAndTheirLines) {
    struct Case {
        const char* text;
        std::vector<Fields> records;
        std::vector<int> lines;
    } cases[] = {
        {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}, {1, 2}},
        {"a,b\nc,d", {{"a", "b"}, {"c", "d"}}, {1, 2}},               // LF only, no final line end
        {"a,,\r\n", {{"a", "", ""}}, {1}},                              // empty fields
        {"\"x,y\",\"say \"\"hi\"\"\"\r\n", {{"x,y", "say \"hi\""}}, {1}},
        {"\"two\nlines\",z\r\nnext,1\r\n", {{"two\nlines", "z"}, {"next", "1"}}, {1, 3}},
        {"a\r\n\r\nb\r\n", {{"a"}, {"b"}}, {1, 3}},                     // a blank line is no record
        {" spaced , kept \r\n", {{" spaced ", " kept "}}, {1}},
        // As spreadsheets save it.
        {"\xEF\xBB\xBF" "a,b\r\n", {{"a", "b"}}, {1}},                     // byte-order mark
        {"a;b\rc;\"d;e\"\r", {{"a", "b"}, {"c", "d;e"}}, {1, 2}},         // semicolons, CR line ends
        {"h;i\na;b,c\n", {{"h", "i"}, {"a", "b,c"}}, {1, 2}},             // a decimal comma
        {"a,b;c\n", {{"a", "b;c"}}, {1}},                                  // a comma first: commas
        {"\"x;y\",z\n", {{"x;y", "z"}}, {1}},                              // quoted semicolons count not
        {"a,b\n,\n\r\n,,\nc,d\n", {{"a", "b"}, {"c", "d"}}, {1, 5}},     // rows of empty cells
        {"a\r\r\nb\n\rc", {{"a"}, {"b"}, {"c"}}, {1, 3, 5}},            // every line end counts
        {"\"two\rlines\",z\rnext\r", {{"two\rlines", "z"}, {"next"}}, {1, 3}},
    };
    for (auto& c : cases) {
        csv::Result r = csv::parse(c.text);
        ASSERT_EQ(r.status, csv::Parse::ok) << c.text;
        ASSERT_EQ(r.records.size(), c.records.size()) << c.text;
        for (std::size_t i = 0; i < r.records.size(); ++i) {
            EXPECT_EQ(r.records[i].fields, c.records[i]) << c.text;
            EXPECT_EQ(r.records[i].line, c.lines[i]) << c.text;
        }
    }
}

TEST(Csv, BrokenQuotesNameTheirLine) {
    struct Case {
        const char* text;
        csv::Parse status;
        int line;
    } cases[] = {
        {"a,b\r\n\"open,c\r\nd\r\n", csv::Parse::unterminatedQuote, 2},
        {"a\r\nb\r\n\"q\"x,c\r\n", csv::Parse::textAfterQuote, 3},
        {"a;b\r\"q\";\"r\"s\r", csv::Parse::textAfterQuote, 2},
    };
    for (auto& c : cases) {
        csv::Result r = csv::parse(c.text);
        EXPECT_EQ(r.status, c.status) << c.text;
        EXPECT_EQ(r.line, c.line) << c.text;
    }
}

TEST(Csv, QuotedFieldsReadBackAsWritten) {
    Fields f = {"plain", "a,b", "q\"q", "line\r\nbreak", " lead", "trail ", "", "CHAN-001"};
    // Joining two written lines with nothing between them shows that csv::line ends its own
    // record; otherwise "CHAN-001" and the next "plain" would merge.
    csv::Result r = csv::parse(csv::line(f) + csv::line(f));
    ASSERT_EQ(r.status, csv::Parse::ok);
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(r.records[0].fields, f);
    EXPECT_EQ(r.records[1].fields, f);
    EXPECT_EQ(csv::quote("plain"), "plain");
    EXPECT_EQ(csv::quote("a,b"), "\"a,b\"");
}

TEST(Csv, ARecordOfTooManyFieldsIsAFault) {
    // 2000 commas make 2001 fields, far over the limit of 100. The cells are all empty, yet the
    // row is a fault and not skipped as a blank one.
    std::string wide = "a\r\n" + std::string(2000, ',') + "\r\n";
    csv::Reader r(wide, 100);
    csv::Record rec;
    ASSERT_TRUE(r.next(rec));
    EXPECT_FALSE(r.next(rec));
    EXPECT_EQ(r.status(), csv::Parse::tooManyFields);
    EXPECT_EQ(r.faultLine(), 2);
    const std::string three = "a,b,c\r\n";   // the reader keeps a view of it
    // The limit is inclusive: three fields pass a limit of 3.
    csv::Reader fits(three, 3);
    EXPECT_TRUE(fits.next(rec));
    EXPECT_EQ(rec.fields, (Fields{"a", "b", "c"}));
}
