/*
 * Creates and destroys model instances and writes callers' settings into their public fields. Most
 * setters go through Set, which logs the call with Note and then tests the instance for null;
 * SetBaseLayer and SetShadowMaterial, which write several fields, follow the same order
 * themselves. The log grows only while mRecording is on, and holds plain pointers, so an entry can
 * outlast the instance it names.
 */
#include "renderframework/ModelInstanceManager.h"

#include "foundation/core/ByteReader.h"
#include "foundation/modules/ModuleManager.h"
#include "renderframework/FogMapRender.h"

cModelInstanceManager cModelInstanceManager::s_Singleton;

cModelInstanceManager* cModelInstanceManager::GetSingleton()
{
    return &s_Singleton;
}

eCallResult cModelInstanceManager::Render(sRenderView&, const cTime&)
{
    if (!cModuleManager::GetMe()->CheckDependency(cFogMapRender::GetSingleton()))
    {
        return eCALL_DEFER;
    }
    return eCALL_SUCCESS;
}

// name and group are stored as pointers, so their text must stay valid for as long as the log is
// read.
void cModelInstanceManager::Note(const char* name, const void* target, u32 word, f32 level, const char* group)
{
    if (mRecording)
        mCalls.push_back(sModelCall{name, target, word, level, group});
}

// The member pointer lets one body serve every field type. T is deduced from both field and value,
// so the two must match exactly; that is why SetHiddenFlag casts to u16 first.
template <class T>
void cModelInstanceManager::Set(T cModelInstance::*field, cModelInstance* ins, const T& value,
                                const char* name, u32 word, f32 level)
{
    Note(name, ins, word, level);
    if (ins != nullptr)
        ins->*field = value;
}

cModelInstance* cModelInstanceManager::Create(const char* apModelName, long aBaseLayer, eAttachType aMode)
{
    // Reads four bytes as a number, not as text: 12 34 56 78 gives 0x12345678. A null pointer
    // gives 0, which is treated like a zero hash.
    const u32 nameHash =
        apModelName != nullptr ? Bytes::LoadBE32(reinterpret_cast<const u8*>(apModelName)) : 0;
    cModelInstance* ins = nullptr;
    if (nameHash != 0)
    {
        ins = new cModelInstance;
        ins->mLocator.BuildIdentity();
        ins->mShadowLocator.BuildIdentity();
        ins->mFileId.SetFileName(nameHash, "");
        ins->mBaseLayer = aBaseLayer;
        ins->mAttachMode = aMode;
        ++mInstanceCount;
    }
    // A refused creation is logged too, with a null target. The base layer and attach mode are not
    // part of the entry.
    Note("Create", ins, nameHash, 0.0f);
    return ins;
}

void cModelInstanceManager::Destroy(cModelInstance* apIns)
{
    // Logged while the pointer is still valid; after the delete the entry's target serves only to
    // identify the instance.
    Note("Destroy", apIns);
    if (apIns == nullptr)
        return;
    delete apIns;
    --mInstanceCount;
}

void cModelInstanceManager::SetLocator(cModelInstance* apIns, const cMatrix& aMat)
{
    Set(&cModelInstance::mLocator, apIns, aMat, "SetLocator");
}

void cModelInstanceManager::SetShadowLocator(cModelInstance* apIns, const cMatrix& aMat)
{
    Set(&cModelInstance::mShadowLocator, apIns, aMat, "SetShadowLocator");
}

void cModelInstanceManager::SetRGBA(cModelInstance* apIns, u32 aRGBA)
{
    Set(&cModelInstance::mRGBA, apIns, aRGBA, "SetRGBA", aRGBA);
}

void cModelInstanceManager::SetSpecularLevel(cModelInstance* apIns, u32 aLevel)
{
    Set(&cModelInstance::mSpecularLevel, apIns, aLevel, "SetSpecularLevel", aLevel);
}

void cModelInstanceManager::SetFadeLevel(cModelInstance* apIns, f32 aLevel)
{
    // A float setting is logged in mLevel, with mWord left at 0.
    Set(&cModelInstance::mFadeLevel, apIns, aLevel, "SetFadeLevel", 0, aLevel);
}

void cModelInstanceManager::SetLightSet(cModelInstance* apIns, u32 aLightSet)
{
    Set(&cModelInstance::mLightSet, apIns, aLightSet, "SetLightSet", aLightSet);
}

void cModelInstanceManager::SetWorldIndex(cModelInstance* apIns, u32 aWorld)
{
    Set(&cModelInstance::mWorldIndex, apIns, aWorld, "SetWorldIndex", aWorld);
}

void cModelInstanceManager::SetShadowReceive(cModelInstance* apIns, bool aReceive)
{
    Set(&cModelInstance::mShadowReceive, apIns, aReceive, "SetShadowReceive", aReceive ? 1u : 0u);
}

void cModelInstanceManager::SetShadowLevel(cModelInstance* apIns, f32 aLevel)
{
    Set(&cModelInstance::mShadowLevel, apIns, aLevel, "SetShadowLevel", 0, aLevel);
}

void cModelInstanceManager::SetLightingType(cModelInstance* apIns, eLightingType aType)
{
    Set(&cModelInstance::mLightingType, apIns, aType, "SetLightingType", aType);
}

void cModelInstanceManager::SetShadowType(cModelInstance* apIns, eShadowType aType)
{
    Set(&cModelInstance::mShadowType, apIns, aType, "SetShadowType", aType);
}

void cModelInstanceManager::SetAttachMode(cModelInstance* apIns, eAttachType aMode)
{
    Set(&cModelInstance::mAttachMode, apIns, aMode, "SetAttachMode", aMode);
}

long cModelInstanceManager::SetBaseLayer(cModelInstance* apIns, const char* apGroupName, long aBaseLayer)
{
    Note("SetBaseLayer", apIns, static_cast<u32>(aBaseLayer), 0.0f, apGroupName);
    if (apIns != nullptr)
    {
        // Only the pointer is kept, so the group name must outlive the instance's use of it.
        apIns->mpGroupName = apGroupName;
        apIns->mBaseLayer = aBaseLayer;
    }
    // The requested layer is answered even for a null instance.
    return aBaseLayer;
}

void cModelInstanceManager::SetShadowMaterial(cModelInstance* apIns, short aMaterial, const cVector& aOffset,
                                              const cVector& aScale)
{
    // Going through u16 stops sign extension: material -1 is logged as 0xFFFF, not 0xFFFFFFFF. The
    // offset and scale are not logged.
    Note("SetShadowMaterial", apIns, static_cast<u32>(static_cast<u16>(aMaterial)));
    if (apIns != nullptr)
    {
        apIns->mShadowMaterial = aMaterial;
        apIns->mShadowOffset = aOffset;
        apIns->mShadowScale = aScale;
    }
}

void cModelInstanceManager::SetFadeEnable(cModelInstance* apIns, bool aOn)
{
    Set(&cModelInstance::mFadeEnable, apIns, aOn, "SetFadeEnable", aOn ? 1u : 0u);
}

void cModelInstanceManager::SetHiddenFlag(cModelInstance* apIns, unsigned long aBits)
{
    // The field holds the low 16 bits while the log keeps 32: 0x12345 is stored as 0x2345 and
    // logged as 0x12345.
    Set(&cModelInstance::mHiddenFlag, apIns, static_cast<u16>(aBits), "SetHiddenFlag",
        static_cast<u32>(aBits));
}
