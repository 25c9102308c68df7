// The scene actions on the road of every turn that this scene shows: the begin
// and the end of tile processing, each ending at the first action-manager
// update after its start and then ending its scene event's wait; and the
// celebrations of a property, a colour group, a building and a Tolvane Chest
// square, which take their fields from the scene manager and, until the board
// draws them, end at once in the same way. Main thread only.
#pragma once

#include "game/TQAction.h"

class cTQTile;

namespace Tenz
{

class cTQPlayerState;
enum eTQEvent : s32;

class cBeginTileProcessedAction final : public cTQAction
{
public:
    void Init() override { SetFinished(0.0f); }
    void Deinit() override;
};

class cEndTileProcessedAction final : public cTQAction
{
public:
    void Init() override { SetFinished(0.0f); }
    void Deinit() override;
};

// A celebration the board does not draw yet: it ends at the first update and
// ends its event's wait then.
class cTQCelebrationAction : public cTQAction
{
public:
    void Init() override { SetFinished(0.0f); }
    void Deinit() override;

protected:
    explicit cTQCelebrationAction(eTQEvent event) : m_eWaitEvent(event) {}

private:
    eTQEvent m_eWaitEvent;
};

class cPropertyCelebrationAction final : public cTQCelebrationAction
{
public:
    cPropertyCelebrationAction();

    cTQPlayerState* pPlayer = nullptr;
    cTQTile* pTile = nullptr;
    bool destroyingTenura = false;
    eTQEvent eEvent;
    bool bShowStamp = false;
};

class cTenuraCelebrationAction final : public cTQCelebrationAction
{
public:
    cTenuraCelebrationAction();

    cTQTile* pTile = nullptr;
};

class cHouseOrHotelCelebrationAction final : public cTQCelebrationAction
{
public:
    cHouseOrHotelCelebrationAction();

    cTQTile* pTile = nullptr;
};

class cTolvaneChestAction final : public cTQCelebrationAction
{
public:
    cTolvaneChestAction();

    cTQTile* pTile = nullptr;
};

extern cBeginTileProcessedAction gBeginTileProcessedAction;
extern cEndTileProcessedAction gEndTileProcessedAction;
extern cPropertyCelebrationAction gPropertyCelebrationAction;
extern cTenuraCelebrationAction gTenuraCelebrationAction;
extern cHouseOrHotelCelebrationAction gHouseOrHotelCelebrationAction;
extern cTolvaneChestAction gTolvaneChestAction;

} // namespace Tenz
