// Scene lights: a caller's set of lights for one draw, turned into the
// graphics processor's light objects in the frame's stream.
//
// Scene::Add_Lights writes a 64-byte head (ambient colour, light masks) and one
// 64-byte light object per light after it; the record that uses the set holds
// the head's address. Colours count 1.0 as the engine's full scale: red, green
// and blue become component x 128 and alpha component x 255, each held to 255.
// At most four directional lights are taken (more are clamped, with a trace)
// and at most one specular light, whose object follows the directional ones.
// Main thread, between Scene::Begin and Scene::End.
#pragma once

#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"

class cSceneLights
{
public:
    static constexpr u32 kMaxDirectionalLights = 4;

    struct sSceneDirectionalLight
    {
        cVector diffuse_colour;
        cVector direction;
    };

    struct sSceneSpecularLight
    {
        cVector diffuse_colour;
        cVector direction;
        cVector halfangle;
        s32 shinyness;
    };

    // Leaves the record uninitialised; Begin zeroes the counts.
    cSceneLights() {}
    void Begin() { m_NumDirectionalLights = m_NumPointLights = m_NumSpotLights = m_NumSpecularLights = 0; }
    // Whether a rigid draw of this set turns its normals into view space
    // (SceneLightSet::NormalsInViewSpace of the masks Add_Lights writes);
    // its directional lights must be given in the space its normals are lit
    // in.
    [[nodiscard]] bool NormalsInViewSpace() const;
    // The directional lights a draw uses: the first kMaxDirectionalLights.
    [[nodiscard]] u32 UsedDirectionalLights() const
    {
        return m_NumDirectionalLights < kMaxDirectionalLights ? m_NumDirectionalLights
                                                              : kMaxDirectionalLights;
    }

    u32 m_NumDirectionalLights;
    u32 m_NumPointLights;
    u32 m_NumSpotLights;
    u32 m_NumSpecularLights;
    float m_SoftDiffuse;
    cVector m_AmbientColour;
    sSceneDirectionalLight m_DirectionalLight[kMaxDirectionalLights];
    sSceneSpecularLight m_SpecularLight[1];
};
static_assert(sizeof(cSceneLights) == 240);

// The light set in the stream.
namespace SceneLightSet
{
inline constexpr u32 kHeadBytes = 64;
inline constexpr u32 kObjectBytes = 64;
// Light objects a draw loads: GX_LIGHT0..3.
inline constexpr u32 kLoadedObjects = 4;

// The head's words: the ambient colour RGBA8, and the masks (directional
// lights in the low 16 bits, the specular light in the high 16).
[[nodiscard]] u32 AmbientColour(const u8* head);
[[nodiscard]] u32 LightMask(const u8* head);

// The masks Add_Lights writes for `lights`: one bit a directional light it
// keeps, and the specular light's bit after them.
[[nodiscard]] u32 Masks(const cSceneLights& lights);

// A rigid record whose masks hold a specular light has its normals turned
// into view space by the inverse transpose of its position matrix; without
// one they are taken in object space. A skinned record's normals are turned
// by its bones' own normal matrices either way.
[[nodiscard]] constexpr bool NormalsInViewSpace(u32 masks)
{
    return (masks >> 16) != 0;
}

// Loads the light objects of the set at `head` (in the open frame's stream)
// for the lights its masks name, by index from the stream's base; answers the
// GX lights loaded (GX_LIGHT0 << i).
u32 Load(const u8* head);
} // namespace SceneLightSet

inline bool cSceneLights::NormalsInViewSpace() const
{
    return SceneLightSet::NormalsInViewSpace(SceneLightSet::Masks(*this));
}
