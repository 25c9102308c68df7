/*
 * Resolves chapter names to levels and loads or unloads a level's two bundles. LoadChapter looks
 * the name up in the flow table and hands a level to the game's enter-loading hook; it requests no
 * bundle itself. STARTLoadChapter gives the level to the zone manager and requests the bundles,
 * and STARTUnLoadChapter clears the level and unloads both slots. ChapterData remembers whether
 * the front-end level has been asked for by name, so its answer depends on earlier calls.
 */
#include "streaming/ChapterManager.h"

#include <cstdio>
#include <cstring>

#include "foundation/core/Trace.h"
#include "streaming/StreamingGameServices.h"
#include "streaming/YXEventSlotManager.h"
#include "streaming/YXZoneManager.h"

namespace ChapterId
{
// Indexed by EChapterId, so the order must follow the enum.
const char* const gChapterIdEnumNames[eChapterId_LIMIT] = {"NONE", "FRONT_END", "TENZ_FRONTEND",
                                                           "TENZ_STANDARD"};
} // namespace ChapterId

// Row order matters: a search takes the first match, and the second TENZ_FRONTEND row must
// directly follow the first because the level lookup steps to it by index.
const SChapterInfo gChapterFlow[kChapterFlowCount] = {
    {ChapterId::NONE, "TenzLanguageSelect", "LanguageSelect.fng"},
    {ChapterId::TENZ_FRONTEND, "Frontend", "JxLegalFMV.fng"},
    {ChapterId::TENZ_FRONTEND, "Frontend", "tenz_HSV_splash.fng"},
    {ChapterId::TENZ_STANDARD, "TenuraBL", nullptr},
};

const SChapterInfo* ChapterData::GetChapterInfo(ChapterId::EChapterId id) const
{
    for (const SChapterInfo& row : gChapterFlow)
    {
        if (row.m_ChapterId == id)
        {
            return &row;
        }
    }
    return nullptr;
}

const SChapterInfo* ChapterData::GetChapterInfo(const char* level)
{
    if (level == nullptr)
    {
        return nullptr;
    }
    for (int i = 0; i < kChapterFlowCount; ++i)
    {
        if (std::strcmp(gChapterFlow[i].m_pLevelName, level) != 0)
        {
            continue;
        }
        // The first request for "Frontend" matches index 1 and returns that row; every later one
        // still matches index 1 but returns index 2. Lookups by id leave the flag alone and give
        // index 1 each time.
        if (gChapterFlow[i].m_ChapterId == ChapterId::TENZ_FRONTEND && i + 1 < kChapterFlowCount)
        {
            const bool later = mbFrontEndAsked;
            mbFrontEndAsked = true;
            return later ? &gChapterFlow[i + 1] : &gChapterFlow[i];
        }
        return &gChapterFlow[i];
    }
    return nullptr;
}

// ---- the chapter loader ----------------------------------------------------------------------

bool ChapterManager::MakeChapterStreamName(const char* level, char* out, u32 size)
{
    if (level == nullptr || out == nullptr || size == 0)
    {
        return false;
    }
    const int written = std::snprintf(out, size, "Chapters/%s.str", level);
    // snprintf returns the full length it wanted, so a result equal to size was already cut. With
    // 264 bytes and 13 fixed characters, a level of up to 250 characters fits.
    return written > 0 && static_cast<u32>(written) < size;
}

bool ChapterManager::MakeChapterLocalisedName(const char* level, char* out, u32 size)
{
    const char* language = VOQ::GetStreamingLanguage();
    if (level == nullptr || language == nullptr || out == nullptr || size == 0)
    {
        return false;
    }
    const int written = std::snprintf(out, size, "Chapters/%s/%s.str", level, language);
    return written > 0 && static_cast<u32>(written) < size;
}

VOQ::SlotId ChapterManager::ChapterSlot(VOQ::StreamSubType subType) const
{
    VOQ::GlobalSlotManager* slots = VOQ::GlobalSlotManager::It();
    const VOQ::Slot* slot = slots->GetSlotFromGroup(slots->GetSlotGroup(mChapterSlotGroupId, subType), 0);
    return slot ? slot->GetSlotId() : VOQ::SlotId();
}

void ChapterManager::UnloadEventSlots()
{
    YXEventSlotManager::It()->UnloadAllEventSlots();
}

void ChapterManager::SetZoneLevel(const char* level)
{
    YXZoneManager::It()->SetLevelName(level);
    // A null level clears the name but does not disable the zone manager.
    if (level != nullptr)
    {
        YXZoneManager::It()->Enable(true);
    }
}

void ChapterManager::LoadChapter(const char* name)
{
    if (name == nullptr)
    {
        return;
    }
    // The stored name is cut at 127 characters, but the lookups below use the full one.
    std::snprintf(mChapterName, sizeof(mChapterName), "%s", name);
    const SChapterInfo* row = nullptr;
    ChapterData* data = ChapterData::GetSingleton();
    bool isIdName = false;
    // NONE is left out, so the text "NONE" is looked up as a level name.
    for (int id = ChapterId::FRONT_END; id < ChapterId::eChapterId_LIMIT; ++id)
    {
        if (std::strcmp(name, ChapterId::gChapterIdEnumNames[id]) == 0)
        {
            isIdName = true;
            row = data ? data->GetChapterInfo(static_cast<ChapterId::EChapterId>(id)) : nullptr;
            break;
        }
    }
    if (!isIdName && data != nullptr)
    {
        // Looking up "Frontend" here uses up the first-time answer, although both of its rows give
        // the same level.
        row = data->GetChapterInfo(name);
    }
    if (row != nullptr)
    {
        Load(row->m_pLevelName, false);
        return;
    }
    UnloadEventSlots();
    Load(name, false);
}

void ChapterManager::Load(const char* level, bool)
{
    const VOQ::StreamingGameServices& game = VOQ::GetStreamingGameServices();
    if (level != nullptr && game.mpEnterLoading != nullptr)
    {
        (void)game.mpEnterLoading(level);
    }
}

void ChapterManager::STARTLoadChapter(const char* level)
{
    if (level == nullptr)
    {
        return;
    }
    // The visibility module holds no level yet, so there is none to forget.
    SetZoneLevel(level);
    char name[kStreamNameSize];
    if (!MakeChapterStreamName(level, name, sizeof(name)))
    {
        Trace::Line(Trace::kStreams, "chapter \"%.64s...\": name too long, not loaded", level);
        return;
    }
    (void)VOQ::SlotLoad(ChapterSlot(VOQ::eSST_NORMAL), name, nullptr, nullptr);
    // The companion is optional: with no language or too long a name, the main bundle is still
    // requested on its own.
    if (MakeChapterLocalisedName(level, name, sizeof(name)))
    {
        (void)VOQ::SlotLoad(ChapterSlot(VOQ::eSST_LOCALISED), name, nullptr, this);
    }
}

void ChapterManager::STARTUnLoadChapter()
{
    SetZoneLevel(nullptr);
    VOQ::SlotUnload(ChapterSlot(VOQ::eSST_NORMAL));
    VOQ::SlotUnload(ChapterSlot(VOQ::eSST_LOCALISED));
}
