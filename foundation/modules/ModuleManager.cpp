/*
 * Runs each engine-wide call as a pass over the modules. A public method such as SimUpdate stores
 * its arguments in that call's object and hands it to CallModules, which walks the chain, lets the
 * object decide whether the module's own method runs, and acts on the answer. In a module's entry,
 * mCalledFlag pairs the start and shutdown calls across passes, and mCallStamp shows
 * CheckDependency who has finished the current pass. Modules can come and go during a pass, so
 * passes in progress form a stack that UnRegister corrects. PreInit comes first: it orders the
 * list, and Init fails without it.
 */
#include "foundation/modules/ModuleManager.h"

#include <cstring>

#include "foundation/core/Trace.h"
#include "platform/os/OS.h"
#include "platform/os/OSHost.h"
#include "platform/os/OSLasting.h"

namespace
{

// strcmp and the trace need a real string, so a null name is replaced here.
const char* NameOf(const iModule* module)
{
    const char* name = module->GetpModuleName();
    return name ? name : "";
}

} // namespace

// -- call objects --------------------------------------------------------------

eCallResult cModuleManagerMci_PreInit::CallModule(iModule* module)
{
    // CallModules sets this flag once the call completes, so a second PreInit pass does not
    // prepare the same module twice.
    if (module->mFuncEntries[eMODULECALL_PREINIT].mCalledFlag)
    {
        return eCALL_ALREADY_DONE;
    }
    const eCallResult result = module->PreInit(mpAllocator);
    // Opens the way for the opposite call: with this flag still set from an earlier cycle,
    // PostDeInit would be answered with eCALL_ALREADY_DONE and not run.
    module->mFuncEntries[eMODULECALL_POSTDEINIT].mCalledFlag = false;
    return result;
}

eCallResult cModuleManagerMci_PostDeInit::CallModule(iModule* module)
{
    if (module->mFuncEntries[eMODULECALL_POSTDEINIT].mCalledFlag)
    {
        return eCALL_ALREADY_DONE;
    }
    const eCallResult result =
        module->mFuncEntries[eMODULECALL_PREINIT].mCalledFlag ? module->PostDeInit() : eCALL_FAILURE;
    module->mFuncEntries[eMODULECALL_PREINIT].mCalledFlag = false;
    return result;
}

eCallResult cModuleManagerMci_Init::CallModule(iModule* module)
{
    if (module->mFuncEntries[eMODULECALL_INIT].mCalledFlag)
    {
        return eCALL_ALREADY_DONE;
    }
    // Example: a PreInit that answered eCALL_FAILURE left its flag false, so Init is not called
    // here and CallModules disables the module.
    const eCallResult result =
        module->mFuncEntries[eMODULECALL_PREINIT].mCalledFlag ? module->Init() : eCALL_FAILURE;
    module->mFuncEntries[eMODULECALL_DEINIT].mCalledFlag = false;
    return result;
}

eCallResult cModuleManagerMci_DeInit::CallModule(iModule* module)
{
    if (module->mFuncEntries[eMODULECALL_DEINIT].mCalledFlag)
    {
        return eCALL_ALREADY_DONE;
    }
    const eCallResult result =
        module->mFuncEntries[eMODULECALL_INIT].mCalledFlag ? module->DeInit() : eCALL_FAILURE;
    // Lets a later Init pass reach the module again instead of stopping at eCALL_ALREADY_DONE.
    module->mFuncEntries[eMODULECALL_INIT].mCalledFlag = false;
    return result;
}

eCallResult cModuleManagerMci_Flush::CallModule(iModule* module)
{
    // No flag is tested, so a module in this chain is flushed on every pass, disabled or not.
    return module->Flush();
}

eCallResult cModuleManagerMci_SimUpdate::CallModule(iModule* module)
{
    // quirk: a module skipped here (disabled, or of the other timeline) answers
    // success and so gets the pass's success stamp; the model managers' checks
    // of their prerequisites rely on it.
    if (module->mIsModuleDisabled || module->mTimeline != *mpActiveTimeline)
    {
        return eCALL_SUCCESS;
    }
    return module->SimUpdate(mTime);
}

// Has no timeline test, unlike the simulation update: modules of either timeline are called.
eCallResult cModuleManagerMci_LoadUpdate::CallModule(iModule* module)
{
    if (module->mIsModuleDisabled)
    {
        // Success keeps the module in the chain, so it is called again once mIsModuleDisabled is
        // cleared; eCALL_NOT_IMPLEMENTED would remove it.
        return eCALL_SUCCESS;
    }
    return module->LoadUpdate(mTime);
}

eCallResult cModuleManagerMci_RenderUpdate::CallModule(iModule* module)
{
    if (module->mIsModuleDisabled)
    {
        return eCALL_SUCCESS;
    }
    return module->RenderUpdate(*mpScene, mTime);
}

eCallResult cModuleManagerMci_Render::CallModule(iModule* module)
{
    if (module->mIsModuleDisabled)
    {
        return eCALL_SUCCESS;
    }
    return module->Render(*mpView, mTime);
}

// -- manager -------------------------------------------------------------------

cModuleManager* cModuleManager::GetMe()
{
    // Built in place on first use and never destroyed: modules that are static
    // objects unregister from it while the program ends.
    static OSLasting<cModuleManager> s_Manager;
    return s_Manager.Get();
}

const char* cModuleManager::GetCallName(u32 call)
{
    // Indexed by eModuleCall and so in its order: 5 gives SimUpdate, while 9 and above give the
    // question mark.
    static constexpr const char* kNames[eMODULECALL_COUNT] = {
        "PreInit",   "PostDeInit", "Init",         "DeInit", "Flush",
        "SimUpdate", "LoadUpdate", "RenderUpdate", "Render",
    };
    return call < eMODULECALL_COUNT ? kNames[call] : "?";
}

void cModuleManager::PreInit(Jx::Allocator::ITaggedAllocator* allocator)
{
    mpAllocator = allocator;
    mMciPreInit.mpAllocator = allocator;
    // Sorting asks for names and priorities through virtual methods, which a module cannot answer
    // properly while its base constructor registers it. FixupFuncEntries must follow, as it copies
    // the sorted order into the chains the pass walks.
    SortModuleList();
    FixupFuncEntries();
    CallModules(&mMciPreInit);
    mFuncIndex = eMODULECALL_PREINIT;
}

void cModuleManager::PostDeInit()
{
    CallModules(&mMciPostDeInit);
}

void cModuleManager::Init()
{
    CallModules(&mMciInit);
}

void cModuleManager::DeInit()
{
    CallModules(&mMciDeInit);
}

void cModuleManager::Flush()
{
    CallModules(&mMciFlush);
}

void cModuleManager::SimUpdate(const cTime& time)
{
    if (mpActiveTimeline == nullptr)
    {
        OSPanic(__FILE__, __LINE__, "cModuleManager::SimUpdate - no active timeline source set");
    }
    mMciSimUpdate.mTime = time;
    // Hands on the address, not the value, so a timeline switched during the pass counts for the
    // modules called after it.
    mMciSimUpdate.mpActiveTimeline = mpActiveTimeline;
    CallModules(&mMciSimUpdate);
}

void cModuleManager::LoadUpdate(const cTime& time)
{
    mMciLoadUpdate.mTime = time;
    CallModules(&mMciLoadUpdate);
}

void cModuleManager::RenderUpdate(sRenderScene& scene, const cTime& time)
{
    mMciRenderUpdate.mpScene = &scene;
    mMciRenderUpdate.mTime = time;
    CallModules(&mMciRenderUpdate);
}

void cModuleManager::Render(sRenderView& view, const cTime& time)
{
    mMciRender.mTime = time;
    mMciRender.mpView = &view;
    CallModules(&mMciRender);
}

bool cModuleManager::IsListed(const iModule* module) const
{
    for (const iModule* m = mpModules; m != nullptr; m = m->mpNextModule)
    {
        if (m == module)
        {
            return true;
        }
    }
    return false;
}

// The call number indexes the chain heads unchecked and must be below eMODULECALL_COUNT.
bool cModuleManager::IsInChain(const iModule* module, u32 call) const
{
    for (const iModule* m = mpFuncModuleFirst[call]; m != nullptr; m = m->mFuncEntries[call].mpNext)
    {
        if (m == module)
        {
            return true;
        }
    }
    return false;
}

void cModuleManager::UnlinkFromChain(iModule* module, u32 call)
{
    // pp points at the link that leads to the module, so the head and a middle link are changed
    // the same way. In the chain A, B, C, removing B stops at A's mpNext and stores C there. If
    // the module is not found, the chain stays as it was.
    iModule** pp = &mpFuncModuleFirst[call];
    while (*pp != nullptr && *pp != module)
    {
        pp = &(*pp)->mFuncEntries[call].mpNext;
    }
    if (*pp != nullptr)
    {
        *pp = module->mFuncEntries[call].mpNext;
    }
    // CallModules may append the module at the end next, where this null link closes the chain.
    module->mFuncEntries[call].mpNext = nullptr;
}

void cModuleManager::Register(iModule* module)
{
    if (module == nullptr)
    {
        return;
    }
    if (!IsListed(module))
    {
        module->mpNextModule = mpModules;
        mpModules = module;
        ++mModuleCount;
        mListChanged = true;
        // The name is not known yet: the module is still being constructed. The
        // list is traced with names at the next call pass.
        Trace::Line(Trace::kModules, "register module %d", mModuleCount);
    }
    // Checked apart from the list: registering a listed module again puts it back into just the
    // chains it had left. A module made during a pass lands at the head, behind the walk, and is
    // not called in that pass.
    for (u32 call = 0; call < eMODULECALL_COUNT; ++call)
    {
        if (!IsInChain(module, call))
        {
            module->mFuncEntries[call].mpNext = mpFuncModuleFirst[call];
            mpFuncModuleFirst[call] = module;
        }
    }
}

void cModuleManager::UnRegister(iModule* module)
{
    if (module == nullptr)
    {
        return;
    }
    // Passes in progress step over the module that goes.
    for (sPass* pass = mpPass; pass != nullptr; pass = pass->mpOuter)
    {
        if (pass->mpCurrent == module)
        {
            pass->mCurrentGone = true;
        }
        if (pass->mpNext == module)
        {
            // Must happen before UnlinkFromChain below clears this link. With A running in the
            // chain A, B, C, destroying B makes C the next module.
            pass->mpNext = module->mFuncEntries[pass->mCall].mpNext;
        }
    }
    iModule** pp = &mpModules;
    while (*pp != nullptr && *pp != module)
    {
        pp = &(*pp)->mpNextModule;
    }
    if (*pp != nullptr)
    {
        *pp = module->mpNextModule;
        module->mpNextModule = nullptr;
        --mModuleCount;
        mListChanged = true;
        Trace::Line(Trace::kModules, "unregister module (%d left)", mModuleCount);
    }
    for (u32 call = 0; call < eMODULECALL_COUNT; ++call)
    {
        UnlinkFromChain(module, call);
    }
}

iModule* cModuleManager::FindByName(const char* name) const
{
    if (name == nullptr)
    {
        return nullptr;
    }
    // With duplicate names the module nearest the head wins, so reordering the list can change the
    // answer.
    for (iModule* m = mpModules; m != nullptr; m = m->mpNextModule)
    {
        if (std::strcmp(NameOf(m), name) == 0)
        {
            return m;
        }
    }
    return nullptr;
}

int cModuleManager::CheckDependency(const iModule* module) const
{
    if (module == nullptr || mFuncIndex >= eMODULECALL_COUNT)
    {
        return 0;
    }
    // Stamps are counted over the passes of all calls together. In pass 12, a module that has
    // finished holds 12; one still to be called holds an older stamp and gives 0.
    return module->mFuncEntries[mFuncIndex].mCallStamp == mCallStamp ? 1 : 0;
}

void cModuleManager::Sort(iModule* a, iModule* b)
{
    if (a != nullptr && b != nullptr && a != b && IsListed(a) && IsListed(b))
    {
        bool bFirst = false;
        // Finds which of the two comes first. If it is a, the list stays as it is, even with other
        // modules between them.
        for (const iModule* m = mpModules; m != nullptr; m = m->mpNextModule)
        {
            if (m == a)
            {
                break;
            }
            if (m == b)
            {
                bFirst = true;
                break;
            }
        }
        if (bFirst)
        {
            iModule** pp = &mpModules;
            while (*pp != b)
            {
                pp = &(*pp)->mpNextModule;
            }
            *pp = b->mpNextModule;
            // b takes over a's successor before a is pointed at b; the other way round b would
            // link to itself. The list b, x, a, y becomes x, a, b, y.
            b->mpNextModule = a->mpNextModule;
            a->mpNextModule = b;
            mListChanged = true;
        }
    }
    FixupFuncEntries();
}

bool cModuleManager::NameSortsAfter(const iModule* a, const iModule* b) const
{
    const char* nameA = NameOf(a);
    const char* nameB = NameOf(b);
    // The count itself means "not in the table" and ranks such names behind the listed ones. With
    // three names listed, the second has rank 1 and an unlisted one rank 3.
    u32 rankA = mNameOrderCount;
    u32 rankB = mNameOrderCount;
    for (u32 i = 0; i < mNameOrderCount && (rankA == mNameOrderCount || rankB == mNameOrderCount); ++i)
    {
        const char* listed = mpNameOrder[i];
        if (listed == nullptr)
        {
            continue;
        }
        if (rankA == mNameOrderCount && std::strcmp(listed, nameA) == 0)
        {
            rankA = i;
        }
        if (rankB == mNameOrderCount && std::strcmp(listed, nameB) == 0)
        {
            rankB = i;
        }
    }
    if (rankA != rankB)
    {
        return rankA > rankB;
    }
    // Equal ranks below the count mean two modules with the same listed name, which keep their
    // order; two unlisted names are compared byte by byte.
    return rankA == mNameOrderCount && std::strcmp(nameA, nameB) > 0;
}

void cModuleManager::SortModuleList()
{
    // Two bubble sorts, each until a pass swaps nothing; swapping only strictly
    // greater neighbours keeps both stable.
    for (int key = 0; key < 2; ++key)
    {
        // The later sort decides and the earlier one breaks its ties: C with priority 0, A with 5
        // and B with 0 become A, B, C by name, then B, C, A by priority.
        bool swapped = true;
        while (swapped)
        {
            swapped = false;
            iModule** pp = &mpModules;
            while (*pp != nullptr && (*pp)->mpNextModule != nullptr)
            {
                iModule* first = *pp;
                iModule* second = first->mpNextModule;
                const bool greater =
                    (key == 0) ? NameSortsAfter(first, second) : first->GetPriority() > second->GetPriority();
                if (greater)
                {
                    first->mpNextModule = second->mpNextModule;
                    second->mpNextModule = first;
                    *pp = second;
                    swapped = true;
                }
                // After a swap this steps onto first again, so it is carried on towards the tail
                // until a neighbour is not smaller.
                pp = &(*pp)->mpNextModule;
            }
        }
    }
    mListChanged = true;
}

void cModuleManager::FixupFuncEntries()
{
    s32 count = 0;
    for (iModule* m = mpModules; m != nullptr; m = m->mpNextModule)
    {
        for (sModuleFuncEntry& entry : m->mFuncEntries)
        {
            // Only the links are reset; mCalledFlag and mCallStamp survive, so completed calls
            // stay known.
            entry.mpNext = m->mpNextModule;
        }
        ++count;
    }
    for (iModule*& head : mpFuncModuleFirst)
    {
        head = mpModules;
    }
    mModuleCount = count;
}

void cModuleManager::TraceModuleList()
{
    mListChanged = false;
    Trace::Line(Trace::kModules, "module list (%d modules)", mModuleCount);
    int index = 1;
    for (const iModule* m = mpModules; m != nullptr; m = m->mpNextModule, ++index)
    {
        Trace::Line(Trace::kModules, "module %d %s priority %d", index, NameOf(m), m->GetPriority());
    }
}

void cModuleManager::CallModules(iModuleCallInterface* call)
{
    const u32 n = call->GetFuncIndex();
    if (n >= eMODULECALL_COUNT)
    {
        return;
    }
    mFuncIndex = n;
    // Unsigned arithmetic wraps at the top, where a signed increment would be undefined. Zero is
    // skipped because entries that never completed a call hold 0 and would look finished.
    mCallStamp = static_cast<s32>(static_cast<u32>(mCallStamp) + 1u);
    if (mCallStamp == 0)
    {
        mCallStamp = 1;
    }
    const bool trace = Trace::Enabled(Trace::kModules);
    if (trace && mListChanged)
    {
        TraceModuleList();
    }

    // remaining counts the calls still owed, deferred the deferrals in a row; the pass ends when
    // they meet. If A, B and C all defer, the pair goes 3 and 1, 3 and 2, 3 and 3. If C succeeds
    // instead, it becomes 2 and 0, and A and B are asked again.
    s32 remaining = mModuleCount;
    s32 deferred = 0;
    // Links to the pass it interrupts, so when a module starts another pass from its call,
    // UnRegister can still correct both.
    sPass pass{mpFuncModuleFirst[n], nullptr, n, false, mpPass};
    mpPass = &pass;
    while (pass.mpCurrent != nullptr && remaining > deferred)
    {
        iModule* const m = pass.mpCurrent;
        sModuleFuncEntry& entry = m->mFuncEntries[n];
        // Read before the call, because the module's link is lost if it is destroyed; UnRegister
        // keeps this copy right.
        pass.mpNext = entry.mpNext;
        pass.mCurrentGone = false;
        remaining -= 1;
        if (trace)
        {
            Trace::Line(Trace::kModules, "%s %s", GetCallName(n), NameOf(m));
        }
        entry.mCpuProfile.Start(OSReadProfileCounter());
        const eCallResult result = call->CallModule(m);
        if (pass.mCurrentGone)
        {
            // The module destroyed itself during its call.
            deferred = 0;
            pass.mpCurrent = pass.mpNext;
            continue;
        }
        switch (result)
        {
        case eCALL_SUCCESS:
        case eCALL_ALREADY_DONE:
            entry.mCallStamp = mCallStamp;
            entry.mCalledFlag = true;
            // The module that finished may be the one others wait for, so the run of deferrals
            // starts over.
            deferred = 0;
            break;
        case eCALL_DEFER:
            // A module that is already last has no one left to wait for: it stays there, and its
            // null successor ends the loop.
            if (pass.mpNext != nullptr)
            {
                UnlinkFromChain(m, n);
                iModule* last = mpFuncModuleFirst[n];
                if (last == nullptr)
                {
                    mpFuncModuleFirst[n] = m;
                }
                else
                {
                    while (last->mFuncEntries[n].mpNext != nullptr)
                    {
                        last = last->mFuncEntries[n].mpNext;
                    }
                    last->mFuncEntries[n].mpNext = m;
                }
            }
            deferred += 1;
            remaining += 1;
            break;
        case eCALL_FAILURE:
            // Neither stamp nor flag is set, so CheckDependency does not report the module as
            // finished in this pass.
            m->mIsModuleDisabled = true;
            m->ModuleEnableStateChanged();
            deferred = 0;
            break;
        case eCALL_NOT_IMPLEMENTED:
            entry.mCallStamp = mCallStamp;
            entry.mCalledFlag = true;
            // Clears the module's link, but the walk goes on from pass.mpNext, read earlier.
            UnlinkFromChain(m, n);
            deferred = 0;
            break;
        default:
            deferred = 0;
            break;
        }
        // Tested again because ModuleEnableStateChanged may also have destroyed the module.
        if (!pass.mCurrentGone)
        {
            if (trace && result != eCALL_SUCCESS)
            {
                Trace::Line(Trace::kModules, "%s %s answered %d", GetCallName(n), NameOf(m),
                            static_cast<int>(result));
            }
            entry.mCpuProfile.Stop(OSReadProfileCounter());
        }
        pass.mpCurrent = pass.mpNext;
    }
    // The pass record dies with this function, so mpPass must go back to the outer one.
    mpPass = pass.mpOuter;
}
