// The sample disc for the tests that run the program on it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/program/ProgramRun.h"
#include "tools/mkdisc/SampleDisc.h"

namespace SampleDiscTest
{

// The sample disc written into a fresh folder.
inline std::filesystem::path WriteSampleDisc(const std::string& what)
{
    MkDisc::Source source;
    std::vector<MkDisc::DiscFile> files;
    std::string error;
    const std::filesystem::path disc = ProgramRuns::TempFolder("sample", what);
    EXPECT_TRUE(MkDisc::ReadSource(TENURA_SAMPLE_SOURCE, source, error) &&
                MkDisc::BuildDisc(source, files, error) && MkDisc::WriteDisc(files, disc, error))
        << error;
    return disc;
}

} // namespace SampleDiscTest
