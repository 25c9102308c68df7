/*
 * Implements the animated-material system's renderer interface on the engine's material, texture
 * and layer managers and on the PRUVO readers. Materials are registered with a layer, tuned from
 * their settings and, for base and child pairs, finished by a second call that may change their
 * handles. Readers are created at the game clock and sampled later, some at the time given by the
 * caller and some at the shared s_Time. Fog also needs the shared camera, so both must be set for
 * the view before its passes are built.
 */
#include "renderframework/Vraners/VranerRender_SC.h"

#include "renderframework/FogMapRender.h"

#include "foundation/loop/Clocks.h"
#include "renderframework/LayerManager.h"
#include "renderframework/Pruvo/Pruvo.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/RenderRegionManager.h"

cVranerRender_SC gVranerRender_SC;
cTime cVranerRender_SC::s_Time;
cCamera cVranerRender_SC::s_Camera;

namespace
{
// Pass blend mode k is engine blend mode k + 1.
sKeyValue s_BlendModeKeys[26] = {
    {0, 1},   {1, 2},   {2, 3},   {3, 4},   {4, 5},   {5, 6},   {6, 7},   {7, 8},   {8, 9},
    {9, 10},  {10, 11}, {11, 12}, {12, 13}, {13, 14}, {14, 15}, {15, 16}, {16, 17}, {17, 18},
    {18, 19}, {19, 20}, {20, 21}, {21, 22}, {22, 23}, {23, 24}, {24, 25}, {25, 26},
};
// These three tables map each key to itself, but still bound it: z-test key 5 gives 5, while key 6
// is not in the table and gives 0.
sKeyValue s_AlphaTestModeKeys[8] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}};
sKeyValue s_TextureModeKeys[8] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}};
sKeyValue s_ZTestModeKeys[6] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};

// Readers are made and dropped at the active timeline's game clock.
const cTime& EventTime()
{
    return KESTRA::Clocks::GetActiveGameClock();
}

cPruvoReader* Reader(void* handle)
{
    return static_cast<cPruvoReader*>(handle);
}

// A texture handle word back to the texture manager's handle (-1 none).
long TextureHandle(u32 word)
{
    // The test is needed where long is wider than 32 bits: the cast alone would turn the word into
    // 4294967295 instead of -1.
    return word == 0xFFFFFFFFu ? EngineTextureManager::INVALID_TEXTURE_HANDLE : static_cast<long>(word);
}
} // namespace

cKeyValueTable cVranerRender_SC::s_BlendModeTable(s_BlendModeKeys, 26);
cKeyValueTable cVranerRender_SC::s_AlphaTestModeTable(s_AlphaTestModeKeys, 8);
cKeyValueTable cVranerRender_SC::s_TextureModeTable(s_TextureModeKeys, 8);
cKeyValueTable cVranerRender_SC::s_ZTestModeTable(s_ZTestModeKeys, 6);

// Bit 0 of aFlags picks a special blend and depth setup, which differs with and without settings;
// bit 1 is handed on to the layer manager. Without settings and without bit 0, only the mip-map
// bias is set.
u32 cVranerRender_SC::MaterialRegister(u32 aTextureHandle, const cVranerMaterialSettings* apSet,
                                       const char* apGroupName, s32 aLayer, s32 aType, u32 aFlags,
                                       f32 aMipMapBias, u32 aUniqueId, const char* apName)
{
    s32 layer = aLayer;
    const char* group = apGroupName;
    if (apSet != nullptr)
    {
        // The settings' layer is an offset, not a replacement: aLayer 10 with mLayer 2 registers
        // on layer 12. The sum is narrowed to 16 bits below, so it must fit a short.
        layer += apSet->mLayer;
        if ((apSet->mFlags & cVranerMaterialSettings::FLAG_LAYERGROUP) != 0 &&
            apSet->GetpLayerGroupName() != nullptr)
        {
            group = apSet->GetpLayerGroupName();
        }
    }
    const short h = LayerManager::_Register_Material(
        TextureHandle(aTextureHandle), group, static_cast<short>(layer), aUniqueId,
        (aFlags & 2u) != 0 ? 1u : 0u, static_cast<LayerManager::LayerType>(aType), apName);
    // Leaves before any setter can touch an invalid handle. The word returned is zero-extended, so
    // a handle of -1 travels as 0x0000FFFF; convert it with EngineHandle before comparing.
    if (h == EngineMaterialManager::INVALID_MATERIAL_HANDLE)
    {
        return VranerHandle(h);
    }
    // This bias stands when there are no settings; otherwise the sum of both biases replaces it
    // below.
    EngineMaterialManager::SetMipMapBias(h, aMipMapBias, 0);
    if (apSet != nullptr)
    {
        const u32 f = apSet->mFlags;
        if ((aFlags & 1u) != 0)
        {
            // Bit 0 overrides the blend mode and the depth write of the settings; everything after
            // this block still comes from them.
            EngineMaterialManager::SetAlphaMode(h, BLENDMODE_SRCALPHA_KEEP);
            EngineMaterialManager::SetZWriteEnable(h, false);
        }
        else
        {
            EngineMaterialManager::SetAlphaMode(h, static_cast<eBlendMode>(BlendMode(apSet->mBlendMode)));
            EngineMaterialManager::SetZWriteEnable(h, (f & cVranerMaterialSettings::FLAG_ZWRITE) != 0);
        }
        EngineMaterialManager::SetAlphaTest(h, (f & cVranerMaterialSettings::FLAG_ALPHATESTENABLE) != 0);
        EngineMaterialManager::SetAlphaTest_Method(
            h, static_cast<eAlphaTestMethod>(AlphaTestMode(apSet->mAlphaTestMode)));
        EngineMaterialManager::SetAlphaTest_Value(h, apSet->mAlphaTestValue);
        if ((f & (cVranerMaterialSettings::FLAG_ALPHAWRITEDISABLE |
                  cVranerMaterialSettings::FLAG_RGBWRITEDISABLE)) != 0)
        {
            // Set bits name the channels that are not written: alpha disabled gives 0xFF000000,
            // colour disabled 0x00FFFFFF, both 0xFFFFFFFF. With neither flag the material's mask
            // is left alone.
            EngineMaterialManager::SetFramemask(
                h, ((f & cVranerMaterialSettings::FLAG_ALPHAWRITEDISABLE) != 0 ? 0xFF000000u : 0u) |
                       ((f & cVranerMaterialSettings::FLAG_RGBWRITEDISABLE) != 0 ? 0x00FFFFFFu : 0u));
        }
        // Bit 0 wraps U and bit 1 wraps V, so both flags give 3. The last argument is the texture
        // stage.
        EngineMaterialManager::SetIsWrapping(
            h,
            static_cast<u16>(((f & cVranerMaterialSettings::FLAG_WRAPU) != 0 ? 1u : 0u) |
                             ((f & cVranerMaterialSettings::FLAG_WRAPV) != 0 ? 2u : 0u)),
            0);
        EngineMaterialManager::SetTextureMode(h,
                                              static_cast<::TextureMode>(TextureMode(apSet->mTextureMode)));
        EngineMaterialManager::SetMipMapBias(h, apSet->mMipMapBias + aMipMapBias, 0);
        EngineMaterialManager::SetZBias(h, static_cast<short>(apSet->mZBias));
        EngineMaterialManager::SetZTestMode(h, static_cast<ZDepthTestMethod>(ZTestMode(apSet->mZTestMode)));
    }
    else if ((aFlags & 1u) != 0)
    {
        // Without settings, bit 0 makes a material that writes only depth, with the alpha test on
        // so that cut-out texels can leave no depth.
        EngineMaterialManager::SetAlphaTest(h, true);
        EngineMaterialManager::SetAlphaMode(h, BLENDMODE_ZWRITE_ONLY);
        EngineMaterialManager::SetZWriteEnable(h, true);
    }
    return VranerHandle(h);
}

void cVranerRender_SC::MaterialUnRegister(u32 aHandle)
{
    // The handle comes in by value, so the caller's word keeps its old number and must not be used
    // again.
    short h = EngineHandle(aHandle);
    (void)LayerManager::UnRegister_Material(h);
}

// Completes the child from the base as the shader type asks, then reduces both. An unknown type
// skips the copying but is still reduced.
void cVranerRender_SC::MaterialPostRegister(u32& aBaseMaterialHandle, u32& aChildMaterialHandle,
                                            u8 aShaderType)
{
    const short base = EngineHandle(aBaseMaterialHandle);
    const short child = EngineHandle(aChildMaterialHandle);
    switch (aShaderType)
    {
    case 0:
        // Stage 0 is skipped, so the child keeps the one it was registered with; only the stages
        // the base really fills are copied, each with its wrapping.
        for (u32 stage = 1; stage < 8; ++stage)
        {
            const u32 texture = EngineMaterialManager::GetTextureHandle(base, stage);
            if (texture != EngineMaterialManager::kNoTexture)
            {
                EngineMaterialManager::RegisterPassTexture(child, texture, stage);
                EngineMaterialManager::SetIsWrapping(child, EngineMaterialManager::GetIsWrapping(base, stage),
                                                     stage);
            }
        }
        EngineMaterialManager::SetPixelShaderHandle(child, EngineMaterialManager::GetPixelShaderHandle(base));
        break;
    case 1:
        EngineMaterialManager::SetPixelShaderHandle(child, 1);
        break;
    case 2:
        // The base's first texture becomes the child's second, and its wrapping moves from stage 0
        // to stage 1 with it.
        EngineMaterialManager::RegisterPassTexture(child, EngineMaterialManager::GetTextureHandle(base, 0),
                                                   1);
        EngineMaterialManager::SetIsWrapping(child, EngineMaterialManager::GetIsWrapping(base, 0), 1);
        EngineMaterialManager::SetPixelShaderHandle(child, 23);
        break;
    default:
        break;
    }
    // Reduction comes last, when both materials have their final state. It may answer with another
    // handle, so callers must go on with the words written back here.
    aBaseMaterialHandle = VranerHandle(EngineMaterialManager::Reduce_Material(base));
    aChildMaterialHandle = VranerHandle(EngineMaterialManager::Reduce_Material(child));
}

bool cVranerRender_SC::FogBuild(void* apReader, u32& aRGBA)
{
    // A table switched off holds the colours of the last fog drawn (or none):
    // it fogs nothing.
    const FogTableHook* table = cFogMapRender::GetFogTable();
    cMatrix at;
    // The order matters: the reader is tested for null before it is sampled. Every false answer
    // leaves the caller's colour as it was.
    if (table == nullptr || !table->IsEnabled() || apReader == nullptr ||
        !PRUVO::ReaderUpdate(Reader(apReader), &at, s_Time))
    {
        return false;
    }
    // The fog depends on the straight distance from the camera to the reader's position: an offset
    // of (3, 4, 0) gives 5.
    const cVector d = at.wa - s_Camera.mPos;
    aRGBA = table->GetFoggedRGBA(qsqrtf(d % d), aRGBA);
    return true;
}

void cVranerRender_SC::SetMipMapBias(u32 aHandle, f32 aBias)
{
    EngineMaterialManager::SetMipMapBias(EngineHandle(aHandle), aBias, 0);
}

void cVranerRender_SC::SetAlphaTestValue(u32 aHandle, u8 aValue)
{
    EngineMaterialManager::SetAlphaTest_Value(EngineHandle(aHandle), aValue);
}

u32 cVranerRender_SC::TextureRegister(const char* apName, const cVranerMaterialSettings* apSet,
                                      bool aUnboundWithoutSettings)
{
    if (apName == nullptr)
    {
        return 0;
    }
    long texture;
    if (apSet != nullptr)
    {
        // A texture with FLAG_BIND is registered by name without an image; TextureBind attaches
        // its render region later.
        texture = (apSet->mFlags & cVranerMaterialSettings::FLAG_BIND) != 0
                      ? EngineTextureManager::Register_TextureUnBound(apName, 1)
                      : EngineTextureManager::Register_Texture(apName, 0x000C0000u);
    }
    else
    {
        // The argument counts only when there are no settings; it adds the bit 0x08000000 to the
        // same base flags.
        texture = EngineTextureManager::Register_Texture(apName,
                                                         aUnboundWithoutSettings ? 0x080C0000u : 0x000C0000u);
    }
    // An invalid handle of -1 becomes 0xFFFFFFFF here, which TextureHandle turns back.
    return static_cast<u32>(texture);
}

void cVranerRender_SC::TextureUnRegister(u32 aTexture)
{
    long texture = TextureHandle(aTexture);
    // Both forms of "no texture" are skipped: 0 from a null name and the invalid handle from a
    // failed registration.
    if (texture != 0 && texture != EngineTextureManager::INVALID_TEXTURE_HANDLE)
    {
        (void)EngineTextureManager::UnRegister_Texture(texture);
    }
}

void cVranerRender_SC::TextureBind(u32 aTexture, const cVranerMaterialSettings* apSet)
{
    if (apSet == nullptr || apSet->GetpRenderRegionName() == nullptr || aTexture == 0)
    {
        return;
    }
    const long region = RenderRegionManager::GetRegionHandle(apSet->GetpRenderRegionName());
    // A negative handle means that the region is not known; the texture then keeps its present
    // binding.
    if (region >= 0)
    {
        (void)EngineTextureManager::Bind_Texture(TextureHandle(aTexture), region, 0);
    }
}

bool cVranerRender_SC::IsInstance(void* apReader, const cVranerBindGroup* apGroup)
{
    // The group's template is itself a reader, so a group without one matches no instance.
    if (apReader == nullptr || apGroup == nullptr || apGroup->mpInstanceTemplate == nullptr)
    {
        return false;
    }
    const cPruvoReader* instance = Reader(apReader);
    const cPruvoReader* group = Reader(apGroup->mpInstanceTemplate);
    // The instance's node is the template's or lies below it.
    return PRUVO::IsOnSameNode(instance, group) || PRUVO::IsOnAncestorNode(group, instance);
}

u32 cVranerRender_SC::InstanceGetValue(void* apReader, const cTime& aTime)
{
    // A failed read and a stored 0 look the same here; the overload with a destination tells them
    // apart. The reader's value must fit four bytes.
    u32 value = 0;
    if (apReader == nullptr || !PRUVO::ReaderUpdate(Reader(apReader), &value, aTime))
    {
        return 0;
    }
    return value;
}

bool cVranerRender_SC::InstanceGetValue(void* apReader, const cTime& aTime, void* apDest)
{
    // The caller must provide room for the whole type the reader was created with.
    return apReader != nullptr && PRUVO::ReaderUpdate(Reader(apReader), apDest, aTime);
}

void* cVranerRender_SC::UVMatrixRegister(void* apReader, const cVranerBindGroup*, const cVranerBinding*)
{
    if (apReader == nullptr)
    {
        return nullptr;
    }
    // A new reader is made on the same node for another element. It is separate from apReader and
    // needs its own UVMatrixUnRegister.
    return PRUVO::ReaderCreate(PRUVO::ReaderGetNode(Reader(apReader)), nullptr, "UV_MATRIX", "cMatrix",
                               EventTime(), sizeof(cMatrix));
}

void cVranerRender_SC::UVMatrixUnRegister(void* apReader)
{
    if (apReader != nullptr)
    {
        PRUVO::ReaderDestroy(Reader(apReader), EventTime());
    }
}

void cVranerRender_SC::GetUVMatrix(void* apReader, cMatrix& aMatrix)
{
    // The identity is set first and the sample goes to a local, so a missing reader or a failed
    // update still leaves a usable matrix.
    aMatrix.BuildIdentity();
    cMatrix value;
    if (apReader != nullptr && PRUVO::ReaderUpdate(Reader(apReader), &value, s_Time))
    {
        aMatrix = value;
    }
}

void* cVranerRender_SC::LocatorRegister(void* apReader, const cVranerBindGroup*, const cVranerBinding*)
{
    // The new reader is built from the given reader itself, not from its node and an element name
    // as the others are.
    return apReader != nullptr ? PRUVO::ReaderCreate(Reader(apReader), "cMatrix", EventTime()) : nullptr;
}

void cVranerRender_SC::LocatorUnRegister(void* apReader)
{
    // All readers are destroyed alike, so the other release calls share this one and its null
    // test.
    UVMatrixUnRegister(apReader);
}

void* cVranerRender_SC::InstanceRegister(void* apReader, const char* apElementName, const char* apTypeName)
{
    if (apReader == nullptr)
    {
        return nullptr;
    }
    // The type is known only by name here, so 0 is passed where the fixed types give their size.
    return PRUVO::ReaderCreate(PRUVO::ReaderGetNode(Reader(apReader)), nullptr, apElementName, apTypeName,
                               EventTime(), 0);
}

void cVranerRender_SC::InstanceUnRegister(void* apReader)
{
    UVMatrixUnRegister(apReader);
}

void* cVranerRender_SC::InstanceTemplateRegister(const cVranerBindGroup* apGroup)
{
    if (apGroup == nullptr || apGroup->GetpPruvoNodeName() == nullptr)
    {
        return nullptr;
    }
    // A template has no reader to start from, so its node is found by name. The size of 4 matches
    // the U32 type.
    return PRUVO::ReaderCreate(nullptr, apGroup->GetpPruvoNodeName(), "VRANER_STATE", "U32", EventTime(), 4);
}

void cVranerRender_SC::InstanceTemplateUnRegister(void* apReader)
{
    UVMatrixUnRegister(apReader);
}
