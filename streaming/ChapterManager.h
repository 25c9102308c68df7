// The game's chapters: the chapter flow table (which level and first screen
// each chapter id means) and the chapter manager, which owns the "SSGChapter"
// slot group. Both are created and initialised at start-up.
//
// The front-end level appears twice in the table: asked for by level name, it
// answers its legal-screen row the first time in the run and its splash-screen
// row every time after.
#pragma once

#include "foundation/core/Singleton.h"
#include "streaming/StreamNames.h"

namespace ChapterId
{
enum EChapterId : s32
{
    NONE = 0,
    FRONT_END = 1,
    TENZ_FRONTEND = 2,
    TENZ_STANDARD = 3,
    eChapterId_LIMIT = 4,
};
extern const char* const gChapterIdEnumNames[eChapterId_LIMIT];
} // namespace ChapterId

struct SChapterInfo
{
    ChapterId::EChapterId m_ChapterId;
    const char* m_pLevelName;
    const char* m_pInitialScreenName; // null: none
};

inline constexpr int kChapterFlowCount = 4;
extern const SChapterInfo gChapterFlow[kChapterFlowCount];

class ChapterData : public BasicSingleton<ChapterData>
{
public:
    ChapterData() : BasicSingleton<ChapterData>(this) {}
    void Initialise() { mbInitialised = true; }
    bool IsInitialised() const { return mbInitialised; }

    // The first row of the id; null when none.
    const SChapterInfo* GetChapterInfo(ChapterId::EChapterId id) const;
    // The first row of the level (see above for the front end); null when none.
    const SChapterInfo* GetChapterInfo(const char* level);

private:
    bool mbInitialised = false;
    bool mbFrontEndAsked = false;
};

class ChapterManager : public BasicSingleton<ChapterManager>
{
public:
    static constexpr u32 kChapterNameSize = 128;

    ChapterManager() : BasicSingleton<ChapterManager>(this) {}
    // Stores the chapter group and empties the chapter name.
    void Initialise(VOQ::SlotGroupId chapterGroup)
    {
        mChapterSlotGroupId = chapterGroup;
        mChapterName[0] = '\0';
    }
    VOQ::SlotGroupId GetSlotGroupId() const { return mChapterSlotGroupId; }
    const char* GetChapterName() const { return mChapterName; }
    bool IsChapterLoaded() const { return false; }

private:
    char mChapterName[kChapterNameSize] = {};
    VOQ::SlotGroupId mChapterSlotGroupId;
};
