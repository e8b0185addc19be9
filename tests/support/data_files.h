// Data files for tests that hold a personality of their own: the factory
// files of the build, a text file written whole, a data file read into a
// new personality.
#pragma once
#include "core/datafile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

inline std::string factoryFile(const char* name) { return std::string(QM57_BUILD_DIR) + "/data/" + name; }

inline void writeTextFile(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
}

inline std::unique_ptr<Personality> loadPersonality(const std::string& name) {
    auto p = std::make_unique<Personality>();
    EXPECT_EQ(readDataFile(name.c_str(), *p), DataFileResult::Read) << name;
    p->extractImage();
    return p;
}
