/*
 * Draws the UI movies: callbacks handed to the movie runtime look up the current service and turn
 * matrices, colours, units and masks into vertex strips for a sink. State comes before geometry:
 * the vertex matrix and colour transform are stored, and later units, rectangles and custom
 * controls read them. DrawUnit picks the depth layer and handles masks, then DrawFills decodes the
 * unit's fill records, chooses a material for each and emits its strips. Depth decides what covers
 * what, so ResetRenderLayer has to run at the start of a frame, before units are tested against
 * old depths. The service owns its fixed materials and the cached clones and releases them in its
 * destructor.
 */
#include "ui/KyvAuxRender.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "foundation/core/ElfHash.h"
#include "foundation/core/FloatToInt.h"
#include "game/world/KyvReplacementTextures.h"
#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTexture.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"
#include "ui/KyvRenderingUnits.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/Render/KyvMath.h"
#include "uiruntime/Render/KyvMatrix.h"
#include "uiruntime/Render/KyvRenderItem.h"
#include "uiruntime/Render/KyvRenderingContext.h"

namespace Mirel::Kyv
{
namespace
{
constexpr short kNoMaterial = -1;
constexpr short kMaterialLayer = 2;
constexpr unsigned long kMaterialFlags = 1;
// The fixed materials' unique ids ("KYV" and a number).
constexpr unsigned long kUntexturedId = 0x4B595601;
constexpr unsigned long kMaskBackgroundId = 0x4B595602;
constexpr unsigned long kMaskId = 0x4B595603;
// The nearest depth the 2D projection keeps in view.
constexpr float kNearestZ = -1.0f;

// The scene's sink: a primitive builder per fill.
class SceneSink final : public IKyvPrimitiveSink
{
public:
    // The material is only remembered here, because the scene takes it together with the finished
    // primitive in End.
    void Begin(short material) override
    {
        mMaterial = material;
        mBuilder.Begin(KyvAuxRender::kVertexFormat, 0, PBT_DYNAMIC);
    }
    void Strip(const PRIM_VERTEX* v, u32 n) override { mBuilder.AddStrip(static_cast<int>(n), v); }
    void End() override
    {
        // A builder that hands back null submits nothing.
        if (const unsigned long* prim = mBuilder.End())
            Scene::Add2DPrimitive(mMaterial, prim, KyvAuxRender::kPrimFlags);
    }

private:
    PRIMITIVE_BUILDER mBuilder;
    short mMaterial = 0;
};

// One builder serves all fills, so a Begin must be closed by its End before the next Begin.
SceneSink s_SceneSink;

// Registers an untextured material that tests and writes depth. A refusal gives kNoMaterial, which
// the drawing methods test for as a negative id. With a frame mask of all ones no colour is
// written, only depth.
short FixedMaterial(unsigned long uniqueId, u32 frameMask, bool depthAlways)
{
    const u32 noTexture =
        EngineMaterialManager::GetTextureSource().GetBuiltInHandle(IEngineMaterialTextureSource::kNoTexture);
    const short m = LayerManager::_Register_Material(static_cast<long>(noTexture),
                                                     LayerManager::GROUP_DEFAULT_FE, kMaterialLayer, uniqueId,
                                                     kMaterialFlags, LayerManager::LT_TRANSPARENT, nullptr);
    if (m < 0)
        return kNoMaterial;
    EngineMaterialManager::SetAlphaMode(m, BLENDMODE_SRCALPHA_KEEP);
    EngineMaterialManager::SetFramemask(m, frameMask);
    EngineMaterialManager::SetTexturingEnable(m, false);
    // A mask shape lies behind the background drawn just before it, so an ordinary depth test
    // would reject it. Passing always lets it overwrite the nearer depth with its own.
    if (depthAlways)
        EngineMaterialManager::SetZTestMode(m, ZDEPTHTEST_ALWAYS);
    EngineMaterialManager::SetZCompareEnable(m, true);
    EngineMaterialManager::SetZWriteEnable(m, true);
    EngineMaterialManager::SetAlphaTestFailMethod(m, static_cast<AlphaTestFailMethod>(0));
    return m;
}

// Takes the id by reference and clears it, so a second call on the same member does nothing.
void Unregister(short& m)
{
    if (m >= 0)
        (void)LayerManager::UnRegister_Material(m);
    m = kNoMaterial;
}

// 4.12 fixed point: 1.5 becomes 6144. Sixteen signed bits hold -8 up to just under 8; the cast
// keeps only the low 16 bits of anything beyond.
s16 Fixed412(float f)
{
    return static_cast<s16>(FloatToS32(f * 4096.0f));
}

// Big-endian and signed, whatever the host's byte order: the bytes FF FE give -2.
s16 Word(const u8* p)
{
    return static_cast<s16>((p[0] << 8) | p[1]);
}

// The runtime's callbacks.
void CallSetVertexMatrix(const KyvMath::Mat44_t& m)
{
    // The runtime's table holds plain functions, so each one looks the service up when called and
    // does nothing while there is none.
    if (KyvAuxRender* r = KyvAuxRender::Get())
        r->SetVertexMatrix(m.m);
}

void CallSetColourTransform(const KyvCXForm& cx)
{
    if (KyvAuxRender* r = KyvAuxRender::Get())
        r->SetColourTransform(cx.scale.mnVal, cx.translate.mnVal);
}

void CallCustomControlRender(const char*, const char*, KyvHandle unit, const char* parameters,
                             const KyvRenderInfo&)
{
    if (KyvAuxRender* r = KyvAuxRender::Get())
        r->DrawCustomControl(unit, parameters);
}

void CallDrawRenderingUnit(KyvHandle unit, const KyvRenderInfo& info)
{
    if (KyvAuxRender* r = KyvAuxRender::Get())
        r->DrawUnit(unit, info.meMaskOper);
}

float CallStageWidth()
{
    // Without a service the answer is the same 800 by 600 that a new service starts with.
    return KyvAuxRender::Get() ? KyvAuxRender::Get()->GetStageWidth() : 800.0f;
}

float CallStageHeight()
{
    return KyvAuxRender::Get() ? KyvAuxRender::Get()->GetStageHeight() : 600.0f;
}
} // namespace

KyvAuxRender* KyvAuxRender::s_pService = nullptr;

KyvAuxRender::KyvAuxRender()
{
    m_untexturedMaterialId = FixedMaterial(kUntexturedId, 0xFF000000u, false);
    m_maskBackGroundId = FixedMaterial(kMaskBackgroundId, 0xFFFFFFFFu, false);
    m_maskMaterialId = FixedMaterial(kMaskId, 0xFFFFFFFFu, true);
    // Empty slots name no material: a source of 0 would match material 0.
    std::fill(std::begin(m_clonedIds), std::end(m_clonedIds), kNoMaterial);
    std::fill(std::begin(m_clones), std::end(m_clones), kNoMaterial);
    // Identity: x and y scale 1, no skew and no translation, until the runtime sets a matrix.
    m_Vertex[0] = m_Vertex[3] = 1.0f;
    s_pService = this;
}

KyvAuxRender::~KyvAuxRender()
{
    // Clones came from the material manager and go back to it; the fixed materials were registered
    // through the layer manager and are released there.
    for (short& clone : m_clones)
        if (clone >= 0)
            (void)EngineMaterialManager::_UnRegister_Material(clone);
    Unregister(m_untexturedMaterialId);
    Unregister(m_maskBackGroundId);
    Unregister(m_maskMaterialId);
    // If a later service has taken the place, it stays current.
    if (s_pService == this)
        s_pService = nullptr;
}

void KyvAuxRender::SetSink(IKyvPrimitiveSink* sink)
{
    m_pSink = sink;
}

void KyvAuxRender::SetStageDimensions(float width, float height)
{
    m_StageWidth = width;
    m_StageHeight = height;
    // The scales are ratios of screen to stage, so a new stage size means working them out again
    // for the screen already set.
    SetScreenSize(m_ScreenWidth, m_ScreenHeight);
}

void KyvAuxRender::SetScreenSize(s32 width, s32 height)
{
    m_ScreenWidth = width;
    m_ScreenHeight = height;
    // A screen 1280 wide over a stage 800 wide gives 1.6. A size of zero or less on either side
    // gives 1, which avoids a division by zero. A matrix already stored keeps the old scale until
    // the next SetVertexMatrix.
    m_StageWidthScale = m_StageWidth > 0.0f && width > 0 ? static_cast<float>(width) / m_StageWidth : 1.0f;
    m_StageHeightScale =
        m_StageHeight > 0.0f && height > 0 ? static_cast<float>(height) / m_StageHeight : 1.0f;
    UpdateAdaptation();
}

void KyvAuxRender::SetWidescreenTelevision(bool widescreen)
{
    m_WidescreenTelevision = widescreen;
    UpdateAdaptation();
}

// Runs after a change of stage, screen or television, since all three feed the result. An 800 by
// 600 stage (ratio 1.33) on a 16:9 television turns the mode on with scalar 3/4; on a screen 1280
// wide the offset is 160, so x from 0 to 1280 lands on 160 to 1120.
void KyvAuxRender::UpdateAdaptation()
{
    const bool wideStage = m_StageHeight > 0.0f && m_StageWidth / m_StageHeight > 1.5f;
    m_4x3In16x9ModeXScalar = wideStage ? 4.0f / 3.0f : 3.0f / 4.0f;
    m_4x3In16x9ModeXOffset = static_cast<float>(m_ScreenWidth) / 8.0f;
    m_Enable4x3In16x9Mode = m_WidescreenTelevision != wideStage;
}

void KyvAuxRender::SetScreenViewport()
{
    const RenderRegionManager::Region* region =
        RenderRegionManager::GetRegion(RenderRegionManager::active_RenderRegion);
    // With no active region the last screen size stays in force; the aspect is still updated.
    if (region != nullptr)
        SetScreenSize(static_cast<s32>(region->VirtualWidth), static_cast<s32>(region->VirtualHeight));
    SetWidescreenTelevision(Screen::m_TVAspectType == Screen::eTVASPECT_16_9);
}

float KyvAuxRender::GetRenderLayerZ() const
{
    // Layer 100 gives 0.4 and layer 1,500 gives -1. Layers past that share one depth, so the depth
    // test can no longer order them.
    const float z = 0.5f - 0.001f * static_cast<float>(m_RenderLayer);
    return z < kNearestZ ? kNearestZ : z;
}

void KyvAuxRender::ResetRenderLayer()
{
    // A mask a frame left open (unbalanced movie data) ends with the frame.
    m_ActiveMaskCount = 0;
    maskText = false;
    // The layer must stand at -500 while the rectangle is drawn, which puts it at 0.5 + 0.5 = 1.0.
    // The mask material is used because it passes the depth test always, and so replaces the
    // nearer depths of the previous frame.
    m_RenderLayer = kResetLayer;
    DrawFullscreenRect(true);
    m_RenderLayer = 0;
}

void KyvAuxRender::Render()
{
    ResetRenderLayer();
    KyvRender(16, KyvAnimLevel_ALL);
}

// Takes the two-dimensional part of a 4 by 4 matrix: elements 0 and 1 are what x contributes, 4
// and 5 what y contributes, 12 and 13 the translation. Whatever feeds screen x is scaled by the
// width ratio and whatever feeds screen y by the height ratio, so ToScreen yields pixels directly.
void KyvAuxRender::SetVertexMatrix(const float m[16])
{
    m_Vertex[0] = m[0] * m_StageWidthScale;
    m_Vertex[1] = m[1] * m_StageHeightScale;
    m_Vertex[2] = m[4] * m_StageWidthScale;
    m_Vertex[3] = m[5] * m_StageHeightScale;
    m_Vertex[4] = m[12] * m_StageWidthScale;
    m_Vertex[5] = m[13] * m_StageHeightScale;
    if (m_Enable4x3In16x9Mode)
    {
        // The screen x row: k (x - offset) for a wide stage, k x + offset else.
        const float k = m_4x3In16x9ModeXScalar;
        // On a screen 1280 wide a wide stage has k = 4/3 and an offset of 160, so the shift is
        // about -213.3: x = 160 moves to 0 and x = 1120 to 1280.
        const float shift = k > 1.0f ? -k * m_4x3In16x9ModeXOffset : m_4x3In16x9ModeXOffset;
        m_Vertex[0] *= k;
        m_Vertex[2] *= k;
        m_Vertex[4] = k * m_Vertex[4] + shift;
    }
}

void KyvAuxRender::SetColourTransform(u32 scale, u32 translate)
{
    for (u32 i = 0; i < 4; ++i)
    {
        // The top byte comes first, matching the alpha, red, green, blue order of ChannelValue:
        // 0x80FF4020 is stored as 128, 255, 64, 32.
        m_ColourScale[i] = static_cast<float>((scale >> (24 - 8 * i)) & 0xFFu);
        m_ColourTranslate[i] = static_cast<float>((translate >> (24 - 8 * i)) & 0xFFu);
    }
}

// Traced from layer 10 with no mask open: Add draws the background at 12 (z 0.488), the shape at
// 10 (z 0.490) and leaves the layer at 11. Units at 11 (z 0.489) are nearer than the shape but
// behind the background, so they show only inside the shape. The end moves 11 to 15, in front of
// everything the mask laid down.
void KyvAuxRender::DrawUnit(KyvHandle unit, s32 maskOperation)
{
    if (unit == 0)
        return;
    if (maskOperation == KyvMaskRenderOperation_None)
    {
        // Inside a mask the layer must not move: one step more would bring a unit level with the
        // background, and it could show outside the shape.
        if (m_ActiveMaskCount == 0)
            ++m_RenderLayer;
        DrawRenderingUnit(unit);
        return;
    }
    if (maskOperation == KyvMaskRenderOperation_Add)
    {
        const s32 layer = m_RenderLayer;
        // Only the outermost mask lays the background; another one here would wipe out the depth
        // of the shape already drawn.
        if (m_ActiveMaskCount == 0)
        {
            m_RenderLayer = layer + 2;
            DrawFullscreenRect(false);
            maskText = true;
        }
        m_RenderLayer = layer;
        ++m_ActiveMaskCount;
        DrawRenderingUnit(unit);
        m_RenderLayer = layer + 1;
        return;
    }
    // The masked clip ends; an end without a start leaves the count at 0.
    m_RenderLayer += 4;
    if (m_ActiveMaskCount > 0)
        --m_ActiveMaskCount;
}

// Covers the whole stage without going through ToScreen, so neither the movie's matrix nor the
// widescreen adaptation can shrink or shift it.
void KyvAuxRender::DrawFullscreenRect(bool useMaskMaterial)
{
    const short material = useMaskMaterial ? m_maskMaterialId : m_maskBackGroundId;
    if (material < 0)
        return;
    const float z = GetRenderLayerZ();
    const float w = m_StageWidth * m_StageWidthScale, h = m_StageHeight * m_StageHeightScale;
    // Strip order: top left, bottom left, top right, bottom right. DrawRect uses the same order.
    const float xs[4] = {0.0f, 0.0f, w, w}, ys[4] = {0.0f, h, 0.0f, h};
    PRIM_VERTEX v[4] = {};
    const u32 colour = PS2_To_GXColor(0x80808080u);
    for (u32 i = 0; i < 4; ++i)
    {
        v[i].Set_XYZ_32(xs[i], ys[i], z);
        v[i].colour.rgba32 = colour;
    }
    IKyvPrimitiveSink& sink = m_pSink != nullptr ? *m_pSink : s_SceneSink;
    sink.Begin(material);
    sink.Strip(v, 4);
    sink.End();
}

u32 KyvAuxRender::FillColour(const u8 bytes[4]) const
{
    u32 q[4];
    for (u32 k = 0; k < 4; ++k)
        q[k] = static_cast<u32>(FloatToS32(128.0f * ChannelValue(k, bytes[k])));
    // Channel values are indexed alpha, red, green, blue but packed alpha, blue, green, red from
    // the top byte. Opaque red, with all multipliers 255 and addends 0, is therefore 0x80000080,
    // where 128 stands for full.
    return PS2_To_GXColor((q[0] << 24) | (q[3] << 16) | (q[2] << 8) | q[1]);
}

void KyvAuxRender::DrawRect(float x0, float y0, float x1, float y1, u32 argb)
{
    if (m_untexturedMaterialId < 0)
        return;
    const u8 bytes[4] = {static_cast<u8>(argb >> 24), static_cast<u8>(argb >> 16), static_cast<u8>(argb >> 8),
                         static_cast<u8>(argb)};
    const u32 colour = FillColour(bytes);
    const float z = GetRenderLayerZ();
    const float xs[4] = {x0, x0, x1, x1}, ys[4] = {y0, y1, y0, y1};
    PRIM_VERTEX v[4] = {};
    for (u32 i = 0; i < 4; ++i)
    {
        float sx = 0.0f, sy = 0.0f;
        // Each corner is transformed on its own, so a rotated or skewed matrix gives a rotated or
        // skewed rectangle.
        ToScreen(xs[i], ys[i], sx, sy);
        v[i].Set_XYZ_32(sx, sy, z);
        v[i].colour.rgba32 = colour;
    }
    IKyvPrimitiveSink& sink = m_pSink != nullptr ? *m_pSink : s_SceneSink;
    sink.Begin(m_untexturedMaterialId);
    sink.Strip(v, 4);
    sink.End();
}

short KyvAuxRender::FindClone(short material) const
{
    // Both kinds of clone share the ring and may have the same source, so depth-tested entries
    // have to be passed over here.
    for (u32 i = 0; i < kCloneSlots; ++i)
        if (m_clonedIds[i] == material && !m_cloneDepthTested[i])
            return m_clones[i];
    return kNoMaterial;
}

void KyvAuxRender::AddClone(short source, short clone)
{
    PutClone(source, clone, false, 0);
}

short KyvAuxRender::DepthTestedClone(short source, long texture)
{
    if (source < 0)
        return source;
    // The texture is part of the key, so one source drawn with two textures takes two slots. A
    // stored negative clone records an earlier refusal, and the source is the answer.
    for (u32 i = 0; i < kCloneSlots; ++i)
        if (m_clonedIds[i] == source && m_cloneDepthTested[i] && m_cloneTextures[i] == texture)
            return m_clones[i] >= 0 ? m_clones[i] : source;
    const short clone = EngineMaterialManager::_Clone_Material(source, 0, __FILE__, __LINE__);
    if (clone >= 0)
    {
        EngineMaterialManager::SetZCompareEnable(clone, true);
        // Text leaves the depth buffer as it found it, so the mask's depths still hold for
        // whatever is drawn next.
        EngineMaterialManager::SetZWriteEnable(clone, false);
    }
    // A refused clone is kept too: the material draws as it is, not asked again.
    PutClone(source, clone, true, texture);
    return clone >= 0 ? clone : source;
}

// The head moves before it is used, so the first entry goes to slot 1, the sixteenth to slot 0,
// and the seventeenth evicts the first. A clone's id is therefore good only until sixteen more
// entries have been put in. Sources are not released here, only clones.
void KyvAuxRender::PutClone(short source, short clone, bool depthTested, long texture)
{
    m_CurrentHead = (m_CurrentHead + 1) % static_cast<s32>(kCloneSlots);
    short& old = m_clones[m_CurrentHead];
    if (old >= 0)
        (void)EngineMaterialManager::_UnRegister_Material(old);
    m_clonedIds[m_CurrentHead] = source;
    m_cloneDepthTested[m_CurrentHead] = depthTested;
    m_cloneTextures[m_CurrentHead] = texture;
    old = clone;
}

void KyvAuxRender::DrawCustomControl(KyvHandle unit, const char* parameters)
{
    if (unit == 0 || parameters == nullptr)
        return;
    char text[48];
    std::snprintf(text, sizeof text, "%s", parameters);
    const char* equals = std::strchr(text, '=');
    EngineTexture* tex =
        equals != nullptr ? EngineTextureManager::TextureGetFromName(equals + 1, false) : nullptr;
    const std::span<u8> fills = KyvRenderingUnits::Fills(unit);
    // The header size is also what makes the writes below fit: the last one covers bytes 40 to 43.
    if (tex == nullptr || tex->FirstMatUsesTexture < 0 || fills.size() < kCustomFillHeader)
        return;
    // The unit's first fill takes the texture, full colour and a unit mapping;
    // drawn from a copy, so the unit's own fills (and their texture
    // references) stay as they were.
    std::vector<u8> copy(fills.begin(), fills.end());
    u8* first = copy.data();
    // Only red, green and blue are set to full; the fill's alpha stays as the unit has it.
    first[8] = first[9] = first[10] = 255;
    Bytes::StoreBE32(first + 12, std::bit_cast<u32>(1.0f));
    Bytes::StoreBE32(first + 28, std::bit_cast<u32>(1.0f));
    Bytes::StoreBE32(first + 36, static_cast<u32>(tex->Handle()));
    Bytes::StoreBE32(first + 40, static_cast<u32>(tex->FirstMatUsesTexture));
    // The same step as for an ordinary unit, so the control lies in front of what came before it
    // and, inside a mask, stays on the masked layer.
    if (m_ActiveMaskCount == 0)
        ++m_RenderLayer;
    DrawFills(copy, true);
}

void KyvAuxRender::DrawRenderingUnit(KyvHandle unit)
{
    bool bound = false;
    const std::span<u8> fills = KyvRenderingUnits::Fills(unit, &bound);
    DrawFills(fills, bound);
}

// Decodes the fill records one after another; an empty span draws nothing. All fills of a unit
// share the depth read at the start, and their order in the data is their drawing order. A fill
// that is skipped never reaches Begin, so the sink sees no empty pair for it.
void KyvAuxRender::DrawFills(std::span<const u8> fills, bool bound)
{
    IKyvPrimitiveSink& sink = m_pSink != nullptr ? *m_pSink : s_SceneSink;
    const float z = GetRenderLayerZ();
    for (u32 at = 0; at < fills.size();)
    {
        KyvFill fill;
        // The reader returns the size of the record it consumed, which is what carries the loop to
        // the next one.
        at += KyvReadFill(fills.data() + at, fill);
        // The colour of every vertex of the fill.
        const u8 bytes[4] = {fill.alpha, fill.red, fill.green, fill.blue};
        const u32 colour = FillColour(bytes);
        // The material and the texture mapping.
        short material = m_untexturedMaterialId;
        bool textured = false;
        float map[6] = {};
        if (fill.texture != 0)
        {
            if (!bound || fill.material == 0)
                continue; // a texture that could not be bound draws nothing
            EngineTexture* tex = EngineTextureManager::FromHandle(static_cast<long>(fill.texture));
            if (tex == nullptr)
                continue;
            material = static_cast<short>(fill.material);
            // Not streamed in yet: the texture it was imported from, if any.
            if (tex->importedFrom != 0 && tex->Texels() == EngineTextureManager::mNullTexture)
                if (EngineTexture* from =
                        EngineTextureManager::FromHandle(static_cast<long>(tex->importedFrom)))
                    if (from->FirstMatUsesTexture >= 0)
                    {
                        tex = from;
                        material = from->FirstMatUsesTexture;
                    }
            if (maskText)
            {
                // Looked up after the swap to the imported texture, so the clone is made from the
                // material really drawn. The changes go to a clone because the source material
                // must keep writing colour wherever else it is used.
                short clone = FindClone(material);
                if (clone < 0)
                {
                    clone = EngineMaterialManager::_Clone_Material(material, 0, __FILE__, __LINE__);
                    if (clone >= 0)
                    {
                        EngineMaterialManager::SetFramemask(clone, 0xFFFFFFFFu);
                        EngineMaterialManager::SetZTestMode(clone, ZDEPTHTEST_ALWAYS);
                        EngineMaterialManager::SetZCompareEnable(clone, true);
                        EngineMaterialManager::SetZWriteEnable(clone, true);
                        AddClone(material, clone);
                    }
                }
                if (clone >= 0)
                    material = clone;
                maskText = false;
            }
            // A texture with registered information maps by its load size
            // and may stand for a key colour whose replacement it draws with.
            float w = tex->width;
            float h = tex->height;
            KyvTextureInfo info;
            if (KyvReplacementRegistry::IsTextureInfoAvailable(ELFHASH::BuildHash(tex->name), info))
            {
                // The mapping is divided by the size the texture was loaded with, which may differ
                // from its present width and height.
                w = tex->loadWidth;
                h = tex->loadHeight;
                short replacement = -1;
                if (info.argb != 0 && KyvReplacementRegistry::IsTextureReplacedRGB(info.argb, replacement))
                    material = replacement;
            }
            w = w != 0 ? w : 1.0f;
            h = h != 0 ? h : 1.0f;
            // Dividing once per fill leaves only multiplications and additions per vertex. With a
            // = 1 and a width of 128, x = 64 gives 0.5, stored as 2048.
            map[0] = fill.a / w;
            map[1] = fill.b / h;
            map[2] = fill.c / w;
            map[3] = fill.d / h;
            map[4] = fill.tu / w;
            map[5] = fill.tv / h;
            textured = true;
        }
        else if (maskText)
        {
            material = m_maskMaterialId;
            maskText = false;
        }
        if (material < 0)
            continue;
        sink.Begin(material);
        // The vertex stream.
        PRIM_VERTEX strip[KyvAuxRender::kMaxStripVertices];
        auto vertex = [&](float x, float y) -> PRIM_VERTEX
        {
            PRIM_VERTEX p{};
            float sx = 0.0f, sy = 0.0f;
            ToScreen(x, y, sx, sy);
            p.Set_XYZ_32(sx, sy, z);
            p.colour.rgba32 = colour;
            if (textured)
                p.Set_UV_16(Fixed412(map[0] * x + map[2] * y + map[4]),
                            Fixed412(map[1] * x + map[3] * y + map[5]), 0);
            return p;
        };
        const u8* w = fill.stream;
        // An odd last byte is dropped, because the stream is read in 16-bit words.
        const u8* end = fill.stream + (fill.streamBytes & ~1u);
        while (w < end)
        {
            // Each run starts with a signed count; zero ends the stream. The sign picks the
            // coordinate unit: a word of 320 is 10 stage units after a positive count (1/32) and
            // 20 after a negative one (1/16).
            const s16 n = Word(w);
            w += 2;
            if (n == 0)
                break;
            const float scale = n > 0 ? 1.0f / 32.0f : 1.0f / 16.0f;
            // The negation is done in int, so even -32768 gives a proper count.
            const u32 count = static_cast<u32>(n < 0 ? -n : n);
            // A count of two is a rectangle given by two opposite corners, eight bytes in all, and
            // is widened to a four-vertex strip.
            if (count == 2)
            {
                const float x0 = Word(w) * scale, y0 = Word(w + 2) * scale;
                const float x1 = Word(w + 4) * scale, y1 = Word(w + 6) * scale;
                w += 8;
                strip[0] = vertex(x0, y0);
                strip[1] = vertex(x0, y1);
                strip[2] = vertex(x1, y0);
                strip[3] = vertex(x1, y1);
                sink.Strip(strip, 4);
                continue;
            }
            // Filled a buffer at a time; a buffer passed on keeps its last two.
            u32 held = 0;
            for (u32 i = 0; i < count; ++i, w += 4)
            {
                strip[held++] = vertex(Word(w) * scale, Word(w + 2) * scale);
                // A run of 120 goes out as 50, 50 and 24 vertices: after the first, each part
                // repeats the two before it. Since 50 is even, a part restarts on an even vertex
                // and the triangles keep their facing. The test on i leaves a run of exactly 50 to
                // the call after the loop, so no strip of two leftovers follows.
                if (held == kMaxStripVertices && i + 1 < count)
                {
                    sink.Strip(strip, held);
                    strip[0] = strip[held - 2];
                    strip[1] = strip[held - 1];
                    held = 2;
                }
            }
            if (held > 0)
                sink.Strip(strip, held);
        }
        sink.End();
    }
}

// Touches only the drawing entries, so sound and memory callbacks already in the table stay. It
// needs no service to exist yet, since the functions look it up when called.
void KyvAuxRender::FillCallbacks(KyvUserFunctions& f)
{
    f.pfnSetVertexMatrix = &CallSetVertexMatrix;
    f.pfnSetColourTransform = &CallSetColourTransform;
    f.pfnDrawRenderingUnit = &CallDrawRenderingUnit;
    f.pfnGetStageWidth = &CallStageWidth;
    f.pfnGetStageHeight = &CallStageHeight;
    // Every texture comes through the fill records: the runtime's own texture
    // and background entries do nothing.
    f.pfnSetBackgroundColour = [](u32) {};
    f.pfnLoadTexture = [](KyvHandle, s32) -> KyvHandle { return 0; };
    f.pfnFreeTexture = [](KyvHandle) {};
    f.pfnBindTexture = [](KyvHandle, s32, KyvHandle) {};
    f.pfnFreeRenderingUnit = [](KyvHandle) {};
    f.pfnCustomControlRender = &CallCustomControlRender;
    f.pfnCustomControlUpdate = [](KyvHandle) { return true; };
}

} // namespace Mirel::Kyv
