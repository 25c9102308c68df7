/*
 * Keeps lists of wanted head and body streams and turns them into slot requests. InitTable builds
 * one entry per distinct stream from the table; entries join a list through Link, and their order
 * there decides who gets a slot. SimUpdate lets interest in listed entries fade and drops those no
 * longer needed. LoadUpdate first marks the entries to load and then runs the head slot manager,
 * whose policy calls back into AllocateHeadSlots to place them.
 */
#include "streaming/HeadManager.h"

#include "foundation/core/ElfHash.h"
#include "platform/os/OSLasting.h"
#include "streaming/StreamingGameServices.h"

namespace
{
// The level-loading state's stages in which the head manager acts.
constexpr s32 kLoadStateStreamHeads = 15;

// The square of 1000, since distances are kept squared.
constexpr f32 kMaxDistSquared = 1000000.0f;

// Only heads get the unlisted sort order here; a body keeps its last number until it is numbered
// again.
void ClearEntry(StreamEntry* e, bool head)
{
    e->m_FloatingPriority = FloatingPriority{};
    if (head)
    {
        e->m_SortOrder = HeadManager::kUnlistedSortOrder;
    }
}
} // namespace

// The row with AMOUNT ends the table. InitTable reads rows until it meets one, so it must stay
// last.
HeadStreamInfo g_HeadStreamData[2] = {
    {nullptr, nullptr, UNK_UNKNOWN, 0, "", ""},
    {nullptr, nullptr, AMOUNT, 0, nullptr, nullptr},
};

// Works per call, not per second. A squared distance of 400 becomes 440 and goes on growing up to
// the cap, while a request factor of 1 takes about 100 calls to reach 0 unless it is raised again.
void FloatingPriority::DecayValues()
{
    const f32 grown = m_DistSquaredFromCamera * 1.1f;
    m_DistSquaredFromCamera = grown < kMaxDistSquared ? grown : kMaxDistSquared;
    const f32 fallen = m_RequestFactor - 0.01f;
    m_RequestFactor = fallen > 0.0f ? fallen : 0.0f;
}

// Clears the links without telling the neighbours, so it must not be used on an entry that is
// still in a list.
void StreamEntry::Set(const char* name, u32 hash, s32 importance)
{
    m_StreamName = name;
    m_StreamHash = hash;
    m_SetToLoad = SET_UNLOAD;
    m_pNext = nullptr;
    m_pPrev = nullptr;
    m_FloatingPriority = FloatingPriority{};
    m_SortOrder = 0;
    m_PairedEntry = nullptr;
    m_HighestImportance = importance;
}

// ---- the head manager ----------------------------------------------------------------------

HeadManager HeadManager::s_Singleton;

HeadManager* HeadManager::GetSingleton()
{
    return &s_Singleton;
}

eCallResult HeadManager::Init()
{
    InitTable(g_HeadStreamData);
    return eCALL_SUCCESS;
}

eCallResult HeadManager::DeInit()
{
    m_NumHeadStreamInfoEntries = 0;
    HeadSlotManager::It()->UnInit();
    return eCALL_SUCCESS;
}

eCallResult HeadManager::SimUpdate(const cTime&)
{
    UpdateFloatingPriorities();
    return eCALL_SUCCESS;
}

eCallResult HeadManager::LoadUpdate(const cTime&)
{
    const VOQ::StreamingGameServices& game = VOQ::GetStreamingGameServices();
    // Without the game's callbacks the level counts as not loading, so requests are handled on
    // every call.
    const bool loading = game.mpIsLoadingLevel != nullptr && game.mpIsLoadingLevel();
    const s32 stage = game.mpGetLoadLevelState != nullptr ? game.mpGetLoadLevelState() : 0;
    if (!loading || stage == kLoadStateStreamHeads)
    {
        // Has to come before Process: the allocation steps take only entries marked
        // SET_LOAD_REQUEST, and this is where the marks are set.
        ReEvaluateHeadAndBodyRequests();
        HeadSlotManager::It()->Process();
    }
    return eCALL_SUCCESS;
}

// Rows that name the same stream share one entry, matched by hash alone, which keeps the highest
// importance: rows with 2 and 5 give one entry with 5. Null means that the array is full, and the
// row then goes without that stream.
StreamEntry* HeadManager::FindOrAdd(StreamEntry* entries, s32& count, const char* name, s32 importance)
{
    const u32 hash = ELFHASH::BuildHash(name);
    for (s32 i = 0; i < count; ++i)
    {
        if (entries[i].m_StreamHash == hash)
        {
            if (importance > entries[i].m_HighestImportance)
            {
                entries[i].m_HighestImportance = importance;
            }
            return &entries[i];
        }
    }
    if (count >= kMaxStreams)
    {
        return nullptr;
    }
    StreamEntry* e = &entries[count++];
    e->Set(name, hash, importance);
    return e;
}

// Drops both lists by clearing their heads, which is enough because each entry is set afresh when
// it is added again. A row whose head or body is missing is still counted but makes no pair.
void HeadManager::InitTable(HeadStreamInfo* table)
{
    m_NumHeadStreamInfoEntries = 0;
    m_NumHeadStreams = 0;
    m_NumBodyStreams = 0;
    m_pHeadList = nullptr;
    m_pBodyList = nullptr;
    m_HeadInfo[0] = nullptr;
    m_HeadInfo[1] = nullptr;
    s32 rows = 0;
    for (HeadStreamInfo* row = table; row != nullptr && row->m_CharacterId != AMOUNT; ++row)
    {
        row->m_HeadStream = nullptr;
        row->m_BodyStream = nullptr;
        if (row->m_HeadStreamName != nullptr && row->m_HeadStreamName[0] != '\0')
        {
            row->m_HeadStream =
                FindOrAdd(m_HeadStreams, m_NumHeadStreams, row->m_HeadStreamName, row->m_Importance);
        }
        if (row->m_BodyStreamName != nullptr && row->m_BodyStreamName[0] != '\0')
        {
            row->m_BodyStream =
                FindOrAdd(m_BodyStreams, m_NumBodyStreams, row->m_BodyStreamName, row->m_Importance);
        }
        if (row->m_HeadStream != nullptr && row->m_BodyStream != nullptr)
        {
            // When several rows share a stream, the last such row decides its partner.
            row->m_HeadStream->m_PairedEntry = row->m_BodyStream;
            row->m_BodyStream->m_PairedEntry = row->m_HeadStream;
        }
        ++rows;
    }
    m_NumHeadStreamInfoEntries = rows;
    for (s32 kind = 0; kind < kCharacterKinds; ++kind)
    {
        for (s32 i = 0; i < rows; ++i)
        {
            if (table[i].m_CharacterId == kind)
            {
                // The first row of a kind wins; later rows of that kind are reached only through
                // the table.
                m_HeadInfo[kind] = &table[i];
                break;
            }
        }
    }
    HeadSlotManager::It()->Init();
}

bool HeadManager::IsListed(const StreamEntry* list, const StreamEntry* entry)
{
    for (const StreamEntry* e = list; e != nullptr; e = e->m_pNext)
    {
        if (e == entry)
        {
            return true;
        }
    }
    return false;
}

void HeadManager::Link(StreamEntry*& list, StreamEntry* entry)
{
    // The links alone do not show that an entry is listed, because the sole entry of a list has
    // both of them null; hence the walk through the list.
    if (entry == nullptr || IsListed(list, entry) || entry->m_pNext != nullptr || entry->m_pPrev != nullptr)
    {
        return;
    }
    if (list == nullptr)
    {
        list = entry;
        return;
    }
    StreamEntry* last = list;
    while (last->m_pNext != nullptr)
    {
        last = last->m_pNext;
    }
    last->m_pNext = entry;
    entry->m_pPrev = last;
}

void HeadManager::Unlink(StreamEntry*& list, StreamEntry* entry)
{
    if (entry->m_pPrev != nullptr)
    {
        entry->m_pPrev->m_pNext = entry->m_pNext;
    }
    else if (list == entry)
    {
        list = entry->m_pNext;
    }
    if (entry->m_pNext != nullptr)
    {
        entry->m_pNext->m_pPrev = entry->m_pPrev;
    }
    // Link refuses an entry with a neighbour, so the links must be cleared before it can be listed
    // again.
    entry->m_pNext = nullptr;
    entry->m_pPrev = nullptr;
}

void HeadManager::UpdateFloatingPriorities()
{
    for (int head = 1; head >= 0; --head)
    {
        StreamEntry*& list = head ? m_pHeadList : m_pBodyList;
        for (StreamEntry* e = list; e != nullptr;)
        {
            // Read before the entry may be unlinked, since Unlink clears its m_pNext.
            StreamEntry* next = e->m_pNext;
            e->m_FloatingPriority.DecayValues();
            // Both conditions must hold, so an entry that is requested, loaded or failed stays
            // listed even when its request factor has run out.
            if (e->m_FloatingPriority.m_RequestFactor <= 0.0f && e->m_SetToLoad == SET_UNLOAD)
            {
                ClearEntry(e, head != 0);
                Unlink(list, e);
            }
            e = next;
        }
    }
}

// The first heads in the list, as many as there are head slots, are wanted; failed ones are passed
// over and use up no place. With 3 slots and a list of failed, loaded, new, new, new, the second
// stays loaded, the third and fourth are requested and the fifth is set to unload.
void HeadManager::ReEvaluateHeadAndBodyRequests()
{
    const s32 slots = HeadSlotManager::It()->GetHeadSlotNum();
    s32 wanted = 0;
    for (StreamEntry* e = m_pHeadList; e != nullptr; e = e->m_pNext)
    {
        if (e->m_SetToLoad == SET_LOAD_FAILED)
        {
            continue;
        }
        if (wanted < slots)
        {
            ++wanted;
            if (e->m_SetToLoad != SET_LOADED)
            {
                e->m_SetToLoad = SET_LOAD_REQUEST;
            }
        }
        else
        {
            e->m_SetToLoad = SET_UNLOAD;
        }
    }
    s32 order = 0;
    for (StreamEntry* e = m_pBodyList; e != nullptr; e = e->m_pNext)
    {
        if (e->m_SetToLoad != SET_LOAD_FAILED)
        {
            // Bodies are numbered from 1 and all requested again, loaded ones included. How many
            // fit is decided in AllocateBodySlots.
            e->m_SortOrder = ++order;
            e->m_SetToLoad = SET_LOAD_REQUEST;
        }
    }
}

void HeadManager::AllocateHeadSlots(VOQ::iPolicyManager* manager)
{
    if (manager == nullptr)
    {
        return;
    }
    // Each placed head takes 4 less than the one before: with 3 slots and a base of 10 the
    // priorities are 22, 18 and 14, so even the last stays above the base.
    s32 priority = HeadSlotManager::It()->GetHeadSlotNum() * 4 + manager->GetSlotGroupBasePriority();
    bool full = false;
    for (StreamEntry* e = m_pHeadList; e != nullptr; e = e->m_pNext)
    {
        if (e->m_SetToLoad == SET_LOAD_FAILED)
        {
            continue;
        }
        if (!full && e->m_SetToLoad == SET_LOAD_REQUEST)
        {
            // One refusal ends the placing for this pass, so a later entry is not given a slot
            // ahead of an earlier one.
            full = manager->IsAllSlotAllocated() ||
                   manager->AllocateSlot(VOQ::FileName(e->m_StreamName), priority, nullptr) < 0;
            if (!full)
            {
                priority -= 4;
                continue;
            }
        }
        e->m_SetToLoad = SET_UNLOAD;
    }
}

void HeadManager::AllocateBodySlots(VOQ::iPolicyManager* manager)
{
    if (manager == nullptr)
    {
        return;
    }
    bool full = false;
    for (StreamEntry* e = m_pBodyList; e != nullptr; e = e->m_pNext)
    {
        if (e->m_SetToLoad == SET_LOAD_FAILED)
        {
            continue;
        }
        if (!full && e->m_SetToLoad == SET_LOAD_REQUEST)
        {
            full = manager->IsAllSlotAllocated() ||
                   manager->AllocateSlot(VOQ::FileName(e->m_StreamName), VOQ::kDefaultPriority, nullptr) < 0;
            if (!full)
            {
                // Records that a slot was granted, not that the data has arrived.
                e->m_SetToLoad = SET_LOADED;
                continue;
            }
        }
        e->m_SetToLoad = SET_UNLOAD;
    }
}

void HeadManager::UnloadAllHeadsAndBodies()
{
    for (int head = 1; head >= 0; --head)
    {
        StreamEntry*& list = head ? m_pHeadList : m_pBodyList;
        // Ends because Unlink moves the list head to the next entry, which relies on the first
        // entry having no m_pPrev. Failed entries are reset too and may be requested again once
        // listed.
        while (list != nullptr)
        {
            StreamEntry* e = list;
            e->m_FloatingPriority = FloatingPriority{};
            e->m_SortOrder = kUnlistedSortOrder;
            e->m_SetToLoad = SET_UNLOAD;
            Unlink(list, e);
        }
    }
    HeadSlotManager::It()->UnloadAllHeadSlots();
}

// Asks the head slots only; the marks on the entries play no part.
bool HeadManager::IsLoadPending() const
{
    return HeadSlotManager::It()->IsBusy();
}

// ---- the head slots ----------------------------------------------------------------------

HeadSlotManager::HeadSlotManager() : VOQ::iPolicyManager(&mGroupManager)
{
    mPolicies[0] = {0, HeadSlotPolicy::GetSingleton()};
    Enable(true);
}

HeadSlotManager* HeadSlotManager::It()
{
    // Lives for the run: its group manager stays the head group's manager.
    static OSLasting<HeadSlotManager> s_Manager;
    return s_Manager.Get();
}

HeadSlotPolicy* HeadSlotPolicy::GetSingleton()
{
    static HeadSlotPolicy s_Policy;
    return &s_Policy;
}

// The entries live in HeadManager, so the policy holds no state of its own here and only passes on
// the manager that offers the slots.
void HeadSlotPolicy::AllocateSlots(VOQ::iPolicyManager* manager)
{
    HeadManager::GetMe()->AllocateHeadSlots(manager);
}

BodySlotPolicy* BodySlotPolicy::GetSingleton()
{
    static BodySlotPolicy s_Policy;
    return &s_Policy;
}

// The counterpart for bodies, which are all placed at the default priority.
void BodySlotPolicy::AllocateSlots(VOQ::iPolicyManager* manager)
{
    HeadManager::GetMe()->AllocateBodySlots(manager);
}
