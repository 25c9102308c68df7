/*
 * Slides, draws and counts the letterbox bars. Messages only start a transition; Update advances
 * it, decides through IsShown whether the bars are visible, and then draws them or gives the count
 * back. The static count is shared by the letterboxes of all entities, and m_WasActive records
 * whether this box is included in it, so the two must change together. The material handle made in
 * the constructor serves both bars until the destructor unregisters it.
 */
#include "entities/modules/Render/ModuleRender2DLetterBox.h"

#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/modules/Camera/ModuleCamera.h"
#include "entities/modules/ModuleRows.h"
#include "entities/modules/ModuleSupport.h"
#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/PrimitiveBuilder.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"

namespace Entities
{
namespace
{

using B = BlueprintModuleRender2DLetterBox;

KILNOR_ROWS_BEGIN
MetaBlueprintModuleVar s_VarsLetterBox[] = {
    // The data files set no layer number of a letterbox.
    KILNOR_RENDER_ROWS(B),
    KILNOR_ROW(B, "Style", m_Style, "S32"),
    KILNOR_ROW(B, "InitialOn", m_InitialOn, "bool"),
    KILNOR_END_ROW,
};
KILNOR_ROWS_END

InfoBlueprintModule s_InfoLetterBox;

const Registration::ModuleTypeRow kLetterBoxTypes[] = {
    KILNOR_TYPE_ROW(1, 8, BlueprintModuleRender2DLetterBox, s_InfoLetterBox, s_VarsLetterBox),
};

constexpr u32 kFrameMask = 0xFF000000u;
constexpr unsigned long kBarFormat = 0x1A;
constexpr u32 kPrimFlags = 0x8030;
constexpr u32 kBlack = 0x80000000u;
constexpr f32 kDepth = -1.0f;
constexpr s16 kOne = 4096; // 1.0 of a 16-bit texture coordinate

void Broadcast(const Message& message, u32 sender)
{
    if (ManagerEntity* entities = ManagerEntity::GetSingleton())
        (void)entities->BroadcastMessage(message, sender);
}

} // namespace

std::span<const Registration::ModuleTypeRow> LetterBoxModuleTypes()
{
    return kLetterBoxTypes;
}

KILNOR_MODULE_FACTORY(BlueprintModuleRender2DLetterBox, ModuleRender2DLetterBox)

s32 ModuleRender2DLetterBox::m_ActiveLetterBoxCount = 0;

// The full height is cut to whole lines before v is applied, and the product is cut again. For
// height 1083 and v 0.5, 135.375 becomes 135, then 67.5 becomes 67. A product that isn't finite
// gives 0, because converting it to an integer would be undefined.
s32 LetterBoxBarHeight(s32 height, f32 v)
{
    const f32 bar = static_cast<f32>(static_cast<s32>(static_cast<f32>(height) * 0.125f)) * v;
    return std::isfinite(bar) ? static_cast<s32>(bar) : 0;
}

ModuleRender2DLetterBox::ModuleRender2DLetterBox(BlueprintModuleRender2DLetterBox* blueprint, Entity& entity)
    : ModuleRender2DBase(blueprint, entity), m_LetterboxBars(EngineMaterialManager::INVALID_MATERIAL_HANDLE)
{
    const u32 noTexture =
        EngineMaterialManager::GetTextureSource().GetBuiltInHandle(IEngineMaterialTextureSource::kNoTexture);
    m_LetterboxBars = LayerManager::_Register_Material(
        static_cast<long>(noTexture), LayerManager::GROUP_DEFAULT_FE, -1,
        static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(&m_LetterboxBars)), 1,
        LayerManager::LT_TRANSPARENT, nullptr);
    // Registration can yield no handle; the destructor and DrawBars make the same test.
    if (m_LetterboxBars != EngineMaterialManager::INVALID_MATERIAL_HANDLE)
    {
        // With depth compare and depth write off, the bars neither depend on the depth buffer nor
        // change it.
        EngineMaterialManager::SetZCompareEnable(m_LetterboxBars, false);
        EngineMaterialManager::SetZTestMode(m_LetterboxBars, ZDEPTHTEST_ALWAYS);
        EngineMaterialManager::SetZWriteEnable(m_LetterboxBars, false);
        EngineMaterialManager::SetAlphaMode(m_LetterboxBars, BLENDMODE_COPYRGB);
        EngineMaterialManager::SetFramemask(m_LetterboxBars, kFrameMask);
        EngineMaterialManager::SetTexturingEnable(m_LetterboxBars, false);
    }
    const f32 on = blueprint->m_InitialOn ? 1.0f : 0.0f;
    // Start and end are equal and the duration is 0, so the box begins at rest: 1 to 1 when
    // InitialOn is set, otherwise 0 to 0.
    m_OnOffTransition.StartTransition(m_Now, 0, on, on);
    m_OnOffTransition.Update(m_Now);
}

// StopCounting clears m_WasActive, so a box already removed from the world isn't subtracted a
// second time here.
ModuleRender2DLetterBox::~ModuleRender2DLetterBox()
{
    // A box deleted outside the world while counted still gives its count back.
    if (m_WasActive)
        --m_ActiveLetterBoxCount;
    if (m_LetterboxBars != EngineMaterialManager::INVALID_MATERIAL_HANDLE)
        (void)LayerManager::UnRegister_Material(m_LetterboxBars);
}

void ModuleRender2DLetterBox::OnRemoveFromWorld(Entity*, bool)
{
    // Unlike a deactivated box, a removed one never comes back to count down.
    StopCounting();
}

void ModuleRender2DLetterBox::StopCounting()
{
    // The decrement runs only if this box holds a count. With two boxes shown, the first to stop
    // takes the count from 2 to 1 in silence, and the second takes it to 0 and broadcasts.
    if (m_WasActive && --m_ActiveLetterBoxCount <= 0)
        Broadcast(MessageGenericNoData<KilnorMessage::MESSAGE_LETTERBOX_ENDED>(), m_Entity.GetId());
    m_WasActive = false;
}

void ModuleRender2DLetterBox::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_LETTERBOX_ON, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_LETTERBOX_OFF, this);
}

void ModuleRender2DLetterBox::RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel)
{
    sleepFrames = 0;
    channel = UpdateChannelId::CHANNEL_RENDERUPDATE_BEGIN;
}

bool ModuleRender2DLetterBox::HandleMessage(const Message& message, u32)
{
    const s32 id = message.GetId();
    if (id != KilnorMessage::MESSAGE_LETTERBOX_ON && id != KilnorMessage::MESSAGE_LETTERBOX_OFF)
        return false;
    // The slide's milliseconds, as the script natives send them.
    if (const s32* msecs = GetPayload<s32>(message))
        m_OnOffTransition.StartTransition(m_Now, *msecs, m_OnOffTransition.GetCurrentValue(),
                                          id == KilnorMessage::MESSAGE_LETTERBOX_ON ? 1.0f : 0.0f);
    return false;
}

bool ModuleRender2DLetterBox::IsShown() const
{
    // Written as a negated comparison so that a NaN amount also counts as not shown.
    if (!(m_OnOffTransition.GetCurrentValue() > kShownAbove))
        return false;
    if (Data().m_Style != LetterBoxStyle::ON_WHEN_CAMERA_ACTIVE)
        return true;
    // Without an active camera module on the entity the cast gives null, and the box stays hidden.
    const auto* camera = dynamic_cast<const ModuleCamera*>(
        m_Entity.FindModuleOfType(KindOf::KINDOF_CAMERA, ModuleSearchType::MS_ACTIVE_ONLY, 0));
    return camera != nullptr && camera->IsCurrentCam();
}

s32 ModuleRender2DLetterBox::Update(const cTime& time)
{
    // Advanced before IsShown and DrawBars, so both see this frame's amount.
    m_OnOffTransition.Update(time);
    (void)ModuleRender2DBase::Update(time);
    // Stored even while deactivated, so a slide started by a later message begins at a recent
    // time.
    m_Now = time;
    // Leaves m_WasActive as it is: a box deactivated while shown still holds its count and isn't
    // added again when it comes back.
    if (!IsActivated())
        return 0;
    const bool shown = IsShown();
    if (shown)
    {
        // Counts only on the change from hidden to shown; the test for 1 lets just the first box
        // announce the start.
        if (!m_WasActive && ++m_ActiveLetterBoxCount == 1)
            Broadcast(MessageGenericNoData<KilnorMessage::MESSAGE_LETTERBOX_STARTED>(), m_Entity.GetId());
        DrawBars(m_OnOffTransition.GetCurrentValue());
    }
    else
    {
        StopCounting();
    }
    m_WasActive = shown;
    return 0;
}

// Draws two quads of equal size. In a 1280 by 720 region at v 1 the bar is 90 lines, so the tops
// are 0 and 630. At v 0.005 the bar is cut to 0 lines, yet the box is still counted as shown.
void ModuleRender2DLetterBox::DrawBars(f32 v) const
{
    const RenderRegion* region = RenderRegionManager::GetRegion(RenderRegionManager::active_RenderRegion);
    if (region == nullptr || m_LetterboxBars == EngineMaterialManager::INVALID_MATERIAL_HANDLE)
        return;
    const f32 w = static_cast<f32>(region->VirtualWidth);
    const f32 h = static_cast<f32>(region->VirtualHeight);
    const f32 bar = static_cast<f32>(LetterBoxBarHeight(region->VirtualHeight, v));
    const f32 tops[2] = {0.0f, h - bar};
    // These and the positions below share one corner order: top left, bottom left, bottom right,
    // top right. Change them together.
    const s16 us[4] = {0, 0, kOne, kOne};
    const s16 vs[4] = {0, kOne, kOne, 0};
    for (const f32 top : tops)
    {
        const f32 xs[4] = {0.0f, 0.0f, w, w};
        const f32 ys[4] = {top, top + bar, top + bar, top};
        PRIM_VERTEX verts[4] = {};
        for (u32 i = 0; i < 4; ++i)
        {
            verts[i].Set_XYZ_32(xs[i], ys[i], kDepth);
            verts[i].Set_UV_16(us[i], vs[i], 0);
            verts[i].colour.rgba32 = kBlack;
        }
        PRIMITIVE_BUILDER builder;
        builder.Begin(kBarFormat, 0, PBT_DYNAMIC);
        builder.AddQuad(verts);
        const unsigned long* quad = builder.End();
        // A builder that returns no quad skips this bar, and the loop goes on.
        if (quad != nullptr)
            Scene::Add2DPrimitive(m_LetterboxBars, quad, kPrimFlags);
    }
}

bool ModuleRender2DLetterBox::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                                   s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleRender2DLetterBoxGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleRender2DBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                        kilnishParam);
    // Reads the blueprint's settings, not the current state of the slide. An unknown attribute of
    // this table fails here without asking the base.
    switch (variableEnumAttributeId)
    {
    case 0:
        kilnishParam = Data().m_Style;
        return true;
    case 1:
        kilnishParam = Data().m_InitialOn ? 1 : 0;
        return true;
    default:
        return false;
    }
}

bool ModuleRender2DLetterBox::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                                   s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleRender2DLetterBoxSet");
    // Nothing in the module's own table can be written by scripts; other tables go to the base.
    if (IsTable(variableEnumTypeHash, kSet))
        return false;
    return ModuleRender2DBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                    kilnishParam);
}

} // namespace Entities
