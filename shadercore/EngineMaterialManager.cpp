#include "shadercore/EngineMaterialManager.h"

#include <cstring>

EngineMaterialManager::Material EngineMaterialManager::s_Materials[EngineMaterialManager::kMaxMaterials] = {};

EngineMaterialManager::Material* EngineMaterialManager::Get(short material)
{
    if (material < 0 || material >= kMaxMaterials || !s_Materials[material].mUsed)
    {
        return nullptr;
    }
    return &s_Materials[material];
}

short EngineMaterialManager::Register(long texture, u32 layerKey, u32 uniqueId, u32 flags)
{
    for (s32 i = 0; i < kMaxMaterials; ++i)
    {
        Material& m = s_Materials[i];
        if (m.mUsed)
        {
            continue;
        }
        std::memset(&m, 0, sizeof(m));
        m.mTexture = texture;
        m.mLayerKey = layerKey;
        m.mUniqueId = uniqueId;
        m.mFlags = flags;
        m.mZTest = ZDEPTHTEST_ALWAYS;
        m.mBlend = BLENDMODE_COPYRGB;
        for (long& pass : m.mPassTexture)
        {
            pass = -1;
        }
        m.mUsed = true;
        return static_cast<short>(i);
    }
    return INVALID_MATERIAL_HANDLE;
}

void EngineMaterialManager::UnRegister(short& material)
{
    if (Material* m = Get(material))
    {
        m->mUsed = false;
    }
    material = INVALID_MATERIAL_HANDLE;
}

const EngineMaterialManager::Material* EngineMaterialManager::GetMaterial(short material)
{
    return Get(material);
}

void EngineMaterialManager::SetZWriteEnable(short material, bool enable)
{
    if (Material* m = Get(material))
    {
        m->mZWrite = enable;
    }
}

void EngineMaterialManager::SetZCompareEnable(short material, bool enable)
{
    if (Material* m = Get(material))
    {
        m->mZCompare = enable;
    }
}

void EngineMaterialManager::SetPixelShaderHandle(short material, unsigned long shader)
{
    if (Material* m = Get(material))
    {
        m->mPixelShader = static_cast<u32>(shader);
    }
}

void EngineMaterialManager::SetZTestMode(short material, ZDepthTestMethod method)
{
    if (Material* m = Get(material))
    {
        m->mZTest = method;
    }
}

void EngineMaterialManager::SetAlphaMode(short material, eBlendMode mode)
{
    if (Material* m = Get(material))
    {
        m->mBlend = mode;
    }
}

void EngineMaterialManager::RegisterPassTexture(short material, long texture, unsigned long pass)
{
    Material* m = Get(material);
    if (m && pass < static_cast<unsigned long>(kMaxPasses))
    {
        m->mPassTexture[pass] = texture;
    }
}

void EngineMaterialManager::SetTextureMode(short material, TextureMode mode, unsigned long stage)
{
    Material* m = Get(material);
    if (m && stage < static_cast<unsigned long>(kMaxStages))
    {
        m->mTextureMode[stage] = mode;
    }
}

void EngineMaterialManager::SetIsWrapping(short material, unsigned short wrap, unsigned long stage)
{
    Material* m = Get(material);
    if (m && stage < static_cast<unsigned long>(kMaxStages))
    {
        m->mNotWrappingU[stage] = (wrap & 1u) == 0;
        m->mNotWrappingV[stage] = (wrap & 2u) == 0;
    }
}

u16 EngineMaterialManager::GetIsWrapping(short material, unsigned long stage)
{
    const Material* m = Get(material);
    if (m == nullptr || stage >= static_cast<unsigned long>(kMaxStages))
    {
        return 0;
    }
    return static_cast<u16>((m->mNotWrappingU[stage] ? 0u : 1u) | (m->mNotWrappingV[stage] ? 0u : 2u));
}

void EngineMaterialManager::SetTextureColourComponent(short material, TextureColorComponent tcc)
{
    if (Material* m = Get(material))
    {
        m->mTcc = tcc;
    }
}
