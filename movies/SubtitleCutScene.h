// Cut-scene subtitle records. The framework keeps a table of cut-scene events,
// each with an array of subtitles, but nothing in this program fills or reads
// it: only construction (empty) and destruction exist.
#pragma once

#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"

namespace KESTRA::NCutSceneSubtitles
{

struct cSubtitle
{
    u32 mFrameNumber = 0;
    u32 ID = 0;
    const char* STRING = nullptr;
    char MISSINGSTRINGID[64] = {};
};

class cSubtitleArray
{
public:
    struct Header
    {
        u32 colour = 0;
        u32 fontindex = 0;
        u32 alignment = 0;
        float renderregion[4] = {};
        float scale[2] = {};
        u32 numstrings = 0;
    };

    // Takes the global allocator.
    cSubtitleArray();
    // Frees the array through the allocator it was made with.
    ~cSubtitleArray();
    cSubtitleArray(const cSubtitleArray&) = delete;
    cSubtitleArray& operator=(const cSubtitleArray&) = delete;

    cSubtitle* mSubTitle = nullptr;
    u32 mNumberOfSubtitle = 0;
    Jx::Allocator::IAllocator* mpAllocator = nullptr;
    Header stfh;
};

class cCutSceneSubtitles
{
public:
    struct EVENTINDEX
    {
        char eventname[256] = {};
        cSubtitleArray subtitles;
        void* data = nullptr;
        float finaltime = 0.0f;
    };

    static constexpr int kEventCount = 20;

    // The program's table, built before main and destroyed at exit.
    [[nodiscard]] static const EVENTINDEX* GetEvents();
};

} // namespace KESTRA::NCutSceneSubtitles
