// The table a game of the top-level game module needs on the stepped clock
// in a test: an empty disc folder with the file layer and the stream slots on
// it (the game's stream requests complete as missing) and a visibility level
// with the world zone (or without it).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "streaming/ManagerStreamingPacks.h"
#include "tests/filesys/ArchiveTestDisc.h"
#include "tests/streaming/FakeVisibility.h"
#include "tests/streaming/StreamTestSupport.h"

namespace GameTest
{

// The disc, the file layer and the visibility level with the world zone.
struct Table
{
    TestDisc disc;
    std::unique_ptr<VoqStack> files;
    StreamTest::FakeVisibility visibility;
    explicit Table(bool withZone)
    {
        StreamTest::EnsureGameSlots();
        files = std::make_unique<VoqStack>(false);
        if (withZone)
            visibility.AddZone("Zone_World1");
        else
            visibility.AddZone("Zone_Elsewhere");
        visibility.MakeCurrent();
        EXPECT_GE(StreamTest::RunUntilIdle(), 0);
    }
    ~Table()
    {
        ManagerStreamingPacks::It()->UnloadAllSlots();
        EXPECT_GE(StreamTest::RunUntilIdle(), 0);
    }
};

} // namespace GameTest
