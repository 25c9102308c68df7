// Effects, sound, fades and the background colour, movies, animated
// materials and shadows.
#include <utility>

#include "entities/Blueprint.h"
#include "entities/ManagerBlueprint.h"
#include "movies/MoviePlayerController.h"
#include "renderframework/FadeRender.h"
#include "script/GameShell.h"
#include "script/Intrinsic/ActionIntrinsics.h"
#include "script/Intrinsic/ActionModuleViews.h"
#include "script/Intrinsic/IntrinsicArgs.h"
#include "script/Intrinsic/IntrinsicWorld.h"
#include "shadercore/RenderRegionManager.h"

namespace Script
{

using namespace Args;
namespace KindOf = Entities::KindOf;
namespace Msg = Entities::KilnorMessage;
using Entities::FXParams;
namespace FXParamType = Entities::FXParamType;
using KESTRA::FMV::CMoviePlayerController;

namespace
{

// 0x80, blue, green, red: the screen's colour words.
u32 ScreenColour(RegisterSlot** args, u32 red)
{
    // The script gives red, green and blue in rising slots, and they go to PackColour in reverse
    // behind the fixed 0x80. No alpha slot is read, so a caller needs three slots, not four.
    return PackColour(0x80u, ColourByte(Float(args, red + 2)), ColourByte(Float(args, red + 1)),
                      ColourByte(Float(args, red)));
}

// Red, green, blue, alpha: the effects' tint.
u32 TintColour(RegisterSlot** args, u32 red)
{
    // Passes the four slots on in their own order. The packers here differ in byte order, so a
    // word built by one can't stand in for a word built by another.
    return PackColour(ColourByte(Float(args, red)), ColourByte(Float(args, red + 1)),
                      ColourByte(Float(args, red + 2)), ColourByte(Float(args, red + 3)));
}

// Alpha, blue, green, red.
template <u32 (*Byte)(f32)> u32 AbgrColour(RegisterSlot** args, u32 red)
{
    // Byte is chosen at compile time: ColourByte for the score effect, ColourByteFrom255 for the
    // vraner tints. Both read four slots, starting at the red one.
    return PackColour(Byte(Float(args, red + 3)), Byte(Float(args, red + 2)), Byte(Float(args, red + 1)),
                      Byte(Float(args, red)));
}

// Null stands for a missing manager or a manager without a blueprint manager, so callers must test
// the result before use. WithEffect does that for the natives below.
const Entities::Blueprint* FindBlueprint(u32 id)
{
    Entities::ManagerEntity* manager = Manager();
    if (manager == nullptr || manager->GetBlueprintManager() == nullptr)
        return nullptr;
    return manager->GetBlueprintManager()->GetBlueprint(id);
}

// Runs the blueprint of slot 0 on the entity of slot 1 when both exist.
template <typename F> s32 WithEffect(RegisterSlot** args, F run)
{
    // The return value is 1 even if the blueprint or the entity is missing, so a script can't tell
    // from it that nothing ran. The callback runs before this returns, which is what lets callers
    // capture their local parameters by reference.
    const Entities::Blueprint* blueprint = FindBlueprint(Id(args, 0));
    Entity* entity = EntityArg(args, 1);
    if (blueprint != nullptr && entity != nullptr)
        run(*blueprint, *entity);
    return 1;
}

s32 Fade(RegisterSlot** args, Fade::E_TYPE type)
{
    // Slot 0 holds a whole number of thousandths: 1500 becomes 1.5, the float divisor keeping the
    // fraction. The colour follows in slots 1 to 3.
    const cFadeRequest request(type, static_cast<f32>(Int(args, 0)) / 1000.0f, false, ScreenColour(args, 1));
    cFadeRender::m_Singleton.FadeRequest(request);
    return 1;
}

void PlayMovieWithAdjust(const char* name, f32 x, f32 y)
{
    CMoviePlayerController* controller = CMoviePlayerController::GetSingleton();
    // Without a controller the request is dropped silently, and the play natives still return 1.
    if (controller == nullptr)
        return;
    KESTRA::FMV::SPlayMovieInfo info(name, "FE", 3);
    info.minX -= x;
    info.maxX += x;
    info.minY -= y;
    info.maxY += y;
    controller->Play(info, nullptr);
}

// Returns the first vraner module with this seed, or null if none has it; when several share a
// seed, the later ones are not reached. The entity is dereferenced at once, so callers must rule
// out null first.
IVranerView* VranerWithSeed(Entity* entity, s32 seed)
{
    for (auto it = entity->GetModuleMapLowerBound(KindOf::KINDOF_VRANER);
         it != entity->GetModuleMapUpperBound(KindOf::KINDOF_VRANER); ++it)
    {
        // The cast gives null for a module that doesn't implement the view, and such a module is
        // skipped rather than ending the search.
        auto* vraner = dynamic_cast<IVranerView*>(it->second);
        if (vraner != nullptr && vraner->GetSeed() == seed)
            return vraner;
    }
    return nullptr;
}

IRender3DShadowView* Render3D(RegisterSlot** args)
{
    return Active<IRender3DShadowView>(EntityArg(args, 0), KindOf::KINDOF_RENDER_3D);
}

IRender3DShadowView* Skinned(RegisterSlot** args)
{
    // Looks under the skinned kind, not the one Render3D uses. The ray cast switch, opacity and
    // bone name natives come through here; the other shadow natives use Render3D.
    return Active<IRender3DShadowView>(EntityArg(args, 0), KindOf::KINDOF_RENDER_3D_SKINNED);
}

// T is deduced from the setter and from the value, so the two types must agree exactly: a bool
// setter needs Bool, a float setter needs Float. A mismatch fails to compile instead of converting
// quietly.
template <typename T> s32 SetShadow(IRender3DShadowView* render, void (IRender3DShadowView::*set)(T), T value)
{
    // Here 0 tells the script that there was no such render module and nothing was set.
    if (render == nullptr)
        return 0;
    (render->*set)(value);
    return 1;
}

} // namespace

s32 ExecuteFX(RegisterSlot** args)
{
    return WithEffect(args,
                      [](const Entities::Blueprint& b, Entity& e) { b.Execute(e, kNoSender, nullptr); });
}

s32 StopExecuteFX(RegisterSlot** args)
{
    return WithEffect(args,
                      [](const Entities::Blueprint& b, Entity& e) { b.StopExecute(e, kNoSender, nullptr); });
}

s32 ExecuteFXWithSeed(RegisterSlot** args)
{
    // The seed is read from slot 2 before the lookup and captured by value, after the blueprint
    // and entity slots that WithEffect reads.
    const s32 seed = Int(args, 2);
    return WithEffect(args, [seed](const Entities::Blueprint& b, Entity& e)
                      { b.ExecuteWithSeed(e, kNoSender, seed, nullptr); });
}

s32 ExecuteFXAtOffset(RegisterSlot** args)
{
    // The parameters live on this stack frame and the effect gets only their address. That holds
    // because WithEffect calls the lambda before it returns.
    FXParams params;
    params.offsetPosition = Vector(args, 2);
    return WithEffect(args, [&params](const Entities::Blueprint& b, Entity& e)
                      { b.Execute(e, kNoSender, &params); });
}

s32 ExecuteFXWithTint(RegisterSlot** args)
{
    FXParams params;
    params.SetParam(FXParamType::TINT_COLOR, TintColour(args, 2));
    return WithEffect(args, [&params](const Entities::Blueprint& b, Entity& e)
                      { b.Execute(e, kNoSender, &params); });
}

s32 ExecutePIPScore(RegisterSlot** args)
{
    // Slots 0 and 1 are the blueprint and entity, 2 the score, 3 to 6 red, green, blue and alpha,
    // 7 the offset and 8 the sign flag. Only the second component of the position offset is
    // filled.
    FXParams params;
    params.offsetPosition = cVector(0.0f, Float(args, 7), 0.0f, 0.0f);
    params.SetParam(FXParamType::PIP_SCORE_SIGN, Bool(args, 8));
    params.SetParam(FXParamType::PIP_SCORE, Int(args, 2));
    params.SetParam(FXParamType::TINT_COLOR, AbgrColour<ColourByte>(args, 3));
    return WithEffect(args, [&params](const Entities::Blueprint& b, Entity& e)
                      { b.Execute(e, kNoSender, &params); });
}

s32 StopFXEmitters(RegisterSlot** args)
{
    // The message is addressed by id without looking the entity up here, so the 1 doesn't confirm
    // that anything received it.
    SendNoData<Msg::MESSAGE_FXEMITTER_STOP>(Id(args, 0));
    return 1;
}

s32 SetEmitterTintColor(RegisterSlot** args)
{
    SendData<Msg::MESSAGE_EMITTER_SET_PARTICLE_TINT_RGBA>(Id(args, 0), TintColour(args, 1));
    return 1;
}

// Picks one of three sound sources: the global object when there is no entity, the entity's own
// sound object when it has an active one, and otherwise a temporary object at the entity's
// position.
s32 TriggerWwiseEvent(RegisterSlot** args)
{
    const char* event = Text(args, 1);
    Entity* entity = EntityArg(args, 0);
    if (entity == nullptr)
        return Answer(GetGameShell().TriggerEvent(event, IGameShell::kGlobalSoundObject));
    if (auto* sound = Active<ISoundObjectView>(entity, KindOf::KINDOF_SOUNDOBJECT))
        return Answer(sound->PlaySoundEvent(event));
    // The position is read at the moment of the call, and the entity is known to exist by now.
    return Answer(GetGameShell().TriggerEventUsingTempObject(event, entity->GetPosition()));
}

s32 Trigger2dWwiseEvent(RegisterSlot** args)
{
    // The same call that TriggerWwiseEvent makes when its entity is null.
    return Answer(GetGameShell().TriggerEvent(Text(args, 0), IGameShell::kGlobalSoundObject));
}

s32 TriggerWwiseSwitch(RegisterSlot** args)
{
    auto* sound = Active<ISoundObjectView>(EntityArg(args, 0), KindOf::KINDOF_SOUNDOBJECT);
    // There is no fallback here, unlike in TriggerWwiseEvent: without an active sound object the
    // switch is not set and the script gets 0.
    if (sound == nullptr)
        return 0;
    sound->TriggerSwitch(Text(args, 1), Text(args, 2));
    return 1;
}

s32 EntityAddToFaderExclusionList(RegisterSlot** args)
{
    return Answer(GetIntrinsicWorld().AddEntityToFaderExclusionList(Id(args, 0)));
}

s32 EntityRemoveFromFaderExclusionList(RegisterSlot** args)
{
    return Answer(GetIntrinsicWorld().RemoveEntityFromFaderExclusionList(Id(args, 0)));
}

s32 EntityRemoveAllFromFaderExclusionList(RegisterSlot**)
{
    GetIntrinsicWorld().RemoveAllEntitiesFromFaderExclusionList();
    return 1;
}

s32 EntityFadeAllButExclusionList(RegisterSlot** args)
{
    // The script passes the float first and the int second, while the world call takes them the
    // other way round. EntityFadeIndividual swaps its last two in the same way.
    GetIntrinsicWorld().FadeAllButExclusionList(Int(args, 1), Float(args, 0));
    return 1;
}

s32 EntityFadeIndividual(RegisterSlot** args)
{
    GetIntrinsicWorld().FadeEntity(Id(args, 0), Int(args, 2), Float(args, 1));
    return 1;
}

s32 SetBackgroundColorRGB(RegisterSlot** args)
{
    RenderRegionManager::SetClearColour(RenderRegionManager::active_RenderRegion, ScreenColour(args, 0));
    return 1;
}

s32 FadeToColor(RegisterSlot** args)
{
    return Fade(args, Fade::E_FADE_OUT);
}

s32 FadeFromColor(RegisterSlot** args)
{
    return Fade(args, Fade::E_FADE_IN);
}

s32 PlayMovie(RegisterSlot** args)
{
    PlayMovieWithAdjust(Text(args, 0), 0.0f, 0.0f);
    return 1;
}

s32 PlayMovieScalableWidthHeight(RegisterSlot** args)
{
    PlayMovieWithAdjust(Text(args, 0), Float(args, 1), Float(args, 2));
    return 1;
}

s32 StopMovie(RegisterSlot**)
{
    CMoviePlayerController* controller = CMoviePlayerController::GetSingleton();
    // Stop is called only if there is a movie player. PauseMovie and UnpauseMovie check the
    // controller alone.
    if (controller != nullptr && controller->HasMoviePlayer())
        controller->Stop();
    return 1;
}

s32 PauseMovie(RegisterSlot**)
{
    if (CMoviePlayerController* controller = CMoviePlayerController::GetSingleton())
        controller->Pause();
    return 1;
}

s32 UnpauseMovie(RegisterSlot**)
{
    if (CMoviePlayerController* controller = CMoviePlayerController::GetSingleton())
        controller->UnPause();
    return 1;
}

s32 IsMoviePlaying(RegisterSlot**)
{
    const CMoviePlayerController* controller = CMoviePlayerController::GetSingleton();
    // Uses the same test as StopMovie, so a 1 here means that StopMovie would reach its Stop call.
    return Answer(controller != nullptr && controller->HasMoviePlayer());
}

s32 GetCurrentlyPlayingFrameNumber(RegisterSlot**)
{
    const CMoviePlayerController* controller = CMoviePlayerController::GetSingleton();
    // -1 marks a missing controller, which keeps it apart from frame 0.
    return controller != nullptr ? controller->GetCurrentlyPlayingFrameNumber() : -1;
}

s32 EntityPlayMovie(RegisterSlot** args)
{
    SendData<Msg::MESSAGE_PLAY_MOVIE>(Id(args, 0), Text(args, 1));
    return 1;
}

s32 EntityPauseMovie(RegisterSlot** args)
{
    SendNoData<Msg::MESSAGE_PAUSE_MOVIE>(Id(args, 0));
    return 1;
}

s32 EntityUnpauseMovie(RegisterSlot** args)
{
    SendNoData<Msg::MESSAGE_UNPAUSE_MOVIE>(Id(args, 0));
    return 1;
}

s32 VranerSetState(RegisterSlot** args)
{
    // The same structure carries states and tints: VranerSetTint puts its packed colour into
    // varState too. The message type alone tells the two apart, so data and message must be kept
    // matched.
    Entities::VariableData data;
    data.varName = Text(args, 1);
    data.varState = Id(args, 2);
    SendData<Msg::MESSAGE_VRANER_STATE_CHANGE>(Id(args, 0), data);
    return 1;
}

s32 VranerSetTint(RegisterSlot** args)
{
    Entities::VariableData data;
    data.varName = Text(args, 1);
    data.varState = AbgrColour<ColourByteFrom255>(args, 2);
    SendData<Msg::MESSAGE_VRANER_RGBATINT>(Id(args, 0), data);
    return 1;
}

s32 VranerSetTintBySeed(RegisterSlot** args)
{
    // Slot 1 is a numeric seed here, where VranerSetTint has a name. The pair's order, seed then
    // colour, is part of the message's data.
    const std::pair<s32, u32> data(Int(args, 1), AbgrColour<ColourByteFrom255>(args, 2));
    SendData<Msg::MESSAGE_VRANER_RGBATINT_SEED>(Id(args, 0), data);
    return 1;
}

// Reads the value of the first vraner whose name matches. A missing entity gives 0 and an
// unmatched name gives -1, so a 0 may also be a real state.
s32 VranerGetState(RegisterSlot** args)
{
    Entity* entity = EntityArg(args, 0);
    if (entity == nullptr)
        return 0;
    // Held as a string_view so that the comparison below goes by characters and not by pointer. A
    // module's null name is ruled out before it is compared.
    const std::string_view name = Text(args, 1);
    for (auto it = entity->GetModuleMapLowerBound(KindOf::KINDOF_VRANER);
         it != entity->GetModuleMapUpperBound(KindOf::KINDOF_VRANER); ++it)
    {
        const auto* vraner = dynamic_cast<const IVranerView*>(it->second);
        if (vraner != nullptr && vraner->GetVarName() != nullptr && name == vraner->GetVarName())
            return static_cast<s32>(vraner->GetVranerValue());
    }
    return -1;
}

s32 VranerSetStateWithSeed(RegisterSlot** args)
{
    Entity* entity = EntityArg(args, 0);
    // The null test must come first because VranerWithSeed uses the entity straight away. A
    // missing entity and an unknown seed both end in 0.
    IVranerView* vraner = entity != nullptr ? VranerWithSeed(entity, Int(args, 1)) : nullptr;
    if (vraner == nullptr)
        return 0;
    // A negative argument wraps: -1 is passed on as 0xFFFFFFFF. If read back unchanged,
    // VranerGetStateWithSeed would return it as -1, the same as its answer for an unknown seed.
    vraner->SetVranerValue(static_cast<u32>(Int(args, 2)));
    return 1;
}

s32 VranerGetStateWithSeed(RegisterSlot** args)
{
    Entity* entity = EntityArg(args, 0);
    if (entity == nullptr)
        return 0;
    const IVranerView* vraner = VranerWithSeed(entity, Int(args, 1));
    return vraner != nullptr ? static_cast<s32>(vraner->GetVranerValue()) : -1;
}

s32 SetHideShadowsFlag(RegisterSlot** args)
{
    return SetShadow(Render3D(args), &IRender3DShadowView::SetHideShadowsFlag, Bool(args, 1));
}

s32 GetHideShadowsFlag(RegisterSlot** args)
{
    const IRender3DShadowView* render = Render3D(args);
    // A 0 means either that the flag is clear or that there is no render module; the script can't
    // tell which.
    return Answer(render != nullptr && render->GetHideShadowsFlag());
}

s32 SetShadowType(RegisterSlot** args)
{
    return SetShadow(Render3D(args), &IRender3DShadowView::SetShadow, Int(args, 1));
}

s32 SetShadowScale(RegisterSlot** args)
{
    return SetShadow(Render3D(args), &IRender3DShadowView::SetShadowScale, Float(args, 1));
}

s32 SetShadowHeightOffset(RegisterSlot** args)
{
    return SetShadow(Render3D(args), &IRender3DShadowView::SetShadowHeightOffset, Float(args, 1));
}

s32 SetShadowRayCastTopOffset(RegisterSlot** args)
{
    return SetShadow(Render3D(args), &IRender3DShadowView::SetShadowRayCastTopOffset, Float(args, 1));
}

s32 SetShadowRayCastBottomOffset(RegisterSlot** args)
{
    return SetShadow(Render3D(args), &IRender3DShadowView::SetShadowRayCastBottomOffset, Float(args, 1));
}

s32 SetShadowUsesRayCast(RegisterSlot** args)
{
    return SetShadow(Skinned(args), &IRender3DShadowView::SetShadowUsesRayCast, Bool(args, 1));
}

s32 SetShadowModifyOpacity(RegisterSlot** args)
{
    return SetShadow(Skinned(args), &IRender3DShadowView::SetShadowModifyOpacity, Bool(args, 1));
}

s32 SetShadowBoneName(RegisterSlot** args)
{
    return SetShadow(Skinned(args), &IRender3DShadowView::SetShadowBoneName, Text(args, 1));
}

} // namespace Script
