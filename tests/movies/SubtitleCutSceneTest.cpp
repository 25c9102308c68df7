#include <gtest/gtest.h>

#include "foundation/memory/GlobalAllocator.h"
#include "foundation/memory/LocalAllocator.h"
#include "movies/SubtitleCutScene.h"

namespace
{

using namespace KESTRA::NCutSceneSubtitles;

TEST(SubtitleCutScene, TableStartsEmptyAndArraysFreeThroughTheirAllocator)
{
    const cCutSceneSubtitles::EVENTINDEX* events = cCutSceneSubtitles::GetEvents();
    for (int i = 0; i < cCutSceneSubtitles::kEventCount; ++i)
    {
        EXPECT_EQ(events[i].eventname[0], '\0');
        EXPECT_EQ(events[i].subtitles.mSubTitle, nullptr);
        EXPECT_EQ(events[i].subtitles.mNumberOfSubtitle, 0u);
        EXPECT_EQ(events[i].subtitles.mpAllocator, KESTRA::GlobalAllocator::GetSingleton().GetIAllocator());
    }

    // A filled array gives its block back to its allocator when destroyed. The
    // array draws from a heap of its own here, so that the heap's largest free
    // block is all of its free memory whatever other tests left in the global
    // heap.
    KESTRA::LocalAllocator heap;
    ASSERT_TRUE(heap.Init(64 * 1024, "SubtitleTest", 0, 0, 0, 0, &KESTRA::GlobalAllocator::GetSingleton()));
    u32 size = 0;
    u32 freeBefore = 0;
    heap.GrabMemInfo(size, freeBefore);
    u32 freeWhileHeld = 0;
    {
        cSubtitleArray array;
        array.mpAllocator = &heap;
        array.mSubTitle = static_cast<cSubtitle*>(array.mpAllocator->Alloc(
            sizeof(cSubtitle) * 64,
            Jx::TagValuePair(Jx::kTagName, static_cast<const void*>("cut-scene subtitles"))));
        ASSERT_NE(array.mSubTitle, nullptr);
        array.mNumberOfSubtitle = 64;
        heap.GrabMemInfo(size, freeWhileHeld);
    }
    u32 freeAfter = 0;
    heap.GrabMemInfo(size, freeAfter);
    EXPECT_LT(freeWhileHeld, freeBefore);
    EXPECT_EQ(freeAfter, freeBefore);
}

} // namespace
