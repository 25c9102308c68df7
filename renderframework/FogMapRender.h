// The fog-map renderer: a static render module. Fog maps are spherical fog
// zones of the level (up to eight), each with a colour, a fog image texture and
// a projection that turns a position into fog-image coordinates by depth in
// front of the camera and, for one kind, by world height. Each full view the
// fog maps around the camera are blended into one mixed fog: its image
// becomes the scene's fog texture, renderers ask whether an object's bounds
// are in it (InFog) and which fog material draws it (Fogmap::GetFogImageType).
// The model managers draw after it in each view (they wait for it).
//
// Fog maps are placed by their placed objects (CreateFogMap and the setters;
// every setter ignores a null fog map). The effects runtime's fog table is
// reached through a hook start-up installs (SetFogTable); without one there is
// no table.
// Its module name finds its place in start-up's name order, which gives
// the framework's call order at pre-initialisation.
#pragma once

#include "foundation/math/Bound.h"
#include "foundation/math/Matrix.h"
#include "foundation/modules/Module.h"
#include "renderframework/Camera.h"
#include "renderframework/Memory/SlotAllocator.h"
#include "streaming/ZoneVisibility.h"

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

    // The fog texture (`name` registered with flags 0xC0000; without a name
    // `tex`, the invalid handle when that is 0) and four materials for each
    // layer group the module serves.
    void RegisterFogmap(const char* name, s32 tex);
    void UnRegisterFogmap();
};

// The effects runtime's fog table as the fog maps fill it: SetRange sets the
// plane count and the depths where the table starts and ends; IsEnabled
// answers whether the table is switched on (its last Enable came after its
// last Disable), the only time its colours may be used. Every entry must be
// set.
struct FogTableHook
{
    void (*Enable)();
    void (*Disable)();
    void (*SetRange)(u32 planes, f32 near_z, f32 far_z);
    void (*SetPlaneZ)(u32 index, f32 z);
    void (*SetPlaneRGBA)(u32 index, u32 rgba);
    void (*BuildTable)();
    // rgba blended towards the fog colour at view depth z.
    u32 (*GetFoggedRGBA)(f32 z, u32 rgba);
    bool (*IsEnabled)();
};

// One fog map.
struct FogMapInstance
{
    static constexpr u32 kNameBytes = 64;

    Visibility::CellMask cellmask; // cleared at creation, not consulted
    cMatrix projection;            // for the current camera
    cVector colour;                // 1.0 = byte 127.5; w the opacity
    cVector position;
    f32 radius;
    f32 falloff_start; // the fraction of the radius at full level
    u32 rgba;
    char texture_name[kNameBytes]; // copied; empty for none
    FogMap_Image fogmap_image;
    bool image_registered; // fogmap_image holds materials and a texture
    s32 projection_type;
    f32 z_near, z_far;
    f32 y_bottom, y_top;
    FogMapInstance* next;

    // 0 at or beyond the radius, 1 inside falloff_start x radius, linear
    // between; camera_dist the distance from the centre.
    f32 EvaluateFogLevel(const cVector& p, f32& camera_dist) const;
    // The projection for the camera from the fog map's own fields.
    void Update(const cCamera& cam);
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
    bool Affects(const cBound& bounds) const;
};

class cFogMapRender final : public iModule
{
public:
    enum ProjectionType : s32
    {
        FOGMAP_PROJ_CAMERA_Z = 0,
        FOGMAP_PROJ_CAMERA_Z_WORLD_Y = 1,
        FOGMAP_PROJ_LIMIT = 2,
    };
    static constexpr u32 kFogMaps = 8;

    static cFogMapRender* GetSingleton();

    const char* GetpModuleName() const override { return "FogMapRender"; }
    eCallResult PreInit(Jx::Allocator::ITaggedAllocator* allocator) override;
    eCallResult PostDeInit() override;
    eCallResult Init() override;
    eCallResult Render(sRenderView& view, const cTime& time) override;
    void ModuleEnableStateChanged() override;

    // Null when all eight are in use.
    FogMapInstance* CreateFogMap();
    void DestroyFogMap(FogMapInstance* fog);
    void SetPosition(FogMapInstance* fog, const cVector& v);
    void SetRadius(FogMapInstance* fog, f32 r);
    void SetFalloffStart(FogMapInstance* fog, f32 f);
    // A type from FOGMAP_PROJ_LIMIT on projects as FOGMAP_PROJ_CAMERA_Z (traced).
    void SetProjectionType(FogMapInstance* fog, s32 type);
    void SetNear(FogMapInstance* fog, f32 z);
    void SetFar(FogMapInstance* fog, f32 z);
    void SetTop(FogMapInstance* fog, f32 y);
    void SetBottom(FogMapInstance* fog, f32 y);
    // Bytes min(127.5 c, 255) for red, green and blue, min(127.5 w, 128) for
    // alpha.
    void SetColour(FogMapInstance* fog, const cVector& c);
    // Registers the fog image when the name differs from the stored one; the
    // name is copied (cut to 63 characters).
    void SetTextureName(FogMapInstance* fog, const char* name, s32 tex);

    // The projection of a fog kind for a camera: u from the depth between
    // near and far, v 1 or from the world height between top and bottom.
    static cMatrix CalcFogProjection(const cCamera& cam, s32 type, f32 fog_near, f32 fog_far, f32 fog_top,
                                     f32 fog_bottom);
    // Blends the fog maps around the camera; true when a fog map reached it.
    bool MixFog(const cCamera& cam, FogMapInstance& mixed, const FogMap_Image*& mixed_fog_image) const;

    bool IsFogActive() const { return mFogActive; }
    const FogMapInstance& GetMixedFog() const { return mMixedFog; }
    const FogMap_Image* GetFogImage() const { return mpFogMap_Image; }
    u32 GetFogMapCount() const;
    s32 GetFogGroups() const { return mFogGroups; }

    // The effects runtime's fog table; null for none.
    static void SetFogTable(const FogTableHook* hook) { s_pFogTable = hook; }
    static const FogTableHook* GetFogTable() { return s_pFogTable; }
    // Whether the effects fog follows the mixed fog; Init clears it.
    static inline s32 mParticleFogFlag = 1;

    // Whether objects of the layer group take fog (BACKDROP, WORLD, PROPS,
    // CHARS, GLASS and FADE after Init).
    bool GroupReceivesFog(s32 group) const { return group >= 0 && group < mFogGroups && mGroupFog[group]; }

    // True when the object's bounds lie in this frame's fog; the fog map then
    // describes it.
    bool InFog(const cCamera& cam, const cMatrix& obj_xform, const cBound& obj_bounds, const char* name,
               Fogmap& fogmap, bool apply_obj_xform) const;

private:
    cFogMapRender() = default;
    void FogTableOff() const;
    static cFogMapRender s_Singleton;
    static inline const FogTableHook* s_pFogTable = nullptr;

    cSlotAllocator mAllocator;
    Jx::Allocator::ITaggedAllocator* mpBaseAllocator = nullptr;
    s32 mFogGroups = 0;
    bool mGroupFog[FogMap_Image::kGroups] = {};
    FogMapInstance* mpFogMapHead = nullptr;
    FogMapInstance* mpDirectFogMap = nullptr; // nothing sets it
    bool mFogActive = false;
    FogMapInstance mMixedFog{};
    FogMapInstance* mpMixedFogMap = nullptr;
    const FogMap_Image* mpFogMap_Image = nullptr;
    // The mixed fog's projection behind a camera's view matrix, kept for the
    // last camera asked about until the fog is mixed again.
    mutable cMatrix mFogCameraView;
    mutable cMatrix mFogCameraProjection;
    mutable bool mFogCameraKept = false;
};
