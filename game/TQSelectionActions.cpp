/*
 * Runs the player's picks on the board as small state machines. Init shows the dice or moves the
 * camera, Update reads presses or waits for a flight, and SetFinished ends the action. The tile
 * pick also goes through Trigger twice, once when the camera is up and once when it has faded out
 * and is done. pPlayerState has to be set before Init, because cursors, button reads and
 * highlights use it. For the forced die mResult is the input, while for the tile and die picks it
 * is the answer.
 */
#include "game/TQSelectionActions.h"

#include "game/TQDie.h"
#include "game/TQGameSceneBoard.h"
#include "game/TQGameSceneEvents.h"
#include "rules/state/TQGameState.h"
#include "rules/state/TQPlayerState.h"

// One translation unit: the cursors are constructed in this order after the
// board's corner selection.
cDieSelectionAction gDieSelectionAction;
cForcedDieSelection gForcedDieSelection;
cTileSelectionAction gTileSelectionAction;
cPlayerSelectionAction gPlayerSelectionAction;

namespace
{

// Both die actions work on board dice 0 to 3; the local array and the show and hide calls share
// this count.
constexpr u32 kOfferedDice = 4;
constexpr s32 kAccept = 0;

// The singleton is dereferenced without a test, so the board must exist before an action here
// runs.
cTQGameSceneBoard& Board()
{
    return *cTQGameSceneBoard::GetSingleton();
}

// The first four dice of the board, shown where they are not in use.
cTQDie* ShowFirstDice()
{
    // The address of die 0 serves as the start of an array, so the board has to keep these dice
    // next to each other in memory.
    cTQDie* dice = &Board().GetDie(0);
    cTQDie::ShowIfNotUsed(dice, kOfferedDice);
    return dice;
}

// The render call's scene: the first view's render matrix (null: identity).
cMatrix RenderMatrix(const void* scene)
{
    if (scene != nullptr)
        return *static_cast<const cMatrix*>(scene);
    cMatrix identity;
    identity.BuildIdentity();
    return identity;
}

// The highlight goes out as a scene event, with id -1 when there is no player.
void HighlightPlayer(const Tenz::cTQPlayerState* player)
{
    Tenz::cTQGameSceneManager::m_Manager.TriggerEvent(Tenz::eTQE_HighlightPlayer,
                                                      player != nullptr ? player->GetPlayerID() : -1, 0, 0);
}

} // namespace

iModule* GetSelectionModule(u32 index)
{
    // The order is the meaning of the index: 0 is the corner cursor, 1 and 2 the die cursors, 3
    // and 4 the tile cursors. The first entry comes from the board, so the board must exist even
    // for an index that ends in null.
    iModule* const modules[kSelectionModuleCount] = {
        &Board().mGameSceneCornerSelection, &gDieSelectionAction.mDieSelection,
        &gForcedDieSelection.mDieSelection, &gTileSelectionAction.mTileSelection,
        &gPlayerSelectionAction.mTileSelection};
    return index < kSelectionModuleCount ? modules[index] : nullptr;
}

// This also wipes the face asked of the forced die, so a caller must set that face after the
// reset, not before it.
void ResetSelectionResults()
{
    gTileSelectionAction.mResult = -1;
    gPlayerSelectionAction.mResult = -1;
    gDieSelectionAction.mResult = -1;
    gForcedDieSelection.mResult = -1;
}

// Tile selection.

void cTileSelectionAction::Init()
{
    mResult = -1;
    Board().ChangeToOverheadCamera(false, false);
    if (!mbMultiSelect)
    {
        // The cursor stays disabled until Trigger runs, and Update takes no press while the state
        // is not NONE, so nothing can be picked during the pan.
        SetTrigger(1.0f);
        mState = PANNING_UP;
    }
    else if (mTileSelection.GetState() == cTQGameSceneTileSelection::DISABLED)
    {
        // A multiple pick does not wait for the camera. The DISABLED test lets a repeated Init
        // leave a running cursor as it is.
        mTileSelection.Enable(pPlayerState, &mPropertiesInfo, false, mbShowAllPropInfo);
        EnableCornerSelection();
    }
    mTileSelection.SetPanDirs(cVector(-1, 0, 0), cVector(0, 0, -1), cVector(1, 0, 0), cVector(0, 0, 1));
    mbProcessInputs = true;
}

void cTileSelectionAction::EnableCornerSelection()
{
    // Starting from an empty list keeps a second call from appending to the first one's entries.
    // Players are packed without gaps: if player 0 chooses and player 2 is bankrupt, players 1 and
    // 3 land in entries 0 and 1.
    mOtherPlayers = Tenz::sPlayerChoiceInfo{};
    if (mpGameState != nullptr)
    {
        for (s32 i = 0; i < 4; ++i)
        {
            const Tenz::cTQPlayerState* player = mpGameState->GetPlayer(i);
            if (player == nullptr || player == pPlayerState || player->GetPlayerStatus() == ePS_Bankrupt)
                continue;
            // In this edition a player without an unlocked property is not offered either.
            if (Board().IsJxEdition() && player->CalcNumUnlockedOwnedProperties() <= 0)
                continue;
            mOtherPlayers.m_pPlayers[mOtherPlayers.m_NumPlayers++] = player;
        }
    }
    cTQGameSceneCornerSelection::StartSelectingPlayer(pPlayerState, mOtherPlayers);
}

// One callback serves both camera waits, and mState tells them apart. In any other state the call
// does nothing.
void cTileSelectionAction::Trigger()
{
    if (mState == PANNING_UP)
    {
        mTileSelection.Enable(pPlayerState, &mPropertiesInfo, false, mbShowAllPropInfo);
        EnableCornerSelection();
        mState = NONE;
    }
    else if (mState == PANNING_DOWN)
    {
        mTileSelection.Disable();
        cTQGameSceneCornerSelection::StopSelectingPlayer();
        mState = NONE;
        SetFinished(0.0f);
    }
}

void cTileSelectionAction::Update(const cTime& time)
{
    // Clearing mbProcessInputs stops both cursors and the press handling, and Render then skips
    // the tile cursor too.
    cTQGameSceneCornerSelection::SetActive(mbProcessInputs);
    if (mbProcessInputs)
        mTileSelection.Update(time);
    const Tenz::cTQPlayerState* highlighted = nullptr;
    if (cTQGameSceneCornerSelection::HasValidSelectedCorner() && mpGameState != nullptr)
        highlighted = mpGameState->GetPlayer(cTQGameSceneCornerSelection::GetCurrentlySelectedCorner());
    mTileSelection.HighlightPlayerProperties(highlighted);

    if (mState == NONE && mbProcessInputs)
    {
        // The press is read once and serves both tests below: an accept at zoom level 1 first
        // toggles the zoom and then, if a square is final, picks it as well.
        const s32 press = GetPlayerButtonPress(pPlayerState);
        // quirk: the zoom button's code never arrives.
        if (press == kZoomButton || (press == kAccept && mTileSelection.GetZoom().zoomLevel == 1))
            mTileSelection.ToggleZoomLevel();
        if (mTileSelection.GetFinalSelectedTileIndex() != -1 && press == kAccept)
        {
            mResult = mTileSelection.GetFinalSelectedTileIndex();
            mbTileSelected = true;
            gTQGameSceneRegionSelection.FinishSelectFeedback();
            // In accounts mode or a multiple pick the state stays NONE, so a later accept
            // overwrites mResult and the cursor stays enabled.
            if (!mbAccountsMode && !mbMultiSelect)
            {
                mTileSelection.EnableFadeOut();
                mState = FADING_OUT;
            }
        }
    }
    else if (mState == FADING_OUT &&
             mTileSelection.GetFade().state == cTQGameSceneTileSelection::FadeEffect::FE_OFF)
    {
        if (!mbMultiSelect)
        {
            // PANNING_DOWN is what makes the next Trigger disable the cursors and finish the
            // action.
            mState = PANNING_DOWN;
            SetTrigger(CameraWaitCallback);
        }
        else
        {
            mTileSelection.Disable();
            cTQGameSceneCornerSelection::StopSelectingPlayer();
        }
    }
}

void cTileSelectionAction::Render(const void* scene, const cTime& time)
{
    if (mbProcessInputs)
        mTileSelection.Render(RenderMatrix(scene), time);
}

void cTileSelectionAction::Deinit()
{
    // The player must be set again before each start. mResult is left alone, because the caller
    // reads it after the end.
    pPlayerState = nullptr;
    mTileSelection.Disable();
    cTQGameSceneCornerSelection::StopSelectingPlayer();
    mState = NONE;
}

// Player selection.

void cPlayerSelectionAction::Init()
{
    // The states are borrowed from the tile pick: Trigger turns PANNING_UP into NONE, and the next
    // Update then finishes the action.
    mState = cTileSelectionAction::PANNING_UP;
    mResult = -1;
    Board().ChangeToOverheadCamera(false, false);
    SetTrigger(1.0f);
    mPropertiesInfo = sPropertyChoiceInfo{};
    mPropertiesInfo.m_TargetPlayer = 0;
}

void cPlayerSelectionAction::Trigger()
{
    if (mState == cTileSelectionAction::PANNING_UP)
        mState = cTileSelectionAction::NONE;
    else if (mState == cTileSelectionAction::PANNING_DOWN)
    {
        mState = cTileSelectionAction::NONE;
        SetFinished(0.0f);
    }
}

void cPlayerSelectionAction::Update(const cTime& time)
{
    (void)time;
    if (mState == cTileSelectionAction::NONE)
        SetFinished(0.0f);
    else if (mState == cTileSelectionAction::FADING_OUT)
    {
        mState = cTileSelectionAction::NONE;
        SetFinished(0.0f);
    }
}

// Die selection.

void cDieSelectionAction::Init()
{
    mResult = -1;
    cTQDie* dice = ShowFirstDice();
    // Dice that are off are skipped and the rest packed: with die 1 off, the array holds dice 0, 2
    // and 3 and the count is 3.
    cTQDie* offered[kOfferedDice] = {};
    s32 count = 0;
    for (u32 i = 0; i < kOfferedDice; ++i)
        if (!dice[i].IsOff())
            offered[count++] = &dice[i];
    mDieSelection.EnableSelection(pPlayerState, offered, count);
    mState = SELECTING;
    mpSelectedDie = nullptr;
    HighlightPlayer(pPlayerState);
}

void cDieSelectionAction::Update(const cTime& time)
{
    mDieSelection.Update(time);
    if (mState == SELECTING)
    {
        cTQDie* die = mDieSelection.CurrentlySelectedDie();
        if (die != nullptr && GetPlayerButtonPress(pPlayerState) == kAccept)
        {
            mResult = die->GetResult();
            mpSelectedDie = die;
            die->Fly(pPlayerState != nullptr ? pPlayerState->GetPlayerID() : 0, Board().GetView());
            mDieSelection.Disable();
            // Hide covers all four dice, the chosen one included, so ShowDie has to come after it.
            cTQDie::Hide(&Board().GetDie(0), kOfferedDice);
            die->ShowDie();
            mState = FLYING;
        }
    }
    else if (mpSelectedDie != nullptr &&
             cTQDie::IsStateSet(mpSelectedDie, 1, cTQDie::DIESTATE_AT_CORNER_DEALING_TOKENS))
        SetFinished(0.0f);
}

void cDieSelectionAction::Render(const void* scene, const cTime& time)
{
    mDieSelection.Render(RenderMatrix(scene), time);
}

void cDieSelectionAction::Deinit()
{
    mpSelectedDie = nullptr;
    mDieSelection.Disable();
}

// Forced die.

void cForcedDieSelection::Init()
{
    // The search stops at the first match. With faces 3, 5, 5, 2 and mResult 5, die 1 is taken and
    // die 2 is ignored.
    cTQDie* dice = ShowFirstDice();
    mpSelectedDie = nullptr;
    for (u32 i = 0; i < kOfferedDice && mpSelectedDie == nullptr; ++i)
        if (!dice[i].IsOff() && dice[i].GetResult() == mResult)
            mpSelectedDie = &dice[i];
    if (mpSelectedDie == nullptr)
    {
        // No die shows the face: nothing to wait for.
        SetFinished(0.0f);
        // mpSelectedDie stays null here, which keeps Update from testing a die that was not found.
        return;
    }
    mpSelectedDie->OnPlayerHighlight(pPlayerState != nullptr ? pPlayerState->GetPlayerID() : 0);
    mpSelectedDie->Fly(pPlayerState != nullptr ? pPlayerState->GetPlayerID() : 0, Board().GetView());
    // As in the free pick, the flying die is hidden with the others and must be shown again
    // afterwards.
    cTQDie::Hide(dice, kOfferedDice);
    mpSelectedDie->ShowDie();
    mDieSelection.EnableSelected(mpSelectedDie);
    HighlightPlayer(pPlayerState);
}

void cForcedDieSelection::Update(const cTime& time)
{
    (void)time;
    if (mpSelectedDie != nullptr &&
        cTQDie::IsStateSet(mpSelectedDie, 1, cTQDie::DIESTATE_AT_CORNER_DEALING_TOKENS))
        SetFinished(0.0f);
}
