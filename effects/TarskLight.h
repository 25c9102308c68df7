// Light effects: an effect definition's light element adds dynamic lights
// (ambient, directional, point or spot) to the scene while an instance
// plays. Each descriptor of the element is one light with a timed life that
// follows the instance's trigger (fading in, on, fading out) and a list of
// behaviours (direction, position offset, size, cone angle, two colours and
// a colour wave form); the instance's scaler blends the first two, the fades
// blend from the defaults, and the wave form flickers between the colours.
//
// The system lights nothing itself: it registers, updates and unregisters
// lights through the particle renderer (iParticleRender), which turns them
// into the render framework's lights. A light exists from the first frame
// its descriptor is active for an instance until the first frame it is not,
// or until the instance or its definition goes.
//
// The element, descriptors and behaviours are host records read from a
// checked, relocated effect image (effects/TarskEffectImage.h) when the
// definition loads, every field through the bounds-checked accessors; a
// record that cannot be read ends its list. The descriptor's and behaviours'
// data keep the stored layout (host order) so that their token tables
// describe both. Main thread only; no locks.
#pragma once

#include <cstddef>

#include "effects/TarskFX.h"
#include "effects/Vraners/ParticleWaveForm.h"
#include "effects/Vraners/TarskTokenTable.h"
#include "foundation/math/Colour8.h"
#include "foundation/math/Vector.h"
#include "foundation/memory/Allocator.h"

class cTarskLightBehaviour
{
public:
    // Zeroes, then the direction (0, -1, 0), size 1 and the wave form's
    // defaults.
    void Init();
    // Direction, position, size, cone angle, both colours and the wave form
    // := a blended towards b by f; the current colour and next field stay.
    // a or b may be this behaviour.
    void Lerp(const cTarskLightBehaviour& a, const cTarskLightBehaviour& b, f32 f);
    [[nodiscard]] static const cTarskTokenTable* GetpTokenTable();

    cVector mDir;
    cVector mPos;
    cParticleWaveForm mRGBAWave;
    f32 mSize;
    f32 mConeAngle;
    cColour8 mRGBA0;
    cColour8 mRGBA1;
    cColour8 mRGBA; // the current colour
    u32 mpNext;     // 0 on the host
};
static_assert(sizeof(cTarskLightBehaviour) == 112 && offsetof(cTarskLightBehaviour, mSize) == 88 &&
              offsetof(cTarskLightBehaviour, mRGBA0) == 96);

// The stored part of a light descriptor: its first 28 bytes.
struct sTarskLightDescriptorRecord
{
    enum : u32
    {
        DO_INFINITE = 0x1,
        DO_REPEAT = 0x2, // carried for the renderer
        DO_CAST_SHADOWS = 0x4,
    };
    // Light sets (carried for the renderer).
    enum : u32
    {
        FLAG_LS_GLOBAL = 0x1,
        FLAG_LS_PEOPLE = 0x2,
        FLAG_LS_CREATURE = 0x4,
        FLAG_LS_PROP = 0x8,
        FLAG_LS_TARGET = 0x10,
    };
    enum eType : u32
    {
        TYPE_NONE,
        TYPE_AMBIENT,
        TYPE_DIRECTIONAL,
        TYPE_POINT,
        TYPE_SPOTLIGHT,
    };

    f32 mDuration;
    f32 mFadeInTime;
    f32 mFadeOutTime;
    u32 mFlags;
    u32 mSet;
    u32 mType;
    s32 mPriority;
};
static_assert(sizeof(sTarskLightDescriptorRecord) == 28);

class cTarskLightDescriptor : public sTarskLightDescriptorRecord
{
public:
    using enum cParticleTrigger::eStatus;

    // The defaults (endless, the global light set, no type, no behaviours).
    void Init();
    // Gives back every behaviour.
    void DeInit();
    void Build() {}
    // A new default behaviour at the end of the list; null without room.
    cTarskLightBehaviour* BehaviourAdd();
    void BehaviourRemove(cTarskLightBehaviour* behaviour);
    // The trigger's status for this light's life, with the seconds into the
    // fade-in or on period (or into the fade-out).
    [[nodiscard]] u32 IsActive(const cTime& time, const cTarskBindings& bindings, f32& t) const;
    // IsActive, then the work behaviour for that status: the key (the first
    // behaviour, or the first two blended by the scaler) faded from the
    // defaults, and its colour from the wave form (which advances the
    // bindings' seed).
    u32 Update(const cTime& time, cTarskBindings& bindings);

    cTarskLightBehaviour* mpBehaviour = nullptr; // the work behaviour, after Update
    cTarskLightBehaviour** mppBehaviours = nullptr;
    u32 mBehaviourCount = 0;
    cTarskLightBehaviour mBehaviourTemp;
    const cTarskEffectDefinition* mpDef = nullptr;
    cTarskLightDescriptor* mpNext = nullptr;
};

class cTarskLightEffect
{
public:
    void Init(const char* name);
    // De-initialises and gives back every descriptor.
    void DeInit();
    void Build() {}
    void UnBuild() {}
    // A new default descriptor at the end; null without room.
    cTarskLightDescriptor* DescriptorAdd();
    // The same at *tail, the list's last next field, which then leads to the
    // new descriptor's (for a reader adding one after another).
    cTarskLightDescriptor* DescriptorAdd(cTarskLightDescriptor**& tail);
    void DescriptorRemove(cTarskLightDescriptor* descriptor);
    // Lights never lengthen an effect.
    [[nodiscard]] f32 GetDurationMax() const { return 0.0f; }

    u32 mHash = 0;
    u32 mFlags = 0;
    u32 mDescriptorCount = 0; // descriptors in the list
    cTarskLightDescriptor* mpDescriptors = nullptr;
    cTarskEffectDefinition* mpEffect = nullptr; // the owning definition
    cTarskLightEffect* mpNext = nullptr;
};

class cTarskLightContainer
{
public:
    enum : u32
    {
        FLAG_REGISTERED = 0x1,
    };
    u32 mFlags = 0;
    u32 mHandle = 0; // the renderer's light
};

class cTarskLightEmitter
{
public:
    cTarskLightContainer* mpContainers = nullptr; // one per descriptor, in list order
    u32 mContainerCount = 0;
    cTarskLightEffect* mpEffect = nullptr;
    cTarskBindings* mpBindings = nullptr;
    cTarskLightEmitter* mpNext = nullptr;
};

class cTarskLightEffectManager
{
public:
    void AppInit(Jx::Allocator::ITaggedAllocator* allocator);
    // Gives back every element and emitter left, their lights unregistered.
    void AppDeInit();
    // A new empty element of that name for the definition; null without room.
    [[nodiscard]] cTarskLightEffect* EffectCreate(const char* name, cTarskEffectDefinition* definition);
    void EffectDestroy(cTarskLightEffect* effect);
    // Reads the definition's light element and lists it; none when the
    // definition has none or there is no room.
    void DefinitionAttach(cTarskEffectDefinition* definition);
    // Unlists and gives back the definition's element and its emitters,
    // their lights unregistered.
    void DefinitionRemove(cTarskEffectDefinition* definition);
    void BindingsAttach(cTarskEffectDefinition* definition, cTarskBindings* bindings);
    // Unregisters the instance's lights and gives back its emitter.
    void BindingsRemove(cTarskEffectDefinition* definition, cTarskBindings* bindings);
    // For every emitter of tag: registers, places and unregisters its lights
    // by their descriptors' status; nothing without a renderer.
    void Render(const cTime& time, u32 firstGroup, u32 lastGroup, u32 tag);
    [[nodiscard]] cTarskLightEffect* FindEffect(const cTarskEffectDefinition* definition) const;

    void* Alloc(u32 size, u32 align, const char* tag) const;
    void Free(void* block) const;

    Jx::Allocator::ITaggedAllocator* mpAllocator = nullptr;
    cTarskLightEffect* mpEffects = nullptr;   // newest first
    cTarskLightEmitter* mpEmitters = nullptr; // newest first

    static cTarskLightEffectManager mSingleton;

private:
    [[nodiscard]] cTarskLightEffect* Read(cTarskEffectDefinition& definition);
    void Destroy(cTarskLightEmitter* emitter);
};

class cTarskLightParser
{
public:
    [[nodiscard]] static const cTarskTokenTable* GetpDescriptorTokenTable();

    Jx::Allocator::ITaggedAllocator* mpAllocator = nullptr;

    static cTarskLightParser mSingleton;
};

class cTarskLightSystem
{
public:
    static void AppInit(Jx::Allocator::ITaggedAllocator* allocator);
    // Gives back what is left (the runtime unloads its definitions first).
    static void AppDeInit();
    static void Update(const cTime&, u32) {}
    // The render-group range is not consulted.
    static void Render(const cTime& time, u32 firstGroup, u32 lastGroup, u32 tag);

    static inline Jx::Allocator::ITaggedAllocator* mpAllocator = nullptr;
};

extern cTarskTokenTable gTarskLightParserDesTokenTable;
extern cTarskTokenTable gTarskLightBehaviourTokenTable;
