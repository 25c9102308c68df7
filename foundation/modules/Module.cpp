/*
 * Ties a module's lifetime to its place in the manager's list and gives the default answer for the
 * calls a derived class does not override. CheckPrerequisite asks about the pass the manager is
 * running.
 */
#include "foundation/modules/Module.h"

#include "foundation/modules/ModuleManager.h"

iModule::iModule()
    : mpNextModule(nullptr), mFuncEntries{}, mIsModuleDisabled(false),
      mTimeline(static_cast<KESTRA::Clocks::Timeline>(0)), mCallStamp(0)
{
    for (sModuleFuncEntry& entry : mFuncEntries)
    {
        entry.mpNext = nullptr;
        entry.mCalledFlag = false;
        entry.mCallStamp = 0;
        entry.mCpuProfile = sProfilerCounter{};
        entry.mMemProfile = sProfilerCounter{};
        entry.mDisProfile = sProfilerCounter{};
    }
    // Comes last because Register writes the mpNext links; resetting the entries after it would
    // cut the chains.
    cModuleManager::GetMe()->Register(this);
}

iModule::~iModule()
{
    cModuleManager::GetMe()->UnRegister(this);
}

// This answer counts as completed: CallModules sets mCalledFlag, so a module without its own
// PreInit still gets Init.
eCallResult iModule::PreInit(Jx::Allocator::ITaggedAllocator*)
{
    return eCALL_NOT_IMPLEMENTED;
}

eCallResult iModule::PostDeInit()
{
    return eCALL_NOT_IMPLEMENTED;
}

eCallResult iModule::Init()
{
    return eCALL_NOT_IMPLEMENTED;
}

eCallResult iModule::DeInit()
{
    return eCALL_NOT_IMPLEMENTED;
}

eCallResult iModule::Flush()
{
    return eCALL_NOT_IMPLEMENTED;
}

eCallResult iModule::SimUpdate(const cTime&)
{
    return eCALL_NOT_IMPLEMENTED;
}

eCallResult iModule::LoadUpdate(const cTime&)
{
    return eCALL_NOT_IMPLEMENTED;
}

eCallResult iModule::RenderUpdate(sRenderScene&, const cTime&)
{
    return eCALL_NOT_IMPLEMENTED;
}

eCallResult iModule::Render(sRenderView&, const cTime&)
{
    return eCALL_NOT_IMPLEMENTED;
}

bool iModule::CheckPrerequisite(const char* name) const
{
    cModuleManager* manager = cModuleManager::GetMe();
    // An unknown name gives null, for which CheckDependency answers 0, so the result is false.
    return manager->CheckDependency(manager->FindByName(name)) != 0;
}
