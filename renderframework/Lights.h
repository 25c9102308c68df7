// The light system: a static render module that owns the lights of the 3-D
// world and answers, per drawn object, which lights reach it and the small
// set the graphics back end lights the draw with. No light is placed yet, so
// every object gets none.
// Its module name finds its place in start-up's name order, which gives
// the framework's call order at pre-initialisation.
#pragma once

#include "foundation/math/Bound.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "foundation/modules/Module.h"
#include "streaming/ZoneVisibility.h"

class cSceneLights;
struct sRenderView;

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

    static cLights* GetSingleton();
    // Set when a light changes; the frame loop clears it after each frame.
    static inline bool has_changed = false;
    static void ClearChanged() { has_changed = false; }
    static void SetChanged(bool changed) { has_changed = changed; }

    const char* GetpModuleName() const override { return "Lights"; }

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

private:
    cLights() = default;
    static cLights s_Singleton;
};
