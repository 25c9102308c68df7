// Capacity metrics of the runtime's fixed resources, and the fixed queue.
//
// Every fixed-size resource records the largest count it reached; an add that
// finds no room sets the high-water mark to 2147483647 (the queue below keeps
// its mark) and calls the one replaceable overflow callback; the item is
// dropped. The default callback answers the metric's policy and does nothing.
#pragma once

#include "platform/os/OSTypes.h"

struct KyvInitParmsT;

struct KyvHighwaterMemoryMetrics
{
    enum Type : s32
    {
        TYPE_BUTTONSET,
        TYPE_INPUTSET,
        TYPE_LISTENERSET,
        TYPE_ACTIONPOOL,
        TYPE_INTERVALS,
        TYPE_BUTTON_INSTANCES,
        TYPE_MOVIECLIP_INSTANCES,
        TYPE_QUEUED_INPUTS,
        TYPE_DATASTACK_DEPTH,
        TYPE_CALLSTACK_DEPTH,
        TYPE_REGISTERARRAY,
        TYPE_LOOKUPARRAY,
        TYPE_ZOMBIEVECTOR,
        TYPE_FREETEXTURES,
        TYPE_FREECUSTCTRLS,
        TYPE_INTERVAL_PARAMS,
        TYPE_MAX,
    };

    Type mType = TYPE_BUTTONSET;
    s32 mInitialMaxCount = 0;
    s32 mHighwaterMaxCount = 0;
    s32 mEstimatedBytesPerItem = 0;
    s32 mDefaultPolicy = 1;
    const char* mHelpfulHint = "";

    static const char* GetTypeAsString(s32 type);
    static class IKyvHighwaterMemoryOverflowCallback* sOverflowCallback;
};

class IKyvHighwaterMemoryOverflowCallback
{
public:
    virtual ~IKyvHighwaterMemoryOverflowCallback() = default;
    virtual s32 OnOverflowDetected(const KyvHighwaterMemoryMetrics& metric, const void* buffer,
                                   const void* item) = 0;
};

class KyvHighwaterMemoryMetrics_DefaultOverflowCallback final : public IKyvHighwaterMemoryOverflowCallback
{
public:
    s32 OnOverflowDetected(const KyvHighwaterMemoryMetrics& metric, const void*, const void*) override
    {
        return metric.mDefaultPolicy;
    }
    static KyvHighwaterMemoryMetrics_DefaultOverflowCallback sInstance;
};

class KyvHighwaterMemoryMetricsImpl
{
public:
    static void Initialize(const KyvInitParmsT& parms);
    static void InitializeItem(KyvHighwaterMemoryMetrics::Type type, s32 initial, s32 bytes, const char* hint,
                               s32 policy);
    static KyvHighwaterMemoryMetrics* GetMetrics(s32 type);
    // A refused add: mark the metric and call the overflow callback.
    static void ReportOverflow(KyvHighwaterMemoryMetrics::Type type, const void* buffer, const void* item);

    static KyvHighwaterMemoryMetrics sMetrics[KyvHighwaterMemoryMetrics::TYPE_MAX];
};

class KyvSafeQueueFixed
{
public:
    // False when the pool cannot hold the storage.
    bool Initialize(s32 nMaxItems, void* pLock, KyvHighwaterMemoryMetrics* pMetrics);
    // False (and an overflow report) when full.
    bool Enqueue(void* item);
    void DequeueAndFreeAll(void (*pFunction)(void* item));
    void Uninitialize();
    s32 Count() const { return mnCurItem; }
    void* At(s32 i) const { return i >= 0 && i < mnCurItem ? mBuffer[i] : nullptr; }

    void** mBuffer = nullptr;
    s32 mnMaxItems = 0;
    s32 mnCurItem = 0;
    void* mpLock = nullptr;
    KyvHighwaterMemoryMetrics* mpMemMetrics = nullptr;
};
