/*
 * Picks the lights that act on one object and blends them into an ambient colour and a few
 * directional lights. FindLocalLights drives the work: it resets the shared mixer, samples the
 * modulation maps, lets the world and fx settings offer their lights, has the mixer sort, group
 * and blend them, and turns the result into the space asked for. The mixer is one static object
 * that is refilled for each object, so one lookup must finish before the next begins. Lights and
 * modulators come from fixed pools, where one next field links an entry into either the list in
 * use or the unused list.
 */
#include "renderframework/Lights.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "foundation/math/Quat.h"
#include "renderframework/LayerManager.h"
#include "renderframework/RenderScene.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/SceneLights.h"

namespace
{
// The mixer's switches: fixed, nothing changes them at run time.
constexpr bool kModulateEnable = true;
// Holds a light back in the first grouping pass when it points within 90 degrees of a group's
// first light; with the tolerance at 0, a dot product above 0 is enough.
constexpr bool kSelectDifferent = true;
constexpr float kSelectDifferentTolerance = 0.0f;
// Switches on the second grouping pass, which fills groups still free with the lights that best
// oppose those already chosen.
constexpr bool kSelectComplementary = true;
constexpr bool kSelectByDirection = true;
constexpr bool kSelectByPriority = false;
constexpr bool kMixGroups = false;
constexpr bool kBlendByDirection = true;
constexpr bool kModulatePriority = true;
constexpr float kShadowModulation = 1.0f;
// 0 means no limit: FindLocalLights then leaves its own count alone.
constexpr u32 kMaxMixedLights = 0;
constexpr bool kRimEnable = true;
constexpr bool kRimSideEnable = true;
constexpr bool kRimEyeEnable = false;

// An object whose scale differs from 1 by no more than this is treated as unscaled, and its light
// directions are not corrected.
constexpr float kScaleTolerance = 0.00001f;
constexpr unsigned long kDebugMaterialId = 0x4C494748; // "LIGH"
constexpr cVector kModulationIdentity(1.0f, 1.0f, 1.0f, 1.0f);
// The negative fourth component is the mark for no sample; cLights::GetModulationFactor skips a
// map that answers with it.
constexpr cVector kOffMap(0.0f, 0.0f, 0.0f, -1.0f);

// Ignores the fourth component and compares exactly, so the faintest colour still counts as light.
bool NonZero(const cVector& v)
{
    return v.x != 0.0f || v.y != 0.0f || v.z != 0.0f;
}

cVector WithW(const cVector& v, float w)
{
    return cVector(v.x, v.y, v.z, w);
}

// A world direction in the graphics processor's view space: turned by the
// view matrix's 3 x 3 part, z negated (the view matrix looks down +z, the
// view space down -z). Fourth component 0.
cVector ToView(const cMatrix& view, const cVector& dir)
{
    const cVector v = view.Apply3x3(dir);
    return cVector(v.x, v.y, -v.z, 0.0f);
}

// All four components scaled.
cVector Scale4(const cVector& v, float f)
{
    return cVector(v.x * f, v.y * f, v.z * f, v.w * f);
}
} // namespace

// ---------------------------------------------------------------- cLight

void cLight::Init()
{
    // Position, direction, size and lightset are not reset here. The next field is left alone on
    // purpose of the lists: CreateLight links the entry before it calls Init.
    colour.Zero();
    type = eNONE;
    flags = 0;
    modulation = 0.0f;
    shadow_level = 0.5f;
    localmask_type = LOCALMASK_ON;
    localmask = Visibility::CellMask{};
    mix_group = MIXGROUP_FX;
}

namespace
{
// A point light's colour at distance d from it.
cVector PointLightColour(const cVector& diffuse_colour, float d, float radius, float falloff_start)
{
    // Full strength up to falloff_start, then a straight fall to zero at radius. With radius 10
    // and falloff_start 4, distance 7 gives (10 - 7) / (10 - 4) = 0.5. The division is reached
    // only when falloff_start < d <= radius, so its divisor is above zero.
    float attenuation = 0.0f;
    if (d <= falloff_start)
    {
        attenuation = 1.0f;
    }
    else if (d <= radius)
    {
        attenuation = (radius - d) / (radius - falloff_start);
    }
    return diffuse_colour * attenuation;
}
} // namespace

cVector EvalPointLight(const cVector& diffuse_colour, const cVector& pos, float radius, float falloff_start,
                       const cVector& lit_point)
{
    return PointLightColour(diffuse_colour, (pos - lit_point).Length(), radius, falloff_start);
}

namespace
{
// The object's bounds grown by the light's reach contain its position (in
// the object's space).
inline bool InReach(const cLightMixer& mixer, const cLight& l)
{
    // The light is brought into the object's space, so its reach is divided by the object's scale:
    // size 10 at scale 2 grows the bounds by 5. The test is against a box, so a light near a
    // corner can pass although it is farther away than its reach.
    const float grow = l.size * mixer.inv_scale;
    const cMatrix& m = mixer.inv_inst_xform;
    const cVector& v = l.position;
    const cBound& b = mixer.inst_bounds;
#if defined(__SSE__)
    // The three axes at once, each summed in the order of cMatrix::Apply
    // (same answers); a NaN fails its test as below.
    const __m128 p = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(&m.xa.x), _mm_set1_ps(v.x)),
                                                      _mm_mul_ps(_mm_load_ps(&m.ya.x), _mm_set1_ps(v.y))),
                                           _mm_mul_ps(_mm_load_ps(&m.za.x), _mm_set1_ps(v.z))),
                                _mm_load_ps(&m.wa.x));
    // The aligned loads around this need the matrix rows and the bounds on 16-byte boundaries.
    const __m128 g = _mm_set1_ps(grow);
    const __m128 inside = _mm_and_ps(_mm_cmpge_ps(p, _mm_sub_ps(_mm_load_ps(&b.min.x), g)),
                                     _mm_cmple_ps(p, _mm_add_ps(_mm_load_ps(&b.max.x), g)));
    // Bits 0 to 2 are x, y and z; the fourth lane is masked off because it says nothing about
    // position.
    return (_mm_movemask_ps(inside) & 7) == 7;
#else
    const cVector p = m.Apply(v);
    return p.x >= b.min.x - grow && p.x <= b.max.x + grow && p.y >= b.min.y - grow && p.y <= b.max.y + grow &&
           p.z >= b.min.z - grow && p.z <= b.max.z + grow;
#endif
}

// The light's kind, light set and cells meet the object's, and a light with
// a reach (a point light, a directional light with the radius test) reaches
// its bounds.
inline bool Reaches(const cLight& l, const cLightMixer& mixer, u32 type_mask)
{
    // The comparison with eLIMIT comes first so that the shift is not made with a type beyond the
    // known ones.
    if (l.type >= cLight::eLIMIT || (type_mask & (1u << l.type)) == 0 || (l.lightset & mixer.lightset) == 0)
    {
        return false;
    }
    // Unless its mask is switched off, a light must share at least one cell with the object.
    if (l.localmask_type != cLight::LOCALMASK_OFF && (l.localmask & mixer.cellmask).IsEmpty())
    {
        return false;
    }
    const bool has_reach = l.type == cLight::ePOINT || (l.type == cLight::eDIRECTIONAL &&
                                                        l.localmask_type == cLight::LOCALMASK_WITH_RADIUS);
    return !has_reach || InReach(mixer, l);
}

// Offers a light that Reaches the object to the mixer; true when taken.
bool Offer(const cLight& l, cLightMixer& mixer)
{
    sMixerLight m;
    switch (l.type)
    {
    case cLight::eAMBIENT:
        m.dir = VectorZero;
        m.diffuse = WithW(l.colour, 0.0f);
        m.tag_length = 0.0f;
        break;
    case cLight::eDIRECTIONAL:
        if (l.localmask_type == cLight::LOCALMASK_WITH_RADIUS)
        {
            // The position only dims this light by its distance from the lit point; its direction
            // stays the one that was set, unlike a point light's.
            m.diffuse = EvalPointLight(l.colour, l.position, l.size, l.falloff_start, mixer.lit_point);
            if (!NonZero(m.diffuse))
            {
                return false;
            }
        }
        else
        {
            m.diffuse = l.colour;
        }
        m.dir = l.direction;
        m.tag_length = 4.0f;
        break;
    case cLight::ePOINT:
    {
        const cVector to = l.position - mixer.lit_point;
        const float d = to.Length();
        m.diffuse = PointLightColour(l.colour, d, l.size, l.falloff_start);
        // The reach test works on the object's whole bounds, while the colour is taken at one
        // point. A light that reaches the box but not that point ends here.
        if (!NonZero(m.diffuse))
        {
            return false;
        }
        m.tag_length = d;
        // quirk: a point light at the lit point keeps a zero direction: it
        // counts in grouping but adds no colour.
        m.dir = to * cVector::RecipOf(d); // to.NormalisedOrZero(), its length known
        break;
    }
    case cLight::eRIM:
        // A rim light depends on the camera and the other lights, so it is set aside until they
        // have all been offered. It counts as taken even when an earlier rim light already holds
        // the place.
        mixer.SetRimLight(l);
        return true;
    default:
        return false;
    }
    m.flags = l.flags;
    m.type = l.type;
    m.mix_group = l.mix_group;
    m.modulation = l.modulation;
    m.shadow_level = l.shadow_level;
    mixer.AddLight(m);
    return true;
}
} // namespace

bool cLight::MapMixerLight(cLightMixer& mixer, u32 type_mask) const
{
    return Reaches(*this, mixer, type_mask) && Offer(*this, mixer);
}

// ---------------------------------------------------------------- cLightSettings

void cLightSettings::Init()
{
    // Puts all entries on the unused list in index order and empties the list in use. The lights'
    // own fields are reset later, by CreateLight.
    first_light = cLight::kNone;
    unused_light = 0;
    for (u32 i = 0; i < kLights; ++i)
    {
        light[i].next = i + 1 < kLights ? i + 1 : cLight::kNone;
    }
    lights = 0;
}

// Keeps a list in ascending index order, so the lowest free index is handed out first and lights
// are offered in index order. The index must not be on the list already, or the entry would link
// to itself.
bool cLightSettings::Insert(u32& head, u32 index)
{
    u32* link = &head;
    while (*link != cLight::kNone && *link < index)
    {
        link = &light[*link].next;
    }
    light[index].next = *link;
    *link = index;
    return true;
}

bool cLightSettings::Remove(u32& head, u32 index)
{
    u32* link = &head;
    // Bounds the walk to kLights steps, so it ends even if the links form a loop.
    u32 guard = 0;
    while (*link != cLight::kNone && *link != index && guard++ < kLights)
    {
        link = &light[*link].next;
    }
    if (*link != index)
    {
        ++cLights::lights_not_removed;
        return false;
    }
    *link = light[index].next;
    light[index].next = cLight::kNone;
    return true;
}

u32 cLightSettings::CreateLight()
{
    const u32 index = unused_light;
    if (index == cLight::kNone)
    {
        ++cLights::lights_overflow;
        return cLight::kNone;
    }
    // The head moves on before Insert, because Insert overwrites this entry's next. With lights 0,
    // 1 and 2 in use and 1 then destroyed, the next light created is 1 again.
    unused_light = light[index].next;
    Insert(first_light, index);
    light[index].Init();
    ++lights;
    ++cLights::created_lights;
    // A high-water mark shared by all settings objects: the most lights that one of them has held
    // at once.
    if (lights > cLights::max_lights)
    {
        cLights::max_lights = lights;
    }
    cLights::SetChanged(true);
    return index;
}

void cLightSettings::DestroyLight(u32 index)
{
    if (index == cLight::kNone)
    {
        ++cLights::lights_underflow;
        return;
    }
    // Remove fails for a slot that is not in use, so destroying a light twice cannot put it on the
    // unused list twice.
    if (index >= kLights || !Remove(first_light, index))
    {
        return;
    }
    Insert(unused_light, index);
    --lights;
    ++cLights::destroyed_lights;
    cLights::SetChanged(true);
}

void cLightSettings::SetLightType(u32 index, cLight::Type type)
{
    if (cLight* l = GetLight(index))
    {
        l->type = type;
    }
}

// The flags keep what Init or an earlier setter left, and PartitionLights honours the modulation
// flag on ambient lights too.
void cLightSettings::SetAmbientLight(u32 index, const cVector& col)
{
    if (cLight* l = GetLight(index))
    {
        l->type = cLight::eAMBIENT;
        l->colour = col;
    }
}

void cLightSettings::SetDirectionalLight(u32 index, const cVector& col, const cVector& dir, u32 flags)
{
    if (cLight* l = GetLight(index))
    {
        l->type = cLight::eDIRECTIONAL;
        l->colour = col;
        l->direction = dir;
        l->flags = flags;
    }
}

// The colour is full up to falloff_start and reaches zero at sz, both measured in world units from
// pos.
void cLightSettings::SetPointLight(u32 index, const cVector& col, const cVector& pos, float sz,
                                   float falloff_start, u32 flags)
{
    if (cLight* l = GetLight(index))
    {
        l->type = cLight::ePOINT;
        l->colour = col;
        l->position = pos;
        l->size = sz;
        l->falloff_start = falloff_start;
        l->flags = flags;
    }
}

// The key direction is stored in the light's direction field. A zero one is allowed: AddRimLight
// then uses the direction of the strongest light.
void cLightSettings::SetRimLight(u32 index, const cVector& col, const cVector& key_dir, float horiz_offset,
                                 float vert_offset, u32 flags)
{
    if (cLight* l = GetLight(index))
    {
        l->type = cLight::eRIM;
        l->colour = col;
        l->direction = key_dir;
        l->horiz_offset = horiz_offset;
        l->vert_offset = vert_offset;
        l->flags = flags;
    }
}

bool cLightSettings::MapMixedLights(cLightMixer& mixer, u32 type_mask) const
{
    bool taken = false;
    u32 guard = 0;
    // An index of kLights or more ends the list, and the guard ends the walk after kLights steps
    // should the links form a loop.
    for (u32 i = first_light; i < kLights && guard++ < kLights; i = light[i].next)
    {
        // As MapMixerLight, with the call only for the lights that reach.
        if (Reaches(light[i], mixer, type_mask))
        {
            taken |= Offer(light[i], mixer);
        }
    }
    return taken;
}

// ---------------------------------------------------------------- cLightModulator

bool cLightModulator::SetModmap(s32 map_width, s32 map_height, s32 map_pitch, const void* buffer, u32 size)
{
    if (map_width <= 0 || map_height <= 0 || buffer == nullptr)
    {
        return false;
    }
    // Computed in 64 bits so that a large width, height or pitch cannot wrap round and pass the
    // size test.
    const s64 row_bytes = 4 * static_cast<s64>(map_width);
    // The distance between the starts of the first and last rows. Width 64, height 32 and pitch
    // -256 give 31 * 256 = 7936; with the last row's 256 bytes the buffer must hold 8192. On
    // refusal the previous map stays in place.
    const s64 span =
        static_cast<s64>(map_height - 1) * (map_pitch < 0 ? -static_cast<s64>(map_pitch) : map_pitch);
    if (span + row_bytes > static_cast<s64>(size))
    {
        return false;
    }
    width = map_width;
    height = map_height;
    pitch = map_pitch;
    // With a negative pitch row 0 is the last row in memory, so the pointer starts there and the
    // rows run backwards. The texels are not copied: the buffer must stay alive while the
    // modulator uses it.
    modmap = static_cast<const u8*>(buffer) + (map_pitch < 0 ? span : 0);
    return true;
}

void cLightModulator::SetPos(const cVector& map_origin, const cVector& u, const cVector& v)
{
    origin = map_origin;
    basis_u = u;
    basis_v = v;
    mod_width = u.Length();
    mod_height = v.Length();
    // Builds the map-to-world matrix from the two edges and their unit normal, then inverts it. A
    // world point then gets x and y from 0 to 1 across the map and, as z, its signed distance from
    // the map's plane. With an edge 20 long, a point 5 along it has x = 0.25.
    cMatrix m;
    m.xa = WithW(u, 0.0f);
    m.ya = WithW(v, 0.0f);
    m.za = WithW((u * v).NormalisedOrZero(), 0.0f);
    m.SetTrans(map_origin);
    world_to_modmap = m.Invert4x3();
}

cVector cLightModulator::GetModulationFactor(const cVector& p) const
{
    if (modmap == nullptr)
    {
        return kOffMap;
    }
    // The half shifts from edges to texel centres: on a map 4 wide, 0.5 becomes 1.5, midway
    // between texels 1 and 2. Points up to half a texel outside the map still pass the test below
    // and read the border texel.
    const float x = p.x * static_cast<float>(width) - 0.5f;
    const float y = p.y * static_cast<float>(height) - 0.5f;
    if (!(std::isfinite(x) && std::isfinite(y)))
    {
        return kOffMap;
    }
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    // Off the map before converting: a point far away must not overflow.
    if (fx >= static_cast<float>(width) || fy >= static_cast<float>(height) || fx + 1.0f < 0.0f ||
        fy + 1.0f < 0.0f)
    {
        return kOffMap;
    }
    const s32 x0 = static_cast<s32>(fx);
    const s32 y0 = static_cast<s32>(fy);
    // A neighbour beyond the border repeats the border texel, so the blend reads no memory outside
    // the map.
    auto clamp = [](s32 v, s32 hi) { return v < 0 ? 0 : (v > hi ? hi : v); };
    const s32 col0 = clamp(x0, width - 1);
    const s32 col1 = clamp(x0 + 1, width - 1);
    const s32 row0 = clamp(y0, height - 1);
    const s32 row1 = clamp(y0 + 1, height - 1);
    const float dx = x - fx;
    const float dy = y - fy;
    // A texel is 4 bytes. The signed, pointer-sized product lets a negative pitch step backwards.
    auto texel = [this](s32 c, s32 r)
    { return modmap + static_cast<std::ptrdiff_t>(r) * pitch + static_cast<std::ptrdiff_t>(c) * 4; };
    const u8* s00 = texel(col0, row0);
    const u8* s01 = texel(col0, row1);
    const u8* s10 = texel(col1, row0);
    const u8* s11 = texel(col1, row1);
    float value[4];
    for (u32 i = 0; i < 4; ++i)
    {
        // Blends down each of the two columns by dy, then across them by dx; the four weights add
        // up to 1.
        value[i] =
            (1.0f - dx) * ((1.0f - dy) * s00[i] + dy * s01[i]) + dx * ((1.0f - dy) * s10[i] + dy * s11[i]);
    }
    // The first and third bytes change places on the way to x and z, and the fourth becomes w. The
    // caller takes a w below zero as off the map, so mod_base and mod_scale must keep it at zero
    // or above.
    return cVector(mod_base + mod_scale * value[2], mod_base + mod_scale * value[1],
                   mod_base + mod_scale * value[0], mod_base + mod_scale * value[3]);
}

cVector cLightModulator::GetModulationFactor(float& depth, float& near_edge, const cBound& inst_bounds,
                                             const cMatrix& inst_to_world, const cVector* lit_point) const
{
    // Without a lit point the centre of the bounds is used. It is in object space, so the object's
    // matrix comes first in the product.
    const cVector p = lit_point != nullptr ? world_to_modmap.Apply(*lit_point)
                                           : (inst_to_world * world_to_modmap).Apply(inst_bounds.center());
    depth = p.z;
    near_edge = 1.0f;
    return GetModulationFactor(p);
}

void ModulationLevel::Add(const cVector& value, float depth, float edge)
{
    // One sample: the one of least depth; on equal depth the earlier stays.
    if (count == 0 || depth < sample.depth)
    {
        sample.modulation = value;
        sample.depth = depth;
        sample.edge = edge;
        count = 1;
    }
}

// With no sample the answer is the off-map mark and depth 0, so callers look at count before using
// either.
cVector ModulationLevel::Blend(float& depth, float& edge) const
{
    edge = 1.0f;
    if (count == 0)
    {
        depth = 0.0f;
        return kOffMap;
    }
    depth = sample.depth;
    return sample.modulation;
}

// ---------------------------------------------------------------- cLightMixer

cLightMixer& cLightMixer::Get()
{
    static cLightMixer s_Mixer;
    return s_Mixer;
}

void cLightMixer::Init(const sRenderView* aView, const cBound& bounds, const cMatrix& xform,
                       const cVector& point, const Visibility::CellMask& mask, u32 inst_lightset, bool debug)
{
    inst_bounds = bounds;
    inst_xform = xform;
    lit_point = point;
    cellmask = mask;
    // Lights in the global set reach every object, whatever sets the caller names.
    lightset = inst_lightset | cLight::LIGHTSET_GLOBAL;
    view = aView;
    debug_lights = debug;
    // Measured on the x axis alone, so the mixer treats the object's scale as uniform.
    scale = xform.xa.Length();
    // A zero scale gives 0 here instead of a division by zero.
    inv_scale = scale != 0.0f ? 1.0f / scale : 0.0f;
    ambient.Zero();
    inv_inst_xform = xform.Invert4x3();
    modulation = 1.0f;
    ambientModulation = kModulationIdentity;
    modulated_lights = 0;
    lights = 0;
    mixed_lights = 0;
    unmixed = nullptr;
    for (u32 g = 0; g < kGroups; ++g)
    {
        mixed[g] = nullptr;
        // An empty group's tail is its own head pointer, so the first append fills the head
        // without a special case. The end of PartitionLights relies on this for group 0.
        mixed_tail[g] = &mixed[g];
    }
    first_unlinked = 0;
    priorities_ordered = true;
    linked = true;
    rim_lights = 0;
}

// The light's own modulation says how far it follows the map: 0 leaves the colour alone, 1 applies
// the map in full. With a map factor of 0.5 and a light value of 0.5 the colour is scaled by 0.75.
cVector cLightMixer::Modulated(const cVector& col, const sMixerLight& l) const
{
    return col + (col * modulation - col) * l.modulation;
}

void cLightMixer::AddLight(const sMixerLight& in)
{
    // Once the table is full, further lights are dropped in order of arrival, however strong they
    // are.
    if (lights >= kLights)
    {
        return;
    }
    sMixerLight& l = light[lights++];
    l = in;
    cVector col = l.diffuse;
    if ((l.flags & cLight::kFlagModulated) != 0)
    {
        col = Modulated(col, l);
        ++modulated_lights;
    }
    // Strength is the length of the colour after modulation, so (0.6, 0.8, 0) has strength 1. The
    // stored diffuse stays unmodulated, because MixLight applies the modulation itself.
    l.priority = col.Length();
    // One strength that is not a number clears this for the whole batch and sends LinkByPriority
    // down its slower path.
    priorities_ordered &= !std::isnan(l.priority);
    linked = false;
}

void cLightMixer::LinkByPriority()
{
    static_assert(!kMixGroups, "the order below is by strength alone");
    sMixerLight** const order = by_priority;
    // Only the lights that PartitionLights has not yet taken are sorted, and the unmixed list is
    // rebuilt from them. Calling this again after a late AddLight is therefore fine as long as
    // grouping has not begun on them.
    const u32 n = lights - first_unlinked;
    for (u32 i = 0; i < n; ++i)
    {
        order[i] = &light[first_unlinked + i];
    }
    if (priorities_ordered)
    {
        // Strongest first, equals by arrival: any stable sort gives the order
        // that inserting each light before the first weaker one gives. Short
        // runs sorted in place, then merged through the mixer's own scratch:
        // std::stable_sort would ask the heap for its buffer at every object.
        auto before = [](const sMixerLight* a, const sMixerLight* b) { return a->priority > b->priority; };
        constexpr u32 kRun = 8;
        for (u32 r = 0; r < n; r += kRun)
        {
            const u32 end = r + kRun < n ? r + kRun : n;
            for (u32 i = r + 1; i < end; ++i)
            {
                sMixerLight* const l = order[i];
                u32 j = i;
                for (; j > r && before(l, order[j - 1]); --j)
                {
                    order[j] = order[j - 1];
                }
                order[j] = l;
            }
        }
        sMixerLight** from = order;
        sMixerLight** to = merge_scratch;
        for (u32 width = kRun; width < n; width *= 2)
        {
            for (u32 r = 0; r < n; r += 2 * width)
            {
                const u32 mid = r + width < n ? r + width : n;
                const u32 end = r + 2 * width < n ? r + 2 * width : n;
                std::merge(from + r, from + mid, from + mid, from + end, to + r, before);
            }
            std::swap(from, to);
        }
        // Each merge pass swaps the two buffers, so the result may end in the scratch. With 12
        // lights there is one pass and a copy back; with 20 there are two passes and the result is
        // already in place.
        if (from != order)
        {
            std::copy(from, from + n, order);
        }
    }
    else
    {
        // A strength that is not a number breaks the order: each light, in
        // arrival order, goes before the first light weaker than it.
        for (u32 i = 1; i < n; ++i)
        {
            sMixerLight* const l = order[i];
            u32 j = 0;
            while (j < i && !(order[j]->priority < l->priority))
            {
                ++j;
            }
            std::copy_backward(order + j, order + i, order + i + 1);
            order[j] = l;
        }
    }
    unmixed = nullptr;
    // Linking from the weakest to the strongest leaves the strongest at the front of the list.
    for (u32 i = n; i-- > 0;)
    {
        order[i]->next = unmixed;
        unmixed = order[i];
    }
    linked = true;
}

void cLightMixer::SetRimLight(const cLight& l)
{
    // The first rim light offered wins; later ones only raise the count. FindLocalLights offers
    // the world's lights before the fx ones.
    if (rim_lights++ != 0)
    {
        return;
    }
    rim_colour = l.colour;
    key_dir = l.direction;
    horiz_offset = l.horiz_offset;
    vert_offset = l.vert_offset;
    rim_modulation = l.modulation;
    rim_shadow_level = l.shadow_level;
    rim_mix_group = l.mix_group;
    rim_flags = l.flags;
}

void cLightMixer::AddRimLight()
{
    const cVector cam_pos = view != nullptr ? view->mCam.mPos : VectorZero;
    const cVector cam_up = view != nullptr ? view->mCam.mUp : VectorYAxis;
    // Builds a frame at the lit point from the direction to the camera: side and up are at right
    // angles to it. Without a view, the camera counts as standing at the origin with y up.
    const cVector eye = (cam_pos - lit_point).NormalisedOrZero();
    const cVector side = (eye * cam_up).NormalisedOrZero();
    const cVector up = (side * eye).NormalisedOrZero();
    cVector key = key_dir;
    // The list must be in order first, since its front is taken below as the strongest light when
    // no key direction was given.
    if (!linked)
    {
        LinkByPriority();
    }
    if (!NonZero(key) && unmixed != nullptr)
    {
        key = unmixed->dir;
    }
    const float deg = kMathPi / 180.0f;
    cQuat horizontal;
    horizontal.Build(up, (side % key >= 0.0f ? -horiz_offset : horiz_offset) * deg);
    cQuat vertical;
    vertical.Build(side, -vert_offset * deg);
    sMixerLight m;
    // Light directions point from the object towards the light, so -eye places the rim light
    // behind the object as the camera sees it. The two turns then move it sideways, by a sign that
    // depends on the key's side, and vertically.
    m.dir = vertical.Apply(horizontal.Apply(-eye)).NormalisedOrZero();
    // Strongest when the key comes straight from the side and zero when it lies along the line to
    // the camera; a key 60 degrees off the side axis gives 0.5.
    float brightness = kRimSideEnable ? std::fabs(side % key) : 1.0f;
    if (kRimEyeEnable)
    {
        const float e = eye % key;
        brightness *= 1.0f - e * e;
    }
    m.diffuse = rim_colour * brightness;
    m.tag_length = 8.0f;
    m.type = cLight::eRIM;
    m.flags = rim_flags;
    m.mix_group = rim_mix_group;
    m.modulation = rim_modulation;
    m.shadow_level = rim_shadow_level;
    AddLight(m);
}

// Answers true when the light has moved into a group and false when it must stay on the unmixed
// list. While groups are free, a true may_start_group applies the direction test, and a false one
// starts a group without it.
bool cLightMixer::PartitionLight(sMixerLight* l, bool may_start_group)
{
    if (kMixGroups)
    {
        for (u32 g = 0; g < mixed_lights; ++g)
        {
            if (mixed[g]->mix_group == l->mix_group)
            {
                AppendToGroup(g, l);
                return true;
            }
        }
        if (mixed_lights >= kGroups)
        {
            return false;
        }
        StartGroup(l);
        return true;
    }
    alignas(16) float dots[kGroups];
    HeadDots(*l, dots);
    if (mixed_lights < kGroups)
    {
        if (kSelectDifferent && mixed_lights > 0 && may_start_group)
        {
            // The greatest dot product is above the tolerance when any is.
            bool near = false;
            // Only the first mixed_lights values count; the lanes after them come from heads left
            // by earlier objects. With one head at (0, 1, 0), a light at (0.6, 0.8, 0) has dot
            // product 0.8 and is held back, while (1, 0, 0) has 0 and starts a group.
            for (u32 g = 0; g < mixed_lights; ++g)
            {
                near |= dots[g] > kSelectDifferentTolerance;
            }
            if (near)
            {
                return false;
            }
        }
        StartGroup(l);
        return true;
    }
    u32 chosen = 0;
    float best = 0.0f;
    for (u32 g = 0; g < kGroups; ++g)
    {
        const sMixerLight& head = *mixed[g];
        float value = kSelectByDirection ? dots[g] : 1.0f;
        if (kSelectByPriority)
        {
            const float lo = l->priority < head.priority ? l->priority : head.priority;
            const float hi = l->priority < head.priority ? head.priority : l->priority;
            value *= hi != 0.0f ? lo / hi : 1.0f;
        }
        // With all groups taken, the light joins the one whose head it points along best. The test
        // for g == 0 lets negative values compete, and the first group wins a tie.
        if (g == 0 || value > best)
        {
            best = value;
            chosen = g;
        }
    }
    AppendToGroup(chosen, l);
    return true;
}

// The vector path reads and writes four lanes at once, so dots must be 16-byte aligned with room
// for four floats.
void cLightMixer::HeadDots(const sMixerLight& l, float* dots) const
{
    // Each lane as cVector's operator% sums it (same answers).
#if defined(__SSE__)
    _mm_store_ps(dots, _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(l.dir.x), _mm_load_ps(head_x)),
                                             _mm_mul_ps(_mm_set1_ps(l.dir.y), _mm_load_ps(head_y))),
                                  _mm_mul_ps(_mm_set1_ps(l.dir.z), _mm_load_ps(head_z))));
#else
    for (u32 g = 0; g < kGroups; ++g)
    {
        dots[g] = l.dir.x * head_x[g] + l.dir.y * head_y[g] + l.dir.z * head_z[g];
    }
#endif
}

// A group is represented by its first light: the direction copied here stays as it is when others
// join. The caller makes sure that a group is free.
void cLightMixer::StartGroup(sMixerLight* l)
{
    head_x[mixed_lights] = l->dir.x;
    head_y[mixed_lights] = l->dir.y;
    head_z[mixed_lights] = l->dir.z;
    l->next = nullptr;
    mixed[mixed_lights] = l;
    mixed_tail[mixed_lights] = &l->next;
    ++mixed_lights;
}

// Overwrites the light's next, so a caller walking a list must read that link first.
void cLightMixer::AppendToGroup(u32 group, sMixerLight* l)
{
    l->next = nullptr;
    *mixed_tail[group] = l;
    mixed_tail[group] = &l->next;
}

// Groups in three passes: lights that differ clearly in direction start groups, the free groups go
// to the lights that best oppose them, and the rest join the nearest group. Ambient lights are
// summed during the first pass.
void cLightMixer::PartitionLights()
{
    if (!linked)
    {
        LinkByPriority();
    }
    // The lights leave the list: a light added later starts it again.
    first_unlinked = lights;
    priorities_ordered = true;
    // Unlinks `*link` when `take` moves it elsewhere; answers the next link.
    auto walk = [this](auto&& take)
    {
        sMixerLight** link = &unmixed;
        while (*link != nullptr)
        {
            sMixerLight* l = *link;
            // Saved before the callback runs, because StartGroup and AppendToGroup clear the
            // light's next.
            sMixerLight* after = l->next;
            if (take(l))
            {
                *link = after;
            }
            else
            {
                link = &l->next;
            }
        }
    };
    walk(
        [this](sMixerLight* l)
        {
            if (l->type == cLight::eAMBIENT)
            {
                cVector add = l->diffuse;
                if ((l->flags & cLight::kFlagModulated) != 0)
                {
                    cVector scaled;
                    scaled.Mul(l->diffuse, ambientModulation);
                    // Ambient light is modulated by channel with the map's colour, not by the
                    // single factor used for other lights. Red 0.8 with a map value of 0.5 and a
                    // light modulation of 1 becomes 0.4.
                    add = l->diffuse + (scaled - l->diffuse) * l->modulation;
                }
                ambient += add;
                return true;
            }
            // Lights of zero strength stay on the list; they are dealt with after the last pass.
            return l->priority != 0.0f && PartitionLight(l, true);
        });
    while (kSelectComplementary && mixed_lights < kGroups)
    {
        sMixerLight** best_link = nullptr;
        float best = -1.0f;
        for (sMixerLight** link = &unmixed; *link != nullptr; link = &(*link)->next)
        {
            const sMixerLight& l = **link;
            if (l.priority == 0.0f)
            {
                continue;
            }
            alignas(16) float dots[kGroups];
            HeadDots(l, dots);
            float sum = 0.0f;
            for (u32 g = 0; g < mixed_lights; ++g)
            {
                sum += (1.0f - dots[g]) * 0.5f;
            }
            // Strength times how far the light points away from the heads, where each head adds
            // from 0 (same direction) to 1 (opposite). Against one head, strength 2 at dot 0.5
            // scores 0.5 and strength 1 at dot -0.5 scores 0.75, so the weaker light wins.
            const float value = l.priority * sum;
            if (best_link == nullptr || value > best)
            {
                best = value;
                best_link = link;
            }
        }
        if (best_link == nullptr)
        {
            break;
        }
        // The list is relinked past the light before StartGroup clears its next.
        sMixerLight* l = *best_link;
        *best_link = l->next;
        StartGroup(l);
    }
    // The loop above ends with all groups taken or with no light of non-zero strength left, so
    // this pass only appends to existing groups.
    walk([this](sMixerLight* l) { return l->priority != 0.0f && PartitionLight(l, false); });
    // What is left has zero strength. It joins group 0 because such a light adds no direction to
    // the blend but, with the shadow flag, still steers the shadow in MixLight.
    if (unmixed != nullptr)
    {
        *mixed_tail[0] = unmixed;
        unmixed = nullptr;
        while (*mixed_tail[0] != nullptr)
        {
            mixed_tail[0] = &(*mixed_tail[0])->next;
        }
        // No group was started, so the append above filled mixed[0] itself; the count must say so
        // or MixLights would pass it by.
        if (mixed_lights == 0)
        {
            mixed_lights = 1;
        }
    }
}

// Works in two passes, since the colours are weighted against the blended direction and that must
// be complete first. The shadow values add up over all groups, and MixLights turns them into an
// average.
void cLightMixer::MixLight(u32 group, cSceneLights& out, cVector& shadow_dir, float& shadow_level,
                           float& shadow_priority)
{
    cVector mixdir = VectorZero;
    for (const sMixerLight* l = mixed[group]; l != nullptr; l = l->next)
    {
        const bool modulated = (l->flags & cLight::kFlagModulated) != 0;
        float p = l->priority;
        if (kModulatePriority && modulated_lights != 0 && modulated)
        {
            // The same blend as in Modulated, applied to a strength that AddLight already took
            // from the modulated colour.
            p = l->priority * (1.0f - l->modulation) + l->priority * modulation * l->modulation;
        }
        mixdir += l->dir * p;
        if ((l->flags & cLight::kFlagShadow) != 0)
        {
            float sp = p;
            // A shadow light without strength gets weight 1, otherwise it would drop out of the
            // shadow's direction and level.
            if (l->priority == 0.0f)
            {
                shadow_dir += l->dir;
                sp = 1.0f;
            }
            else
            {
                shadow_dir += l->dir * p;
            }
            shadow_level += l->shadow_level * sp;
            shadow_priority += sp;
        }
    }
    mixdir = mixdir.NormalisedOrZero();
    cVector colour = VectorZero;
    for (const sMixerLight* l = mixed[group]; l != nullptr; l = l->next)
    {
        // Each light counts by the cosine of its angle to the blended direction, and one facing
        // away adds nothing. Two equal lights at right angles give 0.707 each. If the directions
        // cancel out, mixdir is zero and the slot is black.
        const float d = kBlendByDirection ? l->dir % mixdir : 1.0f;
        if (d > 0.0f)
        {
            cVector col = l->diffuse * d;
            if ((l->flags & cLight::kFlagModulated) != 0)
            {
                col = Modulated(col, *l);
            }
            colour += col;
        }
    }
    cSceneLights::sSceneDirectionalLight& slot = out.m_DirectionalLight[out.m_NumDirectionalLights++];
    slot.diffuse_colour = WithW(colour, 1.0f);
    slot.direction = mixdir;
}

void cLightMixer::MixLights(cSceneLights& out, u32 wanted, cVector& shadow_dir, float& shadow_level)
{
    out.Begin();
    out.m_AmbientColour = WithW(ambient, 1.0f);
    shadow_dir = VectorZero;
    shadow_level = 0.0f;
    float shadow_priority = 0.0f;
    for (u32 g = 0; g < mixed_lights && g < kGroups; ++g)
    {
        // When wanted is 0 no group is blended: the object gets the ambient colour alone, and no
        // shadow direction.
        if (out.m_NumDirectionalLights < wanted &&
            out.m_NumDirectionalLights < cSceneLights::kMaxDirectionalLights)
        {
            MixLight(g, out, shadow_dir, shadow_level, shadow_priority);
        }
    }
    if (NonZero(shadow_dir))
    {
        shadow_dir = shadow_dir.NormalisedOrZero();
        // The average of the shadow levels weighted by strength: 0.5 at weight 3 and 1.0 at weight
        // 1 give 2.5 / 4 = 0.625. If the directions cancel out, the level is 0 instead.
        float level = shadow_priority != 0.0f ? shadow_level / shadow_priority : 1.0f;
        level *= kShadowModulation;
        shadow_level = level < 0.0f ? 0.0f : (level > 1.0f ? 1.0f : level);
    }
    else
    {
        shadow_level = 0.0f;
    }
    // Clears the slots that were not filled, so a reused table shows no light from an earlier
    // object.
    for (u32 i = out.m_NumDirectionalLights; i < cSceneLights::kMaxDirectionalLights; ++i)
    {
        out.m_DirectionalLight[i].diffuse_colour.Zero();
        out.m_DirectionalLight[i].direction.Zero();
    }
    out.m_SoftDiffuse = 0.0f;
}

void cLightMixer::MixSceneLights(cSceneLights& out, u32 wanted, cVector& shadow_dir, float& shadow_level)
{
    if (!linked)
    {
        LinkByPriority();
    }
    // A rim light needs at least one other light on the object. It must be added before
    // PartitionLights, and adding it clears linked, so the lights are sorted again there.
    if (unmixed != nullptr && rim_lights != 0 && kRimEnable)
    {
        AddRimLight();
    }
    PartitionLights();
    MixLights(out, wanted, shadow_dir, shadow_level);
}

// ---------------------------------------------------------------- cLights

cLights cLights::s_Singleton;

cLights* cLights::GetSingleton()
{
    return &s_Singleton;
}

cLights::cLights()
{
    world_lights.Init();
    fx_lights.Init();
    for (u32 i = 0; i < kModulators; ++i)
    {
        light_modulator[i].next = i + 1 < kModulators ? &light_modulator[i + 1] : nullptr;
    }
    unused_light_modulator = &light_modulator[0];
}

// Refills both light pools and the modulator pool, so indices and modulator pointers obtained
// earlier are no longer in use afterwards.
eCallResult cLights::PreInit(Jx::Allocator::ITaggedAllocator*)
{
    enabled = true;
    world_lights.Init();
    fx_lights.Init();
    light_modulators = 0;
    first_light_modulator = nullptr;
    for (u32 i = 0; i < kModulators; ++i)
    {
        light_modulator[i].next = i + 1 < kModulators ? &light_modulator[i + 1] : nullptr;
    }
    unused_light_modulator = &light_modulator[0];
    return eCALL_SUCCESS;
}

eCallResult cLights::PostDeInit()
{
    world_lights.DeInit();
    fx_lights.DeInit();
    return eCALL_SUCCESS;
}

eCallResult cLights::Init()
{
    const u32 noTexture =
        EngineMaterialManager::GetTextureSource().GetBuiltInHandle(IEngineMaterialTextureSource::kNoTexture);
    mDebugMaterial =
        LayerManager::_Register_Material(static_cast<long>(noTexture), LayerManager::GROUP_DEFAULT_DEBUG, 0,
                                         kDebugMaterialId, 0, LayerManager::LT_TRANSPARENT, nullptr);
    if (mDebugMaterial == EngineMaterialManager::INVALID_MATERIAL_HANDLE)
    {
        // Failing to get the debug material does not fail start-up; -1 stands for no material, and
        // DeInit tests for it.
        mDebugMaterial = -1;
        return eCALL_SUCCESS;
    }
    EngineMaterialManager::SetAlphaMode(mDebugMaterial, BLENDMODE_SRCALPHA_KEEP);
    EngineMaterialManager::SetTexturingEnable(mDebugMaterial, false);
    return eCALL_SUCCESS;
}

eCallResult cLights::DeInit()
{
    if (mDebugMaterial >= 0)
    {
        LayerManager::UnRegister_Material(mDebugMaterial);
    }
    mDebugMaterial = -1;
    return eCALL_SUCCESS;
}

eCallResult cLights::Render(sRenderView&, const cTime&)
{
    // The modulators' debug overlay is switched off.
    return eCALL_SUCCESS;
}

cLightModulator* cLights::CreateLightModulator(const cVector& origin, const cVector& basis_u,
                                               const cVector& basis_v, s32 width, s32 height, s32 pitch,
                                               const void* buffer, u32 size)
{
    cLightModulator* m = unused_light_modulator;
    // The map is checked before the entry leaves the unused list, so a refused map costs no
    // modulator.
    if (m == nullptr || !m->SetModmap(width, height, pitch, buffer, size))
    {
        return nullptr;
    }
    unused_light_modulator = m->next;
    cLightModulator** link = &first_light_modulator;
    // Sorted by address, which within the one array is index order. The order shows when two maps
    // lie at the same depth: the earlier one is kept.
    while (*link != nullptr && *link < m)
    {
        link = &(*link)->next;
    }
    m->next = *link;
    *link = m;
    m->SetPos(origin, basis_u, basis_v);
    ++light_modulators;
    return m;
}

void cLights::DestroyLightModulator(cLightModulator* mmap)
{
    if (mmap == nullptr)
    {
        return;
    }
    cLightModulator** link = &first_light_modulator;
    while (*link != nullptr && *link != mmap)
    {
        link = &(*link)->next;
    }
    // A modulator that is not in use is ignored, so it cannot enter the unused list twice.
    if (*link == nullptr)
    {
        return;
    }
    *link = mmap->next;
    link = &unused_light_modulator;
    while (*link != nullptr && *link < mmap)
    {
        link = &(*link)->next;
    }
    mmap->next = *link;
    *link = mmap;
    mmap->modmap = nullptr;
    --light_modulators;
}

cVector cLights::GetModulationFactor(const cBound& inst_bounds, const cMatrix& inst_to_world,
                                     const cVector* lit_point) const
{
    if (!kModulateEnable)
    {
        return kModulationIdentity;
    }
    // Keeps the nearest map on either side of the point: depths of zero or more go to above,
    // negative ones to below.
    ModulationLevel above;
    ModulationLevel below;
    for (const cLightModulator* m = first_light_modulator; m != nullptr; m = m->next)
    {
        float depth = 0.0f;
        float edge = 1.0f;
        const cVector f = m->GetModulationFactor(depth, edge, inst_bounds, inst_to_world, lit_point);
        if (f.w < 0.0f)
        {
            continue;
        }
        if (depth < 0.0f)
        {
            // Negated so that both sides hold a positive distance, as the choice of the nearest
            // and the blend need.
            below.Add(f, -depth, edge);
        }
        else
        {
            above.Add(f, depth, edge);
        }
    }
    float dA = 0.0f;
    float dB = 0.0f;
    float edge = 1.0f;
    const cVector a = above.Blend(dA, edge);
    const cVector b = below.Blend(dB, edge);
    if (above.count != 0 && below.count != 0)
    {
        const float total = dA + dB;
        if (total == 0.0f)
        {
            return a;
        }
        cVector r;
        // Each map is weighted by the distance to the other one, so the nearer map counts more.
        // With a at distance 1 and b at 3, the result is 0.75 a + 0.25 b.
        r.Add4(Scale4(a, dB / total), Scale4(b, dA / total));
        return r;
    }
    if (above.count != 0)
    {
        return a;
    }
    if (below.count != 0)
    {
        return b;
    }
    return kModulationIdentity;
}

bool cLights::FindLocalLights(sRenderView& aView, cSceneLights& lights, cVector& shadow_dir,
                              float& shadow_level, const cBound& inst_bounds, const cMatrix& inst_xform,
                              eLightSpace lightspace, s32 aShinyness, const Visibility::CellMask* cellmask,
                              const cVector* lit_point, u32 inst_lightset, eLocalLightType localtype,
                              u32 type_mask, const cMatrix*, bool debug_lights) const
{
    const cVector point = lit_point != nullptr ? *lit_point : inst_xform.Apply(inst_bounds.center());
    Visibility::CellMask all;
    all.SetAll();
    cLightMixer& mixer = cLightMixer::Get();
    mixer.Init(&aView, inst_bounds, inst_xform, point, cellmask != nullptr ? *cellmask : all, inst_lightset,
               debug_lights);
    const cVector mf = GetModulationFactor(inst_bounds, inst_xform, &point);
    mixer.ambientModulation = mf;
    // Directional, point and rim lights follow the single factor in w, while ambient light uses
    // the colour channels. Both must be set after mixer.Init, which resets them, and before lights
    // are offered, as AddLight uses the factor for strength.
    mixer.modulation = mf.w;

    // A prelit object skips the world's ambient light but still takes ambient light from the fx
    // settings.
    const u32 world_mask =
        localtype == LOCALLIGHT_PRELIT ? type_mask & ~u32(cLight::eMASK_AMBIENT) : type_mask;
    world_lights.MapMixedLights(mixer, world_mask);
    const bool fx_taken = fx_lights.MapMixedLights(mixer, type_mask);

    // Only dynamic objects get directional lights; for the other kinds the mixer yields ambient
    // colour alone.
    u32 wanted = localtype == LOCALLIGHT_DYNAMIC ? 4u : 0u;
    if (kMaxMixedLights != 0 && kMaxMixedLights < wanted)
    {
        wanted = kMaxMixedLights;
    }
    mixer.MixSceneLights(lights, wanted, shadow_dir, shadow_level);

    const bool scaled = std::fabs(mixer.scale - 1.0f) > kScaleTolerance;
    switch (lightspace)
    {
    case eLIGHTSPACE_MODEL:
    {
        // Works on a copy whose axes are made unit length again, so the object's scale does not
        // stretch the light directions.
        cMatrix inverse = mixer.inv_inst_xform;
        if (scaled)
        {
            for (cVector* axis : {&inverse.xa, &inverse.ya, &inverse.za})
            {
                *axis = WithW(axis->NormalisedOrZero(), 0.0f);
            }
            inverse.wa.w = 1.0f;
        }
        TransformLocalLights(lights, inverse, nullptr, lights);
        break;
    }
    case eLIGHTSPACE_CAMERA:
        TransformLightsToView(lights, aView.mRenderMat, lights);
        break;
    case eLIGHTSPACE_WORLD_SCALE_COMPENSATED:
        if (scaled)
        {
            for (u32 i = 0; i < lights.m_NumDirectionalLights; ++i)
            {
                // Directions are shortened or lengthened against the object's scale: at scale 2 a
                // unit direction becomes 0.5 long.
                lights.m_DirectionalLight[i].direction *= mixer.inv_scale;
            }
        }
        break;
    case eLIGHTSPACE_WORLD:
    default:
        break;
    }

    if (aShinyness != 0 && lights.m_NumDirectionalLights != 0 && lights.m_NumSpecularLights == 0)
    {
        cVector dir = VectorZero;
        cVector col = VectorZero;
        for (u32 i = 0; i < lights.m_NumDirectionalLights; ++i)
        {
            dir += lights.m_DirectionalLight[i].direction;
            col += lights.m_DirectionalLight[i].diffuse_colour;
        }
        // A plain average that is not made unit length again: two unit directions at right angles
        // give one 0.707 long.
        const float n = 1.0f / static_cast<float>(lights.m_NumDirectionalLights);
        dir *= n;
        col *= n;
        const cMatrix& view = aView.mCam.mView;
        const cVector d = view.Apply3x3(dir);
        cSceneLights::sSceneSpecularLight& s = lights.m_SpecularLight[0];
        s.diffuse_colour = WithW(col, 1.0f);
        s.direction = d;
        s.halfangle = ((WithW(view.za, 0.0f) + d) / -2.0f).NormalisedOrZero();
        s.shinyness = aShinyness;
        lights.m_NumSpecularLights = 1;
    }
    // Reports the fx settings alone; lights taken from the world settings do not show in the
    // answer.
    return fx_taken;
}

namespace
{
// `out` = `in` (in place when both are one table) with each directional
// direction turned by `turn`.
template <typename Turn> void TurnDirectionalLights(cSceneLights& out, const cSceneLights& in, Turn turn)
{
    // When both names are one table the copy is skipped; each slot is then read before it is
    // overwritten.
    if (&out != &in)
        out = in;
    const u32 count = in.UsedDirectionalLights();
    for (u32 i = 0; i < count; ++i)
    {
        out.m_DirectionalLight[i].direction = turn(in.m_DirectionalLight[i].direction);
    }
}
} // namespace

// Only the 3 x 3 part is used, as a direction has no position. The result is not made unit length,
// so any scale in the matrix stays in it.
void cLights::TransformLocalLights(cSceneLights& obj_lights, const cMatrix& world_to_obj, const cMatrix*,
                                   const cSceneLights& world_lights)
{
    TurnDirectionalLights(obj_lights, world_lights,
                          [&](const cVector& d) { return world_to_obj.Apply3x3(d); });
}

void cLights::TransformLightsToView(cSceneLights& view_lights, const cMatrix& view,
                                    const cSceneLights& world_lights)
{
    TurnDirectionalLights(view_lights, world_lights, [&](const cVector& d) { return ToView(view, d); });
}
