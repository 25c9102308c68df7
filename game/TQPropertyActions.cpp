/*
 * Plays the board's presentation of property events as chains of timed steps. An action's Init
 * picks the first step and arms a trigger or a finish; a Trigger does one step, stores the next
 * state and arms the next wait, so a path that armed neither would leave the action standing. The
 * Deinit methods report the event as ended to the scene manager. The fields that describe the
 * event must be filled before Init, because later steps keep reading them. Most steps touch only
 * the scene board, but the Tolvane Chest house steps also add or sell buildings on the rules' own
 * tiles.
 */
#include "game/TQPropertyActions.h"

#include <algorithm>
#include <cstdio>

#include "game/TQGameSceneBoard.h"
#include "game/TQGameSceneEvents.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/Tenura.h"
#include "rules/Simulator.h"
#include "rules/state/TQCCardDeck.h"
#include "rules/state/TQGameState.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TQPropertyTile.h"
#include "rules/state/TQTenura.h"

namespace Tenz
{

// There is one shared instance per kind of action, so its fields and step state describe a single
// run at a time and are overwritten by the next one.
cPropertyCelebrationAction gPropertyCelebrationAction;
cTenuraCelebrationAction gTenuraCelebrationAction;
cHouseOrHotelCelebrationAction gHouseOrHotelCelebrationAction;
cTolvaneChestAction gTolvaneChestAction;
cPropertiesTransferredCelebrationAction gPropertiesTransferredCelebrationAction;
cFastFirstRoundAction gFastFirstRoundAction;

namespace
{
// Group indices 0-7 count as site groups here; the celebrations and the chest's house steps pass
// over a group with a higher index.
constexpr u32 kNumSiteGroups = 8;
constexpr s32 kQuickPlaySimulator = 1;

// The singleton is dereferenced without a check, so the board must exist before an action runs.
cTQGameSceneBoard& Board()
{
    return *cTQGameSceneBoard::GetSingleton();
}

// The type tag is tested before the downcast, so null or a tile of another type gives null and
// callers need only one check.
cTQPropertyTile* AsProperty(cTQTile* tile)
{
    return tile != nullptr && tile->GetType() == eTT_Property ? static_cast<cTQPropertyTile*>(tile) : nullptr;
}

// The popups belong to the quick-play game; the classic simulator answers 0.
bool IsQuickPlay()
{
    cTQCSimulator* simulator = Tenura::GetSingleton()->GetSimulator();
    return simulator != nullptr && simulator->GetType() == kQuickPlaySimulator;
}

// The call's result is dropped: the calling step arms its own wait and does not depend on whether
// the popup was shown.
void Popup(s32 popup, const cTQPlayerState* player)
{
    static_cast<void>(gTQGameSceneMessageBox.DisplayGamePopup(popup, player, -1));
}

// Any type other than utility or station gets the general popup.
s32 TenuraFormedPopup(ePropertyType type)
{
    return type == ePT_Utility   ? eQPGP_UtilityTenuraFormed
           : type == ePT_Station ? eQPGP_TransportTenuraFormed
                                 : eQPGP_TenuraFormed;
}

// A null tile becomes -1, which InitLandSlide rejects as off the board.
s32 Square(const cTQTile* tile)
{
    return tile != nullptr ? static_cast<s32>(tile->GetTileID()) : -1;
}

// A group's squares for its cameras, at most four (a larger group: none).
u32 GroupSquares(const cTQTenura* group, u32 (&squares)[4])
{
    // The limit matches the size of the squares array. Null entries are skipped below, so the
    // returned count can be smaller than the group.
    if (group == nullptr || group->GetNumProperties() > 4)
        return 0;
    u32 n = 0;
    for (s32 i = 0; i < group->GetNumProperties(); ++i)
        if (const cTQPropertyTile* p = group->GetProperty(i))
            squares[n++] = p->GetTileID();
    return n;
}
} // namespace

// ---- A property changing hands

cPropertyCelebrationAction::cPropertyCelebrationAction() : eEvent(eTQE_PropertyTransferred) {}

// Runs once, after the wait armed by Init, and then sets the finish.
void cPropertyCelebrationAction::Trigger()
{
    cTQPropertyTile* property = AsProperty(pTile);
    // When a group is broken up, its other squares are tagged again with the owners they already
    // have. The transferred square is left out because it is tagged below for pPlayer.
    if (destroyingTenura && property != nullptr && property->GetTenura() != nullptr)
    {
        const cTQTenura* group = property->GetTenura();
        for (s32 i = 0; i < group->GetNumProperties(); ++i)
        {
            const cTQPropertyTile* other = group->GetProperty(i);
            if (other != nullptr && other != property)
                Board().PurchaseProperty(other->GetOwner(), static_cast<s32>(other->GetTileID()));
        }
    }
    Board().PurchaseProperty(pPlayer, Square(pTile));
    if (IsQuickPlay())
    {
        Popup(eQPGP_TabAppears, pPlayer);
        SetFinished(PopupWaitCallback);
    }
    else
        SetFinished(2.0f);
}

// Reports the eEvent field and not a constant, so an action started for another event ends that
// event's wait.
void cPropertyCelebrationAction::Deinit()
{
    cTQGameSceneManager::m_Manager.EventEnded(eEvent);
}

// ---- A colour group completed

void cTenuraCelebrationAction::Init()
{
    // With no tile the mode becomes UTIL_STATION with no group and no cameras, so the first
    // trigger goes straight to the popup step, shows none, and the action still finishes.
    mCurrentTileCamPos = 0;
    const cTQTenura* group = pTile != nullptr ? pTile->GetTenura() : nullptr;
    mMode = pTile != nullptr && pTile->GetPropertyType() == ePT_Site ? SITE : UTIL_STATION;
    if (mMode == SITE)
    {
        if (group != nullptr && group->GetTenuraIndex() < kNumSiteGroups)
            SetTrigger(0.3f);
        else
            SetFinished(0.0f);
        mState = ANIM_START;
        return;
    }
    // A group of more than four has no cameras (none of an earlier group's).
    mNumTileCameras = GroupSquares(group, mTileCameraList);
    mState = CAMERA_SWITCH;
    SetTrigger(CameraWaitCallback);
}

// A site group goes ANIM_START, ANIM_FINISH, POPUP; a station or utility group stays in
// CAMERA_SWITCH until its squares are done and then goes to POPUP.
void cTenuraCelebrationAction::Trigger()
{
    const cTQTenura* group = pTile != nullptr ? pTile->GetTenura() : nullptr;
    const cTQPlayerState* owner = pTile != nullptr ? pTile->GetOwner() : nullptr;
    const auto show = [](const cTQPropertyTile* p)
    {
        if (p != nullptr)
            Board().ShowPropertyTenuraFlag(p->GetOwner(), static_cast<s32>(p->GetTileID()));
    };
    // Both modes end here, so this test must come before the mode branches: they return without
    // arming anything in the POPUP state.
    if (mState == POPUP)
    {
        SetFinished(PopupWaitCallback);
        return;
    }
    if (mMode == SITE)
    {
        if (mState == ANIM_START)
        {
            mState = ANIM_FINISH;
            for (s32 i = 0; group != nullptr && i < group->GetNumProperties(); ++i)
                show(group->GetProperty(i));
            SetTrigger(CameraWaitCallback);
            return;
        }
        if (mState == ANIM_FINISH)
        {
            mState = POPUP;
            if (IsQuickPlay() && pTile != nullptr)
                Popup(TenuraFormedPopup(pTile->GetPropertyType()), owner);
            SetTrigger(1.0f);
        }
        return;
    }
    if (mState != CAMERA_SWITCH)
        return;
    // One square per trigger. A group of four lights its squares on triggers one to four, two
    // seconds apart; the fifth opens the popup and the sixth sets the finish. With no cameras the
    // first trigger opens the popup.
    if (mCurrentTileCamPos < mNumTileCameras && group != nullptr)
    {
        show(group->GetProperty(static_cast<s32>(mCurrentTileCamPos)));
        ++mCurrentTileCamPos;
        SetTrigger(2.0f);
        return;
    }
    mState = POPUP;
    if (IsQuickPlay() && pTile != nullptr)
        Popup(pTile->GetPropertyType() == ePT_Utility ? eQPGP_UtilityTenuraFormed
                                                      : eQPGP_TransportTenuraFormed,
              owner);
    SetTrigger(1.0f);
}

void cTenuraCelebrationAction::Deinit()
{
    cTQGameSceneManager::m_Manager.EventEnded(eTQE_TenuraFormed);
}

// ---- A house or hotel built

void cHouseOrHotelCelebrationAction::Init()
{
    // This action has no Trigger of its own, so Init alone decides its length: a wait for a site
    // group, an immediate finish for anything else.
    const cTQPropertyTile* property = AsProperty(pTile);
    const cTQTenura* group = property != nullptr ? property->GetTenura() : nullptr;
    if (group != nullptr && group->GetTenuraIndex() < kNumSiteGroups)
        SetFinished(CameraWaitCallback);
    else
        SetFinished(0.0f);
}

void cHouseOrHotelCelebrationAction::Deinit()
{
    cTQGameSceneManager::m_Manager.EventEnded(eTQE_HouseOrHotelBuilt);
}

// ---- Tolvane Chest cards across the board

void cTolvaneChestAction::Init()
{
    // The card type is copied once, so the later triggers follow the same branch even if the
    // active card changes meanwhile.
    const cTQGameState* state = cTQGameSceneManager::m_Manager.m_pGameState;
    const cTQCard* card = state != nullptr ? state->GetActiveCard() : nullptr;
    cardType = card != nullptr ? card->m_CardType : CardType::NONE;
    switch (cardType)
    {
    case CardType::LANDSLIDE:
        InitLandSlide();
        return;
    case CardType::EARTHQUAKE:
    case CardType::PROPERTYBOOM:
        InitHouse();
        return;
    default:
        SetFinished(0.0f);
        return;
    }
}

void cTolvaneChestAction::Trigger()
{
    if (cardType == CardType::LANDSLIDE)
        TriggerLandSlide();
    else if (cardType == CardType::EARTHQUAKE || cardType == CardType::PROPERTYBOOM)
        TriggerHouse();
}

void cTolvaneChestAction::Deinit()
{
    cTQGameSceneManager::m_Manager.EventEnded(eTQE_TolvaneChest);
}

void cTolvaneChestAction::InitLandSlide()
{
    // The slide runs down to the card's square: one outside the board would
    // never be reached.
    const s32 square = Square(pTile);
    if (square < 0 || square >= static_cast<s32>(cTQGameSceneBoard::kNumCounters))
    {
        SetFinished(0.0f);
        return;
    }
    const cTQGameState* state = cTQGameSceneManager::m_Manager.m_pGameState;
    // Starts one past the last square because each trigger decrements before it acts: with 40
    // tiles the first step handles square 39.
    mLandSlideData.currentTile =
        static_cast<s32>(state != nullptr ? state->GetNumTiles() : cTQGameSceneBoard::kNumCounters);
    mLandSlideData.triggerMoveTime = kLandSlideStep;
    Board().TriggerCameraShake();
    SetTrigger(kLandSlideStep);
}

// Works from the highest square down, so the square above has been handled before a counter is
// moved onto it. If there are 40 tiles and counters and the card's square is 36, the triggers
// reset 39, move 38 to 39, move 37 to 38, and finish at 36, whose own counter is not moved.
void cTolvaneChestAction::TriggerLandSlide()
{
    const s32 last = static_cast<s32>(cTQGameSceneBoard::kNumCounters) - 1;
    s32& current = mLandSlideData.currentTile;
    --current;
    if (current == Square(pTile) || current <= 0)
    {
        SetFinished(CameraWaitCallback);
        return;
    }
    if (current < last)
        Board().MoveCounter(current, current + 1);
    else
        Board().ResetCounter(current);
    SetTrigger(mLandSlideData.triggerMoveTime);
}

void cTolvaneChestAction::InitHouse()
{
    // The instance is reused, so the list is emptied before it is filled; the loop also stops at
    // kMaxTenuries to stay inside tenzList.
    mHouseData.numTenuries = 0;
    cTQGameState* state = cTQGameSceneManager::m_Manager.m_pGameState;
    const s32 groups = state != nullptr ? state->GetNumTenuries() : 0;
    for (s32 g = 0; g < groups && mHouseData.numTenuries < static_cast<s32>(kMaxTenuries); ++g)
    {
        const cTQTenura* group = state->GetTenura(static_cast<u32>(g));
        if (group == nullptr || !group->AnyPlayerHoldsTenura())
            continue;
        const cTQPropertyTile* first = group->GetProperty(0);
        if (first == nullptr)
            continue;
        // The group's first property decides for the whole group. With a condition of 0 and a lock
        // level of 5, a boom takes a site group and an earthquake passes over it; with a condition
        // of 5, the reverse.
        const bool take =
            cardType == CardType::PROPERTYBOOM
                ? first->GetPropertyType() == ePT_Site && first->m_PropertyCondition < first->m_LockLevel
                : first->m_PropertyCondition > 0;
        if (take)
            mHouseData.tenzList[mHouseData.numTenuries++] = g;
    }
    // Sorted in descending order because TriggerHouse takes from the end: groups 1, 4 and 6 are
    // stored as 6, 4, 1 and shown as 1, 4, 6.
    std::sort(mHouseData.tenzList, mHouseData.tenzList + mHouseData.numTenuries,
              [](s32 a, s32 b) { return a > b; });
    // The first group is handled during Init itself; the triggers handle the rest.
    TriggerHouse();
}

// Handles one group per call and arms the next, until the list is empty and the action finishes.
void cTolvaneChestAction::TriggerHouse()
{
    if (mHouseData.numTenuries <= 0)
    {
        SetFinished(0.0f);
        return;
    }
    const s32 index = mHouseData.tenzList[--mHouseData.numTenuries];
    cTQGameState* state = cTQGameSceneManager::m_Manager.m_pGameState;
    cTQTenura* group = state != nullptr ? state->GetTenura(static_cast<u32>(index)) : nullptr;
    // A group that is not a site group is dropped from the list without effect, and a zero wait
    // moves on to the next.
    if (index < 0 || index >= static_cast<s32>(kNumSiteGroups) || group == nullptr)
    {
        SetTrigger(0.0f);
        return;
    }
    const bool boom = cardType == CardType::PROPERTYBOOM;
    for (s32 i = 0; i < group->GetNumProperties(); ++i)
    {
        cTQPropertyTile* property = group->GetProperty(i);
        if (property == nullptr)
            continue;
        if (boom)
        {
            // This changes the rules' tile and not just the picture, so running the step twice
            // would build twice.
            static_cast<void>(property->AddBuilding());
            continue;
        }
        // The scene tile is marked before the sale; a square without a scene tile still loses its
        // building.
        if (cTQGameSceneTile* tile = Board().GetTile(static_cast<s32>(property->GetTileID())))
            tile->mEarthQuake = true;
        // quirk: the building's sale value is paid to no one.
        static_cast<void>(property->SellBuilding());
    }
    if (!boom)
        Board().TriggerCameraShake();
    // The index is 0-7 at this point, so the name always fits the buffer.
    char animation[32];
    std::snprintf(animation, sizeof(animation), "Tenz_cam_%d.anim", static_cast<int>(index));
    const bool pair = group->GetNumProperties() == 2;
    cTQAnimatedCameraPath::StartingData start;
    // A group of two plays its camera path slower than a larger one, and an earthquake slower than
    // a boom.
    start.PlayBackSpeed = boom ? (pair ? 0.5f : 0.75f) : (pair ? 0.25f : 0.4f);
    mHouseData.animCam.Build(animation, start);
    SetTrigger(CameraWaitCallback);
}

// ---- A batch of transfers

const cPropertiesTransferredCelebrationAction::TransferEvent*
cPropertiesTransferredCelebrationAction::Current() const
{
    // The index must lie within both the filled count and the array, so a count above
    // kMaxTransferEvents cannot read past the end.
    return m_iCurrentEvent >= 0 && m_iCurrentEvent < m_iNumTransferEvents &&
                   m_iCurrentEvent < kMaxTransferEvents
               ? &m_transferEvents[m_iCurrentEvent]
               : nullptr;
}

// Rewinds the batch but leaves m_iNumTransferEvents alone: the events and their count must be set
// beforehand.
void cPropertiesTransferredCelebrationAction::Init()
{
    m_iCurrentEvent = 0;
    mUpdateTenuraEffect = false;
    NextEvent();
}

void cPropertiesTransferredCelebrationAction::Update(const cTime& time)
{
    (void)time;
    // The effect is stepped each update from the NextEvent that starts it until the popup step
    // clears the flag.
    if (mUpdateTenuraEffect)
        Board().UpdateTenuraFormedEffect();
}

// Sets up the current event's cameras and first state, then arms Trigger. Past the last event, or
// with an empty batch, it finishes the action instead.
void cPropertiesTransferredCelebrationAction::NextEvent()
{
    mCurrentTileCamPos = 0;
    const TransferEvent* event = Current();
    if (event == nullptr)
    {
        SetFinished(0.2f);
        return;
    }
    const cTQTenura* group = event->pProperty != nullptr ? event->pProperty->GetTenura() : nullptr;
    const bool created =
        event->eType == eET_SiteTenuraCreated || event->eType == eET_UtilStationTenuraCreated;
    switch (event->eType)
    {
    case eET_PropertyTransferred:
    case eET_UnownedPropertyTransferred:
        mTileCameraList[0] = event->pProperty != nullptr ? event->pProperty->GetTileID() : 0;
        mNumTileCameras = 1;
        mState = CAMERA_STOP;
        break;
    case eET_SiteTenuraDestroyed:
    case eET_SiteTenuraCreated:
    {
        mNumTileCameras = 0;
        const cTQPropertyTile* first = group != nullptr ? group->GetProperty(0) : nullptr;
        const cTQPropertyTile* last =
            group != nullptr ? group->GetProperty(group->GetNumProperties() - 1) : nullptr;
        // The order test comes first because the ids are subtracted as unsigned values. The list
        // covers every square from first to last, including those between that belong to other
        // groups: properties on 6, 8 and 9 give 6, 7, 8, 9. A wider span leaves no cameras.
        if (first != nullptr && last != nullptr && last->GetTileID() >= first->GetTileID() &&
            last->GetTileID() - first->GetTileID() + 1 <= kMaxTileCameras)
        {
            mNumTileCameras = last->GetTileID() - first->GetTileID() + 1;
            for (u32 i = 0; i < mNumTileCameras; ++i)
                mTileCameraList[i] = first->GetTileID() + i;
        }
        mState = ANIM_CAMERA_PAN;
        break;
    }
    case eET_UtilStationTenuraDestroyed:
    case eET_UtilStationTenuraCreated:
        mNumTileCameras = GroupSquares(group, mTileCameraList);
        mState = CAMERA_SWITCH;
        break;
    }
    if (created)
    {
        Board().TriggerTenuraFormedEffect(cVector(0.0f, 0.0f, 0.0f, 0.0f), 0);
        mUpdateTenuraEffect = true;
    }
    SetTrigger(CameraWaitCallback);
}

// Whichever state an event starts in, it then passes through TRIGGER_POPUPS, TRIGGER_STAMPS and
// EVENT_COMPLETE, which moves on to the next event.
void cPropertiesTransferredCelebrationAction::Trigger()
{
    const TransferEvent* event = Current();
    if (event == nullptr)
    {
        SetFinished(0.0f);
        return;
    }
    cTQPropertyTile* property = event->pProperty;
    const cTQTenura* group = property != nullptr ? property->GetTenura() : nullptr;
    const bool created =
        event->eType == eET_SiteTenuraCreated || event->eType == eET_UtilStationTenuraCreated;
    // A completed group gets its flag effect; a broken one has its squares tagged again for their
    // current owners.
    const auto present = [created](const cTQPropertyTile* p)
    {
        if (p == nullptr)
            return;
        if (created)
            Board().ShowPropertyTenuraFlag(p->GetOwner(), static_cast<s32>(p->GetTileID()));
        else
            Board().PurchaseProperty(p->GetOwner(), static_cast<s32>(p->GetTileID()));
    };
    switch (mState)
    {
    case CAMERA_STOP:
        // Tags the square for the event's player and not the tile's current owner, since a later
        // transfer in the batch may concern the same square.
        Board().PurchaseProperty(event->pPlayer, Square(property));
        mState = TRIGGER_POPUPS;
        SetTrigger(0.0f);
        return;
    case ANIM_CAMERA_PAN:
        for (s32 i = 0; group != nullptr && i < group->GetNumProperties(); ++i)
            present(group->GetProperty(i));
        SetTrigger(CameraWaitCallback);
        mState = TRIGGER_POPUPS;
        return;
    case CAMERA_SWITCH:
        // Shows one square every two seconds; once they are done, or when there is no group, it
        // goes on to the popup.
        if (group != nullptr && mCurrentTileCamPos < mNumTileCameras)
        {
            present(group->GetProperty(static_cast<s32>(mCurrentTileCamPos)));
            ++mCurrentTileCamPos;
            SetTrigger(2.0f);
            return;
        }
        mState = TRIGGER_POPUPS;
        SetTrigger(1.0f);
        return;
    case TRIGGER_POPUPS:
        mUpdateTenuraEffect = false;
        if (IsQuickPlay())
        {
            // A completed group names its kind, a property that had no owner gets the tab-appears
            // popup, and both ordinary transfers and broken groups get tab-changes.
            const s32 popup = created && property != nullptr ? TenuraFormedPopup(property->GetPropertyType())
                              : event->eType == eET_UnownedPropertyTransferred ? eQPGP_TabAppears
                                                                               : eQPGP_TabChanges;
            Popup(popup, event->pPlayer);
            SetTrigger(PopupWaitCallback);
        }
        else
            SetTrigger(0.0f);
        mState = TRIGGER_STAMPS;
        return;
    case TRIGGER_STAMPS:
        // Nothing is shown in this state; it only passes on to EVENT_COMPLETE with a zero wait.
        SetTrigger(0.0f);
        mState = EVENT_COMPLETE;
        return;
    case EVENT_COMPLETE:
        // The index must advance before NextEvent, which reads the event at the new position and
        // arms its trigger or the finish.
        ++m_iCurrentEvent;
        NextEvent();
        return;
    }
}

void cPropertiesTransferredCelebrationAction::Deinit()
{
    cTQGameSceneManager::m_Manager.EventEnded(eTQE_PropertiesTransferred);
}

} // namespace Tenz
