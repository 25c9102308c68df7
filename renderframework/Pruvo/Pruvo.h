// The render-data bridge: per-frame values carried from the simulation to
// rendering through a tree of named, typed, time-stamped variables.
//
// A writer stores one sample of its variable per simulation step, stamped with
// the simulation time; a reader gets, at the render time, the value
// interpolated between the two newest samples by the variable's type. Writers
// and readers find each other by node path and variable name alone and may be
// made in either order. Every name is compared without regard to case: by its
// ELF hash first, node names then by their text.
//
// Nodes, variables, arrays and every copied name live in the small-block heap
// (TarskSmallAlloc, which must be set up before AppInit; a node's or a
// variable's name shares its record's block when both fit one); writers,
// readers and data groups in pools of 4-KB slabs (RecordPool) from the
// allocator given to AppInit, each slab given back once empty; types, member
// tables, array tables, reader hash tables, events and variable buffers come
// from the allocator given to AppInit. Every operation takes null and then does
// nothing and answers null or false; a creating call that runs out of memory
// answers null and leaves the tree as it was. A variable lives while it has a
// writer or a reader, a node while it holds a variable, a child, a watcher or a
// reference; empty branches are pruned up to, not including, the root. A
// look-up of the path looked up last, or of one sharing its first names, starts
// from what that one found. Children are found by their parent and name hash
// through an index from the AppInit allocator (without it, by walking the
// siblings), so nodes with thousands of children cost no more to use. Reports
// nothing in words. Main thread only.
#pragma once

#include <cstring>

#include "foundation/core/cTime.h"
#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"

class cPruvoType;
class cPruvoNode;
class cPruvoVar;

class iPruvoInterpolator
{
public:
    virtual ~iPruvoInterpolator() = default;
    // apDest = the value between apSrc0 (weight 0) and apSrc1 (weight 1);
    // aSizeBytes is the variable's size, which no access passes.
    virtual void Lerp(const cPruvoType* apType, const void* apSrc0, const void* apSrc1, f32 aWeight,
                      void* apDest, u32 aSizeBytes) const = 0;
};

class iPruvoTypeConverter
{
public:
    virtual ~iPruvoTypeConverter() = default;
    // True when it wrote dst; size is the reader's size.
    virtual bool Convert(const void* src, void* dst, u32 size) const = 0;
    // The bytes it reads from src; a reader resolves only where they lie
    // inside the variable's value.
    virtual u32 GetSourceBytes() const;

    cPruvoType* mpTypeSrc = nullptr;
    cPruvoType* mpTypeDst = nullptr;
    iPruvoTypeConverter* mpNext = nullptr;
};

class iPruvoDumper
{
public:
    virtual ~iPruvoDumper() = default;
    virtual void Dump(const char* text) = 0;
};

class iPruvoTypeDumper
{
public:
    virtual ~iPruvoTypeDumper() = default;
    virtual void Dump(const cPruvoType* type, const void* data, iPruvoDumper* dumper) const = 0;
};

// The debug console's dumper; there is no debug console, so texts are dropped.
class cPruvoDbgDumper final : public iPruvoDumper
{
public:
    void Init(Jx::Allocator::ITaggedAllocator* allocator) { mpAllocator = allocator; }
    void Dump(const char*) override {}

    char* mpBuffer = nullptr;
    Jx::Allocator::ITaggedAllocator* mpAllocator = nullptr;
    u32 mOffset = 0;
};

class iPruvoEventHandler
{
public:
    virtual ~iPruvoEventHandler() = default;
    virtual void OnChildNodeCreate(cPruvoNode*, cPruvoNode*) {}
    virtual void OnChildNodeDestroy(cPruvoNode*, cPruvoNode*) {}
    virtual void OnVarCreate(cPruvoNode*, cPruvoNode*, cPruvoVar*) {}
    virtual void OnVarDestroy(cPruvoNode*, cPruvoNode*, cPruvoVar*) {}
};

enum ePruvoEvent : u32
{
    ePRUVO_CHILD_NODE_CREATED = 0,
    ePRUVO_CHILD_NODE_DESTROYED = 1,
    ePRUVO_VAR_CREATED = 2,
    ePRUVO_VAR_DESTROYED = 3,
};

// One queued event. The node of a destroy event is gone by the time it is
// delivered: handlers compare it, never read through it.
struct sPruvoEvent
{
    cTime mTime;
    cPruvoNode* mpNode;
    cPruvoVar* mpVar;
    u32 mEventType;
    sPruvoEvent* mpNext;
};

// A watcher of the events below a node. Its owner makes it and links it into
// the node's mpWatchers list (and takes it out again before the node can go).
struct cPruvoNodeWatcher
{
    cPruvoNode* mpNode = nullptr;
    iPruvoEventHandler* mpEventHandler = nullptr;
    sPruvoEvent* mpEvents = nullptr; // newest first
    cPruvoNodeWatcher* mpNext = nullptr;
};

// The static description of one member; a list ends with a null member name.
struct sPruvoMember
{
    const char* mpTypeName;
    const char* mpMemberName;
    u32 mOffset;
    u32 mArrayCount; // consecutive elements; 0 counts as one
};

struct cPruvoTypeChild
{
    char* mpName;
    u32 mID;
    u32 mOffset;
    u32 mArrayCount;
    cPruvoType* mpType;
};

class cPruvoType
{
public:
    u32 mSize;
    u32 mID;
    s32 mRefCount;
    char* mpName;
    const iPruvoInterpolator* mpInterpolator;
    const iPruvoTypeDumper* mpDumper;
    iPruvoTypeConverter* mpConverters;
    u32 mChildCount;
    cPruvoTypeChild* mpChildren;
    cPruvoType* mpNext;
};

class cPruvoDataGroup
{
public:
    cPruvoVar* mpVars;
    cPruvoNode* mpNode;
};

class cPruvoNode
{
public:
    u32 mLocalID;
    s32 mRefCount;
    char* mpLocalName;
    cPruvoDataGroup* mpDataGroup;
    cPruvoNodeWatcher* mpWatchers;
    cPruvoNode* mpChild;
    cPruvoNode* mpParent;
    cPruvoNode* mpNext;
    cPruvoNode* mpPrev; // host only: the sibling before (null for the first child)
};

class cPruvoArray
{
public:
    u32 mID;
    u32 mCount;
    u32 mLevel;
    cPruvoType* mpType;
    char** mppElementNames;
    u32* mpElementHashes;
    cPruvoArray* mpNext;
};

class cPruvoWriter
{
public:
    cPruvoArray* mpArrays;
    cPruvoVar* mpVar;
    cPruvoWriter* mpNext;
};

class cPruvoReader
{
public:
    static constexpr u32 kFlagConvert = 1;
    static constexpr u32 kFlagResolved = 2;
    static constexpr u32 kMaxHashCount = 0xFFF;
    static constexpr u32 kMaxSize = 0x1FFFF;

    // mFlags (3 bits), mHashCount (12 bits) and mSize (17 bits), most
    // significant first.
    u32 mPacked;
    u32 mOffset;
    cPruvoType* mpType;
    u32 mVarHash;
    u32* mpHashes;
    const iPruvoTypeConverter* mpConverter;
    cPruvoVar* mpVar;
    cPruvoReader* mpNext;

    u32 GetFlags() const { return mPacked >> 29; }
    u32 GetHashCount() const { return (mPacked >> 17) & kMaxHashCount; }
    u32 GetSize() const { return mPacked & kMaxSize; }
    void SetFlags(u32 f) { mPacked = (mPacked & 0x1FFFFFFFu) | (f << 29); }
    void SetHashCount(u32 n) { mPacked = (mPacked & ~(kMaxHashCount << 17)) | ((n & kMaxHashCount) << 17); }
    void SetSize(u32 n) { mPacked = (mPacked & ~kMaxSize) | (n & kMaxSize); }
};

class cPruvoVar
{
public:
    static constexpr u32 kFlagInterpolate = 4;
    static constexpr u32 kFlagCacheAlign = 8;
    static constexpr u32 kFlagWritten = 16;
    static constexpr u32 kFlagInterTimeSet = 32; // mInterTime holds an interpolation's time

    u32 mFlags;
    u32 mIndex; // the sample the next write fills; mIndex ^ 1 holds the newest
    u32 mID;
    u32 mSize;
    cTime mTimes[2];
    void* mpData[2];
    cTime mInterTime;
    void* mpInterData;
    u32 mInterDataSmall;
    u32 mBufferBytes; // bytes of the buffer block, 0 without one
    cPruvoDataGroup* mpGroup;
    cPruvoWriter* mpWriters;
    cPruvoReader* mpReaders;
    char* mpName;
    cPruvoType* mpType;
    cPruvoVar* mpNext;

    // The value readers read at the time (see the class comment); null without
    // buffers.
    void* GetpData(const cTime& time);
    // Stores one sample; false when it stored nothing. The common write (a
    // second or later one into the two samples, the newest outside the cut
    // window) is inline; every other goes to UpdateOther.
    bool Update(const void* data, const cTime& time);
    bool UpdateOther(const void* data, const cTime& time);
    bool AllocBuffers();
    void FreeBuffers();
};

class PRUVO
{
public:
    // False when the root cannot be made (no small-block heap).
    static bool AppInit(Jx::Allocator::ITaggedAllocator* allocator);
    static void AppDeInit();

    static cPruvoNode* GetRoot() { return mpRoot; }
    static Jx::Allocator::ITaggedAllocator* GetAllocator() { return mpAllocator; }
    static cPruvoType* GetTypes() { return mpTypes; }

    static cPruvoNode* NodeFind(cPruvoNode* node, const char* path, const cTime& time);
    static void NodeSendEvent(cPruvoNode* node, u32 eventType, const cTime& time);
    static void NodeDestroyAttempt(cPruvoNode* node, const cTime& time);
    static void NodeWatcherUpdate(cPruvoNodeWatcher* watcher, const cTime& time);

    static cPruvoWriter* WriterCreate(cPruvoNode* node, const char* path, const char* apVarName,
                                      const char* apTypeName, const cTime& aTime, u32 aVarSize,
                                      bool aInterpolateFlag, bool aCacheAlignFlag);
    static void WriterDestroy(cPruvoWriter* writer, const cTime& time);
    static void WriterUpdate(cPruvoWriter* writer, const void* data, const cTime& time)
    {
        if (writer != nullptr && writer->mpVar != nullptr)
            (void)writer->mpVar->Update(data, time);
    }
    static void WriterUpdateForTeleport(cPruvoWriter* writer, const void* data, const cTime& time);
    static void WriterUpdateGetPtrs(cPruvoWriter* writer, void*& apData0, void*& apData1, const cTime& time);
    static void WriterDefineArray(cPruvoWriter* apWriter, const char* apArrayName, u32 aArrayCount,
                                  const char* apTypeName, const char* const* appElementNames);

    static cPruvoReader* ReaderCreate(cPruvoNode* node, const char* path, const char* apElementName,
                                      const char* apTypeName, const cTime& aTime, u32 size);
    static cPruvoReader* ReaderCreate(cPruvoReader* apReader, const char* apTypeName, const cTime& aTime);
    static void ReaderDestroy(cPruvoReader* reader, const cTime& time);
    // The value at aTime into apData, which holds one value of the reader's
    // type (a type known only by name takes the whole value); false while
    // the reader cannot resolve.
    static bool ReaderUpdate(cPruvoReader* apReader, void* apData, const cTime& aTime);
    static void* ReaderUpdateGetpIdata(cPruvoReader* reader, const cTime& time);
    static bool ReaderGetArrayIndex(cPruvoReader* reader, const char* apArrayName, const char* apElementName,
                                    u32& aIndex);
    static cPruvoNode* ReaderGetNode(const cPruvoReader* reader);
    static bool IsOnSameNode(const cPruvoReader* a, const cPruvoReader* b);
    static bool IsOnAncestorNode(const cPruvoReader* a, const cPruvoReader* b);

    static cPruvoType* TypeCreate(const char* name, const sPruvoMember* members, u32 size,
                                  const iPruvoInterpolator* interpolator, const iPruvoTypeDumper* dumper);
    static cPruvoType* TypeRegister(const char* name);
    static void TypeUnRegister(cPruvoType* type);
    static void TypeDestroy(cPruvoType* type);
    static cPruvoType* TypeFind(const char* name);
    static bool TypeConverterAttach(const char* srcName, const char* dstName, iPruvoTypeConverter* converter);
    static void TypeConverterDetach(iPruvoTypeConverter* converter);

    static cPruvoVar* VarCreate(const char* name);
    static void VarDestroy(cPruvoVar* var, const cTime& time);
    static void DataGroupDestroy(cPruvoDataGroup* group, const cTime& time);

    // The cut window: a sample stamped inside it is a cut.
    static bool InCutWindow(const cTime& t)
    {
        return mCutTime.m_Ticks <= t.m_Ticks && t.m_Ticks <= mCutTimeEnd.m_Ticks;
    }
    static cTime mCutTime;
    static cTime mCutTimeEnd;

private:
    static bool ResolveReader(cPruvoReader* reader);
    static bool StillInside(const cPruvoReader* reader);
    static cPruvoNode* FindOrCreateChild(cPruvoNode* parent, const char* segment, u32 length,
                                         const cTime& time);
    static void FreeReader(cPruvoReader* reader);
    static void FreeArray(cPruvoArray* array);

    static inline Jx::Allocator::ITaggedAllocator* mpAllocator = nullptr;
    static inline cPruvoNode* mpRoot = nullptr;
    static inline cPruvoType* mpTypes = nullptr;
};

inline bool cPruvoVar::Update(const void* data, const cTime& time)
{
    // Buffers always match the flags, so a first sample buffer means an
    // interpolated variable with both samples there.
    const u32 i = mIndex;
    if (data != nullptr && mpData[0] != nullptr && (mFlags & kFlagWritten) != 0 &&
        !PRUVO::InCutWindow(mTimes[i ^ 1])) [[likely]]
    {
        // The copy comes last: a caller that ignores the answer ends with it.
        mTimes[i] = time;
        mIndex = i ^ 1;
        std::memcpy(mpData[i], data, mSize);
        return true;
    }
    return UpdateOther(data, time);
}
