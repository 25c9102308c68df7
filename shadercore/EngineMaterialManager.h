// The material table of the shader core: per material its texture, depth and
// blend state, pixel shader, pass textures and texture modes. Materials are
// registered through the layer manager of the render framework; handles index a
// fixed table (INVALID_MATERIAL_HANDLE when full). Setters on an invalid handle
// do nothing. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

enum ZDepthTestMethod : s32
{
    ZDEPTHTEST_NEVER = 0,
    ZDEPTHTEST_ALWAYS = 1,
    ZDEPTHTEST_GEQUAL = 2,
    ZDEPTHTEST_GREATER = 3,
    ZDEPTHTEST_LEQUAL = 4,
    ZDEPTHTEST_LESS = 5,
    ZDEPTHTEST_EQUAL = 6,
};

enum eBlendMode : s32
{
    BLENDMODE_COPYRGB = 1,
    BLENDMODE_SRCALPHA = 2,
    BLENDMODE_SRCALPHA_KEEP = 3,
    BLENDMODE_COPYALPHA = 4,
};

enum TextureMode : s32
{
};

// Which texture components feed the colour: 0 colour only, 1 colour and alpha.
enum TextureColorComponent : s32
{
};

class EngineMaterialManager
{
public:
    static constexpr short INVALID_MATERIAL_HANDLE = -1;
    static constexpr s32 kMaxMaterials = 256;
    static constexpr s32 kMaxPasses = 4;
    static constexpr s32 kMaxStages = 4;

    struct Material
    {
        long mTexture;
        u32 mLayerKey; // the layer manager's group and layer
        u32 mUniqueId;
        u32 mFlags;
        bool mZWrite;
        bool mZCompare;
        u32 mPixelShader;
        ZDepthTestMethod mZTest;
        eBlendMode mBlend;
        long mPassTexture[kMaxPasses];
        s32 mTextureMode[kMaxStages];
        bool mNotWrappingU[kMaxStages]; // stage clamps in u
        bool mNotWrappingV[kMaxStages]; // stage clamps in v
        s32 mTcc;                       // TextureColorComponent
        bool mUsed;
    };

    // A new material for texture; INVALID_MATERIAL_HANDLE when the table is full.
    static short Register(long texture, u32 layerKey, u32 uniqueId, u32 flags);
    static void UnRegister(short& material);
    static const Material* GetMaterial(short material);

    static void SetZWriteEnable(short material, bool enable);
    static void SetZCompareEnable(short material, bool enable);
    static void SetPixelShaderHandle(short material, unsigned long shader);
    static void SetZTestMode(short material, ZDepthTestMethod method);
    static void SetAlphaMode(short material, eBlendMode mode);
    static void RegisterPassTexture(short material, long texture, unsigned long pass);
    static void SetTextureMode(short material, TextureMode mode, unsigned long stage);
    // wrap bit 0: the stage wraps in u; bit 1: it wraps in v (0 clamps both).
    static void SetIsWrapping(short material, unsigned short wrap, unsigned long stage);
    // The wrap bits of a stage; 0 for an invalid handle or stage.
    static u16 GetIsWrapping(short material, unsigned long stage);
    static void SetTextureColourComponent(short material, TextureColorComponent tcc);

private:
    static Material* Get(short material);
    static Material s_Materials[kMaxMaterials];
};
