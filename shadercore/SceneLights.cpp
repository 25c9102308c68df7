/*
 * Packs a set of scene lights into one block of the frame's stream and later loads its light
 * objects into the graphics processor by index. Add_Lights takes the masks from Masks, then writes
 * the objects and the head; Load reads the masks back from that head. Bit i of either mask half
 * stands for object i, so both sides must keep the same object order.
 */
#include "shadercore/SceneLights.h"

#include <cstring>

#include "foundation/core/ByteReader.h"
#include "foundation/core/FloatToInt.h"
#include "platform/gx/GX.h"
#include "shadercore/PlatformTrace.h"
#include "shadercore/Scene.h"

namespace
{

GXColor LightColour(const cVector& c)
{
    return GXColor{FloatToByteSaturated(c.x * 128.0f), FloatToByteSaturated(c.y * 128.0f),
                   FloatToByteSaturated(c.z * 128.0f), FloatToByteSaturated(c.w * 255.0f)};
}

} // namespace

u8* Scene::Add_Lights(const cSceneLights& lights, float scale)
{
    const u32 directional = lights.UsedDirectionalLights();
    if (lights.m_NumDirectionalLights > directional)
        PlatformTrace("Scene::Add_Lights - %u directional lights, only %u are used\n",
                      lights.m_NumDirectionalLights, directional);
    const u32 mask = SceneLightSet::Masks(lights);
    const u32 specular = (mask >> 16) != 0 ? 1u : 0u;
    u8* head =
        StreamAlloc(SceneLightSet::kHeadBytes + SceneLightSet::kObjectBytes * (directional + specular), 64);
    if (head == nullptr)
    {
        return nullptr;
    }
    u8* object = head + SceneLightSet::kHeadBytes;
    for (u32 i = 0; i < directional; ++i, object += SceneLightSet::kObjectBytes)
    {
        const cSceneLights::sSceneDirectionalLight& l = lights.m_DirectionalLight[i];
        GXLightObj obj{};
        GXInitLightColor(&obj, LightColour(l.diffuse_colour));
        // A point light far away along the direction acts as a directional one.
        const float far = scale * 1.0e12f;
        GXInitLightPos(&obj, l.direction.x * far, l.direction.y * far, l.direction.z * far);
        std::memcpy(object, obj.mData, sizeof obj.mData);
    }
    if (specular != 0)
    {
        const cSceneLights::sSceneSpecularLight& s = lights.m_SpecularLight[0];
        GXLightObj obj{};
        GXInitSpecularDirHA(&obj, s.direction.x, s.direction.y, s.direction.z, s.halfangle.x, s.halfangle.y,
                            s.halfangle.z);
        const float k = static_cast<float>(s.shinyness) / 2.0f;
        // The highlight is cos² / (k + (1 - k) cos²), which is 1 at its centre for any shinyness.
        // Shinyness 32 gives k = 16; at a cosine of 0.9 that is 0.81 / 3.85, about 0.21.
        GXInitLightAttn(&obj, 0.0f, 0.0f, 1.0f, k, 0.0f, 1.0f - k);
        GXInitLightColor(&obj, LightColour(s.diffuse_colour));
        std::memcpy(object, obj.mData, sizeof obj.mData);
    }
    const GXColor a = LightColour(lights.m_AmbientColour);
    // An ambient colour of (0.5, 0.5, 0.5, 1.0) is stored as 0x404040FF.
    Bytes::StoreBE32(head, (u32{a.r} << 24) | (u32{a.g} << 16) | (u32{a.b} << 8) | a.a);
    Bytes::StoreBE32(head + 4, mask);
    return head;
}

u32 SceneLightSet::Masks(const cSceneLights& lights)
{
    const u32 directional = lights.UsedDirectionalLights();
    // Two directional lights give 0x3, and a specular light adds bit 18: 0x00040003. The clamp to
    // four keeps both shifts inside the word.
    const u32 mask = (1u << directional) - 1u;
    return lights.m_NumSpecularLights != 0 ? mask | 1u << (16 + directional) : mask;
}

u32 SceneLightSet::AmbientColour(const u8* head)
{
    return Bytes::LoadBE32(head);
}

u32 SceneLightSet::LightMask(const u8* head)
{
    return Bytes::LoadBE32(head + 4);
}

u32 SceneLightSet::Load(const u8* head)
{
    if (head == nullptr || Scene::PrimDmaDataBase == nullptr || head < Scene::PrimDmaDataBase ||
        head >= Scene::PrimDmaDataBase + Scene::PrimBufferSize)
    {
        return 0;
    }
    const u32 mask = LightMask(head);
    const u32 lights = (mask | (mask >> 16)) & 0xFFFFu;
    // Indices count 64-byte units from the stream's base, which is why Add_Lights aligns the head
    // to 64. A head at offset 320 is unit 5, so its first object is 6.
    const u32 first = static_cast<u32>(head - Scene::PrimDmaDataBase) / kObjectBytes + 1;
    u32 loaded = 0;
    // quirk: only the first four objects are loaded, so a specular light after
    // four directional ones is not.
    for (u32 i = 0; i < kLoadedObjects; ++i)
    {
        if (lights & (1u << i))
        {
            GXLoadLightObjIndx(static_cast<u16>(first + i), static_cast<GXLightID>(GX_LIGHT0 << i));
            loaded |= GX_LIGHT0 << i;
        }
    }
    return loaded;
}
