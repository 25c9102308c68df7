/*
 * Forwards the asset registry's calls on model blocks to the one shared relocator, and registers
 * the handlers that receive such calls. Relocation does the real work; the block's later set-up
 * and tear-down steps succeed without touching it. A failed relocation leaves its reason in the
 * relocator, and the handler reads it back at once for the report.
 */
#include "renderframework/Models/ModelAssetManager.h"

#include "foundation/core/Trace.h"
#include "platform/os/OS.h"
#include "renderframework/Models/FileGeom.h"
#include "renderframework/PassThroughHandlers.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"

cModelAssetHandler gModelAssetHandler;
cModelAssetManager cModelAssetManager::s_Singleton;

bool cModelAssetHandler::Relocate(void* data, u32 size, const cPloskFileIdentifier* file)
{
    if (cFileGeomRelocator::Singleton.DoRelocate(data, static_cast<long>(size), 0, false))
    {
        return true;
    }
    ++s_Refused;
    // This refers to the relocator's own record, not a copy, so it must be read before another
    // block is relocated.
    const ModelFile::sRefusal& why = cFileGeomRelocator::Singleton.GetLastRefusal();
    const char* name = file != nullptr && file->mpFileName != nullptr ? file->mpFileName : nullptr;
    if (name != nullptr)
    {
        OSReport("world: \"%s\" refused: %s\n", name, ModelFile::CheckText(why.mCheck));
    }
    else
    {
        // With no name the hash is printed, padded to eight digits: 0x1A2B gives 0x00001A2B, and a
        // null identifier gives 0x00000000.
        OSReport("world: \"0x%08X\" refused: %s\n", file != nullptr ? file->mNameHash : 0u,
                 ModelFile::CheckText(why.mCheck));
    }
    // The check number is the position in eCheck counted from kNone at 0, so kNotModel prints as
    // 2.
    Trace::Line(Trace::kWorld, "model block of %u bytes refused at block offset 0x%X (check %u)", size,
                why.mAt, static_cast<u32>(why.mCheck));
    return false;
}

bool cModelAssetHandler::Init(void* data, u32 size, const cPloskFileIdentifier*)
{
    return cFileGeomRelocator::Singleton.DoInit(data, static_cast<long>(size));
}

bool cModelAssetHandler::DeInit(void* data, u32 size, const cPloskFileIdentifier*)
{
    return cFileGeomRelocator::Singleton.DoDeInit(data, static_cast<long>(size));
}

cModelAssetManager* cModelAssetManager::GetSingleton()
{
    return &s_Singleton;
}

eCallResult cModelAssetManager::PreInit(Jx::Allocator::ITaggedAllocator* allocator)
{
    mpAllocator = allocator;
    return eCALL_SUCCESS;
}

eCallResult cModelAssetManager::PostDeInit()
{
    return eCALL_SUCCESS;
}

eCallResult cModelAssetManager::Init()
{
    gPloskAssetManager.AssetHandlerAdd(&gModelAssetHandler, "Jx3");
    gPloskAssetManager.AssetHandlerAdd(&VOQ::gTextureHandler, "TGA");
    gPloskAssetManager.AssetHandlerAdd(&VOQ::gPixelShaderHandler, "PSH");
    gPloskAssetManager.AssetHandlerAdd(&VOQ::gVertexShaderHandler, "VSH");
    return eCALL_SUCCESS;
}

eCallResult cModelAssetManager::DeInit()
{
    // Removal goes by handler address, not extension, so these must be the same objects Init
    // added.
    gPloskAssetManager.AssetHandlerRemove(&VOQ::gTextureHandler);
    gPloskAssetManager.AssetHandlerRemove(&VOQ::gPixelShaderHandler);
    gPloskAssetManager.AssetHandlerRemove(&VOQ::gVertexShaderHandler);
    gPloskAssetManager.AssetHandlerRemove(&gModelAssetHandler);
    return eCALL_SUCCESS;
}
