// What the simulator asks of the board scene around it: the dice, the tokens,
// the camera, the avatars, the sounds, the heads-up display and the scene events
// that the simulator waits on. The simulator never draws; each call here starts
// something the scene shows, and the scene answers through the simulator's
// call-backs (DiceRollFinished, EndRound) or through the pause queries.
//
// Every call-back that a started action leads to is mandatory: a scene that
// never finishes a roll or an event stalls the game. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

namespace Tenz
{

// Where one of the scene's dice is in its animation.
enum eTQDieState : s32
{
    DIESTATE_NONE = 0,      // hidden
    DIESTATE_ROLLING = 1,   // spinning, waiting to be stopped
    DIESTATE_WORLD = 2,     // thrown and lying on the board
    DIESTATE_ZOOMING = 3,   // flying to the centre of the view
    DIESTATE_SELECTION = 4, // shown at the centre of the view
    DIESTATE_FLYING = 5,    // flying to the player's corner
    DIESTATE_AT_CORNER = 6, // resting at the player's corner
};

// What the rules engine tells the board scene just happened (the simulator
// triggers the scene's events by these numbers; while one is shown it waits).
enum eTQEvent : s32
{
    eTQE_BeginGame = 0,
    eTQE_BeginRound = 1,
    eTQE_EndRound = 2,
    eTQE_ShowPodium = 3,
    eTQE_HighlightPlayer = 4,
    eTQE_ShowPlayerCardResult = 5,
    eTQE_HideCurrentCardResult = 6,
    eTQE_RollDice = 7,
    eTQE_AllDicePicked = 8,
    eTQE_BeginPlacingCounters = 9,
    eTQE_UnownedPropertyTransferred = 10,
    eTQE_PropertyTransferred = 11,
    eTQE_PropertiesTransferred = 12,
    eTQE_TenuraDestroyed = 13,
    eTQE_TenuraFormed = 14,
    eTQE_HouseOrHotelBuilt = 15,
    eTQE_TakeUnownedProperty = 16,
    eTQE_NoPropertiesToGiveAsRent = 17,
    eTQE_MoveMrTenz = 18,
    eTQE_BeginTileProcessing = 19,
    eTQE_EndTileProcessing = 20, // the scene calls the simulator's EndRound when shown
    eTQE_MoveToken = 21,
    eTQE_CommentaryTrigger = 22,
    eTQE_PlayerIDCommentaryTrigger = 23,
    eTQE_NumberCommentaryTrigger = 24,
    eTQE_StartAuction = 25,
    eTQE_FinishAuction = 26,
    eTQE_StartAccounts = 27,
    eTQE_StartTrading = 28,
    eTQE_Bankrupt = 29,
    eTQE_TolvaneChest = 30,
    eTQE_NumEvents = 31,
};

// Messages without data to the board's entities.
enum eTQEntityMessage : s32
{
    MESSAGE_IMPROVER_RESTORESFX = 30,         // every entity: restore the buildings' effects
    MESSAGE_IMPROVER_BUYPROPERTY = 31,        // a square: bought (purchase, auction, debt)
    MESSAGE_IMPROVER_BUYHOUSE = 32,           // a square: a building went up
    MESSAGE_IMPROVER_SELLHOUSE = 33,          // a square: a building was sold
    MESSAGE_IMPROVER_MAPACCEPT_MORTGAGE = 36, // a square: show its mortgage as it now stands
    MESSAGE_IMPROVER_MORTGAGEPROPERTY = 44,   // a square: mortgaged or lifted
    MESSAGE_IMPROVER_TRANSFEROWNERSHIP = 45,  // a square: it changed owner
    MESSAGE_IMPROVER_TRANSFERTENURA = 46,     // a square: traded to another player
};

class iTQPresenterGameScene
{
public:
    static constexpr s32 kNumDice = 12; // three per player
    static constexpr s32 kNoTile = -1;

    virtual ~iTQPresenterGameScene() = default;

    // Dice. A roll spins numDice dice starting at firstDie; once the board's dice
    // are stopped (SetDiceStopped), the scene draws each face as
    // Rand(RAND_DICE, 1, 7) in die order and calls the simulator's
    // DiceRollFinished with them.
    virtual void StartDiceRoll(u32 player, s32 firstDie, s32 numDice) = 0;
    virtual void SetDiceStopped(bool stopped) = 0;
    [[nodiscard]] virtual eTQDieState GetDieState(s32 die) const = 0;
    virtual void ZoomDiceToCentre(u32 player, s32 firstDie, s32 numDice) = 0;
    virtual void FlyDiceToCorner(u32 player, s32 firstDie, s32 numDice) = 0;
    virtual void HideDice(s32 firstDie, s32 numDice) = 0;
    virtual void ClearAllDice() = 0;

    // Scene events; the simulator is paused while one is shown.
    virtual void TriggerEvent(eTQEvent event, u32 player, s32 tile, bool flag) = 0;
    [[nodiscard]] virtual bool IsPausedForEvent() const = 0;

    // Tokens and camera.
    virtual void PlaceToken(u32 player, s32 tile, bool inJailCell) = 0;
    virtual void HideToken(u32 player) = 0;
    virtual void SetOverheadCamera() = 0;
    // The entity of the token with that rules token id (kNoTokenEntity: it
    // has none).
    static constexpr u32 kNoTokenEntity = 0xFFFFFFFFu;
    [[nodiscard]] virtual u32 GetTokenEntity(s32 tokenId) const
    {
        (void)tokenId;
        return kNoTokenEntity;
    }

    // Avatars: an animation by name for one player (or the player on turn), and an emotion.
    virtual void PlayAvatarAnimation(s32 player, const char* animation) = 0; // player -1: the player on turn
    virtual void SetAvatarEmotion(u32 player, s32 emotion) = 0;

    // Sounds and achievements by their ids.
    virtual void TriggerAudioEvent(s32 event) = 0;
    virtual void TriggerAchievement(u32 player, s32 achievement) = 0;
    // Stops every sound playing on that sound game object.
    virtual void StopPlayingAll(s32 soundObject) { (void)soundObject; }
    // The game is over: the HUD stops waiting for a roll, hides its callouts,
    // closes its overlay and the property deed; the menu popup closes.
    virtual void CloseHudForGameEnd() {}

    // Game messages and popups by text key (parameters already formatted).
    virtual void ShowGameMessage(s32 id, const char* textKey, const char16_t* param0, const char16_t* param1,
                                 const char16_t* param2) = 0;
    virtual void ClearGameMessage() = 0;
    virtual void ShowGamePopup(s32 id, const char* textKey, const char16_t* param) = 0;

    // The heads-up display; false from HasHud when there is none.
    [[nodiscard]] virtual bool HasHud() const = 0;
    virtual void UpdateHud(u32 player, s32 cash, s32 totalWorth) = 0;
    virtual void ShowDoubles(u32 player, s32 count) = 0; // count 0 hides
    virtual void ShowStopDiceCallout(u32 player) = 0;
    virtual void ShowDecisionTimer(u32 player, u32 type, bool show) = 0;

    // The board's entities: a message to the scene entity of one square, or to
    // every entity. A scene without entities drops them.
    virtual void SendSquareEntityMessage(s32 square, eTQEntityMessage message)
    {
        (void)square;
        (void)message;
    }
    virtual void BroadcastEntityMessage(eTQEntityMessage message) { (void)message; }

    // The game clock, 4000 ticks per second.
    [[nodiscard]] virtual s64 GetGameTicks() const = 0;
};

} // namespace Tenz
