// The post-process framework: an effect definition's post-process element is
// a list of descriptors, each applying one plugin for a timed life (pause,
// fade-in, duration, fade-out, optional loop) with one or more key
// behaviours that the instance's scaler value blends between. Every render
// pass collects the active descriptors of the live instances that pass the
// filter onto a render stack of at most 32 entries; then, plugin by plugin
// in id order, a plugin that cannot mix draws each entry by itself, and one
// that can mixes its entries into one behaviour (by priority level, camera
// distance and fade) and draws that once.
//
// The element, its descriptors and their behaviours are host records built
// from a checked, relocated effect image (effects/TarskEffectImage.h) when
// the definition loads, and given back when it unloads: the image stays as
// it is. cTarskPostProSystem is what the runtime drives
// (iTarskPostProSystem). Main thread only; no locks.
#pragma once

#include "effects/PostPro/TarskPostProPlugin.h"
#include "effects/TarskFX.h"
#include "foundation/math/Vector.h"

class cTarskPostProDescriptor
{
public:
    enum : u32
    {
        DO_DISABLED = 0x1,
        DO_INFINITE = 0x2,
        DO_LOOPING = 0x4,
    };
    using enum cParticleTrigger::eStatus;

    // The trigger's status for this life at time, with the fade (0 to 1)
    // and the seconds since the life started (after pause and looping).
    [[nodiscard]] u32 IsActive(const cTime& time, const cTarskBindings& bindings, f32& fade, f32& t) const;
    // IsActive, and the behaviour current for that status.
    u32 Update(const cTime& time, const cTarskBindings& bindings, f32& fade, f32& t);
    // out := the keys blended at blend (whole numbers are keys, from 0),
    // then faded; the neutral behaviour when blend is beyond the keys.
    void BlendFadeBuild(cTarskPostProBehaviour* out, f32 blend, f32 fade) const;
    // Takes and gives back the render resources of the work behaviour and
    // the keys, in that order.
    void Build();
    void UnBuild();
    // Seconds of the life without its pause; negative when endless.
    [[nodiscard]] f32 GetDurationMax() const;

    f32 mDuration = 0.0f;
    f32 mDurationTotal = 0.0f;
    f32 mFadeInTime = 0.0f;
    f32 mFadeOutTime = 0.0f;
    u32 mFlags = 0;
    f32 mLoopTime = 0.0f;
    f32 mPauseTime = 0.0f;
    s32 mPriority = 0;
    u32 mRenderGroup = 0;
    const char* mpTextureName = nullptr; // inside the definition's image, or null
    const char* mpLayerGroupName = nullptr;
    cTarskPostProBehaviour* mpBehaviour = nullptr;    // current after the last update
    cTarskPostProBehaviour** mppBehaviours = nullptr; // the keys, in order
    u32 mBehaviourCount = 0;
    cTarskPostProBehaviour* mpBehaviourTemp = nullptr;
    const cTarskEffectDefinition* mpDef = nullptr;
    cTarskPostProPlugin* mpPlugin = nullptr; // null: the descriptor is inert
    cTarskPostProDescriptor* mpNext = nullptr;
};

class cTarskPostProEffect
{
public:
    void Build();
    void UnBuild();
    // The longest life of its descriptors (negative: endless), and the
    // longest fade-out.
    [[nodiscard]] f32 GetDurationMax() const;
    [[nodiscard]] f32 GetElementDurationMax() const;

    u32 mHash = 0;
    u32 mFlags = 0;
    u32 mDescriptorCount = 0;
    u32 mRenderGroup = 0;
    cTarskPostProDescriptor* mpDescriptors = nullptr;
    cTarskPostProEffect* mpNext = nullptr;
    cTarskEffectDefinition* mpDefinition = nullptr; // the definition it came with
};

class cTarskPostProEmitter
{
public:
    cTarskPostProEffect* mpEffect = nullptr;
    cTarskBindings* mpBindings = nullptr;
    cTarskPostProEmitter* mpNext = nullptr;
};

struct sTarskPostProRenderStackEntry
{
    cTarskPostProDescriptor* mpDescriptor = nullptr;
    cTarskBindings* mpBindings = nullptr;
    f32 mBlend = 0.0f;
    f32 mFade = 0.0f;
    f32 mTime = 0.0f;
    f32 mDist = 0.0f; // the camera distance, then the mixing weight
    sTarskPostProRenderStackEntry* mpNext = nullptr;
};

class cTarskPostProRenderStack
{
public:
    static constexpr u32 kEntries = 32;
    static constexpr u32 kMixLists = 16;

    void Init();
    // Nothing once the stack is full.
    void Add(cTarskPostProDescriptor* descriptor, cTarskBindings* bindings, f32 time, f32 distance, f32 fade,
             f32 blend);
    void Render() { Mix(); }
    void Mix();
    // Weights of the entries of that priority, written over their distances.
    void WeightingsAssign(sTarskPostProRenderStackEntry* list, s32 priority);

    u32 mEntryCount = 0;
    sTarskPostProRenderStackEntry mStack[kEntries];
    sTarskPostProRenderStackEntry* mpMixLists[kMixLists] = {};

private:
    void MixList(sTarskPostProRenderStackEntry* list);
};

class cTarskPostProEffectManager
{
public:
    void AppInit(Jx::Allocator::ITaggedAllocator* allocator);
    // Gives back every element and emitter left.
    void AppDeInit();
    // Builds the definition's element from its image and attaches it; no
    // element when the definition has none or there is no room.
    void DefinitionAttach(cTarskEffectDefinition* definition);
    // Detaches, unbuilds and gives back the definition's element and its
    // emitters.
    void DefinitionRemove(cTarskEffectDefinition* definition);
    void BindingsAttach(cTarskEffectDefinition* definition, cTarskBindings* bindings);
    void BindingsRemove(cTarskEffectDefinition* definition, cTarskBindings* bindings);
    void Render(const cTime& time, u32 firstGroup, u32 lastGroup, u32 filterTag);
    [[nodiscard]] cTarskPostProEffect* FindEffect(const cTarskEffectDefinition* definition) const;

    // Where the camera is, for the distances of the frame's entries; without
    // it they are measured from the origin.
    using CameraPosition = bool (*)(cVector& position);
    static void SetCameraPosition(CameraPosition source) { msCameraPosition = source; }

    Jx::Allocator::ITaggedAllocator* mpAllocator = nullptr;
    cTarskPostProEffect* mpEffects = nullptr;   // newest first
    cTarskPostProEmitter* mpEmitters = nullptr; // newest first
    cTarskPostProRenderStack mRenderStack;

    static cTarskPostProEffectManager mSingleton;

private:
    [[nodiscard]] cTarskPostProEffect* Build(const cTarskEffectDefinition& definition);
    void Destroy(cTarskPostProEffect* effect);
    void* Alloc(u32 size, u32 align, const char* tag) const;
    void Free(void* block) const;
    void FreeEmitter(cTarskPostProEmitter* emitter) const;

    static inline CameraPosition msCameraPosition = nullptr;
};

// The element's and descriptors' token tables.
class cTarskPostProParser
{
public:
    [[nodiscard]] static const cTarskTokenTable* GetpDescriptorTokenTable();
    [[nodiscard]] static const cTarskTokenTable* GetpEffectTokenTable();

    Jx::Allocator::ITaggedAllocator* mpAllocator = nullptr;

    static cTarskPostProParser mSingleton;
};

// The system the runtime drives: the element manager, the parser and the
// plugin registry with the nine plugins.
class cTarskPostProSystem final : public iTarskPostProSystem
{
public:
    [[nodiscard]] bool AppInit(Jx::Allocator::ITaggedAllocator* allocator) override;
    void AppDeInit() override;
    [[nodiscard]] u32 GetBehaviourSize(const char* pluginName) const override;
    void DefinitionAttach(cTarskEffectDefinition* definition) override;
    void DefinitionRemove(cTarskEffectDefinition* definition) override;
    void BindingsAttach(cTarskEffectDefinition* definition, cTarskBindings* bindings) override;
    void BindingsRemove(cTarskEffectDefinition* definition, cTarskBindings* bindings) override;
    void Render(const cTime& time, u32 firstGroup, u32 lastGroup, u32 filterTag) override;

    // The plugins AppInit registers, in that order (set by start-up).
    void SetPlugins(cTarskPostProPlugin* const* plugins, u32 count)
    {
        mppPlugins = plugins;
        mPluginCount = count;
    }

    Jx::Allocator::ITaggedAllocator* mpAllocator = nullptr;

    static cTarskPostProSystem mSingleton;

private:
    cTarskPostProPlugin* const* mppPlugins = nullptr;
    u32 mPluginCount = 0;
};
