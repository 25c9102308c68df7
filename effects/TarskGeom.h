// Geometry effects: an effect definition's geometry element draws simple
// textured shapes (boxes, open cylinders or cones, flat quads, ellipsoids)
// that move, turn and scale along trajectories while an instance's trigger
// is on. The element is a list of descriptors; each names a plugin (the shape),
// carries a material, three trajectories (position, scale, rotation), timing
// and flags, and a list of the plugin's behaviours (the shape's sizes), of
// which the first is drawn.
//
// The element, its descriptors, behaviours and materials are host records
// read from a checked, relocated effect image (effects/TarskEffectImage.h)
// when the definition loads: every field through the bounds-checked
// accessors, a record that cannot be read ends its list. The image stays as
// it is. The descriptor's and behaviours' plain data keep the stored layout
// (host order), so that their token tables describe both.
//
// Every render pass each emitter (one per live instance of a definition
// with a geometry element) evaluates the element's descriptors for its
// instance and lets their plugins build one primitive each on the shader
// core, added to the render view the effects module is drawing with the
// render material the particle renderer registered for the descriptor's
// material (none: nothing is added). Main thread only; no locks.
#pragma once

#include <cstddef>

#include "effects/ParticleDescriptor.h"
#include "effects/TarskFX.h"
#include "effects/TarskPluginRegistry.h"
#include "effects/Vraners/ParticleWaveForm.h"
#include "effects/Vraners/TarskTokenTable.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "foundation/memory/Allocator.h"

struct PRIM_VERTEX;
struct sRenderView;

// A value of time: base plus velocity and acceleration terms, each drawn with
// its variance, then scaled per axis by a wave form.
class cTarskTrajectory
{
public:
    // All vectors 0; wave forms at their defaults but of the null type (1).
    void Init();
    // out := p + v t + a t^2 (p, v, a drawn from seed in that order), x, y
    // and z multiplied by the X, Y and Z wave forms at t (drawn Z first).
    void Update(cParticleRandomSeed& seed, f32 t, cVector& out) const;

    cVector mPosBase, mPosVariance, mVelBase, mVelVariance, mAccBase, mAccVariance;
    cParticleWaveForm mWaveFormX, mWaveFormY, mWaveFormZ;
    u32 mPad[2];
};
static_assert(sizeof(cTarskTrajectory) == 272);

// A plugin's behaviour: a next field (0 on the host), then the plugin's data.
class cTarskGeomBehaviour
{
public:
    u32 mpNext = 0;
};

class cTarskGeomBehaviourCube : public cTarskGeomBehaviour
{
public:
    f32 mWidth, mHeight, mDepth;
};
class cTarskGeomBehaviourCylinder : public cTarskGeomBehaviour
{
public:
    f32 mBotWidth, mTopWidth, mHeight;
    u32 mSubdivisions;
};
class cTarskGeomBehaviourQuad : public cTarskGeomBehaviour
{
public:
    f32 mWidth, mHeight;
    f32 mDotProdBase, mDotProdScale; // carried; the descriptor's are used
};
class cTarskGeomBehaviourSpline : public cTarskGeomBehaviour
{
public:
    u32 mControlPointCount;
    f32 mWidth, mWobble;
};
class cTarskGeomBehaviourSphere : public cTarskGeomBehaviour
{
public:
    f32 mRadius, mHeight, mU0, mU1, mV0, mV1;
    u32 mSubdivisions;
};
static_assert(sizeof(cTarskGeomBehaviourCube) == 16 && sizeof(cTarskGeomBehaviourCylinder) == 20 &&
              sizeof(cTarskGeomBehaviourQuad) == 20 && sizeof(cTarskGeomBehaviourSpline) == 16 &&
              sizeof(cTarskGeomBehaviourSphere) == 32);

// A descriptor's placement for one frame.
struct sTarskGeomDesTransform
{
    cVector mPos{0.0f}, mRot{0.0f}, mScale{0.0f};
    f32 mTimeDiff = 0.0f;
};

// The stored part of a descriptor: its first 912 bytes, in the file's layout.
struct sTarskGeomDescriptorRecord
{
    enum : u32
    {
        FLAG_INFINITE = 0x1,
        FLAG_REPEAT = 0x2, // carried
        FLAG_TRAJ_POS = 0x4,
        FLAG_TRAJ_SCALE = 0x8,
        FLAG_TRAJ_ROT = 0x10,
        FLAG_PIVOT = 0x20, // carried: the pivot always applies
        FLAG_AXIS = 0x40,  // carried
        FLAG_DOTPROD = 0x80,
        FLAG_CAMFACE = 0x100,
        FLAG_DISABLED = 0x200,
        FLAG_LIT = 0x400,
    };

    cTarskTrajectory mPos, mScale, mRot;
    cVector mPivot, mAxis;
    u32 mBlendMode;
    f32 mDotProdBase, mDotProdAdd, mDotProdMax, mDotProdMin, mDotProdMul;
    f32 mDuration, mDurationTotal, mFadeInTime, mFadeOutTime;
    u32 mFrameLerpMode, mFlags;
    f32 mLoopTime, mPauseTime;
    u32 mRenderGroup;
    s32 mPriority;
};
static_assert(sizeof(sTarskGeomDescriptorRecord) == 912 &&
              offsetof(sTarskGeomDescriptorRecord, mPivot) == 816 &&
              offsetof(sTarskGeomDescriptorRecord, mFlags) == 892 &&
              offsetof(sTarskGeomDescriptorRecord, mPriority) == 908);

class cTarskGeomPlugin;

class cTarskGeomDescriptor : public sTarskGeomDescriptorRecord
{
public:
    using enum cParticleTrigger::eStatus;

    // The defaults; with a plugin, its spare behaviour. Any behaviours or
    // material held before are forgotten (DeInit first).
    void Init(cTarskGeomPlugin* plugin);
    // Gives back the behaviours and the material.
    void DeInit();
    // The material's render preparation, and its release; nothing without one.
    void Build();
    void UnBuild();
    // The trigger's status for this descriptor's timed life, with the weight
    // and the seconds into the current period; off when disabled.
    [[nodiscard]] u32 IsActive(const cTime& time, const cTarskBindings& bindings, f32& weight, f32& t) const;
    // IsActive, then the placement at t (the bindings' seed copied, not
    // advanced) and the behaviour to draw; off changes nothing.
    u32 Update(const cTime& time, const cTarskBindings& bindings, sTarskGeomDesTransform* transform);
    // A new behaviour of the plugin at the end of the list; null without a
    // plugin or room.
    cTarskGeomBehaviour* BehaviourAdd();
    void BehaviourRemove(cTarskGeomBehaviour* behaviour);
    // A new default material, replacing (and giving back) the one held; null
    // without room.
    cParticleMaterial* MaterialAdd();
    void MaterialRemove();
    // The descriptor's own material as MaterialRemove(); another only freed.
    void MaterialRemove(cParticleMaterial* material);
    // Seconds of the whole life, pause included; −1 when endless.
    [[nodiscard]] f32 GetDurationMax() const;

    cParticleMaterial* mpMaterial = nullptr;
    cTarskGeomBehaviour* mpBehaviour = nullptr; // the one drawn, after Update
    cTarskGeomBehaviour** mppBehaviours = nullptr;
    u32 mBehaviourCount = 0;
    cTarskGeomBehaviour* mpBehaviourTemp = nullptr;
    cTarskGeomPlugin* mpPlugin = nullptr; // null: never drawn
    const cTarskEffectDefinition* mpDef = nullptr;
    cTarskGeomDescriptor* mpNext = nullptr;
};

class cTarskGeomEffect
{
public:
    // mHash := the name's hash, everything else empty.
    void Init(const char* name);
    // De-initialises and gives back every descriptor.
    void DeInit();
    void Build();
    void UnBuild();
    // A new descriptor of the plugin of that name at the end; null without room.
    cTarskGeomDescriptor* DescriptorAdd(const char* pluginName);
    // The same at *tail, the list's last next field, which then leads to the
    // new descriptor's (for a reader adding one after another).
    cTarskGeomDescriptor* DescriptorAdd(const char* pluginName, cTarskGeomDescriptor**& tail);
    void DescriptorRemove(cTarskGeomDescriptor* descriptor);
    // The longest descriptor life; the first endless one (negative) wins.
    [[nodiscard]] f32 GetDurationMax() const;

    u32 mHash = 0;
    u32 mFlags = 0;
    u32 mDescriptorCount = 0;
    u32 mRenderGroup = 0;
    cTarskGeomDescriptor* mpDescriptors = nullptr;
    cTarskGeomEffect* mpNext = nullptr;
    cTarskEffectDefinition* mpDefinition = nullptr; // the definition it was read from
};

class cTarskGeomEmitter
{
public:
    cTarskGeomEffect* mpEffect = nullptr;
    cTarskBindings* mpBindings = nullptr;
    cTarskGeomEmitter* mpNext = nullptr;
};

// Where a plugin's primitive goes: a build on the shader core added to the
// effects module's render view, or (in tests) anything else.
class iTarskGeomPrimitiveOut
{
public:
    // The view being drawn; null: nothing is built.
    [[nodiscard]] virtual const sRenderView* GetView() const = 0;
    virtual void Begin(u32 format) = 0;
    virtual void AddQuad(const PRIM_VERTEX* vertices) = 0;
    virtual void AddStrip(u32 count, const PRIM_VERTEX* vertices) = 0;
    // Ends the build; adds it with the material's render material when there
    // is one the particle renderer registered.
    virtual void End(const cParticleMaterial* material) = 0;

protected:
    ~iTarskGeomPrimitiveOut() = default;
};

class cTarskGeomPlugin
{
public:
    virtual void AppInit(Jx::Allocator::ITaggedAllocator* allocator) { mpAllocator = allocator; }
    virtual void AppDeInit() {}
    [[nodiscard]] virtual const cTarskTokenTable* GetpTokenTable() const = 0;
    [[nodiscard]] virtual const char* GetpName() const = 0;
    // Bytes of one behaviour, its next field included.
    [[nodiscard]] virtual u32 GetBehaviourSize() const = 0;
    // The defaults.
    virtual void BehaviourInit(cTarskGeomBehaviour* behaviour) = 0;
    virtual void BehaviourDeInit(cTarskGeomBehaviour*) {}
    // Converts a behaviour read from a big-endian image to host order.
    virtual void Delocate(cTarskGeomBehaviour* behaviour, u32 swap);
    // out := a and b interpolated at t through the token table.
    virtual void Lerp(cTarskGeomBehaviour* out, const cTarskGeomBehaviour& a, const cTarskGeomBehaviour& b,
                      f32 t);
    // Builds the primitive of the behaviour placed by the transform.
    virtual void Render(const cTarskGeomBehaviour& behaviour, const cTarskGeomDescriptor& descriptor,
                        const sTarskGeomDesTransform& transform, cTarskBindings& bindings,
                        iTarskGeomPrimitiveOut& out) = 0;

    // A behaviour with the defaults from the registry's allocator; null when
    // the plugin has no size or there is no room.
    [[nodiscard]] cTarskGeomBehaviour* BehaviourCreate();
    void BehaviourDestroy(cTarskGeomBehaviour* behaviour);

    cTarskGeomPlugin* mpNext = nullptr;
    Jx::Allocator::ITaggedAllocator* mpAllocator = nullptr;

protected:
    ~cTarskGeomPlugin() = default;
};

class cTarskGeomPluginManager final : public TarskPluginRegistry<cTarskGeomPlugin>
{
public:
    // Starts the plugin and puts it first; null and a plugin already
    // registered are ignored.
    void PluginRegister(cTarskGeomPlugin* plugin) { (void)Link(plugin); }
    void PluginUnRegister(cTarskGeomPlugin* plugin)
    {
        if (cTarskGeomPlugin** link = Find(plugin))
            Unlink(link);
    }

    static cTarskGeomPluginManager mSingleton;
};

class cTarskGeomEffectManager
{
public:
    void AppInit(Jx::Allocator::ITaggedAllocator* allocator);
    // Gives back every element and emitter left.
    void AppDeInit();
    // A new empty element of that name; null without room.
    [[nodiscard]] cTarskGeomEffect* EffectCreate(const char* name);
    void EffectDestroy(cTarskGeomEffect* effect);
    // Reads the definition's geometry element, builds it and lists it; none
    // when the definition has no element or there is no room.
    void DefinitionAttach(cTarskEffectDefinition* definition);
    // Unlists, unbuilds and gives back the definition's element and emitters.
    void DefinitionRemove(cTarskEffectDefinition* definition);
    void BindingsAttach(cTarskEffectDefinition* definition, cTarskBindings* bindings);
    void BindingsRemove(cTarskEffectDefinition* definition, cTarskBindings* bindings);
    // Draws every emitter's active descriptors for its own instance, when its
    // filter tag is tag.
    void Render(const cTime& time, u32 firstGroup, u32 lastGroup, u32 tag);
    [[nodiscard]] cTarskGeomEffect* FindEffect(const cTarskEffectDefinition* definition) const;

    void* Alloc(u32 size, u32 align, const char* tag) const;
    void Free(void* block) const;

    Jx::Allocator::ITaggedAllocator* mpAllocator = nullptr;
    cTarskGeomEffect* mpEffects = nullptr;   // newest first
    cTarskGeomEmitter* mpEmitters = nullptr; // newest first

    static cTarskGeomEffectManager mSingleton;

private:
    [[nodiscard]] cTarskGeomEffect* Read(cTarskEffectDefinition& definition);
};

class cTarskGeomParser
{
public:
    [[nodiscard]] static const cTarskTokenTable* GetpDescriptorTokenTable();
    [[nodiscard]] static const cTarskTokenTable* GetpEffectTokenTable();

    Jx::Allocator::ITaggedAllocator* mpAllocator = nullptr;

    static cTarskGeomParser mSingleton;
};

// What the runtime starts and drives: the element manager, the parser and
// the registry with the cube, cylinder, quad and sphere plugins.
class cTarskGeomSystem
{
public:
    static void AppInit(Jx::Allocator::ITaggedAllocator* allocator);
    static void AppDeInit();
    static void Update(const cTime&, u32) {}
    // The render-group range is not consulted.
    static void Render(const cTime& time, u32 firstGroup, u32 lastGroup, u32 tag);
    // Where primitives go (null: the shader core and the effects module's
    // view).
    static void SetPrimitiveOut(iTarskGeomPrimitiveOut* out) { mpOut = out; }
    [[nodiscard]] static iTarskGeomPrimitiveOut& GetPrimitiveOut();

    static inline Jx::Allocator::ITaggedAllocator* mpAllocator = nullptr;

private:
    static inline iTarskGeomPrimitiveOut* mpOut = nullptr;
};

// The plugins the system registers, in that order: cube, cylinder, quad,
// sphere.
extern cTarskGeomPlugin* const gTarskGeomPlugins[4];

// The descriptor token table (176 rows; the vector rows of ROT appear twice
// and those of SCALE three times, look-up takes the first).
extern cTarskTokenTable gTarskGeomParserDesTokenTable;
