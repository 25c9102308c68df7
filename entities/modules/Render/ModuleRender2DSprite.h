// The 2-D sprite module: one textured, rotatable quad on the screen, drawn
// every frame after the HUD, showing one of up to 40 textures.
//
// The quad of Width x Height is centred at (OriginX, OriginY) from the pivot
// (X, Y) and turned about the pivot by the rotation; DoMoveXY moves the pivot
// and sets the rotation (a quarter turn minus the pointer's), as the cursor
// module does. Texture names are reduced to the bare file name (see
// ReduceTextureName) and loaded in the resource context kResourceContext; a
// name that loads nothing leaves its index empty, and choosing an empty index
// falls back to index 0. Nothing is drawn while the HOME menu is open, while
// the module is inactive or while the chosen index has no material. Main
// thread only.
#pragma once

#include <string>
#include <string_view>

#include "entities/modules/Render/ModuleRenderBase.h"
#include "shadercore/PrimitiveBuilder.h"

namespace Entities
{

// A texture name as the texture manager takes it: when it holds a backslash
// and a full stop after its first character, the part after the last
// backslash up to the last full stop (to its end when that full stop comes
// before the backslash); otherwise the name as it is.
[[nodiscard]] std::string ReduceTextureName(std::string_view name);

class BlueprintModuleRender2DSprite final : public BlueprintModuleRender2DBase
{
public:
    static constexpr u32 kTextureCount = 40;

    BlueprintModuleRender2DSprite() { SetKindOf(KindOf::KINDOF_RENDER_2D_SPRITE); }
    KILNOR_MODULE_FACTORY_DECL;

    cVector m_Size = cVector(0.0f, 0.0f, 0.0f, 0.0f); // not used
    std::string m_TextureName[kTextureCount];
    f32 m_X = 0.0f;
    f32 m_Y = 0.0f;
    f32 m_Width = 32.0f;
    f32 m_Height = 32.0f;
    f32 m_OriginX = 0.0f;
    f32 m_OriginY = 0.0f;
};

class ModuleRender2DSprite final : public ModuleRender2DBase
{
public:
    static constexpr f32 kQuarterTurn = 1.5707964f;
    static constexpr u32 kTextureCount = BlueprintModuleRender2DSprite::kTextureCount;
    static constexpr u32 kResourceContext = 0xAAAA;
    static constexpr u32 kWhite = 0x80808080u;

    ModuleRender2DSprite(BlueprintModuleRender2DSprite* blueprint, Entity& entity);
    ~ModuleRender2DSprite() override;

    bool HandleMessage(const Message&, u32) override { return false; }
    s32 Update(const cTime& time) override;
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override;
    void LoadPostProcess() override {}
    void OnStreamLoadFinished() override {}
    KILNOR_SCRIPT_ACCESS_DECL;

    // x between the first two corners' x and y between the first and third
    // corners' y (inclusive), as last drawn.
    [[nodiscard]] virtual bool InBounds(f32 x, f32 y) const;
    // An index above 39 or with no texture selects 0.
    virtual void setTextureIndex(s32 index);
    [[nodiscard]] virtual s32 TextureIndex() const { return m_TextureIndex; }
    // x and y as they come; the rotation a quarter turn minus angle. The
    // visible flag is not used.
    virtual void DoMoveXY(f32 x, f32 y, f32 angle, bool visible);
    virtual void DoRender();
    [[nodiscard]] virtual bool BoundsAreOnScreen() const;

    [[nodiscard]] const BlueprintModuleRender2DSprite& Data() const
    {
        return *static_cast<const BlueprintModuleRender2DSprite*>(m_pBlueprint);
    }

    f32 m_Rotate = 0.0f;
    long m_TextureId[kTextureCount];
    short m_MaterialId[kTextureCount];
    s32 m_TextureIndex = 0;
    PRIM_VERTEX m_Verts[4] = {};
    f32 m_BoundsX[4] = {};
    f32 m_BoundsY[4] = {};
    f32 m_X;
    f32 m_Y;
    f32 m_Width;
    f32 m_Height;
    f32 m_OriginX;
    f32 m_OriginY;

    static bool s_IsWidescreen;

private:
    void LoadTexture(long& textureId, short& materialId, const std::string& name) const;
};

std::span<const Registration::ModuleTypeRow> Render2DModuleTypes();

} // namespace Entities
