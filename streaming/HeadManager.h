// The head-stream manager: streams the characters' head and body bundles,
// ordered by importance and camera distance.
//
// At Init the head stream table (g_HeadStreamData, ended by its AMOUNT row) is
// turned into at most 26 head and 26 body entries: rows naming the same file
// share one entry (with the highest importance of its rows), and a row naming
// both a head and a body pairs the two. Entries that are wanted stand in two
// request lists; each simulation update decays their floating priorities and
// drops from the lists the unwanted entries whose request factor has run out.
// Outside level loading (and in the level-loading state's stage 15) each load
// update re-evaluates the lists and runs the head slot manager: the first head
// entries of the list get the "SSGHead" slots at falling priorities, and the
// body entries are requested through the body policy of the event slot
// manager. The game's table defines no streams, so nothing is requested.
//
// Its module name is a sort key: the static modules' names sort them into the
// framework's call order at pre-initialisation. Main thread only.
#pragma once

#include "foundation/modules/Module.h"
#include "platform/os/OSLasting.h"
#include "streaming/PolicyManager.h"

class HeadManager;

struct FloatingPriority
{
    f32 m_DistSquaredFromCamera = 0.0f;
    f32 m_RequestFactor = -100.0f;

    // distance² grows by a tenth (at most 1,000,000); the request factor falls
    // by 0.01 (not below 0).
    void DecayValues();
};

enum SetToLoadStatus : s32
{
    SET_LOADED = 0,
    SET_UNLOAD = 1,
    SET_LOAD_REQUEST = 2,
    SET_LOAD_FAILED = 3,
};

struct StreamEntry
{
    const char* m_StreamName = nullptr;
    SetToLoadStatus m_SetToLoad = SET_UNLOAD;
    StreamEntry* m_pNext = nullptr;
    StreamEntry* m_pPrev = nullptr;
    u32 m_StreamHash = 0; // ELF hash of the name
    s32 m_HighestImportance = 0;
    s32 m_SortOrder = 0;
    StreamEntry* m_PairedEntry = nullptr; // a head's body, a body's head
    FloatingPriority m_FloatingPriority;

    void Set(const char* name, u32 hash, s32 importance);
};

enum ECharacterId : s32
{
    UNK_UNKNOWN = 0,
    PLAYER = 1,
    AMOUNT = 2,
};

struct HeadStreamInfo
{
    StreamEntry* m_HeadStream; // filled at Init
    StreamEntry* m_BodyStream; // filled at Init
    ECharacterId m_CharacterId;
    s32 m_Importance;
    const char* m_BodyStreamName;
    const char* m_HeadStreamName;
};

// The game's table: one row without names, then the end row.
extern HeadStreamInfo g_HeadStreamData[2];

class HeadManager final : public iModule
{
public:
    static constexpr s32 kMaxStreams = 26;
    static constexpr s32 kCharacterKinds = 2;
    static constexpr s32 kUnlistedSortOrder = 1000;

    static HeadManager* GetSingleton();
    static HeadManager* GetMe() { return GetSingleton(); }

    const char* GetpModuleName() const override { return "HeadManager"; }
    eCallResult Init() override;
    eCallResult DeInit() override;
    eCallResult SimUpdate(const cTime& time) override;
    eCallResult LoadUpdate(const cTime& time) override;

    // Init over another table (ended by its AMOUNT row); the rows' entry
    // pointers are filled in.
    void InitTable(HeadStreamInfo* table);
    void UpdateFloatingPriorities();
    void ReEvaluateHeadAndBodyRequests();
    void AllocateHeadSlots(VOQ::iPolicyManager* manager);
    void AllocateBodySlots(VOQ::iPolicyManager* manager);
    void UnloadAllHeadsAndBodies();
    // The head slot manager is busy.
    bool IsLoadPending() const;

    // Puts an entry at the end of its request list (an entry already listed
    // stays where it is). What asks for heads and bodies comes with the
    // character code.
    void LinkHead(StreamEntry* entry) { Link(m_pHeadList, entry); }
    void LinkBody(StreamEntry* entry) { Link(m_pBodyList, entry); }

    s32 m_NumHeadStreamInfoEntries = 0;
    HeadStreamInfo* m_HeadInfo[kCharacterKinds] = {};
    s32 m_NumHeadStreams = 0;
    StreamEntry m_HeadStreams[kMaxStreams];
    s32 m_NumBodyStreams = 0;
    StreamEntry m_BodyStreams[kMaxStreams];
    StreamEntry* m_pHeadList = nullptr;
    StreamEntry* m_pBodyList = nullptr;

private:
    HeadManager() = default;
    static void Link(StreamEntry*& list, StreamEntry* entry);
    static void Unlink(StreamEntry*& list, StreamEntry* entry);
    static bool IsListed(const StreamEntry* list, const StreamEntry* entry);
    static StreamEntry* FindOrAdd(StreamEntry* entries, s32& count, const char* name, s32 importance);
    static HeadManager s_Singleton;
};

// The "SSGHead" group under a virtual slot group manager.
class HeadSlotGroupManager final : public VOQ::VirtualSlotGroupManager
{
public:
    HeadSlotGroupManager() : VOQ::VirtualSlotGroupManager(VOQ::SlotGroupId("SSGHead")) {}
};

// The head slots' policy manager: one policy, the head policy. Enabled at
// construction; created on first use and kept for the run.
class HeadSlotManager final : public VOQ::iPolicyManager
{
public:
    static HeadSlotManager* It();

    s32 GetPolicyNum() const override { return 1; }
    VOQ::PolicyTracker* GetPolicies() override { return mPolicies; }

    s32 GetHeadSlotNum() const { return mGroupManager.GetSlotNum(); }
    bool IsBusy() const { return mGroupManager.IsBusy(); }
    void UnloadAllHeadSlots() { mGroupManager.Reset(nullptr); }
    HeadSlotGroupManager* GetHeadSlotGroupManager() { return &mGroupManager; }

private:
    friend class OSLasting<HeadSlotManager>;
    HeadSlotManager();

    HeadSlotGroupManager mGroupManager;
    VOQ::PolicyTracker mPolicies[1];
};

// Asks the head manager for the head slots.
class HeadSlotPolicy final : public VOQ::iPolicy
{
public:
    static HeadSlotPolicy* GetSingleton();
    void AllocateSlots(VOQ::iPolicyManager* manager) override;
};

// Asks the head manager for the bodies; one of the event slot manager's
// policies, so bodies stream through the event group.
class BodySlotPolicy final : public VOQ::iPolicy
{
public:
    static BodySlotPolicy* GetSingleton();
    void AllocateSlots(VOQ::iPolicyManager* manager) override;
};
