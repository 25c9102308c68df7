// The light system: a static render module that owns the lights of the 3-D
// world and answers, per drawn object, which lights reach it and the small
// set the graphics back end lights the draw with (at most four directional
// lights, one ambient colour and one specular light).
//
// Two tables of 128 lights (world lights for the level's placed lights,
// effect lights for the effects runtime) and 16 light modulators (image maps
// over a parallelogram that scale the lighting of objects above or below
// them). For each object FindLocalLights offers the lights that reach it (by
// light set, visibility cell and distance) to the one shared mixer, which
// sorts them by strength, groups them by direction into at most four groups
// and collapses each group into one directional light. Main thread only: the
// mixer is shared, so FindLocalLights is not re-entrant.
//
// Light placers (entity modules, placed-object plugins, the effects runtime)
// call CreateLight and the Set*Light setters, edit the other fields through
// GetLight and then call SetChanged(true); the frame loop clears the changed
// flag after each render update.
// Its module name finds its place in start-up's name order, which gives
// the framework's call order at pre-initialisation.
#pragma once

#include "foundation/math/Bound.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "foundation/modules/Module.h"
#include "shadercore/SceneLights.h"
#include "streaming/ZoneVisibility.h"

struct sRenderView;
class cLightMixer;

class cLight
{
public:
    enum Type : u32
    {
        eNONE = 0,
        eDIRECTIONAL = 1,
        eAMBIENT = 2,
        ePOINT = 3,
        eRIM = 4,
        eLIMIT = 5,
    };
    enum LightSet : u32
    {
        LIGHTSET_NONE = 0,
        LIGHTSET_GLOBAL = 1,
        LIGHTSET_PEOPLE = 2,
        LIGHTSET_CREATURE = 4,
        LIGHTSET_PROP = 8,
        LIGHTSET_TARGET = 16,
        LIGHTSET_ALL = 31,
    };
    enum TypeMask : u32
    {
        eMASK_NONE = 0,
        eMASK_DIRECTIONAL = 2,
        eMASK_AMBIENT = 4,
        eMASK_POINT = 8,
        eMASK_RIM = 16,
        eMASK_ALL = 30,
    };
    enum MixGroup : u32
    {
        MIXGROUP_KEY = 0,
        MIXGROUP_FILL = 1,
        MIXGROUP_LOW = 2,
        MIXGROUP_FX = 3,
    };
    enum LocalMaskType : u32
    {
        LOCALMASK_OFF = 0,
        LOCALMASK_ON = 1,          // the cell mask must meet the object's
        LOCALMASK_WITH_RADIUS = 2, // and, for directional lights, the radius test
    };
    static constexpr u32 kFlagShadow = 1;    // adds to the shadow direction
    static constexpr u32 kFlagModulated = 2; // scaled by the modulation factor
    static constexpr u32 kNone = 0xFFFFFFFFu;

    cVector colour;
    cVector direction;
    cVector position;
    float size;
    float falloff_start;
    float horiz_offset; // rim light, degrees
    float vert_offset;  // rim light, degrees
    Type type;
    u32 lightset;
    u32 flags;
    float modulation;
    float shadow_level;
    LocalMaskType localmask_type;
    Visibility::CellMask localmask;
    MixGroup mix_group;
    u32 next;

    // Colour zero, no type, flags 0, modulation 0, shadow level 0.5, cell
    // mask test on an empty mask, the effects mix group; the rest is kept.
    void Init();
    // Offers the light to the mixer when its kind, light set and cells meet
    // the object's; true when taken.
    bool MapMixerLight(cLightMixer& mixer, u32 type_mask) const;
};

// The colour of a point light at lit_point: full up to falloff_start, none
// beyond radius, linear between.
cVector EvalPointLight(const cVector& diffuse_colour, const cVector& pos, float radius, float falloff_start,
                       const cVector& lit_point);

// One table of lights, its in-use and free lists sorted by index.
class cLightSettings
{
public:
    static constexpr u32 kLights = 128;

    cLight light[kLights];
    u32 first_light = cLight::kNone;
    u32 unused_light = cLight::kNone;
    u32 lights = 0;

    void Init();
    void DeInit() {}
    // The lowest free slot, initialised; kNone (an overflow counted) when full.
    u32 CreateLight();
    // kNone counts an underflow; an index not in use changes nothing.
    void DestroyLight(u32 index);
    cLight* GetLight(u32 index) { return index < kLights ? &light[index] : nullptr; }
    const cLight* GetLight(u32 index) const { return index < kLights ? &light[index] : nullptr; }
    // The setters ignore an index of 128 or more (kNone among them).
    void SetLightType(u32 index, cLight::Type type);
    void SetAmbientLight(u32 index, const cVector& col);
    void SetDirectionalLight(u32 index, const cVector& col, const cVector& dir, u32 flags);
    void SetPointLight(u32 index, const cVector& col, const cVector& pos, float sz, float falloff_start,
                       u32 flags);
    void SetRimLight(u32 index, const cVector& col, const cVector& key_dir, float horiz_offset,
                     float vert_offset, u32 flags);
    // Offers every light in use, in index order; true when one was taken.
    bool MapMixedLights(cLightMixer& mixer, u32 type_mask) const;

private:
    bool Insert(u32& head, u32 index);
    bool Remove(u32& head, u32 index);
};

// An image map of 4-byte texels (blue, green, red, alpha) over a
// parallelogram: u and v run 0-1 across basis_u and basis_v, depth along
// their unit normal. A texel byte b means mod_base + mod_scale * b.
class cLightModulator
{
public:
    cVector origin;
    cVector basis_u;
    cVector basis_v;
    cMatrix world_to_modmap;
    float mod_base = 0.0f;
    float mod_scale = 1.0f / 255.0f;
    s32 width = 0;
    s32 height = 0;
    s32 pitch = 0;
    const u8* modmap = nullptr; // row 0; the caller's memory
    float mod_width = 0.0f;
    float mod_height = 0.0f;
    cLightModulator* next = nullptr;

    // False (nothing stored) unless every row of width x height texels at
    // `pitch` lies in the `size` bytes at `buffer`. Row 0 starts at buffer,
    // or for a negative pitch (a bottom-up image) at buffer + (height - 1) x
    // |pitch|.
    bool SetModmap(s32 map_width, s32 map_height, s32 map_pitch, const void* buffer, u32 size);
    void SetPos(const cVector& map_origin, const cVector& u, const cVector& v);
    void SetRange(float lo, float hi)
    {
        mod_base = lo;
        mod_scale = (hi - lo) / 255.0f;
    }
    // The factor at a map-space point; (0, 0, 0, -1) off the map.
    cVector GetModulationFactor(const cVector& p) const;
    // The factor at lit_point, or at the bounds' centre through
    // inst_to_world when lit_point is null; depth is the map-space depth.
    cVector GetModulationFactor(float& depth, float& near_edge, const cBound& inst_bounds,
                                const cMatrix& inst_to_world, const cVector* lit_point) const;
};

struct ModulationRecord
{
    cVector modulation;
    float depth = 0.0f;
    float edge = 1.0f;
};

// The nearest modulation sample on one side of the object.
struct ModulationLevel
{
    ModulationRecord sample;
    s32 count = 0;

    void Add(const cVector& modulation, float depth, float edge);
    // Depth 0, edge 1 and (0, 0, 0, -1) when empty, else the sample's.
    cVector Blend(float& depth, float& edge) const;
};

struct sMixerLight
{
    cVector dir;
    cVector diffuse;
    float priority;
    float modulation;
    float shadow_level;
    float tag_length;
    u32 flags;
    cLight::Type type;
    cLight::MixGroup mix_group;
    sMixerLight* next;
};

// The working state of one object's mixing pass; one shared instance.
class cLightMixer
{
public:
    static constexpr u32 kLights = 128;
    static constexpr u32 kGroups = 4;

    static cLightMixer& Get();

    void Init(const sRenderView* view, const cBound& bounds, const cMatrix& xform, const cVector& point,
              const Visibility::CellMask& mask, u32 inst_lightset, bool debug);
    // quirk: beyond 128 lights the light is dropped, whatever its strength:
    // lights arrive in table order. The order by strength is made when the
    // lights are next read (AddRimLight, PartitionLights).
    void AddLight(const sMixerLight& l);
    // Keeps the first rim light offered; later ones are only counted.
    void SetRimLight(const cLight& l);
    void AddRimLight();
    void PartitionLights();
    bool PartitionLight(sMixerLight* l, bool may_start_group);
    void MixLights(cSceneLights& out, u32 wanted, cVector& shadow_dir, float& shadow_level);
    void MixLight(u32 group, cSceneLights& out, cVector& shadow_dir, float& shadow_level,
                  float& shadow_priority);
    void MixSceneLights(cSceneLights& out, u32 wanted, cVector& shadow_dir, float& shadow_level);
    // The colour as scaled by the modulation factor for a modulated light.
    cVector Modulated(const cVector& col, const sMixerLight& l) const;

    cBound inst_bounds;
    cMatrix inst_xform;
    cMatrix inv_inst_xform;
    cVector lit_point;
    cVector ambient;
    bool debug_lights = false;
    cVector rim_colour;
    cVector key_dir;
    float horiz_offset = 0.0f;
    float vert_offset = 0.0f;
    float rim_modulation = 0.0f;
    float rim_shadow_level = 0.0f;
    cLight::MixGroup rim_mix_group = cLight::MIXGROUP_FX;
    u32 rim_flags = 0;
    u32 rim_lights = 0;
    Visibility::CellMask cellmask;
    u32 lightset = 0;
    float scale = 1.0f;
    float inv_scale = 1.0f;
    u32 modulated_lights = 0;
    float modulation = 1.0f;
    cVector ambientModulation;
    sMixerLight light[kLights];
    sMixerLight* unmixed = nullptr;
    sMixerLight* mixed[kGroups] = {};
    u32 lights = 0;
    u32 mixed_lights = 0;
    const sRenderView* view = nullptr;

private:
    // Starts group mixed_lights with l alone.
    void StartGroup(sMixerLight* l);
    void AppendToGroup(u32 group, sMixerLight* l);

    // Links the lights added since the last partition into `unmixed`,
    // strongest first (equals by arrival).
    void LinkByPriority();

    // AddLight only appends: `unmixed` is linked before it is read.
    bool linked = true;
    u32 first_unlinked = 0;
    // False once a strength that is not a number arrived.
    bool priorities_ordered = true;
    sMixerLight* by_priority[kLights] = {};
    sMixerLight* merge_scratch[kLights] = {};
    // Where each group's next light is linked.
    sMixerLight** mixed_tail[kGroups] = {};
    // The groups' first lights' directions by component (past the last group
    // the lanes hold what an earlier object left there, unread).
    alignas(16) float head_x[kGroups] = {};
    alignas(16) float head_y[kGroups] = {};
    alignas(16) float head_z[kGroups] = {};
    // l's direction's dot product with each group's first light's.
    void HeadDots(const sMixerLight& l, float* dots) const;
};

class cLights final : public iModule
{
public:
    enum eLightSpace : u32
    {
        eLIGHTSPACE_WORLD = 0,
        eLIGHTSPACE_WORLD_SCALE_COMPENSATED = 1,
        eLIGHTSPACE_MODEL = 2,
        eLIGHTSPACE_CAMERA = 3,
    };
    enum eLocalLightType : u32
    {
        LOCALLIGHT_PRELIT = 0,
        LOCALLIGHT_DYNAMIC = 1,
    };
    static constexpr u32 kModulators = 16;

    static cLights* GetSingleton();
    // Set when a light changes; the frame loop clears it after each frame.
    static inline bool has_changed = false;
    static void ClearChanged() { has_changed = false; }
    static void SetChanged(bool changed) { has_changed = changed; }

    const char* GetpModuleName() const override { return "Lights"; }
    eCallResult PreInit(Jx::Allocator::ITaggedAllocator* allocator) override;
    eCallResult PostDeInit() override;
    eCallResult Init() override;
    eCallResult DeInit() override;
    eCallResult Render(sRenderView& view, const cTime& time) override;

    // Null when all 16 are in use or the map's rows do not fit the `size`
    // bytes at `buffer` (see cLightModulator::SetModmap).
    cLightModulator* CreateLightModulator(const cVector& origin, const cVector& basis_u,
                                          const cVector& basis_v, s32 width, s32 height, s32 pitch,
                                          const void* buffer, u32 size);
    // Null or a modulator not in use changes nothing.
    void DestroyLightModulator(cLightModulator* mmap);
    u32 GetLightModulatorCount() const { return light_modulators; }

    // The modulators' factor for an object: the nearer of the nearest map
    // above and the nearest below weighs more; (1, 1, 1, 1) off every map.
    cVector GetModulationFactor(const cBound& inst_bounds, const cMatrix& inst_to_world,
                                const cVector* lit_point) const;

    // Fills `lights` for one object; true when an effect light reached it.
    bool FindLocalLights(sRenderView& aView, cSceneLights& lights, cVector& shadow_dir, float& shadow_level,
                         const cBound& inst_bounds, const cMatrix& inst_xform, eLightSpace lightspace,
                         s32 aShinyness, const Visibility::CellMask* cellmask, const cVector* lit_point,
                         u32 inst_lightset, eLocalLightType localtype, u32 type_mask,
                         const cMatrix* model_xform, bool debug_lights) const;
    // world_lights with each directional direction turned by world_to_obj's
    // 3 x 3 part.
    static void TransformLocalLights(cSceneLights& obj_lights, const cMatrix& world_to_obj,
                                     const cMatrix* model_xform, const cSceneLights& world_lights);
    // world_lights with each directional direction in the graphics
    // processor's view space of `view` (a world-to-camera matrix): turned by
    // its 3 x 3 part, z negated. The lights of eLIGHTSPACE_CAMERA.
    static void TransformLightsToView(cSceneLights& view_lights, const cMatrix& view,
                                      const cSceneLights& world_lights);
    // World lights for one draw of an object, in the space its normals are lit
    // in: view space (as TransformLightsToView) when the lights have a
    // specular light, whose draw turns the normals into view space; object
    // space through the matrix world_to_obj() answers (as
    // TransformLocalLights) otherwise, the only case that asks for it.
    template <typename WorldToObj>
    static void TransformDrawLights(cSceneLights& draw_lights, WorldToObj world_to_obj, const cMatrix& view,
                                    const cSceneLights& world_lights)
    {
        if (world_lights.NormalsInViewSpace())
        {
            TransformLightsToView(draw_lights, view, world_lights);
        }
        else
        {
            TransformLocalLights(draw_lights, world_to_obj(), nullptr, world_lights);
        }
    }

    cLightSettings world_lights;
    cLightSettings fx_lights;
    bool enabled = false;

    // Counters over both tables.
    static inline u32 created_lights = 0;
    static inline u32 destroyed_lights = 0;
    static inline u32 max_lights = 0;
    static inline u32 lights_overflow = 0;
    static inline u32 lights_underflow = 0;
    static inline u32 lights_not_removed = 0;

private:
    cLights();
    static cLights s_Singleton;

    cLightModulator light_modulator[kModulators];
    cLightModulator* first_light_modulator = nullptr;
    cLightModulator* unused_light_modulator = nullptr;
    u32 light_modulators = 0;
    short mDebugMaterial = -1;
};
