// The secret reader on a script's input (qm57-passwd's pipe): one line per
// call, nothing past it taken, its line end dropped.
#include "platform/ttyprompt.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace {

using platform::SecretRead;

// What one call gave: the reader's answer and the len bytes it left in the buffer.
struct Read {
    SecretRead result;
    std::string text;
};

// Every line read from a pipe holding input, until the reader cancels.
std::vector<Read> readAll(const std::string& input, std::size_t size) {
    int p[2];
    EXPECT_EQ(pipe(p), 0);
    // The whole input goes into the pipe before anything is read, so it must fit the pipe's own
    // buffer; the cases hold a few bytes each.
    EXPECT_EQ(write(p[1], input.data(), input.size()), ssize_t(input.size()));
    // With the write end closed the reader meets the end of input after the last line; left open,
    // it would wait there for more.
    close(p[1]);
    std::vector<Read> got;
    // No case expects more than three reads. A reader that fails to cancel stops at four, and the
    // size check reports it.
    for (int i = 0; i < 4; ++i) {
        char buf[16];
        // The reader has to set len on TooLong and Cancelled too, since that many bytes are taken
        // from buf below.
        std::size_t len = 99;
        SecretRead r = platform::readSecretFrom(p[0], buf, size, &len);
        got.push_back({r, std::string(buf, len)});
        if (r == SecretRead::Cancelled) break;
    }
    close(p[0]);
    return got;
}

TEST(SecretFromInput, OneLinePerCall) {
    struct Case {
        const char* what;
        std::string input;
        // Passed on as the reader's buffer size, so at most the 16 bytes of buf. With 4,
        // "abcdefgh" is too long while "ab" still fits.
        std::size_t size;
        std::vector<Read> reads;
    } cases[] = {
        {"two lines", "secrt\nSECRT\n", 16,
         {{SecretRead::Read, "secrt"}, {SecretRead::Read, "SECRT"}, {SecretRead::Cancelled, ""}}},
        {"CR LF line ends", "secrt\r\nx\r\n", 16,
         {{SecretRead::Read, "secrt"}, {SecretRead::Read, "x"}, {SecretRead::Cancelled, ""}}},
        {"no line end at the end", "secrt", 16, {{SecretRead::Read, "secrt"}, {SecretRead::Cancelled, ""}}},
        {"an empty line", "\nab\n", 16,
         {{SecretRead::Read, ""}, {SecretRead::Read, "ab"}, {SecretRead::Cancelled, ""}}},
        {"nothing", "", 16, {{SecretRead::Cancelled, ""}}},
        {"too long: the rest of its line is dropped", "abcdefgh\nab\n", 4,
         {{SecretRead::TooLong, ""}, {SecretRead::Read, "ab"}, {SecretRead::Cancelled, ""}}},
        {"Ctrl-D cancels", "ab\x04" "cd\n", 16, {{SecretRead::Cancelled, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Read> got = readAll(c.input, c.size);
        // ASSERT, not EXPECT: the loop below indexes both vectors by the length of got.
        ASSERT_EQ(got.size(), c.reads.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].result, c.reads[i].result) << i;
            EXPECT_EQ(got[i].text, c.reads[i].text) << i;
        }
    }
}

} // namespace
