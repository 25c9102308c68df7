/*
 * Brings the bridge up and down as one unit, with mbStarted set only after every step has
 * succeeded, so that a repeated PreInit or PostDeInit returns eCALL_ALREADY_DONE.
 */
#include "renderframework/Pruvo/PruvoModule.h"

#include "renderframework/Pruvo/PruvoDefaultTypes.h"
#include "renderframework/Pruvo/RenderFrameWorkTypes.h"

cPruvoModule cPruvoModule::s_Singleton;

cPruvoModule* cPruvoModule::GetSingleton()
{
    return &s_Singleton;
}

eCallResult cPruvoModule::PreInit(Jx::Allocator::ITaggedAllocator* allocator)
{
    if (mbStarted)
        return eCALL_ALREADY_DONE;
    mpAllocator = allocator;
    if (!PRUVO::AppInit(allocator))
        return eCALL_FAILURE;
    if (!cPruvoDefaultTypes::Init(allocator) || !nRenderFrameWorkTypes::Register())
    {
        // Register undoes its own work when it fails, so only the default types and the bridge
        // itself remain to be released.
        cPruvoDefaultTypes::DeInit();
        PRUVO::AppDeInit();
        return eCALL_FAILURE;
    }
    mDbgDumper.Init(allocator);
    mbStarted = true;
    return eCALL_SUCCESS;
}

eCallResult cPruvoModule::PostDeInit()
{
    if (!mbStarted)
        return eCALL_ALREADY_DONE;
    nRenderFrameWorkTypes::UnRegister();
    cPruvoDefaultTypes::DeInit();
    PRUVO::AppDeInit();
    mbStarted = false;
    return eCALL_SUCCESS;
}
