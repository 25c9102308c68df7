/*
 * Manages props, each pairing a model instance with up to three bridge readers. Create obtains the
 * instance from cModelInstanceManager, the SetLocator, SetShadowLocator and SetHidden calls attach
 * readers through Bind, and Destroy gives everything back. The remaining setters write straight
 * into the instance. Calls and bindings are logged in two separate lists, so the order between an
 * entry in one and an entry in the other is not kept.
 */
#include "renderframework/ModelPropManager.h"

#include "foundation/core/ByteReader.h"
#include "renderframework/Pruvo/Pruvo.h"

cModelPropManager cModelPropManager::s_Singleton;

namespace
{
// Takes the pointer by reference so that the prop's own field becomes null and cannot be destroyed
// twice.
void Drop(cPruvoReader*& reader, const cTime& time)
{
    if (reader != nullptr)
        PRUVO::ReaderDestroy(reader, time);
    reader = nullptr;
}
} // namespace

cModelPropManager* cModelPropManager::GetSingleton()
{
    return &s_Singleton;
}

void cModelPropManager::Note(const char* name, const void* target, u32 word, f32 level)
{
    if (mRecording)
        mCalls.push_back(sModelCall{name, target, word, level, nullptr});
}

cModelProp* cModelPropManager::Create(const char* apModelName, long aMode)
{
    auto* prop = new cModelProp;
    // The instance is null for a null name or zero hash, yet the prop is still made and counted,
    // so later code must test mpInstance. The instance counts in the instance manager too, and its
    // log gets a Create entry of its own.
    prop->mpInstance = cModelInstanceManager::GetSingleton()->Create(
        apModelName, 0, static_cast<cModelInstanceManager::eAttachType>(aMode));
    ++mPropCount;
    Note("Create", prop,
         apModelName != nullptr ? Bytes::LoadBE32(reinterpret_cast<const u8*>(apModelName)) : 0, 0.0f);
    return prop;
}

void cModelPropManager::Destroy(cModelProp* apProp)
{
    Note("Destroy", apProp);
    if (apProp == nullptr)
        return;
    const cTime now;
    // The readers and the instance go first, because the prop that holds their pointers is deleted
    // below.
    Drop(apProp->mpLocatorReader, now);
    Drop(apProp->mpShadowLocatorReader, now);
    Drop(apProp->mpHiddenReader, now);
    cModelInstanceManager::GetSingleton()->Destroy(apProp->mpInstance);
    delete apProp;
    --mPropCount;
}

// reader selects which of the prop's three reader fields to replace, so binding one leaves the
// other two as they are.
void cModelPropManager::Bind(const char* name, cModelProp* prop, cPruvoReader* cModelProp::*reader,
                             const char* node, const char* element, const char* type, const cTime& time)
{
    // Node and element are copied into strings, and a null becomes empty since std::string cannot
    // be built from null. name stays a pointer.
    if (mRecording)
        mBindings.push_back(
            sModelBinding{name, prop, node != nullptr ? node : "", element != nullptr ? element : ""});
    if (prop == nullptr)
        return;
    // Binding again replaces the reader; without this the old one would be lost when the field is
    // overwritten.
    Drop(prop->*reader, time);
    prop->*reader = PRUVO::ReaderCreate(nullptr, node, element, type, time, 0);
}

void cModelPropManager::SetLocator(cModelProp* apProp, const char* apNodeName, const char* apElementName,
                                   const cTime& aTime)
{
    Bind("SetLocator", apProp, &cModelProp::mpLocatorReader, apNodeName, apElementName, "cMatrix", aTime);
}

void cModelPropManager::SetShadowLocator(cModelProp* apProp, const char* apNodeName,
                                         const char* apElementName, const cTime& aTime)
{
    Bind("SetShadowLocator", apProp, &cModelProp::mpShadowLocatorReader, apNodeName, apElementName, "cMatrix",
         aTime);
}

void cModelPropManager::SetHidden(cModelProp* apProp, const char* apNodeName, const char* apElementName,
                                  const cTime& aTime)
{
    Bind("SetHidden", apProp, &cModelProp::mpHiddenReader, apNodeName, apElementName, "U32", aTime);
}

void cModelPropManager::SetLightingType(cModelProp* apProp, cModelInstanceManager::eLightingType aType)
{
    Note("SetLightingType", apProp, aType);
    // Written directly, not through the instance manager's setter, so the call appears in this
    // manager's log only.
    if (apProp != nullptr && apProp->mpInstance != nullptr)
        apProp->mpInstance->mLightingType = aType;
}

void cModelPropManager::SetSpecularLevel(cModelProp* apProp, u32 aLevel)
{
    Note("SetSpecularLevel", apProp, aLevel);
    if (apProp != nullptr && apProp->mpInstance != nullptr)
        apProp->mpInstance->mSpecularLevel = aLevel;
}

void cModelPropManager::SetWorldIndex(cModelProp* apProp, u32 aWorld)
{
    Note("SetWorldIndex", apProp, aWorld);
    if (apProp != nullptr && apProp->mpInstance != nullptr)
        apProp->mpInstance->mWorldIndex = aWorld;
}

void cModelPropManager::SetShadowLevel(cModelProp* apProp, f32 aLevel)
{
    Note("SetShadowLevel", apProp, 0, aLevel);
    if (apProp != nullptr && apProp->mpInstance != nullptr)
        apProp->mpInstance->mShadowLevel = aLevel;
}

void cModelPropManager::SetShadowType(cModelProp* apProp, cModelInstanceManager::eShadowType aType)
{
    Note("SetShadowType", apProp, aType);
    if (apProp != nullptr && apProp->mpInstance != nullptr)
        apProp->mpInstance->mShadowType = aType;
}

cModelInstance* cModelPropManager::GetModelInstance(const cModelProp* apProp) const
{
    // Null can mean either a null prop or a prop created without a model.
    return apProp != nullptr ? apProp->mpInstance : nullptr;
}
