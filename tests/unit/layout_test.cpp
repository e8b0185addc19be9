// Field tables over members of every kind read back what they wrote.
#include "core/layout.h"

#include <gtest/gtest.h>

namespace {

struct Record {
    uint8_t plain;
    uint8_t bytes[2];
    bool flags[2];
    double values[2];
};

const layout::Field<Record> recordFields[] = {
    QM57_FIELD(Record, plain, 0, 7, 0),
    QM57_FIELD(Record, bytes[1], 1, 7, 0),
    QM57_FIELD(Record, flags[1], 2, 1, 0),
    QM57_FIELD(Record, values[1], 3, 3, 0),
};

// An array element's value is converted like a plain member's, whatever
// the element's size and the host's byte order.
TEST(FieldTable, ArrayElementsTakeTheValueRead) {
    const unsigned char img[4] = {0x5A, 0xC3, 0x02, 0x0B};
    Record r{};
    layout::extractAll(r, img, recordFields);
    EXPECT_EQ(r.plain, 0x5A);
    EXPECT_EQ(r.bytes[1], 0xC3);
    EXPECT_TRUE(r.flags[1]);
    EXPECT_EQ(r.values[1], 11.0);
    EXPECT_EQ(r.bytes[0], 0);
    EXPECT_EQ(r.values[0], 0.0);

    unsigned char out[4] = {};
    r.flags[1] = false;
    layout::formatAll(r, out, recordFields);
    EXPECT_EQ(out[0], 0x5A);
    EXPECT_EQ(out[1], 0xC3);
    EXPECT_EQ(out[2], 0x00);
    EXPECT_EQ(out[3], 0x0B);
}

} // namespace
