// The letterbox module: the two black cinema bars at the top and bottom of the
// screen, drawn on the front-end layers every frame while they are on.
//
// The bars' on-amount runs from 0 to 1 along a transition: MESSAGE_LETTERBOX_ON
// and MESSAGE_LETTERBOX_OFF slide it from where it stands to 1 or 0 over the
// message's milliseconds, from the time of the last update. Each bar is an
// eighth of the active region's height at full on. A letterbox of style
// ON_WHEN_CAMERA_ACTIVE is drawn only while its entity's active camera is the
// current one. The first letterbox to be drawn broadcasts
// MESSAGE_LETTERBOX_STARTED to every entity, the last to stop
// MESSAGE_LETTERBOX_ENDED; a module deactivated while drawn neither counts
// down nor broadcasts, but one removed from the world or deleted does both.
// Main thread only.
#pragma once

#include "entities/Transition.h"
#include "entities/modules/Render/ModuleRenderBase.h"

namespace Entities
{

namespace LetterBoxStyle
{
enum LetterBoxStyle : s32
{
    ALWAYS_ON = 0,
    ON_WHEN_CAMERA_ACTIVE = 1, // any other value acts as ALWAYS_ON
};
} // namespace LetterBoxStyle

class BlueprintModuleRender2DLetterBox final : public BlueprintModuleRender2DBase
{
public:
    BlueprintModuleRender2DLetterBox() { SetKindOf(KindOf::KINDOF_RENDER_2D_LETTTERBOX); }
    KILNOR_MODULE_FACTORY_DECL;

    s32 m_Style = LetterBoxStyle::ON_WHEN_CAMERA_ACTIVE;
    bool m_InitialOn = true;
};

// The height of each bar in lines for a region of height lines at on-amount v.
[[nodiscard]] s32 LetterBoxBarHeight(s32 height, f32 v);

class ModuleRender2DLetterBox final : public ModuleRender2DBase
{
public:
    static constexpr f32 kShownAbove = 0.001f;

    ModuleRender2DLetterBox(BlueprintModuleRender2DLetterBox* blueprint, Entity& entity);
    ~ModuleRender2DLetterBox() override;

    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override;
    void LoadPostProcess() override;
    void OnRemoveFromWorld(Entity* entity, bool destroy) override;
    KILNOR_SCRIPT_ACCESS_DECL;

    // The bars' on-amount while active, else 0.
    [[nodiscard]] f32 GetOnPcnt() const { return IsActivated() ? m_OnOffTransition.GetCurrentValue() : 0.0f; }

    [[nodiscard]] const BlueprintModuleRender2DLetterBox& Data() const
    {
        return *static_cast<const BlueprintModuleRender2DLetterBox*>(m_pBlueprint);
    }

    short m_LetterboxBars;
    Transition m_OnOffTransition;
    bool m_WasActive = false;
    cTime m_Now = cTime(0u);

    // Letterboxes drawn in the last update, over all entities.
    static s32 m_ActiveLetterBoxCount;

private:
    [[nodiscard]] bool IsShown() const;
    // Gives back this box's count if it holds one, broadcasting the end at 0.
    void StopCounting();
    void DrawBars(f32 v) const;
};

std::span<const Registration::ModuleTypeRow> LetterBoxModuleTypes();

} // namespace Entities
