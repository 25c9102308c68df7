// The animated-material system's side of the renderer: the records the
// renderer reads, the renderer interface the render framework implements, the
// material slots model textures register in, and the pass iterator the
// material shower walks.
//
// Every model texture that the render framework prepares is registered here
// and gets a slot number (1 to 5631; 0 stands for no slot): the slot holds the
// texture's base material and, with flag 1, a pre-pass material one layer
// lower, both made through the installed renderer (iVraner). Animated
// materials and binding groups are the visual-effects runtime's; until it
// loads them, no slot has an animated material: the pass iterator answers the
// slot's base material and no passes. A test knob (SetPassScript) hands the
// iterator scripted passes instead.
//
// Main thread only.
#pragma once

#include "foundation/core/cTime.h"
#include "foundation/math/Matrix.h"
#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"

// The render settings of one pass of an animated material.
class cVranerMaterialSettings
{
public:
    enum : u32
    {
        FLAG_ALPHATESTENABLE = 0x1,
        FLAG_ALPHAWRITEDISABLE = 0x2,
        FLAG_BIND = 0x4,
        FLAG_LAYERGROUP = 0x8,
        FLAG_RGBWRITEDISABLE = 0x10,
        FLAG_VERTEXMOD = 0x20,
        FLAG_WRAPU = 0x40,
        FLAG_WRAPV = 0x80,
        FLAG_ZWRITE = 0x100,
    };

    u32 mFlags = FLAG_ZWRITE;
    s32 mLayer = 0;
    f32 mMipMapBias = 0.0f;
    u32 mSurface = 0; // 0 texture, 1 environment map
    s32 mZBias = 0;
    const char* mpRenderRegionName = nullptr;
    const char* mpLayerGroupName = nullptr;
    u16 mBlendMode = 1;
    u16 mRegion = 0;
    u16 mBindWidth = 256;
    u16 mBindHeight = 256;
    u8 mTextureMode = 4;
    u8 mAlphaTestMode = 1;
    u8 mAlphaTestValue = 0;
    u8 mZTestMode = 2;
};

class cVranerBinding;

// A binding group: for one base texture, the render-data node its instances
// read and the renderer's template reader of that node.
class cVranerBindGroup
{
public:
    const char* mpBaseTextureName = nullptr;
    const char* mpPruvoNodeName = nullptr;
    u32 mFlags = 0;
    void* mpInstanceTemplate = nullptr;
};

// The renderer interface, in its fixed slot order. Material and texture
// handles travel in 32-bit words; readers are the renderer's untyped handles.
// Every operation takes a null handle where the system may pass one.
class iVraner
{
public:
    virtual u32 MaterialRegister(u32 aTextureHandle, const cVranerMaterialSettings* apSet,
                                 const char* apGroupName, s32 aLayer, s32 aType, u32 aFlags, f32 aMipMapBias,
                                 u32 aUniqueId, const char* apName) = 0;
    virtual void MaterialUnRegister(u32 aHandle) = 0;
    virtual void MaterialPostRegister(u32& aBaseMaterialHandle, u32& aChildMaterialHandle,
                                      u8 aShaderType) = 0;
    virtual bool FogBuild(void* apReader, u32& aRGBA) = 0;
    virtual void SetMipMapBias(u32 aHandle, f32 aBias) = 0;
    virtual void SetAlphaTestValue(u32 aHandle, u8 aValue) = 0;
    virtual u32 TextureRegister(const char* apName, const cVranerMaterialSettings* apSet,
                                bool aUnboundWithoutSettings) = 0;
    virtual void TextureUnRegister(u32 aTexture) = 0;
    virtual void TextureBind(u32 aTexture, const cVranerMaterialSettings* apSet) = 0;
    virtual bool IsInstance(void* apReader, const cVranerBindGroup* apGroup) = 0;
    virtual u32 InstanceGetValue(void* apReader, const cTime& aTime) = 0;
    virtual bool InstanceGetValue(void* apReader, const cTime& aTime, void* apDest) = 0;
    virtual void* UVMatrixRegister(void* apReader, const cVranerBindGroup* apGroup,
                                   const cVranerBinding* apBinding) = 0;
    virtual void UVMatrixUnRegister(void* apReader) = 0;
    virtual void GetUVMatrix(void* apReader, cMatrix& aMatrix) = 0;
    virtual void* LocatorRegister(void* apReader, const cVranerBindGroup* apGroup,
                                  const cVranerBinding* apBinding) = 0;
    virtual void LocatorUnRegister(void* apReader) = 0;
    virtual void* InstanceRegister(void* apReader, const char* apElementName, const char* apTypeName) = 0;
    virtual void InstanceUnRegister(void* apReader) = 0;
    virtual void* InstanceTemplateRegister(const cVranerBindGroup* apGroup) = 0;
    virtual void InstanceTemplateUnRegister(void* apReader) = 0;

protected:
    ~iVraner() = default;
};

// The passes of the animated material a slot shows at a time, one at a time.
class cVranerIterator
{
public:
    enum : u32
    {
        kFlagColour = 0x1,
        kFlagUVMatrix = 0x2,
        kFlagLit = 0x4,
        kFlagNoFog = 0x8,
        kFlagProjectedUV = 0x10,
    };

    // False when the slot has no animated material: the material handle is
    // then the slot's base material and PassBuild produces nothing.
    bool Init(u16 aSlot, const cTime& aTime, const cMatrix* apMatrix);
    // True while it produced another pass (its fields set).
    bool PassBuild();

    cMatrix mMatUV;
    u32 mRGBA = 0x80808080u;
    u32 mMaterialHandle = 0;
    u32 mPrePassMaterialHandle = 0;
    u32 mFlags = 0;
    u32 mCullType = 0; // 0-3
    u32 mSurface = 0;  // 0 texture, 1 environment map

private:
    u16 mSlot = 0;
    u32 mNextPass = 0;
    bool mAnimated = false;
    cTime mTime;
};

class VRANERS
{
public:
    static constexpr u32 kMaxMaterials = 5632;
    static constexpr u32 kActiveFlagWords = kMaxMaterials / 32;

    // Every slot free, no renderer.
    static void AppInit(Jx::Allocator::ITaggedAllocator* allocator);
    // Every slot marked free; nothing is released through the renderer.
    static void AppDeInit();
    static void SetpRenderer(iVraner* renderer) { s_pRenderer = renderer; }
    static iVraner* GetpRenderer() { return s_pRenderer; }

    // A new slot for a model texture: its texture, base material and (flags
    // bit 0) pre-pass material on layer - 1, made through the renderer, with
    // a use count of 1. 0 when every slot is taken or no renderer is set.
    static u16 TextureRegister(const char* apTextureName, const char* apGroupName, long aLayer, long aType,
                               unsigned long aFlags, void* apInstanceID, float aMipMapBias, bool useContext,
                               const char* apShaderAsset);
    // Completes the slot's animated passes against its final base material:
    // nothing for a slot without an animation instance.
    static void TexturePostRegister(u16 aSlot);
    // Drops one use; at none releases the texture and the materials. Slot 0
    // and slots from kMaxMaterials are ignored.
    static void TextureUnRegister(u16 aSlot);
    // 0 for a slot from kMaxMaterials.
    static u32 GetBaseMaterial(u16 aSlot);
    static u32 GetPrePassMaterial(u16 aSlot);
    static u32 GetBaseTexture(u16 aSlot);
    static s32 GetRefCount(u16 aSlot);
    static bool GetMaterialActiveFlag(u16 aSlot);
    // Slots in use.
    static u32 GetActiveCount();

    // Animated-material ("GPR") and binding-group ("GBS") blocks: the
    // visual-effects runtime reads them; until it does they stay unread and
    // attach nothing. Blocks handed over so far, for diagnostics.
    static void VranerBinLoad(void* apBlock);
    static void VranerBinUnLoad(void* apBlock);
    static void BindGroupBinLoad(void* apBlock);
    static void BindGroupBinUnLoad(void* apBlock);
    static u32 GetAttachedBlockCount() { return s_AttachedBlocks; }

    // Test knob: scripted passes for the iterator. For pass n (from 0) of a
    // slot at a time the script fills the iterator's fields and answers true,
    // or answers false when there is no pass n. Null: no animated material.
    using PassScript = bool (*)(u16 aSlot, const cTime& aTime, u32 aPass, cVranerIterator& aIterator);
    static void SetPassScript(PassScript script) { s_PassScript = script; }
    static PassScript GetPassScript() { return s_PassScript; }

private:
    static iVraner* s_pRenderer;
    static PassScript s_PassScript;
    static u32 s_AttachedBlocks;
};
