// Display lists: the depth-ordered clips of a sprite, a button or the movie
// target's levels, and what lives beside them.
//
// Entries are clip handles chained through their own links in ascending depth
// (a new entry goes before entries of the same depth); each holds one
// reference of the list. Timeline depths are 0..16383 and scripts add 16384;
// an internal depth outside 0..32767 is refused (reported once). Placement
// refuses a clip nested deeper than KyvHostLimits::kMaxClipNesting below its
// level (reported once), which bounds every recursive walk of the tree, a new
// clip while KyvHostLimits::kMaxDisplayInstances are alive (reported once),
// which bounds the tree's size, and a character of a kind that has no
// instance (a font, a sound, a bitmap): nothing is placed.
//
// Removal unlinks at once; a clip scripts still hold loses its defined flag
// and waits in the delayed-release list until CleanRemList strips the
// references to it and deletes it. Clips created since the last frame step
// wait in the new-instance list for their first tick (TickNewInsts).
#pragma once

#include "platform/os/OSTypes.h"
#include "uiruntime/Display/KyvCharacter.h"
#include "uiruntime/KyvNonGCObject.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/Render/KyvMatrix.h"

class KyvCIH;
class KyvValue;
class KyvPseudoDisplayList;
struct KyvPseudoEntry;
struct KyvHighwaterMemoryMetrics;
class JxStringC;

// A fixed-capacity set of values, each held with a reference.
class KyvValueSet
{
public:
    KyvValueSet() = default;
    KyvValueSet(const KyvValueSet&) = delete;
    KyvValueSet& operator=(const KyvValueSet&) = delete;
    ~KyvValueSet() { Shutdown(); }
    // False when the pool cannot hold the slots.
    bool Initialize(u16 capacity, KyvHighwaterMemoryMetrics* metrics);
    void Shutdown();
    // A full set reports to its metrics and stores nothing.
    void add(KyvValue* value);
    bool has(const KyvValue* value) const;
    bool remove(KyvValue* value);
    void clear();
    void RegisterReferences(const KyvValue* from, const char* label);
    u16 Count() const { return mnElements; }
    u16 Capacity() const { return mnMaxElements; }
    KyvValue* At(u16 slot) const { return slot < mnMaxElements ? maElements[slot] : nullptr; }

private:
    u16 mnElements = 0;
    u16 mnMaxElements = 0;
    KyvValue** maElements = nullptr;
    KyvHighwaterMemoryMetrics* mpMemMetrics = nullptr;
};

class KyvDisplayListState : public KyvNonGCObject
{
public:
    KyvCIH* pHead = nullptr;
    // The level list's root-item notices go to this manager (null: none).
    bool mbLevelList = false;

    void findInst(int nDepth, const JxStringC* pName, KyvCIH** ppPrev, KyvCIH** ppItem) const;
    void findInst(int nDepth, const JxStringC* pName, KyvCIH** ppItem) const;
    KyvCIH* insert(KyvCIH* pPrev, KyvCIH* pNewItem);
    // A new clip for the character (an empty sprite for an invalid one when
    // kind says so) linked at the depth; null when refused.
    KyvCIH* insert(int nDepth, KyvCharacter pCharacter, KyvCIH* pParent);
    KyvCIH* insert(int nDepth, KyvCIH* pItem);
    KyvCIH* ChangeDepth(int nDepth, KyvCIH* pItem);
    void swapDepths(KyvCIH* p0, KyvCIH* p1);
    KyvCIH* removeItem(KyvCIH* pItem);
    static KyvCIH* remove(KyvCIH* pItem);
    static void AddToDelayReleaseList(KyvCIH* pItem, bool bDestroyGC);
    void RegisterReferences(const KyvValue* pFrom);
    u32 Count() const;
};

// What a place control of a timeline carries (decoded from its record).
struct KyvPlaceControl
{
    u32 kind = 0; // 3: version 2, 9: version 3
    u32 eFlags = 0;
    s32 nDepth = 0;
    s32 nCharacterID = -1;
    KyvMatrix matrix;
    KyvUint32CXForm ncxform{0xFFFFFFFFu, 0};
    float fRatio = 0.0f;
    const char* szName = nullptr;
    s32 nClipDepth = -1;
    u32 pActions = 0; // console address of the clip event set, 0 for none
    s32 nBlendMode = -1;
    u32 nNumFilters = 0;
    u32 ppFilters = 0;

    // The control at a console address (false when it is no place control).
    static bool Read(u32 control, KyvPlaceControl& out);
};

// Per-clip process hook of GeneralisedProcess.
using KyvClipProcess = u32 (*)(KyvCIH* clip, void* pVoid);

class KyvDisplayList
{
public:
    KyvDisplayList();
    ~KyvDisplayList();
    KyvDisplayList(const KyvDisplayList&) = delete;
    KyvDisplayList& operator=(const KyvDisplayList&) = delete;

    // The state (null until the first clip is linked).
    KyvDisplayListState* getState() const { return pState; }
    // The state, made on first use; null without memory.
    KyvDisplayListState* EnsureState();
    KyvCIH* Head() const { return pState ? pState->pHead : nullptr; }

    // A place control of the parent's timeline.
    KyvCIH* placeObject(const KyvPlaceControl& ctl, KyvCIH* pParent);
    // The general placement.
    KyvCIH* placeObject(KyvCIH* pItem, int nTargetDepth, KyvCharacter pCharacter, const JxStringC* pName,
                        KyvCIH* pParent, bool bForceNewInstance, int nClipDepth, const KyvCXForm* pCXForm,
                        const KyvMatrix* pMatrix, u32 pActions, float fRatio, KyvValue* pInitObject,
                        long nBlendMode, u32 nNumFilters, u32 ppFilters);
    KyvCIH* placeObjectNCXForm(KyvCIH* pItem, int nTargetDepth, KyvCharacter pCharacter,
                               const JxStringC* pName, KyvCIH* pParent, bool bForceNewInstance,
                               int nClipDepth, const KyvUint32CXForm* pCXForm, const KyvMatrix* pMatrix,
                               u32 pActions, float fRatio, long nBlendMode, u32 nNumFilters, u32 ppFilters);
    bool instantiateCharacter(int nTargetDepth, KyvCharacter pCharacter, const JxStringC* pName,
                              KyvCIH* pParent, bool bForceNewInstance, int nClipDepth, KyvCIH** ppCIH,
                              bool* pbNeedNewInst);
    void removeObject(KyvCIH* pItem);
    void removeObject(int nDepth);
    void removeClonedObject(KyvCIH* pItem);

    void clear(bool bClean);
    void PreDestroy();
    u32 tick(KyvAnimLevelE eAnimLevels, bool bUseDepthCompare);
    // A seek's rebuild: the replayed frames (pseudo) merged into this list of
    // pParent. Clips whose placement the replay repeats stay (with their
    // variables and script-driven transforms), clips the target frame no
    // longer holds go (not on a jump ahead), new placements are made. Clips
    // above the timeline depths and clips made empty by scripts are left.
    void mergeState(const KyvPseudoDisplayList& pseudo, KyvCIH* pParent, bool bJumpAhead);
    u32 GeneralisedProcess(KyvClipProcess process, void* pVoid, KyvAnimLevelE eAnimLevels,
                           bool bUseDepthCompare);
    void GetBoundingRect(const KyvMatrix* matrix, KyvRect& out) const;

    static void _addToSetCaches(KyvCIH* pItem, bool bQueueClipEvents);

private:
    KyvDisplayListState* pState = nullptr;
};

// Whether a level depth is selected by a level mask (depths 0..31 only).
bool KyvLevelSelected(s32 depth, KyvAnimLevelE eAnimLevels);

// The lists kept for every display list (start-up sizes from the parameters).
namespace KyvDisplayLists
{
bool SetupStaticData(s32 capacity);
void CleanupStaticData();
// A new sprite or button clip waits for its first tick.
void AddNewInst(KyvCIH* clip);
void AddToRemList(KyvCIH* clip);
void CleanRemList();
// The first tick of the clips created since the last call.
void TickNewInsts();
u32 NewInstCount();
u32 DelayedReleaseCount();
void RegisterReferences();
} // namespace KyvDisplayLists
