// The 3-D sprite and movie modules: a flat textured rectangle in the entity's
// x-z plane, centred on the entity, drawn every render update while active.
//
// ModuleRender3DSprite shows its texture (reduced as ReduceTextureName says
// and loaded in the resource context kResourceContext); without one it draws
// nothing. It has no render-side model, so tints and light sampling do
// nothing for it. ModuleRender3DMovie shows the frame of the program's one
// movie player while that holds a movie: it starts its movie at the first
// active update (PlayNow) and again whenever the player is idle (Repeat),
// takes MESSAGE_PLAY_MOVIE, MESSAGE_PAUSE_MOVIE and MESSAGE_UNPAUSE_MOVIE, and
// stops the player when deactivated while playing or paused. Its state
// mirrors the shared player: a movie started elsewhere counts as playing.
// Main thread only.
#pragma once

#include <string>

#include "entities/modules/Render/ModuleRenderBase.h"
#include "shadercore/PrimitiveBuilder.h"

namespace Entities
{

class BlueprintModuleRender3DSprite : public BlueprintModuleRender3DBase
{
public:
    BlueprintModuleRender3DSprite() { SetKindOf(KindOf::KINDOF_RENDER_3D_SPRITE); }
    KILNOR_MODULE_FACTORY_DECL;

    cVector m_Size = cVector(0.0f, 0.0f, 0.0f, 0.0f); // extent along x (first) and z (third)
    std::string m_TextureName;
};

class BlueprintModuleRender3DMovie final : public BlueprintModuleRender3DSprite
{
public:
    BlueprintModuleRender3DMovie() { SetKindOf(KindOf::KINDOF_RENDER_3D_MOVIE); }
    KILNOR_MODULE_FACTORY_DECL;

    bool m_PlayNow = true;
    bool m_Repeat = true;
    std::string m_MovieName;
};

class ModuleRender3DSprite : public ModuleRender3DBase
{
public:
    static constexpr u32 kResourceContext = 0xBBBB;
    static constexpr u32 kWhite = 0x80808080u;

    ModuleRender3DSprite(BlueprintModuleRender3DSprite* blueprint, Entity& entity);
    ~ModuleRender3DSprite() override;

    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override;
    void LoadPostProcess() override {}
    KILNOR_SCRIPT_ACCESS_DECL;

    cModelRender* GetModelRender() override { return nullptr; }
    void UpdateModMapLighting(u32) override {}
    [[nodiscard]] virtual short GetMaterialHandle() const { return m_MaterialId; }
    [[nodiscard]] virtual u32 GetColor() const { return kWhite; }

    // The rectangle's corners in world space: (-Sx/2, 0, -Sz/2), (Sx/2, 0,
    // -Sz/2), (Sx/2, 0, Sz/2), (-Sx/2, 0, Sz/2) through the world matrix.
    void Corners(const cMatrix& world, cVector out[4]) const;

    [[nodiscard]] const BlueprintModuleRender3DSprite& SpriteData() const
    {
        return *static_cast<const BlueprintModuleRender3DSprite*>(m_pBlueprint);
    }

    long m_TextureId;
    short m_MaterialId;
    PRIM_VERTEX m_Verts[4] = {};

protected:
    void Draw();
};

namespace MovieState
{
enum MovieState : s32
{
    Playing = 0,
    Stopped = 1,
    WaitingToPlay = 2,
    Paused = 3,
};
} // namespace MovieState

class ModuleRender3DMovie final : public ModuleRender3DSprite
{
public:
    ModuleRender3DMovie(BlueprintModuleRender3DMovie* blueprint, Entity& entity);
    ~ModuleRender3DMovie() override;

    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    void LoadPostProcess() override;
    void Deactivate() override;
    KILNOR_SCRIPT_ACCESS_DECL;

    [[nodiscard]] short GetMaterialHandle() const override;
    void OnPlayMovie(const char* name);
    void OnPauseMovie();
    void OnUnpauseMovie();

    [[nodiscard]] const BlueprintModuleRender3DMovie& MovieData() const
    {
        return *static_cast<const BlueprintModuleRender3DMovie*>(m_pBlueprint);
    }

    MovieState::MovieState m_MovieState;
    std::string m_MovieName;

private:
    // Stops the player while this module plays or pauses its movie.
    void StopMovie();
};

std::span<const Registration::ModuleTypeRow> Render3DSpriteModuleTypes();

} // namespace Entities
