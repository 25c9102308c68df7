/*
 * Steers two board cameras along a rail from the pad and ends each by running a script. Every
 * update runs the matrix rail's own update first, then reads the pad, shows the deed of a square
 * just reached, and starts or stops movement by switching the continue/stop transition. The free
 * preview picks a target node and stops there, while the bus choice runs on until it meets a
 * permitted square. A button ends either one only after it has been seen released, so a press left
 * over from an earlier screen does not count.
 */
#include "game/world/Modules/Shared/ModuleRailPreview.h"

#include <cmath>

#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "entities/ScriptHost.h"
#include "entities/modules/DataBlob/ModuleDataSpline.h"
#include "entities/modules/Locomotor/LocomotorSupport.h"
#include "entities/modules/ModuleSupport.h"
#include "game/Tenura.h"
#include "game/world/BoardScreens.h"
#include "game/world/ManagerTenuraAudio.h"
#include "game/world/ManagerTenuraGameLauncher.h"
#include "game/world/ManagerTenuraKyv.h"
#include "game/world/Modules/Shared/ModuleTile.h"
#include "game/world/Modules/Shared/ModuleToken.h"
#include "input/InputManManager.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TQTile.h"
#include "script/ManagerScriptKilnish.h"

namespace Entities
{

namespace
{

// A transition value this close to 0 is stopped.
constexpr f32 kStill = 0.00001f;
// The stick must pass this value on either side to count as a push; exactly 0.5 does not.
constexpr f32 kStickPush = 0.5f;
// The menus' sounds for a move left and right.
constexpr s32 kSoundLeft = 11;
constexpr s32 kSoundRight = 10;

// Without a pad nothing is held, which the button checks further down read as released.
bool Held(const Jx::Input::ControllerState* pad, u32 slot)
{
    return pad != nullptr && pad->mState[slot] != 0.0f;
}

f32 Stick(const Jx::Input::ControllerState* pad)
{
    return pad != nullptr ? pad->mState[PreviewController::kStick] : 0.0f;
}

// The board square of a square entity with an active tile module, or -1.
s32 SquareOf(u32 entityId)
{
    // Callers take a negative result as no deed to show, so a missing entity, a missing tile
    // module and an inactive one are all passed over quietly.
    Entity* entity = FindEntity(entityId);
    const auto* tile = entity != nullptr
                           ? dynamic_cast<const ModuleTile*>(entity->FindModuleOfType(
                                 KindOf::KINDOF_TILE, ModuleSearchType::MS_ACTIVE_ONLY, kAnySeed))
                           : nullptr;
    return tile != nullptr ? tile->Data().m_TQTileIndex : -1;
}

void TriggerAudio(TenuraAudioEvent::TenuraAudioEvent event)
{
    if (ManagerTenuraAudio* audio = ManagerTenuraAudio::GetSingleton())
        static_cast<void>(audio->TriggerTenuraAudioEvent(event, -1));
}

// The player whose turn it is, or -1 without a game.
s32 CurrentPlayer()
{
    // Needs the Tenura singleton to exist; only the game state may be missing.
    const Tenz::cTQCGameState* state = Tenura::GetSingleton()->GetGameState();
    return state != nullptr ? state->GetCurrentPlayerIdx() : -1;
}

// The player looking over the board shows the map-preview emoticon.
void ShowMapPreviewEmoticon(s32 player, const cTime& now)
{
    if (ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton())
        kyv->UpdateEmoticonStatus(player, TENURA_HUD_EMOTICON_TYPE_MAP_PREVIEW, now);
}

bool RunScript(s32 script, const Entity& entity, const cTime& now)
{
    // A negative id stands for no script and runs nothing. The entity's id goes along as the
    // single argument.
    if (script < 0)
        return false;
    s32 self = static_cast<s32>(entity.GetId());
    return GetScriptHost().ExecuteScript(script, now, &self, 1);
}

} // namespace

// Without the script manager the token is none and without the launcher the
// controller is the first, as the launcher answers for a token it does not
// hold.
const Jx::Input::ControllerState* PreviewController::Read()
{
    const Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton();
    if (input == nullptr)
        return nullptr;
    const Script::ManagerScriptKilnish* scripts = Script::ManagerScriptKilnish::GetSingleton();
    const ManagerTenuraGameLauncher* launcher = ManagerTenuraGameLauncher::GetSingleton();
    const u32 token =
        scripts != nullptr ? static_cast<u32>(scripts->GetGlobalVariable("globalToken")) : kNoEntity;
    const s32 controller = launcher != nullptr ? launcher->GetControllerForToken(token) : 0;
    // Tested while still signed, since a negative number cast to u32 would become a huge index.
    if (controller < 0 || controller >= static_cast<s32>(Jx::Input::InputManManager::kControllerCount))
        return nullptr;
    return &input->GetControllerState(static_cast<u32>(controller));
}

// ---- the board preview

ModuleLocomotorRailMatrixPreview::ModuleLocomotorRailMatrixPreview(
    BlueprintModuleLocomotorRailMatrixPreview* blueprint, Entity& entity)
    : ModuleLocomotorRailMatrix(blueprint, entity)
{
}

void ModuleLocomotorRailMatrixPreview::OnStreamLoadFinished()
{
    ModuleLocomotorRailMatrix::OnStreamLoadFinished();
    const auto& data = *static_cast<const BlueprintModuleLocomotorRailMatrixPreview*>(m_pBlueprint);
    // Looked up once by name. While the id is negative, RunKillScript does nothing and the update
    // never comes to the decline button.
    m_KillScriptId = GetScriptHost().GetScriptIdByName(data.m_KillScript.c_str());
}

void ModuleLocomotorRailMatrixPreview::LoadPostProcess()
{
    ModuleLocomotorRailMatrix::LoadPostProcess();
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_CAMERA_SET_RAILSPLINE, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_CAMERA_END_RAILSPLINE, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_FORCE_TO_END_RAILSPLINE, this);
}

void ModuleLocomotorRailMatrixPreview::Activate(bool deactivateOthers)
{
    // The stop follows the base activation, so the preview begins at rest whatever that leaves on
    // the transition. m_LastDirection goes back to Forward so that the first push forwards aims
    // one node ahead and not two.
    ModuleLocomotorRailMatrix::Activate(deactivateOthers);
    m_NewMovement = true;
    StopAtOnce();
    m_LastDirection = Forward;
    m_Quitting = false;
}

void ModuleLocomotorRailMatrixPreview::StopAtOnce()
{
    SwitchTransition(m_ContinueStopTransition, m_Now, 0, 0.0f);
}

void ModuleLocomotorRailMatrixPreview::RunKillScript()
{
    static_cast<void>(RunScript(m_KillScriptId, m_Entity, GameNow()));
}

// The base class sees each message first, but its answer is dropped and the result is always true.
// Both ending messages set m_Quitting, which holds until the next Activate and keeps further deeds
// from being shown.
bool ModuleLocomotorRailMatrixPreview::HandleMessage(const Message& message, u32 senderId)
{
    static_cast<void>(ModuleLocomotorRailMatrix::HandleMessage(message, senderId));
    switch (message.GetId())
    {
    case KilnorMessage::MESSAGE_CAMERA_SET_RAILSPLINE:
        // A missing, infinite or NaN position leaves m_CurrentT as it was; the rail is stopped in
        // either case.
        if (const f32* t = GetPayload<f32>(message); t != nullptr && std::isfinite(*t))
            m_CurrentT = *t;
        StopAtOnce();
        break;
    case KilnorMessage::MESSAGE_CAMERA_END_RAILSPLINE:
        m_Quitting = true;
        RunKillScript();
        break;
    case KilnorMessage::MESSAGE_FORCE_TO_END_RAILSPLINE:
        // Unlike the plain end above, this also stops the rail and asks for a fresh release of the
        // decline button.
        RunKillScript();
        m_DeclineButtonCleared = false;
        m_Quitting = true;
        StopAtOnce();
        break;
    default:
        break;
    }
    return true;
}

// Shows the deed of the square where the token's owner stands, before the camera has moved. The
// chain runs from token entity to token module, owner, player state and tile, and a null on the
// way means no deed. The owner must also have a client in this game. The target node is dropped,
// and the next push picks a new one.
void ModuleLocomotorRailMatrixPreview::SetInitialProperty(u32 tokenEntityId)
{
    m_TargetNode = -1;
    Entity* token = FindEntity(tokenEntityId);
    const auto* module = token != nullptr ? dynamic_cast<const ModuleToken*>(token->FindModuleOfType(
                                                KindOf::KINDOF_TOKEN, ModuleSearchType::MS_FIRST_OF_TYPE, 0))
                                          : nullptr;
    const Tenura& game = *Tenura::GetSingleton();
    const Tenz::cTQCGameState* state = game.GetGameState();
    const s32 player = module != nullptr ? module->m_tokenOwner : -1;
    const Tenz::cTQPlayerState* owner = state != nullptr ? state->GetPlayer(player) : nullptr;
    if (owner != nullptr && game.GetClientThatBelongsToPlayer(player) != nullptr &&
        owner->GetCurrentTile() != nullptr)
        BoardScreens().ShowHudDeed(static_cast<s32>(owner->GetCurrentTile()->GetTileID()), false);
}

s32 ModuleLocomotorRailMatrixPreview::WrapSpan() const
{
    const ModuleDataSpline* spline = GetSplineModule();
    const s32 n = spline != nullptr ? static_cast<s32>(spline->GetCountSplinePoints()) : 0;
    // 41 points give 40. One point or none gives 0, which turns steering off and keeps a zero out
    // of the remainders taken with the span.
    return n > 1 ? n - 1 : 0;
}

void ModuleLocomotorRailMatrixPreview::DoUpdateLocomotor(const cTime& now)
{
    ModuleLocomotorRailMatrix::DoUpdateLocomotor(now);
    const Jx::Input::ControllerState* pad = PreviewController::Read();
    const f32 x = Stick(pad);
    Tenura& game = *Tenura::GetSingleton();
    const Tenz::cTQCGameState* state = game.GetGameState();
    const s32 current = CurrentPlayer();
    ShowMapPreviewEmoticon(current, now);
    const bool hasClient = current >= 0 && game.GetClientThatBelongsToPlayer(current) != nullptr;

    // The direction of the last movement along the rail.
    s32 direction = m_OldDirection;
    // An unchanged position keeps the old direction: going from 5.0 to 4.8 gives -1, and resting
    // at 4.8 leaves it at -1.
    if (m_CurrentT < m_OldT)
        direction = -1;
    else if (m_CurrentT > m_OldT)
        direction = 1;
    // Must be worked out before m_OldDirection is overwritten. It is also true while no direction
    // was known before, so a node reached on such a frame or on a reversal shows no deed.
    const bool turned = direction != m_OldDirection || m_OldDirection == 0;
    m_OldDirection = direction;
    m_OldT = m_CurrentT;

    if (m_bNodeChanged && m_ScriptEntParam != kNoEntity && !turned && !m_Quitting)
    {
        const s32 square = SquareOf(m_ScriptEntParam);
        if (square >= 0)
            BoardScreens().ShowHudDeed(square, false);
    }

    const s32 span = WrapSpan();
    const f32 value = m_ContinueStopTransition.GetCurrentValue();
    bool stopped = false;
    // Steering needs a client for the player on turn. The leaving code further down runs without
    // one.
    if (hasClient && span > 0)
    {
        if (std::fabs(value) > kStill)
        {
            // A target node that names no square is no place to stop, so the target moves one node
            // on in the direction of travel. With a span of 40, 39 goes forwards to 0, and 1 goes
            // backwards to 40.
            if (m_CurNode == m_TargetNode && m_ScriptEntParam == kNoEntity)
            {
                const s32 next = m_TargetNode + (m_OldDirection > 0 ? 1 : -1);
                m_TargetNode = next >= 1 ? next % span : next + span;
            }
            // The rail halts on its target only when the stick is let go. While it is held over,
            // the movement flows on and the push code below sets the next target.
            if (m_CurNode == m_TargetNode && std::fabs(x) < kStickPush)
            {
                StopAtOnce();
                stopped = true;
            }
        }
        // The local value still holds the speed from before the stop, so a push is left for the
        // next update. A pad button that stays held then starts another step without a sound,
        // because m_NewMovement has not been set again.
        if (!stopped)
        {
            // A stick to the negative side moves forwards. Up is tested first and wins when both
            // directions are held.
            const bool up = x < -kStickPush || Held(pad, PreviewController::kPadUp);
            const bool down = x > kStickPush || Held(pad, PreviewController::kPadDown);
            if (up)
            {
                // A push is taken at rest, against backward movement or at full forward speed.
                // While the transition is still rising, at 0.5 for example, it is ignored and the
                // target stays.
                if (value <= 0.0f || value == 1.0f)
                {
                    SwitchTransition(m_ContinueStopTransition, now, 100, 1.0f);
                    if (m_NewMovement)
                        BoardScreens().PlaySound(kSoundLeft);
                    m_NewMovement = false;
                    // After a backward move the target lies two nodes ahead. With a span of 40,
                    // node 39 leads to 0 after a forward move and to 1 after a backward one.
                    m_TargetNode = (m_CurNode + (m_LastDirection == Backward ? 2 : 1)) % span;
                    m_LastDirection = Forward;
                }
            }
            else if (down)
            {
                if (value >= 0.0f || value == -1.0f)
                {
                    SwitchTransition(m_ContinueStopTransition, now, 100, -1.0f);
                    if (m_NewMovement)
                        BoardScreens().PlaySound(kSoundRight);
                    m_NewMovement = false;
                    const s32 target = m_CurNode - 1;
                    // Backward targets run from 1 to the span, not from 0: with a span of 40, node
                    // 1 leads to 40 and node 0 to 39.
                    m_TargetNode = target <= 0 ? target + span : target;
                    m_LastDirection = Backward;
                }
            }
            else
                m_NewMovement = true;
        }
    }

    // Leaving: a decline seen released, then pressed (a computer leaves at once).
    if (!m_DeclineButtonCleared && !m_Quitting)
    {
        if (!Held(pad, PreviewController::kDecline))
            m_DeclineButtonCleared = true;
        // Returns even on the update that sees the release, so a press counts from the next update
        // at the earliest.
        return;
    }
    if (m_KillScriptId < 0)
        return;
    const Tenz::cTQPlayerState* player = state != nullptr ? state->GetPlayer(current) : nullptr;
    const bool computer = player != nullptr && player->GetPlayerType() != Tenz::ePT_Human;
    // In an online game a player without a client here does not end the preview through this path.
    const bool remote = game.IsOnlineGame() && !hasClient;
    if ((Held(pad, PreviewController::kDecline) || computer) && !remote)
    {
        RunKillScript();
        // Asks for a new release, so a button that stays down runs the script once and not on
        // every update.
        m_DeclineButtonCleared = false;
        StopAtOnce();
    }
}

// ---- the bus-stop choice

ModuleLocomotorRailMatrixPreviewBusChoice::ModuleLocomotorRailMatrixPreviewBusChoice(
    BlueprintModuleLocomotorRailMatrixPreviewBusChoice* blueprint, Entity& entity)
    : ModuleLocomotorRailMatrix(blueprint, entity), m_KillScript(blueprint->m_KillScript),
      m_ValidTile1(blueprint->m_ValidTile1), m_ValidTile2(blueprint->m_ValidTile2),
      m_ValidTile3(blueprint->m_ValidTile3)
{
}

void ModuleLocomotorRailMatrixPreviewBusChoice::OnStreamLoadFinished()
{
    ModuleLocomotorRailMatrix::OnStreamLoadFinished();
    m_KillScriptId = GetScriptHost().GetScriptIdByName(m_KillScript.c_str());
}

void ModuleLocomotorRailMatrixPreviewBusChoice::ResetCamera(bool stopAtAllTiles)
{
    // With no tile chosen and stops limited to the valid tiles, both CanMove checks fail. The
    // reset flag therefore starts the rail forwards by itself, and it runs until a valid tile
    // gives the first choice.
    m_CameraReset = true;
    m_TileChoice = kNoEntity;
    m_StopAtAllTiles = stopAtAllTiles;
}

bool ModuleLocomotorRailMatrixPreviewBusChoice::IsAValidStopTile(u32 entity) const
{
    // The caller rules out kNoEntity before asking, so a node without a square does not count as a
    // stop.
    return m_StopAtAllTiles || entity == m_ValidTile1 || entity == m_ValidTile2 || entity == m_ValidTile3;
}

bool ModuleLocomotorRailMatrixPreviewBusChoice::CanMoveLeft() const
{
    // Left is forwards and ends at the third valid tile, right is backwards and ends at the first.
    // With the third tile chosen only right is open, which keeps the camera between the two.
    return m_StopAtAllTiles || (m_TileChoice != kNoEntity && m_TileChoice != m_ValidTile3);
}

bool ModuleLocomotorRailMatrixPreviewBusChoice::CanMoveRight() const
{
    return m_StopAtAllTiles || (m_TileChoice != kNoEntity && m_TileChoice != m_ValidTile1);
}

void ModuleLocomotorRailMatrixPreviewBusChoice::DoUpdateLocomotor(const cTime& now)
{
    ModuleLocomotorRailMatrix::DoUpdateLocomotor(now);
    const Jx::Input::ControllerState* pad = PreviewController::Read();
    const f32 x = Stick(pad);
    ShowMapPreviewEmoticon(CurrentPlayer(), now);
    // Squares that are not permitted are passed without a stop or a deed. An update that reaches a
    // permitted one takes no push.
    if (m_bNodeChanged && m_ScriptEntParam != kNoEntity && IsAValidStopTile(m_ScriptEntParam))
    {
        // Compared before m_TileChoice is written below; the other way round the two would always
        // match and the rail would never stop. Meeting the tile already chosen does not stop it.
        if (m_ScriptEntParam != m_TileChoice)
            SwitchTransition(m_ContinueStopTransition, now, 0, 0.0f);
        const s32 square = SquareOf(m_ScriptEntParam);
        if (square >= 0)
            BoardScreens().ShowHudDeed(square, true);
        m_TileChoice = m_ScriptEntParam;
    }
    else if (std::fabs(m_ContinueStopTransition.GetCurrentValue()) <= kStill)
    {
        // The reset needs neither a push nor CanMoveLeft, and is used up by the one start it
        // causes.
        if (m_CameraReset || (CanMoveLeft() && (x < -kStickPush || Held(pad, PreviewController::kPadUp))))
        {
            m_CameraReset = false;
            SwitchTransition(m_ContinueStopTransition, now, 50, 1.0f);
            TriggerAudio(TenuraAudioEvent::UI_TRADE_TAB_LEFT);
        }
        else if (CanMoveRight() && (x > kStickPush || Held(pad, PreviewController::kPadDown)))
        {
            SwitchTransition(m_ContinueStopTransition, now, 50, -1.0f);
            TriggerAudio(TenuraAudioEvent::UI_TRADE_TAB_RIGHT);
        }
    }
    // Confirming needs the accept button seen released first.
    if (!m_AcceptButtonCleared)
    {
        if (!Held(pad, PreviewController::kAccept))
            m_AcceptButtonCleared = true;
        // The update that sees the release ends here, so accept can confirm from the next one on.
        return;
    }
    if (m_KillScriptId >= 0 && Held(pad, PreviewController::kAccept))
    {
        if (m_TileChoice != kNoEntity)
        {
            static_cast<void>(RunScript(m_KillScriptId, m_Entity, now));
            TriggerAudio(TenuraAudioEvent::UI_SELECTION_CONFIRM);
        }
        // Cleared even when no tile was chosen: that press is used up, and the player must release
        // and press again.
        m_AcceptButtonCleared = false;
    }
}

} // namespace Entities
