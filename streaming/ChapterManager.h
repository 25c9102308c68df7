// The game's chapters: the chapter flow table (which level and first screen
// each chapter id means) and the chapter manager, which owns the "SSGChapter"
// slot group. Both are created and initialised at start-up.
//
// The front-end level appears twice in the table: asked for by level name, it
// answers its legal-screen row the first time in the run and its splash-screen
// row every time after.
#pragma once

#include "foundation/core/Singleton.h"
#include "streaming/GlobalSlotManager.h"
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

// The chapter loader: streams the chapter bundle "Chapters/<level>.str" into
// slot 0 of the chapter group and its localised companion
// "Chapters/<level>/<language>.str" into slot 0 of the group's localised twin,
// and turns chapter names into level loads of the game flow (through
// StreamingGameServices). Starting a chapter also gives the zone manager its
// level and enables it; unloading clears the level. A chapter stays loaded
// until the next STARTUnLoadChapter. A level name too long for its stream
// name loads nothing. Main thread only.
class ChapterManager : public BasicSingleton<ChapterManager>, public VOQ::cStreamCBs
{
public:
    static constexpr u32 kChapterNameSize = 128;
    static constexpr u32 kStreamNameSize = 264;

    ChapterManager() : BasicSingleton<ChapterManager>(this) {}
    // Stores the chapter group and empties the chapter name.
    void Initialise(VOQ::SlotGroupId chapterGroup)
    {
        mChapterSlotGroupId = chapterGroup;
        mChapterName[0] = '\0';
    }
    VOQ::SlotGroupId GetSlotGroupId() const { return mChapterSlotGroupId; }
    const char* GetChapterName() const { return mChapterName; }

    // A chapter id name ("FRONT_END", "TENZ_FRONTEND", "TENZ_STANDARD") or a
    // level name: a known one loads its row's level; any other unloads the
    // event slots and still enters loading with the name as the level.
    void LoadChapter(const char* name);
    // The game flow enters loading with the level (the flag is not used).
    void Load(const char* level, bool);
    // Called by the level-loading state.
    void STARTLoadChapter(const char* level);
    void STARTUnLoadChapter();

    void OnStreamLoaded(VOQ::StreamBufferId, void*, const char*) override {}
    void ChapterLoadFinishedCallback() {}

    // The chapter's stream names; false when the result does not fit or (for
    // the companion) there is no language.
    [[nodiscard]] static bool MakeChapterStreamName(const char* level, char* out, u32 size);
    [[nodiscard]] static bool MakeChapterLocalisedName(const char* level, char* out, u32 size);

private:
    VOQ::SlotId ChapterSlot(VOQ::StreamSubType subType) const;
    // The event slot manager's UnloadAllEventSlots.
    static void UnloadEventSlots();
    // The zone manager's level name (null: none); a level also enables it.
    static void SetZoneLevel(const char* level);

    char mChapterName[kChapterNameSize] = {};
    VOQ::SlotGroupId mChapterSlotGroupId;
};
