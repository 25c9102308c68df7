// The base of every engine and game manager: a module of the module manager.
//
// A module registers itself with cModuleManager when it is constructed (at the
// head of the module list and of every call chain) and unregisters itself when
// destroyed. It then receives up to nine calls; each answers an eCallResult
// that keeps it in place, retries it at the end of the chain in the same pass,
// disables it, or removes it from that call's chain. The base answers
// eCALL_NOT_IMPLEMENTED to every call, so a module only ever takes the calls it
// overrides. Main thread only.
#pragma once

#include "foundation/core/ProfilerCounter.h"
#include "foundation/core/cTime.h"
#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"

// The timeline type of the clocks (foundation/loop/Clocks.h): 0 in-game (the
// default), 1 continuous.
namespace KESTRA::Clocks
{
enum Timeline : u32;
}

// The render framework's per-frame arguments, handed through untouched.
struct sRenderScene;
struct sRenderView;

enum eCallResult : s32
{
    eCALL_SUCCESS = 0,         // done; stays in place
    eCALL_ALREADY_DONE = 1,    // done; stays in place
    eCALL_DEFER = 2,           // called again at the end of the chain, same pass
    eCALL_FAILURE = 3,         // module disabled and told so; stays in place
    eCALL_NOT_IMPLEMENTED = 4, // done; removed from this call's chain
};

// The call numbers: index into iModule::mFuncEntries and the manager's chains.
enum eModuleCall : u32
{
    eMODULECALL_PREINIT = 0,
    eMODULECALL_POSTDEINIT = 1,
    eMODULECALL_INIT = 2,
    eMODULECALL_DEINIT = 3,
    eMODULECALL_FLUSH = 4,
    eMODULECALL_SIMUPDATE = 5,
    eMODULECALL_LOADUPDATE = 6,
    eMODULECALL_RENDERUPDATE = 7,
    eMODULECALL_RENDER = 8,
    eMODULECALL_COUNT = 9,
};

class iModule;

struct sModuleFuncEntry
{
    iModule* mpNext;              // next module in this call's chain
    bool mCalledFlag;             // the call completed (result 0, 1 or 4)
    s32 mCallStamp;               // the manager's stamp of the last completed call
    sProfilerCounter mCpuProfile; // started and stopped around every call
    sProfilerCounter mMemProfile;
    sProfilerCounter mDisProfile;
};

class iModule
{
public:
    iModule* mpNextModule;
    sModuleFuncEntry mFuncEntries[eMODULECALL_COUNT];
    bool mIsModuleDisabled;             // skipped by the update and render calls
    KESTRA::Clocks::Timeline mTimeline; // which simulation-update pass calls it
    s32 mCallStamp;                     // the module's own; the manager leaves it

    // Resets the fields and registers with the manager.
    iModule();
    // Unregisters from the manager.
    virtual ~iModule();

    iModule(const iModule&) = delete;
    iModule& operator=(const iModule&) = delete;

    virtual const char* GetpModuleName() const = 0;
    virtual eCallResult PreInit(Jx::Allocator::ITaggedAllocator* allocator);
    virtual eCallResult PostDeInit();
    virtual eCallResult Init();
    virtual eCallResult DeInit();
    virtual eCallResult Flush();
    virtual eCallResult SimUpdate(const cTime& time);
    virtual eCallResult LoadUpdate(const cTime& time);
    virtual eCallResult RenderUpdate(sRenderScene& scene, const cTime& time);
    virtual eCallResult Render(sRenderView& view, const cTime& time);
    virtual void ModuleEnableStateChanged() {}
    virtual s32 GetPriority() const { return 0; }

    // True when a module of that name exists and has completed the call pass in
    // progress (the way a module waits for another: answer eCALL_DEFER until it
    // is true).
    bool CheckPrerequisite(const char* name) const;

    void SetTimeline(KESTRA::Clocks::Timeline timeline) { mTimeline = timeline; }
    KESTRA::Clocks::Timeline GetTimeline() const { return mTimeline; }
    bool IsModuleDisabled() const { return mIsModuleDisabled; }
};
