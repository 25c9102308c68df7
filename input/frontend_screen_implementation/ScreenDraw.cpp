/*
 * Builds the front end's flat rectangles in three steps: a material registered without texture,
 * four coloured corners, and a quad handed to the scene. FillScreenRect makes the corners and
 * passes them to AddScreenQuad, which drops the quad when the material is invalid, so callers need
 * not test their handle first.
 */
#include "input/frontend_screen_implementation/ScreenDraw.h"

#include <cstdint>

#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/Scene.h"

namespace FE
{

namespace
{
// Float position and RGBA8 colour.
constexpr unsigned long kFlatFormat = 0x0A;
} // namespace

short RegisterFlatMaterial(const char* group, short layer, const void* key)
{
    const u32 noTexture =
        EngineMaterialManager::GetTextureSource().GetBuiltInHandle(IEngineMaterialTextureSource::kNoTexture);
    return LayerManager::_Register_Material(static_cast<long>(noTexture), group, layer,
                                            static_cast<unsigned long>(reinterpret_cast<uintptr_t>(key)), 1,
                                            LayerManager::LT_TRANSPARENT, nullptr);
}

void AddScreenQuad(short material, PRIM_VERTEX (&corners)[4], unsigned long format, u32 flags)
{
    if (material == EngineMaterialManager::INVALID_MATERIAL_HANDLE)
        return;
    PRIMITIVE_BUILDER builder;
    builder.Begin(format, 0, PBT_DYNAMIC);
    builder.AddQuad(corners);
    // A null result from End means there is no primitive to add, and the quad is skipped.
    if (const unsigned long* quad = builder.End())
        Scene::Add2DPrimitive(material, quad, flags);
}

void FillScreenRect(short material, f32 left, f32 top, f32 right, f32 bottom, u32 colour, u32 flags)
{
    // Corners run around the edge from bottom left to bottom right, top right and top left; a
    // crosswise order would fold the quad.
    const f32 xs[4] = {left, right, right, left};
    const f32 ys[4] = {bottom, bottom, top, top};
    const u32 gx = PS2_To_GXColor(colour);
    PRIM_VERTEX v[4] = {};
    for (u32 i = 0; i < 4; ++i)
    {
        v[i].Set_XYZ_32(xs[i], ys[i], -1.0f);
        v[i].colour.rgba32 = gx;
    }
    AddScreenQuad(material, v, kFlatFormat, flags);
}

} // namespace FE
