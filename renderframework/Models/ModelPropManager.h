// The prop manager: a static render module for models whose locator, shadow
// locator and hidden bits come from render-data bridge variables instead of
// calls. Each render update reads them at the render clock of the prop's
// timeline and pushes them into the prop's model instance; the instance
// manager draws it. A locator that cannot be read yet (no variable, no
// sample) is the identity, and afterwards the last value read. Props come
// from a slot pool of 320 that falls back to the heap. Every operation
// ignores a null prop or a prop without an instance.
// Its module name finds its place in start-up's name order, which gives
// the framework's call order at pre-initialisation.
#pragma once

#include "foundation/math/Matrix.h"
#include "foundation/modules/Module.h"
#include "renderframework/Memory/SlotAllocator.h"
#include "renderframework/Models/ModelInstanceManager.h"

class cPruvoReader;

class cModelProp
{
public:
    void Init();
    void DeInit();
    void SetLocator(const char* apNodeName, const char* apElementName, const cTime& aTime);
    void SetShadowLocator(const char* apNodeName, const char* apElementName, const cTime& aTime);
    void SetHidden(const char* apNodeName, const char* apElementName, const cTime& aTime);
    void SetWorldIndex(u32 aWorld);
    void SetShadowLevel(f32 aLevel);
    void SetFadeLevel(f32 aLevel);
    void SetFadeEnable(bool aOn);
    void Update(const cTime& aTime);

    const char* mpGroupName = nullptr;
    s32 mBaseLayer = 0;
    cPruvoReader* mpLocatorReader = nullptr;
    cPruvoReader* mpShadowLocatorReader = nullptr;
    cPruvoReader* mpHiddenReader = nullptr;
    cPruvoReader* mpColourReader = nullptr;
    cModelInstance* mpInstance = nullptr;
    cModelProp* mpNext = nullptr;
    cModelProp* mpPrev = nullptr;
    // The last locator read (identity until one is).
    cMatrix mLastLocator;
};

class cModelPropManager final : public iModule
{
public:
    static constexpr u32 kSlots = 320;

    static cModelPropManager* GetSingleton();

    const char* GetpModuleName() const override { return "ModelPropManager"; }
    eCallResult PreInit(Jx::Allocator::ITaggedAllocator* allocator) override;
    eCallResult PostDeInit() override;
    eCallResult RenderUpdate(sRenderScene& scene, const cTime& time) override;
    eCallResult Render(sRenderView& view, const cTime& time) override;

    // apModelName as cModelInstanceManager::Create takes it.
    cModelProp* Create(const char* apModelName, long aMode);
    void Destroy(cModelProp* apProp);
    void SetLocator(cModelProp* apProp, const char* apNodeName, const char* apElementName,
                    const cTime& aTime);
    void SetShadowLocator(cModelProp* apProp, const char* apNodeName, const char* apElementName,
                          const cTime& aTime);
    void SetHidden(cModelProp* apProp, const char* apNodeName, const char* apElementName, const cTime& aTime);
    void SetLightingType(cModelProp* apProp, cModelInstanceManager::eLightingType aType);
    void SetSpecularLevel(cModelProp* apProp, u32 aLevel);
    void SetWorldIndex(cModelProp* apProp, u32 aWorld);
    void SetShadowLevel(cModelProp* apProp, f32 aLevel);
    void SetFadeLevel(cModelProp* apProp, f32 aLevel);
    void SetFadeEnable(cModelProp* apProp, bool aOn);
    void SetShadowType(cModelProp* apProp, cModelInstanceManager::eShadowType aType);
    cModelInstance* GetModelInstance(const cModelProp* apProp) const;

    cModelProp* GetProps() const { return mpProps; }
    const cSlotAllocator& GetPropAllocator() const { return mPropAllocator; }

private:
    cModelPropManager() = default;
    static cModelPropManager s_Singleton;
    cModelProp* mpProps = nullptr;
    Jx::Allocator::ITaggedAllocator* mpBaseAllocator = nullptr;
    cSlotAllocator mPropAllocator;
};
