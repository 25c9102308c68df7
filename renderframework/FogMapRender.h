// The fog-map renderer: a static render module. Fog maps (spherical fog zones
// of the level) are mixed around the camera each full view; renderers ask
// whether an object's bounds are in the mixed fog (InFog) and which fog
// material draws it (Fogmap::GetFogImageType). No fog map is placed yet, so
// nothing is in fog. The model managers draw after it in each view (they
// wait for it).
// Its module name finds its place in start-up's name order, which gives
// the framework's call order at pre-initialisation.
#pragma once

#include "foundation/math/Bound.h"
#include "foundation/math/Matrix.h"
#include "foundation/modules/Module.h"
#include "renderframework/Camera.h"

enum FogImageType : s32
{
    FOG_IMAGE_OPAQUE = 0,
    FOG_IMAGE_ALPHATEST = 1,
    FOG_IMAGE_TRANSPARENT = 2,
    FOG_IMAGE_INVALID = 3,
    FOG_IMAGE_LIMIT = 4,
};

// A fog image's texture and its fog materials, four per layer group.
struct FogMap_Image
{
    static constexpr u32 kGroups = 32;
    s16 image[kGroups][FOG_IMAGE_LIMIT];
    s32 fog_tex;
};

// What a renderer receives for one object in fog.
class Fogmap
{
public:
    cMatrix projection;
    u32 rgba = 0;
    s32 projection_type = 0;
    const FogMap_Image* fogmap_image = nullptr;

    // The fog material for an object material; FOG_IMAGE_INVALID when its
    // group takes no fog.
    FogImageType GetFogImageType(short mat, short& fog_mat) const;
    // True when the bounds carried by the projection reach into the fog
    // (u above 0; for the world-height kind also v above 0).
    bool Affects(const cBound& bounds, cBound& xformed_bounds) const;
};

class cFogMapRender final : public iModule
{
public:
    static cFogMapRender* GetSingleton();

    const char* GetpModuleName() const override { return "FogMapRender"; }
    eCallResult Init() override;
    eCallResult Render(sRenderView& view, const cTime& time) override;

    // Whether objects of the layer group take fog (BACKDROP, WORLD, PROPS,
    // CHARS, GLASS and FADE after Init).
    bool GroupReceivesFog(s32 group) const { return group >= 0 && group < mFogGroups && mGroupFog[group]; }

    // True when the object's bounds lie in this frame's fog; the fog map then
    // describes it.
    bool InFog(const cCamera& cam, const cMatrix& obj_xform, const cBound& obj_bounds, const char* name,
               Fogmap& fogmap, bool apply_obj_xform) const;

private:
    cFogMapRender() = default;
    static cFogMapRender s_Singleton;
    s32 mFogGroups = 0;
    bool mGroupFog[FogMap_Image::kGroups] = {};
};
