// The selection actions: the scene actions through which a player picks a
// square, another player or a die, each owning the cursor it drives. The
// answer is left in mResult (a square or a die face; -1 while nothing is
// chosen). Nothing in this game starts them: a caller fills the parameter
// fields, starts the action through the action manager and reads mResult once
// it has ended. The zoom button's input code (8) never arrives, so a zoom is
// only toggled back by an accept press. Render's scene is the first view's
// render matrix (a const cMatrix*; null: the identity). Main thread only.
#pragma once

#include "game/TQAction.h"
#include "game/TQGameSceneSelection.h"
#include "rules/state/TQBasePlayer.h"

class cTQDie;

namespace Tenz
{
class cTQPlayerState;
class cTQGameState;
} // namespace Tenz

class cTileSelectionAction final : public Tenz::cTQAction
{
public:
    enum State : s32
    {
        NONE = 0,
        PANNING_UP = 1,
        FADING_OUT = 2,
        PANNING_DOWN = 3,
    };
    static constexpr s32 kZoomButton = 8;

    void Init() override;
    void Update(const cTime& time) override;
    void Render(const void* scene, const cTime& time) override;
    void Trigger() override;
    void Deinit() override;
    void EnableCornerSelection();

    const Tenz::cTQPlayerState* pPlayerState = nullptr;
    Tenz::sPlayerChoiceInfo mOtherPlayers;
    sPropertyChoiceInfo mPropertiesInfo;
    Tenz::cTQGameState* mpGameState = nullptr;
    s32 mResult = -1;
    bool mbMultiSelect = false;
    bool mbCanExit = false;
    bool mbShowAllPropInfo = true;
    bool mbTileSelected = false;
    bool mbAccountsMode = false;
    bool mbProcessInputs = true;
    s32 mNumPropertiesLeftToPick = 0;
    s32 mPreviousMessage = -1;
    cTQGameSceneTileSelection mTileSelection;
    State mState = NONE;
};

class cPlayerSelectionAction final : public Tenz::cTQAction
{
public:
    using State = cTileSelectionAction::State;

    void Init() override;
    void Update(const cTime& time) override;
    void Trigger() override;

    const Tenz::cTQPlayerState* pPlayerState = nullptr;
    Tenz::sPlayerChoiceInfo mPlayersInfo;
    sPropertyChoiceInfo mPropertiesInfo;
    Tenz::cTQGameState* mpGameState = nullptr;
    s32 mResult = -1;
    cTQGameSceneTileSelection mTileSelection;
    State mState = cTileSelectionAction::NONE;
};

class cDieSelectionAction final : public Tenz::cTQAction
{
public:
    enum State : s32
    {
        SELECTING = 0,
        FLYING = 1,
    };

    void Init() override;
    void Update(const cTime& time) override;
    void Render(const void* scene, const cTime& time) override;
    void Deinit() override;

    const Tenz::cTQPlayerState* pPlayerState = nullptr;
    s32 mResult = -1;
    State mState = SELECTING;
    cTQGameSceneDieSelection mDieSelection;
    cTQDie* mpSelectedDie = nullptr;
};

// The die that shows the face mResult is chosen for the player; with none
// showing it the action ends at once.
class cForcedDieSelection final : public Tenz::cTQAction
{
public:
    void Init() override;
    void Update(const cTime& time) override;

    const Tenz::cTQPlayerState* pPlayerState = nullptr;
    s32 mResult = -1;
    cTQDie* mpSelectedDie = nullptr;
    cTQGameSceneDieSelection mDieSelection;
};

extern cTileSelectionAction gTileSelectionAction;
extern cPlayerSelectionAction gPlayerSelectionAction;
extern cDieSelectionAction gDieSelectionAction;
extern cForcedDieSelection gForcedDieSelection;

// The board's game start: every selection's result back to -1.
void ResetSelectionResults();
