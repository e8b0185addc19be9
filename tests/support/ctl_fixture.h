// A test of qm57ctl's file commands: a fresh current directory, a fresh
// personality of its own, and small helpers for data files and CSV cells.
#pragma once
#include "ctl/csv.h"
#include "ctl/datafile.h"
#include "support/ctl_run.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

class CtlTest : public ::testing::Test {
protected:
    static std::string factory(const char* name) { return std::string(QM57_BUILD_DIR) + "/data/" + name; }
    static bool exists(const std::string& p) { return access(p.c_str(), F_OK) == 0; }

    // Replaces one cell of an exported table: row 0 is the first channel.
    static std::string withCell(const std::string& text, int row, const std::string& column, const std::string& value) {
        csv::Result r = csv::parse(text);
        auto& head = r.records[0].fields;
        std::size_t col = 0;
        while (col < head.size() && head[col] != column) ++col;
        if (col == head.size()) ADD_FAILURE() << "no column " << column;
        else r.records[std::size_t(row) + 1].fields[col] = value;
        std::string out;
        for (auto& rec : r.records) out += csv::line(rec.fields);
        return out;
    }
    // The header and the given rows of an exported table only.
    static std::string onlyRows(const std::string& text, std::vector<int> rows) {
        csv::Result r = csv::parse(text);
        std::string out = csv::line(r.records[0].fields);
        for (int i : rows) out += csv::line(r.records[std::size_t(i) + 1].fields);
        return out;
    }

    TempDir tmp;
    std::unique_ptr<ctl::Personality> fresh = std::make_unique<ctl::Personality>();
};
