// The module manager: one list of every module and one call chain per call.
//
// The list is ordered once by SortModuleList at pre-initialisation (by priority
// ascending, ties by the name order, ties of both in their previous order). The
// name order is the table start-up hands over (SetNameOrder): listed names by
// their place in it, then every unlisted name, byte-wise; modules made
// later go to the head of the list and of every chain, so they run first. A
// call walks its chain: results 0 and 1 keep the module in place, 2 moves it to
// the end for one retry in the same pass (the pass ends when every module still
// to be called has deferred in a row), 3 disables it, 4 removes it from that
// chain until FixupFuncEntries rebuilds the chains (PreInit, Sort).
//
// The simulation-update pass calls only the modules of the clocks' active
// timeline; the manager reads it through the source set with
// SetActiveTimelineSource (the main loop hands it &KESTRA::Clocks::
// m_ActiveTimeline once, before the first simulation step).
//
// A module may destroy itself or another module during a call; the pass goes on
// with the module that follows. Calls allocate nothing. Main thread only.
#pragma once

#include "foundation/modules/Module.h"
#include "platform/os/OSLasting.h"

class iModuleCallInterface
{
public:
    virtual ~iModuleCallInterface() = default;
    virtual eCallResult CallModule(iModule* module) = 0;
    virtual u32 GetFuncIndex() const = 0;
};

// The call objects: one program-wide object per call, holding its arguments.
// Their pairing rules: Init and PostDeInit need a completed PreInit, DeInit a
// completed Init; without it they answer eCALL_FAILURE.
class cModuleManagerMci_PreInit final : public iModuleCallInterface
{
public:
    Jx::Allocator::ITaggedAllocator* mpAllocator = nullptr;
    eCallResult CallModule(iModule* module) override;
    u32 GetFuncIndex() const override { return eMODULECALL_PREINIT; }
};

class cModuleManagerMci_PostDeInit final : public iModuleCallInterface
{
public:
    eCallResult CallModule(iModule* module) override;
    u32 GetFuncIndex() const override { return eMODULECALL_POSTDEINIT; }
};

class cModuleManagerMci_Init final : public iModuleCallInterface
{
public:
    eCallResult CallModule(iModule* module) override;
    u32 GetFuncIndex() const override { return eMODULECALL_INIT; }
};

class cModuleManagerMci_DeInit final : public iModuleCallInterface
{
public:
    eCallResult CallModule(iModule* module) override;
    u32 GetFuncIndex() const override { return eMODULECALL_DEINIT; }
};

class cModuleManagerMci_Flush final : public iModuleCallInterface
{
public:
    eCallResult CallModule(iModule* module) override;
    u32 GetFuncIndex() const override { return eMODULECALL_FLUSH; }
};

class cModuleManagerMci_SimUpdate final : public iModuleCallInterface
{
public:
    cTime mTime;
    const KESTRA::Clocks::Timeline* mpActiveTimeline = nullptr;
    eCallResult CallModule(iModule* module) override;
    u32 GetFuncIndex() const override { return eMODULECALL_SIMUPDATE; }
};

class cModuleManagerMci_LoadUpdate final : public iModuleCallInterface
{
public:
    cTime mTime;
    eCallResult CallModule(iModule* module) override;
    u32 GetFuncIndex() const override { return eMODULECALL_LOADUPDATE; }
};

class cModuleManagerMci_RenderUpdate final : public iModuleCallInterface
{
public:
    sRenderScene* mpScene = nullptr;
    cTime mTime;
    eCallResult CallModule(iModule* module) override;
    u32 GetFuncIndex() const override { return eMODULECALL_RENDERUPDATE; }
};

class cModuleManagerMci_Render final : public iModuleCallInterface
{
public:
    cTime mTime;
    sRenderView* mpView = nullptr;
    eCallResult CallModule(iModule* module) override;
    u32 GetFuncIndex() const override { return eMODULECALL_RENDER; }
};

class cModuleManager
{
public:
    // The one manager, made on first use (before any module exists) and never
    // destroyed.
    static cModuleManager* GetMe();

    // Sorts the list, rebuilds the chains and runs the pre-initialise pass.
    void PreInit(Jx::Allocator::ITaggedAllocator* allocator);
    void PostDeInit();
    void Init();
    void DeInit();
    void Flush();
    void SimUpdate(const cTime& time);
    void LoadUpdate(const cTime& time);
    void RenderUpdate(sRenderScene& scene, const cTime& time);
    void Render(sRenderView& view, const cTime& time);

    void Register(iModule* module);
    void UnRegister(iModule* module);
    // The first module whose name equals name byte for byte, or null.
    iModule* FindByName(const char* name) const;
    // 1 when module has completed the call pass in progress, else 0.
    int CheckDependency(const iModule* module) const;
    // Moves b to directly behind a when both are listed and b stands before a;
    // then rebuilds the chains in every case.
    void Sort(iModule* a, iModule* b);
    // Two stable bubble sorts of the list: by the name order, then by priority.
    void SortModuleList();
    // The names whose order the first sort keeps, first to last; the table is
    // kept, not copied. Null or 0 names: byte-wise order only.
    void SetNameOrder(const char* const* names, u32 count)
    {
        mpNameOrder = names;
        mNameOrderCount = names != nullptr ? count : 0;
    }
    // Whether module a's name sorts after b's.
    bool NameSortsAfter(const iModule* a, const iModule* b) const;
    // Every chain becomes the list order again; the module count is recounted.
    void FixupFuncEntries();
    void CallModules(iModuleCallInterface* call);

    // Where the simulation-update pass reads the active timeline. Must be set
    // before the first simulation-update pass: a pass without a source stops the
    // program with a report.
    void SetActiveTimelineSource(const KESTRA::Clocks::Timeline* source) { mpActiveTimeline = source; }
    const KESTRA::Clocks::Timeline* GetActiveTimelineSource() const { return mpActiveTimeline; }

    iModule* GetFirstModule() const { return mpModules; }
    iModule* GetFirstInChain(eModuleCall call) const { return mpFuncModuleFirst[call]; }
    s32 GetModuleCount() const { return mModuleCount; }
    u32 GetFuncIndex() const { return mFuncIndex; }
    s32 GetCallStamp() const { return mCallStamp; }
    Jx::Allocator::ITaggedAllocator* GetAllocator() const { return mpAllocator; }

    // The name of a call ("SimUpdate" ...), for diagnostics.
    static const char* GetCallName(u32 call);

private:
    friend class OSLasting<cModuleManager>;
    cModuleManager() = default;

    bool IsListed(const iModule* module) const;
    bool IsInChain(const iModule* module, u32 call) const;
    void UnlinkFromChain(iModule* module, u32 call);
    void TraceModuleList();

    iModule* mpModules = nullptr;
    iModule* mpFuncModuleFirst[eMODULECALL_COUNT] = {};
    Jx::Allocator::ITaggedAllocator* mpAllocator = nullptr;
    u32 mFuncIndex = 0;
    s32 mModuleCount = 0;
    s32 mCallStamp = 0;
    const KESTRA::Clocks::Timeline* mpActiveTimeline = nullptr;
    const char* const* mpNameOrder = nullptr;
    u32 mNameOrderCount = 0;

    // The passes in progress (innermost first): the module being called and the
    // one to call next, kept right when either is unregistered during a call.
    struct sPass
    {
        iModule* mpCurrent;
        iModule* mpNext;
        u32 mCall;
        bool mCurrentGone;
        sPass* mpOuter;
    };
    sPass* mpPass = nullptr;
    bool mListChanged = false;

    cModuleManagerMci_PreInit mMciPreInit;
    cModuleManagerMci_PostDeInit mMciPostDeInit;
    cModuleManagerMci_Init mMciInit;
    cModuleManagerMci_DeInit mMciDeInit;
    cModuleManagerMci_Flush mMciFlush;
    cModuleManagerMci_SimUpdate mMciSimUpdate;
    cModuleManagerMci_LoadUpdate mMciLoadUpdate;
    cModuleManagerMci_RenderUpdate mMciRenderUpdate;
    cModuleManagerMci_Render mMciRender;
};
