/*
 * Keeps one record per fixed-size resource, with its configured capacity, estimated item size and
 * overflow hint, and implements a fixed-capacity pointer queue that updates such a record. The
 * metrics set-up fills the table from the start-up sizes, and a record is then reached by its
 * type. A queue is handed its record when it is set up, raises the high-water mark as items go in,
 * and on a refused item passes the record to the shared overflow callback. Items stay queued until
 * a drain hands them to a function; tearing the queue down gives back only its storage.
 */
#include "uiruntime/KyvHighwaterMemoryMetrics.h"

#include "uiruntime/KyvInitParms.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"

KyvHighwaterMemoryMetrics_DefaultOverflowCallback
    KyvHighwaterMemoryMetrics_DefaultOverflowCallback::sInstance;
// The address of a static object is a constant, so the pointer is set before any constructor runs
// and is never null at start-up.
IKyvHighwaterMemoryOverflowCallback* KyvHighwaterMemoryMetrics::sOverflowCallback =
    &KyvHighwaterMemoryMetrics_DefaultOverflowCallback::sInstance;
KyvHighwaterMemoryMetrics KyvHighwaterMemoryMetricsImpl::sMetrics[KyvHighwaterMemoryMetrics::TYPE_MAX];

const char* KyvHighwaterMemoryMetrics::GetTypeAsString(s32 type)
{
    // The type is the index, so the names follow the order of the Type enum: 8 gives
    // DATASTACK_DEPTH. A type added to the enum needs its name at the same position.
    static const char* const kNames[TYPE_MAX] = {
        "BUTTONSET",       "INPUTSET",         "LISTENERSET",         "ACTIONPOOL",
        "INTERVALS",       "BUTTON_INSTANCES", "MOVIECLIP_INSTANCES", "QUEUED_INPUTS",
        "DATASTACK_DEPTH", "CALLSTACK_DEPTH",  "REGISTERARRAY",       "LOOKUPARRAY",
        "ZOMBIEVECTOR",    "FREETEXTURES",     "FREECUSTCTRLS",       "INTERVAL_PARAMS"};
    return type >= 0 && type < TYPE_MAX ? kNames[type] : nullptr;
}

void KyvHighwaterMemoryMetricsImpl::InitializeItem(KyvHighwaterMemoryMetrics::Type type, s32 initial,
                                                   s32 bytes, const char* hint, s32 policy)
{
    KyvHighwaterMemoryMetrics& m = sMetrics[type];
    m.mType = type;
    m.mInitialMaxCount = initial;
    // Running the set-up again forgets the mark reached so far.
    m.mHighwaterMaxCount = 0;
    m.mEstimatedBytesPerItem = bytes;
    m.mDefaultPolicy = policy;
    m.mHelpfulHint = hint;
}

void KyvHighwaterMemoryMetricsImpl::Initialize(const KyvInitParmsT& p)
{
    using M = KyvHighwaterMemoryMetrics;
    InitializeItem(
        M::TYPE_BUTTONSET, p.iButtonSetSize, 4,
        "Please increase KyvInitParmsT::iButtonSetSize, or reduce number of Button objects that receive "
        "input during a frame",
        1);
    InitializeItem(
        M::TYPE_INPUTSET, p.iInputSetSize, 4,
        "Please increase KyvInitParmsT::iInputSetSize, or reduce number of controller input events "
        "during a frame",
        1);
    InitializeItem(M::TYPE_LISTENERSET, p.iListenerSetSize, 8,
                   "Please increase KyvInitParmsT::iListenerSetSize, or reduce number of key/mouse listeners",
                   1);
    InitializeItem(M::TYPE_ACTIONPOOL, p.iActionPoolSize, 20,
                   "Please increase KyvInitParmsT::iActionPoolSize", 1);
    InitializeItem(
        M::TYPE_INTERVALS, p.iMaxIntervalFunctions, 36,
        "Please increase KyvInitParmsT::iMaxIntervalFunctions, or reduce number of interval timers, "
        "otherwise setInterval will return 'undefined'",
        1);
    InitializeItem(
        M::TYPE_BUTTON_INSTANCES, p.iMaxButtonInstances, 28,
        "Please increase KyvInitParmsT::iMaxButtonInstances, or reduce the number of new buttons created "
        "during a frame",
        1);
    InitializeItem(M::TYPE_MOVIECLIP_INSTANCES, p.iMaxNewMovieClipsPerFrame, 8,
                   "Please increase KyvInitParmsT::iMaxNewMovieClipsPerFrame, or reduce the number of new "
                   "movieclips created during a frame",
                   1);
    InitializeItem(
        M::TYPE_QUEUED_INPUTS, p.iMaxQueuedInputs, 4,
        "Please increase KyvInitParmsT::iMaxQueuedInputs, or reduce number of controller input events "
        "during a frame",
        1);
    InitializeItem(M::TYPE_DATASTACK_DEPTH, p.iStackSize, 4, "Please increase KyvInitParmsT::iStackSize", 1);
    InitializeItem(M::TYPE_CALLSTACK_DEPTH, p.iCallStackDepth, 16,
                   "Please increase KyvInitParmsT::iCallStackDepth", 1);
    InitializeItem(M::TYPE_REGISTERARRAY, p.iRegArraySize, 4, "Please increase KyvInitParmsT::iRegArraySize",
                   1);
    InitializeItem(M::TYPE_LOOKUPARRAY, p.iLookupArraySize, 12,
                   "Please increase KyvInitParmsT::iLookupArraySize", 1);
    InitializeItem(M::TYPE_ZOMBIEVECTOR, p.iZombieVectorSize, 4,
                   "Please increase KyvInitParmsT::iZombieVectorSize", 1);
    // This capacity and the next two are literals, as KyvInitParmsT has no field for them; their
    // hints name a constant instead.
    InitializeItem(M::TYPE_FREETEXTURES, 1024, 4,
                   "In KyvCharacter, please set a higher value for MAX_FREE_TEXTURES", 1);
    InitializeItem(M::TYPE_FREECUSTCTRLS, 512, 4,
                   "In KyvRenderableCustomControl, please set a higher value for MAX_FREE_CUSTCTRLS", 1);
    InitializeItem(M::TYPE_INTERVAL_PARAMS, 6, 4,
                   "In KyvAnimationTarget, please set a higher value for MAX_INTERVAL_FUNC_PARAMS", 1);
}

KyvHighwaterMemoryMetrics* KyvHighwaterMemoryMetricsImpl::GetMetrics(s32 type)
{
    return type >= 0 && type < KyvHighwaterMemoryMetrics::TYPE_MAX ? &sMetrics[type] : nullptr;
}

void KyvHighwaterMemoryMetricsImpl::ReportOverflow(KyvHighwaterMemoryMetrics::Type type, const void* buffer,
                                                   const void* item)
{
    KyvHighwaterMemoryMetrics& m = sMetrics[type];
    // No count can exceed the largest s32, so the mark stays here until InitializeItem clears it.
    m.mHighwaterMaxCount = 2147483647;
    KyvHighwaterMemoryMetrics::sOverflowCallback->OnOverflowDetected(m, buffer, item);
}

bool KyvSafeQueueFixed::Initialize(s32 nMaxItems, void* pLock, KyvHighwaterMemoryMetrics* pMetrics)
{
    mpLock = pLock;
    mpMemMetrics = pMetrics;
    mnCurItem = 0;
    // A negative size counts as 0. Such a queue has no buffer but still initializes successfully,
    // and its Enqueue then refuses every item.
    mnMaxItems = nMaxItems > 0 ? nMaxItems : 0;
    mBuffer = mnMaxItems ? static_cast<void**>(KyvNonGCAlloc(static_cast<u32>(mnMaxItems) * sizeof(void*)))
                         : nullptr;
    return mBuffer != nullptr || mnMaxItems == 0;
}

bool KyvSafeQueueFixed::Enqueue(void* item)
{
    if (mBuffer && mnCurItem < mnMaxItems)
    {
        mBuffer[mnCurItem++] = item;
        // The mark only rises and outlives a drain: after three items, a drain and two more items,
        // it is still 3.
        if (mpMemMetrics && mnCurItem > mpMemMetrics->mHighwaterMaxCount)
            mpMemMetrics->mHighwaterMaxCount = mnCurItem;
        return true;
    }
    // The callback's answer is not used: the item is refused whatever policy it returns, and stays
    // with the caller.
    if (mpMemMetrics)
        KyvHighwaterMemoryMetrics::sOverflowCallback->OnOverflowDetected(*mpMemMetrics, mBuffer, item);
    return false;
}

void KyvSafeQueueFixed::DequeueAndFreeAll(void (*pFunction)(void* item))
{
    if (mnCurItem == 0 || !pFunction)
        return;
    // The count is read again on each pass and reset only after the loop, so an item that
    // pFunction enqueues meanwhile goes behind the others and is handled in the same walk, if
    // there is room.
    for (s32 i = 0; i < mnCurItem; ++i)
    {
        pFunction(mBuffer[i]);
        mBuffer[i] = nullptr;
    }
    mnCurItem = 0;
}

void KyvSafeQueueFixed::Uninitialize()
{
    // The size passed here must match the allocation, so the free comes before mnMaxItems is
    // cleared. Items still queued are not handed to any function; drain first if they need
    // freeing.
    if (mBuffer)
        KyvNonGCFree(mBuffer, static_cast<u32>(mnMaxItems) * sizeof(void*));
    mBuffer = nullptr;
    mnMaxItems = 0;
    mnCurItem = 0;
    mpLock = nullptr;
    mpMemMetrics = nullptr;
}
