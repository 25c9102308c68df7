/*
 * Draws one quad per module and keeps the screen bounds that the hit and visibility tests read.
 * The constructor copies the blueprint's placement, loads the texture and material pairs and sets
 * the vertex coordinates and colours. After that each Update calls DoRender, which turns the
 * corners about the pivot, stores them as bounds and hands the quad to the scene. DoMoveXY,
 * setTextureIndex and the script setter change only members, so their effect shows at the next
 * DoRender. Until then InBounds and BoundsAreOnScreen answer for the last quad built, or for the
 * constructor's starting bounds.
 */
#include "entities/modules/Render/ModuleRender2DSprite.h"

#include <atomic>

#include "entities/Entity.h"
#include "entities/modules/ModuleRows.h"
#include "entities/modules/ModuleSupport.h"
#include "filesys/ErrorHandler.h"
#include "platform/sc/SC.h"
#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/Scene.h"
#include "streaming/PlatformResource.h"

namespace Entities
{
namespace
{

using B = BlueprintModuleRender2DSprite;

// The number is pasted into the field name and used as the array index, so row 7 ties
// "TextureName7" to m_TextureName[7]. Index 0 has a row of its own because its field name carries
// no number. The rows must cover exactly kTextureCount entries, 0 to 39; a larger count needs new
// rows here too.
#define KILNOR_TEXTURE_ROW(n) KILNOR_ROW(B, "TextureName" #n, m_TextureName[n], "jxstl::string")
KILNOR_ROWS_BEGIN
MetaBlueprintModuleVar s_VarsSprite[] = {
    KILNOR_RENDER_2D_ROWS(B),
    KILNOR_ROW(B, "Size", m_Size, "cVector"),
    KILNOR_ROW(B, "TextureName", m_TextureName[0], "jxstl::string"),
    KILNOR_TEXTURE_ROW(1),
    KILNOR_TEXTURE_ROW(2),
    KILNOR_TEXTURE_ROW(3),
    KILNOR_TEXTURE_ROW(4),
    KILNOR_TEXTURE_ROW(5),
    KILNOR_TEXTURE_ROW(6),
    KILNOR_TEXTURE_ROW(7),
    KILNOR_TEXTURE_ROW(8),
    KILNOR_TEXTURE_ROW(9),
    KILNOR_TEXTURE_ROW(10),
    KILNOR_TEXTURE_ROW(11),
    KILNOR_TEXTURE_ROW(12),
    KILNOR_TEXTURE_ROW(13),
    KILNOR_TEXTURE_ROW(14),
    KILNOR_TEXTURE_ROW(15),
    KILNOR_TEXTURE_ROW(16),
    KILNOR_TEXTURE_ROW(17),
    KILNOR_TEXTURE_ROW(18),
    KILNOR_TEXTURE_ROW(19),
    KILNOR_TEXTURE_ROW(20),
    KILNOR_TEXTURE_ROW(21),
    KILNOR_TEXTURE_ROW(22),
    KILNOR_TEXTURE_ROW(23),
    KILNOR_TEXTURE_ROW(24),
    KILNOR_TEXTURE_ROW(25),
    KILNOR_TEXTURE_ROW(26),
    KILNOR_TEXTURE_ROW(27),
    KILNOR_TEXTURE_ROW(28),
    KILNOR_TEXTURE_ROW(29),
    KILNOR_TEXTURE_ROW(30),
    KILNOR_TEXTURE_ROW(31),
    KILNOR_TEXTURE_ROW(32),
    KILNOR_TEXTURE_ROW(33),
    KILNOR_TEXTURE_ROW(34),
    KILNOR_TEXTURE_ROW(35),
    KILNOR_TEXTURE_ROW(36),
    KILNOR_TEXTURE_ROW(37),
    KILNOR_TEXTURE_ROW(38),
    KILNOR_TEXTURE_ROW(39),
    KILNOR_ROW(B, "X", m_X, "FP32"),
    KILNOR_ROW(B, "Y", m_Y, "FP32"),
    KILNOR_ROW(B, "Width", m_Width, "FP32"),
    KILNOR_ROW(B, "Height", m_Height, "FP32"),
    KILNOR_ROW(B, "OriginX", m_OriginX, "FP32"),
    KILNOR_ROW(B, "OriginY", m_OriginY, "FP32"),
    KILNOR_END_ROW,
};
KILNOR_ROWS_END
#undef KILNOR_TEXTURE_ROW

InfoBlueprintModule s_InfoSprite;

const Registration::ModuleTypeRow kSpriteTypes[] = {
    KILNOR_TYPE_ROW(2, 7, BlueprintModuleRender2DSprite, s_InfoSprite, s_VarsSprite),
};

constexpr unsigned long kTextureFlags = 0x8000000u;
constexpr u32 kFrameMask = 0xFF000000u;
constexpr unsigned long kUntexturedFormat = 0x0A;
constexpr unsigned long kTexturedFormat = 0x1A;
constexpr u32 kPrimFlags = 0x8020;
constexpr f32 kDepth = -1.0f;
constexpr s16 kOne = 4096; // 1.0 of a 16-bit texture coordinate
// Screen units are 450 high in both modes and only the width changes: 600 / 450 is 4:3 and 800 /
// 450 is 16:9.
constexpr f32 kScreenHeight = 450.0f;
constexpr f32 kScreenWidth4x3 = 600.0f;
constexpr f32 kScreenWidth = 800.0f;

bool IsWidescreenSetting()
{
    return SCGetAspectRatio() == SC_ASPECT_RATIO_16x9;
}

} // namespace

// The span points at a table with static storage, so it stays valid for the whole run.
std::span<const Registration::ModuleTypeRow> Render2DModuleTypes()
{
    return kSpriteTypes;
}

KILNOR_MODULE_FACTORY(BlueprintModuleRender2DSprite, ModuleRender2DSprite)

std::string ReduceTextureName(std::string_view name)
{
    // With "ui\icon.tga" the backslash is at 2 and the full stop at 7, so four characters from 3
    // are kept: "icon". A name without a backslash, such as "icon.tga", keeps its extension.
    const size_t slash = name.rfind('\\');
    const size_t stop = name.rfind('.');
    if (slash == std::string_view::npos || stop == std::string_view::npos || slash == 0 || stop == 0)
        return std::string(name);
    // Here the full stop belongs to a folder, as in "v1.2\icon", and there is no extension to cut.
    // Without this case the length below would wrap round, as size_t is unsigned.
    if (stop < slash)
        return std::string(name.substr(slash + 1));
    // The result can be empty, as for "ui\.tga"; LoadTexture then leaves the index without a
    // texture.
    return std::string(name.substr(slash + 1, stop - slash - 1));
}

// Shared by all sprites and set by their constructors. Once true it stays true, because the
// setting is asked for only while the flag is false.
bool ModuleRender2DSprite::s_IsWidescreen = false;

ModuleRender2DSprite::ModuleRender2DSprite(BlueprintModuleRender2DSprite* blueprint, Entity& entity)
    : ModuleRender2DBase(blueprint, entity), m_X(blueprint->m_X), m_Y(blueprint->m_Y),
      m_Width(blueprint->m_Width), m_Height(blueprint->m_Height), m_OriginX(blueprint->m_OriginX),
      m_OriginY(blueprint->m_OriginY)
{
    // These starting bounds run upper left, upper right, lower left, lower right, while DoRender
    // goes round the quad. Entries 0 and 1 give left and right and entries 0 and 2 give top and
    // bottom in both orders, so the bounds tests may read only those.
    const f32 left = m_X - m_OriginX;
    const f32 top = m_Y - m_OriginY;
    const f32 xs[4] = {left, left + m_Width, left, left + m_Width};
    const f32 ys[4] = {top, top, top + m_Height, top + m_Height};
    for (u32 i = 0; i < 4; ++i)
    {
        m_BoundsX[i] = xs[i];
        m_BoundsY[i] = ys[i];
    }
    // The resource context is not the module's own state, so the caller's value is saved here and
    // put back once all textures are loaded.
    const u32 saved = PlatformResource::GetCurrentContext();
    PlatformResource::SetCurrentContext(kResourceContext);
    for (u32 i = 0; i < kTextureCount; ++i)
    {
        // Both handles must be invalid before the call, since LoadTexture returns early without
        // writing them and the destructor releases whatever is not invalid.
        m_TextureId[i] = EngineTextureManager::INVALID_TEXTURE_HANDLE;
        m_MaterialId[i] = EngineMaterialManager::INVALID_MATERIAL_HANDLE;
        LoadTexture(m_TextureId[i], m_MaterialId[i], blueprint->m_TextureName[i]);
    }
    PlatformResource::SetCurrentContext(saved);
    // Texture corners go round the quad, (0,0), (1,0), (1,1), (0,1), in the same order as cx and
    // cy in DoRender. Changing one order without the other would twist the picture.
    const s16 us[4] = {0, kOne, kOne, 0};
    const s16 vs[4] = {0, 0, kOne, kOne};
    for (u32 i = 0; i < 4; ++i)
    {
        m_Verts[i].Set_UV_16(us[i], vs[i], 0);
        m_Verts[i].colour.rgba32 = kWhite;
    }
    if (!s_IsWidescreen)
        s_IsWidescreen = IsWidescreenSetting();
}

ModuleRender2DSprite::~ModuleRender2DSprite()
{
    for (u32 i = 0; i < kTextureCount; ++i)
    {
        // Material and texture are tested separately because a texture can be registered while its
        // material failed. The material goes first, as it was registered on top of the texture.
        if (m_MaterialId[i] != EngineMaterialManager::INVALID_MATERIAL_HANDLE)
            (void)LayerManager::UnRegister_Material(m_MaterialId[i]);
        if (m_TextureId[i] != EngineTextureManager::INVALID_TEXTURE_HANDLE)
            (void)EngineTextureManager::UnRegister_Texture(m_TextureId[i]);
    }
}

void ModuleRender2DSprite::LoadTexture(long& textureId, short& materialId, const std::string& name) const
{
    const std::string reduced = ReduceTextureName(name);
    if (reduced.empty())
        return;
    textureId = EngineTextureManager::Register_Texture(reduced.c_str(), kTextureFlags);
    // Each failure stops the chain and leaves the later handle invalid. A texture whose material
    // failed can still be chosen by setTextureIndex, but DoRender draws nothing for it.
    if (textureId == EngineTextureManager::INVALID_TEXTURE_HANDLE)
        return;
    materialId =
        LayerManager::_Register_Material(textureId, GetGroupName(), static_cast<short>(Data().m_LayerNumber),
                                         0, 1, LayerManager::LT_TRANSPARENT, nullptr);
    if (materialId == EngineMaterialManager::INVALID_MATERIAL_HANDLE)
        return;
    // The sprite blends by its alpha and neither tests nor writes depth, so scene geometry can't
    // hide it and it leaves the depth buffer as it was.
    EngineMaterialManager::SetAlphaMode(materialId, BLENDMODE_SRCALPHA);
    EngineMaterialManager::SetZCompareEnable(materialId, false);
    EngineMaterialManager::SetZWriteEnable(materialId, false);
    EngineMaterialManager::SetIsWrapping(materialId, 0, 0);
    EngineMaterialManager::SetFramemask(materialId, kFrameMask);
    EngineMaterialManager::SetTexturingEnable(materialId, true);
}

void ModuleRender2DSprite::RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel)
{
    sleepFrames = 0;
    channel = UpdateChannelId::CHANNEL_RENDERUPDATE_POSTHUD;
}

s32 ModuleRender2DSprite::Update(const cTime& time)
{
    (void)ModuleRender2DBase::Update(time);
    DoRender();
    return 0;
}

void ModuleRender2DSprite::DoMoveXY(f32 x, f32 y, f32 angle, bool visible)
{
    (void)visible;
    m_X = x;
    m_Y = y;
    // Angle 0 gives a rotation of a quarter turn, and an angle of kQuarterTurn leaves the quad
    // upright.
    m_Rotate = kQuarterTurn - angle;
}

void ModuleRender2DSprite::setTextureIndex(s32 index)
{
    // The range is tested before the array is read; -1 and 40 both end at 0. Index 0 itself isn't
    // checked and may be empty, in which case DoRender draws nothing.
    if (index < 0 || index >= static_cast<s32>(kTextureCount) ||
        m_TextureId[index] == EngineTextureManager::INVALID_TEXTURE_HANDLE)
        index = 0;
    m_TextureIndex = index;
}

bool ModuleRender2DSprite::InBounds(f32 x, f32 y) const
{
    return x >= m_BoundsX[0] && x <= m_BoundsX[1] && y >= m_BoundsY[0] && y <= m_BoundsY[2];
}

bool ModuleRender2DSprite::BoundsAreOnScreen() const
{
    // One unit of slack is given past the top and left edges: a bottom edge at -1 still counts as
    // on screen, one at -2 does not.
    if (m_BoundsY[0] > kScreenHeight || m_BoundsY[2] + 1.0f < 0.0f)
        return false;
    // A left edge at 700 is off a 4:3 screen but on a wide one; beyond 800 it is off both.
    if ((!s_IsWidescreen && m_BoundsX[0] > kScreenWidth4x3) || m_BoundsX[0] > kScreenWidth)
        return false;
    return m_BoundsX[1] + 1.0f >= 0.0f;
}

void ModuleRender2DSprite::DoRender()
{
    // Every early return in this method leaves the bounds of the last drawn quad in place.
    if (VOQ::ErrorHandler::sm_HomeMenuIsActive.load() != 0 || !IsActivated())
        return;
    // m_TextureIndex is public and may be set without setTextureIndex. The unsigned cast turns a
    // negative index into a huge one, so a single comparison catches both ends and falls back to
    // 0.
    const u32 index = static_cast<u32>(m_TextureIndex) < kTextureCount ? static_cast<u32>(m_TextureIndex) : 0;
    const short material = m_MaterialId[index];
    if (material == EngineMaterialManager::INVALID_MATERIAL_HANDLE)
        return;
    const f32 halfW = m_Width * 0.5f;
    const f32 halfH = m_Height * 0.5f;
    // The origin offset is part of each corner, so it turns about the pivot together with the
    // quad. With X 100, OriginX 0, Width 32 and no rotation, the left and right edges land at 84
    // and 116.
    const f32 cx[4] = {m_OriginX - halfW, m_OriginX + halfW, m_OriginX + halfW, m_OriginX - halfW};
    const f32 cy[4] = {m_OriginY - halfH, m_OriginY - halfH, m_OriginY + halfH, m_OriginY + halfH};
    cMatrix turn;
    turn.BuildRotateY(m_Rotate);
    for (u32 i = 0; i < 4; ++i)
    {
        // The turn is about the Y axis, so screen y travels in the vector's z and is read back
        // from turned.z.
        const cVector turned = turn.Apply3x3(cVector(cx[i], 0.0f, cy[i]));
        m_BoundsX[i] = m_X + turned.x;
        m_BoundsY[i] = m_Y + turned.z;
        m_Verts[i].Set_XYZ_32(m_BoundsX[i], m_BoundsY[i], kDepth);
    }
    // A slot holding NOTEXTURE_HANDLE is still drawn, but in the vertex format for untextured
    // quads.
    const bool textured = m_TextureId[index] != EngineTextureManager::NOTEXTURE_HANDLE;
    PRIMITIVE_BUILDER builder;
    builder.Begin(textured ? kTexturedFormat : kUntexturedFormat, 0, PBT_DYNAMIC);
    builder.AddQuad(m_Verts);
    const unsigned long* quad = builder.End();
    // The builder may return no primitive; the sprite is then left out for this frame.
    if (quad != nullptr)
        Scene::Add2DPrimitive(material, quad, kPrimFlags);
}

bool ModuleRender2DSprite::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                                s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleRender2DSpriteGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleRender2DBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                        kilnishParam);
    // Ids 0 to 5 read the module's current placement, not the blueprint's, so they show what
    // DoMoveXY or a script last set. Floats travel as their bit pattern in the integer.
    const f32 values[6] = {m_X, m_Y, m_Width, m_Height, m_OriginX, m_OriginY};
    if (variableEnumAttributeId >= 0 && variableEnumAttributeId < 6)
    {
        kilnishParam = FloatBits(values[variableEnumAttributeId]);
        return true;
    }
    // Ids 7 to 46 are the texture names 0 to 39. Id 6 gives -1 here and is refused.
    const s32 texture = variableEnumAttributeId - 7;
    if (texture < 0 || texture >= static_cast<s32>(kTextureCount))
        return false;
    kilnishParam = RegisterScriptName(Data().m_TextureName[texture]);
    return true;
}

bool ModuleRender2DSprite::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                                s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleRender2DSpriteSet");
    if (!IsTable(variableEnumTypeHash, kSet))
        return ModuleRender2DBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                        kilnishParam);
    // The order must match the getter's list, so that one id reads and writes the same value.
    // Texture names can't be set from script.
    f32* const values[6] = {&m_X, &m_Y, &m_Width, &m_Height, &m_OriginX, &m_OriginY};
    if (variableEnumAttributeId < 0 || variableEnumAttributeId >= 6)
        return false;
    *values[variableEnumAttributeId] = BitsFloat(kilnishParam);
    return true;
}

} // namespace Entities
