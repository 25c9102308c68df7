// The animated-material system's renderer on the shader core: engine
// materials and textures made and tuned for the material slots and passes,
// and the render-data readers an animated material's instance reads.
//
// Material handles are engine material handles (16 bits) carried in 32-bit
// words; readers are render-data bridge readers carried as untyped handles,
// created and destroyed at the active timeline's game clock. Null names,
// readers and textures give neutral answers (0, false, the identity,
// nothing). Main thread only.
#pragma once

#include "effects/Vraners/Vraner.h"
#include "foundation/core/KeyTable.h"
#include "renderframework/Camera.h"

class cVranerRender_SC final : public iVraner
{
public:
    u32 MaterialRegister(u32 aTextureHandle, const cVranerMaterialSettings* apSet, const char* apGroupName,
                         s32 aLayer, s32 aType, u32 aFlags, f32 aMipMapBias, u32 aUniqueId,
                         const char* apName) override;
    void MaterialUnRegister(u32 aHandle) override;
    void MaterialPostRegister(u32& aBaseMaterialHandle, u32& aChildMaterialHandle, u8 aShaderType) override;
    bool FogBuild(void* apReader, u32& aRGBA) override;
    void SetMipMapBias(u32 aHandle, f32 aBias) override;
    void SetAlphaTestValue(u32 aHandle, u8 aValue) override;
    u32 TextureRegister(const char* apName, const cVranerMaterialSettings* apSet,
                        bool aUnboundWithoutSettings) override;
    void TextureUnRegister(u32 aTexture) override;
    void TextureBind(u32 aTexture, const cVranerMaterialSettings* apSet) override;
    bool IsInstance(void* apReader, const cVranerBindGroup* apGroup) override;
    u32 InstanceGetValue(void* apReader, const cTime& aTime) override;
    bool InstanceGetValue(void* apReader, const cTime& aTime, void* apDest) override;
    void* UVMatrixRegister(void* apReader, const cVranerBindGroup* apGroup,
                           const cVranerBinding* apBinding) override;
    void UVMatrixUnRegister(void* apReader) override;
    void GetUVMatrix(void* apReader, cMatrix& aMatrix) override;
    void* LocatorRegister(void* apReader, const cVranerBindGroup* apGroup,
                          const cVranerBinding* apBinding) override;
    void LocatorUnRegister(void* apReader) override;
    void* InstanceRegister(void* apReader, const char* apElementName, const char* apTypeName) override;
    void InstanceUnRegister(void* apReader) override;
    void* InstanceTemplateRegister(const cVranerBindGroup* apGroup) override;
    void InstanceTemplateUnRegister(void* apReader) override;

    static void SetTime(const cTime& time) { s_Time = time; }
    static const cTime& GetTime() { return s_Time; }
    static void SetCamera(const cCamera& camera) { s_Camera = camera; }
    static const cCamera& GetCamera() { return s_Camera; }

    // The engine value of a pass setting; 0 for a key the table lacks.
    static u32 BlendMode(u32 key) { return s_BlendModeTable.GetValue(key); }
    static u32 AlphaTestMode(u32 key) { return s_AlphaTestModeTable.GetValue(key); }
    static u32 TextureMode(u32 key) { return s_TextureModeTable.GetValue(key); }
    static u32 ZTestMode(u32 key) { return s_ZTestModeTable.GetValue(key); }

private:
    static cTime s_Time;
    static cCamera s_Camera;
    static cKeyValueTable s_BlendModeTable;
    static cKeyValueTable s_AlphaTestModeTable;
    static cKeyValueTable s_TextureModeTable;
    static cKeyValueTable s_ZTestModeTable;
};

extern cVranerRender_SC gVranerRender_SC;

// A 16-bit engine material handle as the 32-bit word the system carries, and back.
inline u32 VranerHandle(short material)
{
    return static_cast<u16>(material);
}
inline short EngineHandle(u32 handle)
{
    return static_cast<short>(static_cast<u16>(handle));
}
