// What the game's natives and the characters ask of the board world's
// character, demo-game, decision-timer and rail-preview modules, as narrow views the modules implement beside
// ModuleBase (as the entity action natives' views do). A native finds a module
// by kind and uses it through its view; a module of the kind without the view
// counts as missing. Texts handed in live only for the call (a module that
// keeps one copies it). Main thread only.
#pragma once

#include "game/TQGameSceneToken.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

// The attract-mode demo game's set-up (KINDOF_AI_DEMOGAME). The natives hand
// in checked numbers: a player 0-3, a square 0-39, a property 0-27, a house
// status 0-5 (five is a hotel) and a mortgage status (0 not mortgaged).
class IDemoGameView
{
public:
    virtual void SetDemoPlayer(s32 player, s32 money, s32 startSquare) = 0;
    virtual void SetDemoOwnership(s32 property, s32 owner, s32 houseStatus, s32 mortgageStatus) = 0;

protected:
    ~IDemoGameView() = default;
};

// A player's avatar character (KINDOF_AI_CHARACTERAVATAR).
class IAvatarCharacterView
{
public:
    virtual void SetAvatarMood() = 0;
    virtual void SetAvatarPayStatus() = 0;
    virtual void SynchLastPosition() = 0;
    virtual void StartMovementSequence() = 0;
    virtual void EndMovementSequence() = 0;
    [[nodiscard]] virtual bool HasReceivedSkipRequest() const = 0;

protected:
    ~IAvatarCharacterView() = default;
};

// A character's animation flags (KINDOF_ANIMATETENURACHARACTER): what the
// board scene asks of it, and for the natives the bone the dice are held at.
class ITenuraCharacterAnimationView : public iTQCharacterAnimation
{
public:
    // The bone the dice are held at (its blueprint's name; may be empty).
    [[nodiscard]] virtual const char* GetDiceBoneName() const = 0;

protected:
    ~ITenuraCharacterAnimationView() = default;
};

// A player's decision timer (KINDOF_DECISIONTIMER): the seconds left, -1
// while it does not run. Until the timer module lands, a module of the kind
// without this view counts as a timer that does not run.
class IDecisionTimerView
{
public:
    [[nodiscard]] virtual s32 GetTimeLeft() const = 0;

protected:
    ~IDecisionTimerView() = default;
};

// The speed die's bus-choice rail preview
// (KINDOF_LOCOMOTORRAILMATRIXPREVIEWBUSCHOICE): the square entity the player
// has chosen, 0xFFFFFFFF for none; a new choice begins from no square, at
// any square or only at the bus's stops.
class IBusChoicePreviewView
{
public:
    [[nodiscard]] virtual u32 GetTileChoice() const = 0;
    virtual void ResetCamera(bool stopAtAllTiles) = 0;

protected:
    ~IBusChoicePreviewView() = default;
};

// The board preview rail (KINDOF_LOCOMOTORRAILMATRIXPREVIEW): a preview
// starts from the square of the player whose token entity is given.
class IBoardPreviewView
{
public:
    virtual void SetInitialProperty(u32 tokenEntityId) = 0;

protected:
    ~IBoardPreviewView() = default;
};

} // namespace Entities
