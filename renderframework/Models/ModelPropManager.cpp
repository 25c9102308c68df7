/*
 * Each prop ties one model instance to animation readers that supply its placement, shadow
 * placement, hidden flag and colour. Setters bind a reader to a named node and element, and
 * RenderUpdate later samples the readers and pushes the values into the instance. Props come from
 * a slot allocator and form a doubly linked list that RenderUpdate walks. Drawing is left to
 * cModelInstanceManager, so a prop only has to keep its instance up to date.
 */
#include "renderframework/Models/ModelPropManager.h"

#include <new>

#include "foundation/loop/Clocks.h"
#include "renderframework/Lights.h"
#include "renderframework/Pruvo/Pruvo.h"
#include "streaming/PloskAssetManager.h"

cModelPropManager cModelPropManager::s_Singleton;

namespace
{
// The old reader is destroyed before the new one is created, so the caller must store the result
// over the pointer it passed in.
cPruvoReader* Replace(cPruvoReader* old, const char* node, const char* element, const char* type,
                      const cTime& time)
{
    if (old != nullptr)
    {
        PRUVO::ReaderDestroy(old, time);
    }
    return PRUVO::ReaderCreate(nullptr, node, element, type, time, 0);
}

// Takes the pointer by reference so that it is cleared too, and a second DeInit finds nothing to
// destroy.
void Drop(cPruvoReader*& reader)
{
    if (reader != nullptr)
    {
        PRUVO::ReaderDestroy(reader, cTime());
        reader = nullptr;
    }
}
} // namespace

void cModelProp::Init()
{
    mpGroupName = "PROPS";
    mBaseLayer = 0;
    mpLocatorReader = mpShadowLocatorReader = mpHiddenReader = mpColourReader = nullptr;
    mpInstance = nullptr;
    mpNext = mpPrev = nullptr;
    // Until the locator reader first delivers a matrix, Update places the prop with this identity.
    mLastLocator.BuildIdentity();
}

void cModelProp::DeInit()
{
    // The instance goes before the readers because its mpInstanceID may be the address of the
    // locator reader.
    cModelInstanceManager::GetSingleton()->Destroy(mpInstance);
    mpInstance = nullptr;
    Drop(mpLocatorReader);
    Drop(mpShadowLocatorReader);
    Drop(mpHiddenReader);
    Drop(mpColourReader);
}

void cModelProp::SetLocator(const char* apNodeName, const char* apElementName, const cTime& aTime)
{
    mpLocatorReader = Replace(mpLocatorReader, apNodeName, apElementName, "cMatrix", aTime);
    if (mpInstance != nullptr)
    {
        // The reader is the instance's owner id: its materials register
        // under it.
        mpInstance->mpInstanceID = mpLocatorReader;
        // The owner id has just changed, so the model is reloaded to register its materials under
        // the new one. The id must be stored before this call.
        gPloskAssetManager.AssetClientReload(mpInstance);
    }
}

void cModelProp::SetShadowLocator(const char* apNodeName, const char* apElementName, const cTime& aTime)
{
    mpShadowLocatorReader = Replace(mpShadowLocatorReader, apNodeName, apElementName, "cMatrix", aTime);
}

void cModelProp::SetHidden(const char* apNodeName, const char* apElementName, const cTime& aTime)
{
    // The type name must match the u32 that Update hands to the reader as its output.
    mpHiddenReader = Replace(mpHiddenReader, apNodeName, apElementName, "U32", aTime);
}

void cModelProp::SetWorldIndex(u32 aWorld)
{
    cModelInstanceManager::GetSingleton()->SetWorldIndex(mpInstance, aWorld);
}

void cModelProp::SetShadowLevel(f32 aLevel)
{
    cModelInstanceManager::GetSingleton()->SetShadowLevel(mpInstance, aLevel);
}

void cModelProp::SetFadeLevel(f32 aLevel)
{
    cModelInstanceManager::GetSingleton()->SetFadeLevel(mpInstance, aLevel);
}

void cModelProp::SetFadeEnable(bool aOn)
{
    cModelInstanceManager::GetSingleton()->SetFadeEnable(mpInstance, aOn);
}

void cModelProp::Update(const cTime& aTime)
{
    if (mpInstance == nullptr)
    {
        return;
    }
    u32 colour = 0x80808080u;
    // Unlike the locator, the hidden value is not held between updates: if one update reads 1 and
    // the next read fails, the flag goes back to 0.
    u32 hidden = 0;
    cMatrix locator;
    if (mpLocatorReader != nullptr && PRUVO::ReaderUpdate(mpLocatorReader, &locator, aTime))
    {
        // Stored only on a successful read, so a failed one leaves the prop at its last known
        // place.
        mLastLocator = locator;
    }
    cMatrix shadow;
    if (mpShadowLocatorReader == nullptr || !PRUVO::ReaderUpdate(mpShadowLocatorReader, &shadow, aTime))
    {
        // Without a shadow matrix of its own the shadow follows the model. This has to come after
        // the locator read, so that it takes this update's placement and not the previous one.
        shadow = mLastLocator;
    }
    if (mpHiddenReader != nullptr)
    {
        u32 value = 0;
        if (PRUVO::ReaderUpdate(mpHiddenReader, &value, aTime))
        {
            hidden = value;
        }
    }
    cModelInstanceManager* instances = cModelInstanceManager::GetSingleton();
    mpInstance->SetLocator(mLastLocator);
    mpInstance->mShadowLocator = shadow;
    // Goes through the manager rather than writing the field, since the manager keeps visible and
    // hidden instances in separate lists.
    instances->SetHiddenFlag(mpInstance, hidden);
    if (mpColourReader != nullptr && PRUVO::ReaderUpdate(mpColourReader, &colour, aTime))
    {
        // Written only when a colour was read, so otherwise a colour set directly on the instance
        // survives the update.
        mpInstance->mRGBA = colour;
    }
}

cModelPropManager* cModelPropManager::GetSingleton()
{
    return &s_Singleton;
}

eCallResult cModelPropManager::PreInit(Jx::Allocator::ITaggedAllocator* allocator)
{
    mpBaseAllocator = allocator;
    // A second start gives the first pool back.
    mPropAllocator.DeInit();
    (void)mPropAllocator.Init("ModelPropManager", sizeof(cModelProp), kSlots, allocator,
                              cSlotAllocator::SFB_HEAPALLOC);
    // Earlier nodes belonged to the pool just given back, so the list must not keep pointing at
    // them.
    mpProps = nullptr;
    return eCALL_SUCCESS;
}

eCallResult cModelPropManager::PostDeInit()
{
    mPropAllocator.DeInit();
    return eCALL_SUCCESS;
}

eCallResult cModelPropManager::RenderUpdate(sRenderScene&, const cTime&)
{
    const cModelInstanceManager* instances = cModelInstanceManager::GetSingleton();
    for (cModelProp* prop = mpProps; prop != nullptr; prop = prop->mpNext)
    {
        const u32 timeline = instances->GetTimeline(prop->mpInstance);
        // Only timelines 0 and 1 select their own clock; a timeline of 2 or more falls back to
        // clock 0.
        prop->Update(KESTRA::Clocks::m_GameRenderClock[timeline < 2 ? timeline : 0]);
    }
    return eCALL_SUCCESS;
}

eCallResult cModelPropManager::Render(sRenderView&, const cTime&)
{
    return eCALL_SUCCESS;
}

// Returns null only when no slot can be had. If the instance cannot be made, the prop is still
// linked and returned, and Update skips it.
cModelProp* cModelPropManager::Create(const char* apModelName, long aMode)
{
    void* slot = mPropAllocator.Alloc(sizeof(cModelProp), "ModelPropManager::Create", 0);
    if (slot == nullptr)
    {
        return nullptr;
    }
    cModelProp* prop = new (slot) cModelProp();
    prop->Init();
    cModelInstanceManager* instances = cModelInstanceManager::GetSingleton();
    prop->mpInstance =
        instances->Create(apModelName, 0, static_cast<cModelInstanceManager::eAttachType>(aMode));
    if (prop->mpInstance != nullptr)
    {
        // Replaces the instance's default specular level of 1.
        instances->SetSpecularLevel(prop->mpInstance, 0);
        instances->SetLightSet(prop->mpInstance, cLight::LIGHTSET_GLOBAL | cLight::LIGHTSET_PROP);
    }
    // New props go to the head: adding C to B, A gives C, B, A, with B's mpPrev set to C. C's own
    // mpPrev is already null from Init.
    prop->mpNext = mpProps;
    if (mpProps != nullptr)
    {
        mpProps->mpPrev = prop;
    }
    mpProps = prop;
    return prop;
}

void cModelPropManager::Destroy(cModelProp* apProp)
{
    if (apProp == nullptr)
    {
        return;
    }
    if (apProp->mpPrev != nullptr)
    {
        apProp->mpPrev->mpNext = apProp->mpNext;
    }
    else if (mpProps == apProp)
    {
        // A null mpPrev alone does not prove that the prop is the head, so the head moves only if
        // it is this prop.
        mpProps = apProp->mpNext;
    }
    if (apProp->mpNext != nullptr)
    {
        apProp->mpNext->mpPrev = apProp->mpPrev;
    }
    apProp->DeInit();
    // The prop was built with placement new, so its destructor is called by hand, after DeInit has
    // released what it holds and before the slot is freed.
    apProp->~cModelProp();
    mPropAllocator.Free(apProp, sizeof(cModelProp));
}

void cModelPropManager::SetLocator(cModelProp* apProp, const char* apNodeName, const char* apElementName,
                                   const cTime& aTime)
{
    // Without an instance no reader is made, as Update would never sample it.
    if (apProp != nullptr && apProp->mpInstance != nullptr)
    {
        apProp->SetLocator(apNodeName, apElementName, aTime);
    }
}

void cModelPropManager::SetShadowLocator(cModelProp* apProp, const char* apNodeName,
                                         const char* apElementName, const cTime& aTime)
{
    if (apProp != nullptr && apProp->mpInstance != nullptr)
    {
        apProp->SetShadowLocator(apNodeName, apElementName, aTime);
    }
}

void cModelPropManager::SetHidden(cModelProp* apProp, const char* apNodeName, const char* apElementName,
                                  const cTime& aTime)
{
    if (apProp != nullptr && apProp->mpInstance != nullptr)
    {
        apProp->SetHidden(apNodeName, apElementName, aTime);
    }
}

void cModelPropManager::SetLightingType(cModelProp* apProp, cModelInstanceManager::eLightingType aType)
{
    // Any type but eFLAT is dropped here: passing eLIT leaves the instance's current lighting
    // unchanged.
    if (apProp != nullptr && aType == cModelInstanceManager::eFLAT)
    {
        cModelInstanceManager::GetSingleton()->SetLightingType(apProp->mpInstance, aType);
    }
}

void cModelPropManager::SetSpecularLevel(cModelProp* apProp, u32 aLevel)
{
    if (apProp != nullptr)
    {
        cModelInstanceManager::GetSingleton()->SetSpecularLevel(apProp->mpInstance, aLevel);
    }
}

void cModelPropManager::SetWorldIndex(cModelProp* apProp, u32 aWorld)
{
    if (apProp != nullptr)
    {
        apProp->SetWorldIndex(aWorld);
    }
}

void cModelPropManager::SetShadowLevel(cModelProp* apProp, f32 aLevel)
{
    if (apProp != nullptr)
    {
        apProp->SetShadowLevel(aLevel);
    }
}

void cModelPropManager::SetFadeLevel(cModelProp* apProp, f32 aLevel)
{
    if (apProp != nullptr)
    {
        apProp->SetFadeLevel(aLevel);
    }
}

void cModelPropManager::SetFadeEnable(cModelProp* apProp, bool aOn)
{
    if (apProp != nullptr)
    {
        apProp->SetFadeEnable(aOn);
    }
}

void cModelPropManager::SetShadowType(cModelProp* apProp, cModelInstanceManager::eShadowType aType)
{
    if (apProp != nullptr)
    {
        cModelInstanceManager::GetSingleton()->SetShadowType(apProp->mpInstance, aType);
    }
}

// The prop keeps ownership, so the pointer must not be used after the prop is destroyed. It can be
// null for a live prop too.
cModelInstance* cModelPropManager::GetModelInstance(const cModelProp* apProp) const
{
    return apProp != nullptr ? apProp->mpInstance : nullptr;
}
