#include "game/TQTurnActions.h"

#include "game/TQGameSceneEvents.h"

namespace Tenz
{

cBeginTileProcessedAction gBeginTileProcessedAction;
cEndTileProcessedAction gEndTileProcessedAction;
cPropertyCelebrationAction gPropertyCelebrationAction;
cTenuraCelebrationAction gTenuraCelebrationAction;
cHouseOrHotelCelebrationAction gHouseOrHotelCelebrationAction;
cTolvaneChestAction gTolvaneChestAction;

void cBeginTileProcessedAction::Deinit()
{
    cTQGameSceneManager::m_Manager.EventEnded(eTQE_BeginTileProcessing);
}

void cEndTileProcessedAction::Deinit()
{
    cTQGameSceneManager::m_Manager.EventEnded(eTQE_EndTileProcessing);
}

void cTQCelebrationAction::Deinit()
{
    cTQGameSceneManager::m_Manager.EventEnded(m_eWaitEvent);
}

cPropertyCelebrationAction::cPropertyCelebrationAction()
    : cTQCelebrationAction(eTQE_PropertyTransferred), eEvent(eTQE_PropertyTransferred)
{
}

cTenuraCelebrationAction::cTenuraCelebrationAction() : cTQCelebrationAction(eTQE_TenuraFormed) {}

cHouseOrHotelCelebrationAction::cHouseOrHotelCelebrationAction()
    : cTQCelebrationAction(eTQE_HouseOrHotelBuilt)
{
}

cTolvaneChestAction::cTolvaneChestAction() : cTQCelebrationAction(eTQE_TolvaneChest) {}

} // namespace Tenz
