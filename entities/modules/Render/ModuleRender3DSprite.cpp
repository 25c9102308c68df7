#include "entities/modules/Render/ModuleRender3DSprite.h"

#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/modules/ModuleRows.h"
#include "entities/modules/ModuleSupport.h"
#include "entities/modules/Render/ModuleRender2DSprite.h"
#include "movies/MoviePlayerController.h"
#include "platform/os/OSMemory.h"
#include "renderframework/LayerManager.h"
#include "renderframework/RenderHelpers.h"
#include "renderframework/RenderScene.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/Scene.h"
#include "streaming/PlatformResource.h"

namespace Entities
{
namespace
{

using B = BlueprintModuleRender3DSprite;
using BM = BlueprintModuleRender3DMovie;

KILNOR_ROWS_BEGIN
#define KILNOR_SPRITE_3D_ROWS(T)                                                                             \
    KILNOR_RENDER_3D_ROWS(T), KILNOR_ROW(T, "Size", m_Size, "cVector"),                                      \
        KILNOR_ROW(T, "TextureName", m_TextureName, "jxstl::string")
MetaBlueprintModuleVar s_VarsSprite3D[] = {
    KILNOR_SPRITE_3D_ROWS(B),
    KILNOR_END_ROW,
};
MetaBlueprintModuleVar s_VarsMovie[] = {
    KILNOR_SPRITE_3D_ROWS(BM),
    KILNOR_ROW(BM, "PlayNow", m_PlayNow, "bool"),
    KILNOR_ROW(BM, "Repeat", m_Repeat, "bool"),
    KILNOR_ROW(BM, "MovieName", m_MovieName, "jxstl::string"),
    KILNOR_END_ROW,
};
#undef KILNOR_SPRITE_3D_ROWS
KILNOR_ROWS_END

InfoBlueprintModule s_InfoSprite3D;
InfoBlueprintModule s_InfoMovie;

const Registration::ModuleTypeRow kSprite3DTypes[] = {
    KILNOR_TYPE_ROW(5, 7, BlueprintModuleRender3DMovie, s_InfoMovie, s_VarsMovie),
    KILNOR_TYPE_ROW(9, 9, BlueprintModuleRender3DSprite, s_InfoSprite3D, s_VarsSprite3D),
};

constexpr unsigned long kTextureFlags = 0x8000000u;
constexpr u32 kFrameMask = 0xFF000000u;
constexpr unsigned long kUntexturedFormat = 0x0A;
constexpr unsigned long kTexturedFormat = 0x1A;
constexpr u32 kPrimFlags = 0x8020;
constexpr u32 kFlatColourFlag = 8;
constexpr s16 kOne = 4096; // 1.0 of a 16-bit texture coordinate
constexpr short kMovieLayer = 3;

KESTRA::FMV::CMoviePlayerController* Player()
{
    return KESTRA::FMV::CMoviePlayerController::GetSingleton();
}

bool PlayerHasMovie()
{
    const KESTRA::FMV::CMoviePlayerController* player = Player();
    return player != nullptr && player->HasMoviePlayer();
}

} // namespace

std::span<const Registration::ModuleTypeRow> Render3DSpriteModuleTypes()
{
    return kSprite3DTypes;
}

KILNOR_MODULE_FACTORY(BlueprintModuleRender3DSprite, ModuleRender3DSprite)
KILNOR_MODULE_FACTORY(BlueprintModuleRender3DMovie, ModuleRender3DMovie)

// ---- ModuleRender3DSprite --------------------------------------------------------------------

ModuleRender3DSprite::ModuleRender3DSprite(BlueprintModuleRender3DSprite* blueprint, Entity& entity)
    : ModuleRender3DBase(blueprint, entity), m_TextureId(EngineTextureManager::INVALID_TEXTURE_HANDLE),
      m_MaterialId(EngineMaterialManager::INVALID_MATERIAL_HANDLE)
{
    const std::string name = ReduceTextureName(blueprint->m_TextureName);
    if (!name.empty())
    {
        const u32 saved = PlatformResource::GetCurrentContext();
        PlatformResource::SetCurrentContext(kResourceContext);
        m_TextureId = EngineTextureManager::Register_Texture(name.c_str(), kTextureFlags);
        PlatformResource::SetCurrentContext(saved);
    }
    if (m_TextureId != EngineTextureManager::INVALID_TEXTURE_HANDLE)
    {
        m_MaterialId = LayerManager::_Register_Material(m_TextureId, GetGroupName(), 0, 0, 1,
                                                        LayerManager::LT_TRANSPARENT, nullptr);
        if (m_MaterialId != EngineMaterialManager::INVALID_MATERIAL_HANDLE)
        {
            EngineMaterialManager::SetAlphaMode(m_MaterialId, BLENDMODE_SRCALPHA);
            EngineMaterialManager::SetZCompareEnable(m_MaterialId, true);
            EngineMaterialManager::SetZWriteEnable(m_MaterialId, true);
            EngineMaterialManager::SetIsWrapping(m_MaterialId, 0, 0);
            EngineMaterialManager::SetFramemask(m_MaterialId, kFrameMask);
            EngineMaterialManager::SetTexturingEnable(m_MaterialId, true);
        }
    }
    const s16 us[4] = {0, kOne, kOne, 0};
    const s16 vs[4] = {0, 0, kOne, kOne};
    for (u32 i = 0; i < 4; ++i)
        m_Verts[i].Set_UV_16(us[i], vs[i], 0);
}

ModuleRender3DSprite::~ModuleRender3DSprite()
{
    if (m_MaterialId != EngineMaterialManager::INVALID_MATERIAL_HANDLE)
        (void)LayerManager::UnRegister_Material(m_MaterialId);
    if (m_TextureId != EngineTextureManager::INVALID_TEXTURE_HANDLE)
        (void)EngineTextureManager::UnRegister_Texture(m_TextureId);
}

void ModuleRender3DSprite::RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel)
{
    sleepFrames = 0;
    channel = UpdateChannelId::CHANNEL_RENDERUPDATE_BEGIN;
}

bool ModuleRender3DSprite::HandleMessage(const Message& message, u32 sender)
{
    return ModuleRender3DBase::HandleMessage(message, sender);
}

void ModuleRender3DSprite::Corners(const cMatrix& world, cVector out[4]) const
{
    const f32 x = SpriteData().m_Size.x * 0.5f;
    const f32 z = SpriteData().m_Size.z * 0.5f;
    const cVector local[4] = {cVector(-x, 0, -z), cVector(x, 0, -z), cVector(x, 0, z), cVector(-x, 0, z)};
    for (u32 i = 0; i < 4; ++i)
        out[i] = world.Apply(local[i]);
}

s32 ModuleRender3DSprite::Update(const cTime& time)
{
    (void)ModuleRender3DBase::Update(time);
    if (IsActivated())
        Draw();
    return 0;
}

void ModuleRender3DSprite::Draw()
{
    const short material = GetMaterialHandle();
    const ManagerEntity* entities = ManagerEntity::GetSingleton();
    const sRenderView* view = entities != nullptr ? entities->GetCurrentRenderView() : nullptr;
    if (material == EngineMaterialManager::INVALID_MATERIAL_HANDLE || view == nullptr ||
        view->mRenderMatRef == nullptr)
        return;
    const cMatrix& world = m_Entity.GetWorldMatrix();
    const u32 colour = PS2_To_GXColor(GetColor());
    cVector corners[4];
    Corners(world, corners);
    for (u32 i = 0; i < 4; ++i)
    {
        m_Verts[i].Set_XYZ_32(corners[i]);
        m_Verts[i].colour.rgba32 = colour;
    }
    const bool textured = m_TextureId != EngineTextureManager::NOTEXTURE_HANDLE;
    PRIMITIVE_BUILDER builder;
    builder.Begin(textured ? kTexturedFormat : kUntexturedFormat, 0, PBT_DYNAMIC);
    builder.AddQuad(m_Verts);
    const unsigned long* quad = builder.End();
    Scene::PrimitiveParameters record;
    record.Init();
    if (quad == nullptr || AddFrameMatrix(world) == nullptr ||
        !PrimitiveRecord::Init(record, quad, kPrimFlags | kFlatColourFlag))
        return;
    // The corners are in world space already: they go through the view's
    // render matrix.
    record.matref1 = OSPrintableAddress(view->mRenderMatRef);
    record.rgba = colour;
    Scene::AddPrimitive(material, record);
}

bool ModuleRender3DSprite::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                                s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleRender3DSpriteGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleRender3DBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                        kilnishParam);
    if (variableEnumAttributeId != 1)
        return false;
    kilnishParam = RegisterScriptName(SpriteData().m_TextureName);
    return true;
}

bool ModuleRender3DSprite::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                                s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleRender3DSpriteSet");
    if (IsTable(variableEnumTypeHash, kSet))
        return false;
    return ModuleRender3DBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                    kilnishParam);
}

// ---- ModuleRender3DMovie ---------------------------------------------------------------------

ModuleRender3DMovie::ModuleRender3DMovie(BlueprintModuleRender3DMovie* blueprint, Entity& entity)
    : ModuleRender3DSprite(blueprint, entity),
      m_MovieState(blueprint->m_PlayNow ? MovieState::WaitingToPlay : MovieState::Stopped),
      m_MovieName(blueprint->m_MovieName)
{
}

ModuleRender3DMovie::~ModuleRender3DMovie()
{
    // The entity's other modules may be gone already: only the movie stops.
    StopMovie();
}

void ModuleRender3DMovie::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_PLAY_MOVIE, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_PAUSE_MOVIE, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_UNPAUSE_MOVIE, this);
    ModuleRender3DSprite::LoadPostProcess();
}

bool ModuleRender3DMovie::HandleMessage(const Message& message, u32 sender)
{
    switch (message.GetId())
    {
    case KilnorMessage::MESSAGE_PLAY_MOVIE:
        if (const char* const* name = GetPayload<const char*>(message))
            OnPlayMovie(*name != nullptr ? *name : "");
        break;
    case KilnorMessage::MESSAGE_PAUSE_MOVIE:
        OnPauseMovie();
        break;
    case KilnorMessage::MESSAGE_UNPAUSE_MOVIE:
        OnUnpauseMovie();
        break;
    default:
        break;
    }
    return ModuleRender3DSprite::HandleMessage(message, sender);
}

void ModuleRender3DMovie::OnPlayMovie(const char* name)
{
    m_MovieState = MovieState::Playing;
    m_MovieName = name;
    if (KESTRA::FMV::CMoviePlayerController* player = Player())
    {
        KESTRA::FMV::SPlayMovieInfo info(m_MovieName.c_str(), LayerManager::GROUP_DEFAULT_WORLD, kMovieLayer);
        info.bFullScreen = false;
        player->Play(info, nullptr);
    }
}

void ModuleRender3DMovie::OnPauseMovie()
{
    m_MovieState = MovieState::Paused;
    if (KESTRA::FMV::CMoviePlayerController* player = Player())
        player->Pause();
}

void ModuleRender3DMovie::OnUnpauseMovie()
{
    if (KESTRA::FMV::CMoviePlayerController* player = Player())
        player->UnPause();
    m_MovieState = PlayerHasMovie() ? MovieState::Playing : MovieState::Stopped;
}

void ModuleRender3DMovie::Deactivate()
{
    ModuleRender3DBase::Deactivate();
    StopMovie();
}

void ModuleRender3DMovie::StopMovie()
{
    if (m_MovieState == MovieState::Playing || m_MovieState == MovieState::Paused)
    {
        if (KESTRA::FMV::CMoviePlayerController* player = Player())
            player->Stop();
        m_MovieState = MovieState::Stopped;
    }
}

short ModuleRender3DMovie::GetMaterialHandle() const
{
    if (PlayerHasMovie())
        return Player()->GetMovieMaterialHandle();
    return ModuleRender3DSprite::GetMaterialHandle();
}

s32 ModuleRender3DMovie::Update(const cTime& time)
{
    (void)ModuleRender3DSprite::Update(time);
    if (!IsActivated())
        return 0;
    if (!PlayerHasMovie())
    {
        if (MovieData().m_Repeat || m_MovieState == MovieState::WaitingToPlay)
            OnPlayMovie(m_MovieName.c_str());
        else
            m_MovieState = MovieState::Stopped;
    }
    KESTRA::FMV::CMoviePlayerController* player = Player();
    if (!PlayerHasMovie())
        m_MovieState = MovieState::Stopped;
    else if (player->IsPaused())
        m_MovieState = MovieState::Paused;
    else
        m_MovieState = MovieState::Playing;
    return 0;
}

bool ModuleRender3DMovie::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                               s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleRender3DMovieGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleRender3DSprite::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                          kilnishParam);
    switch (variableEnumAttributeId)
    {
    case 0:
        kilnishParam = RegisterScriptName(m_MovieName);
        return true;
    case 1:
        kilnishParam = MovieData().m_PlayNow ? 1 : 0;
        return true;
    case 2:
        kilnishParam = MovieData().m_Repeat ? 1 : 0;
        return true;
    default:
        return false;
    }
}

bool ModuleRender3DMovie::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                               s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleRender3DMovieSet");
    if (!IsTable(variableEnumTypeHash, kSet))
        return ModuleRender3DSprite::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                          kilnishParam);
    if (variableEnumAttributeId != 0)
        return false;
    TakeScriptName(m_MovieName, kilnishParam);
    return true;
}

} // namespace Entities
