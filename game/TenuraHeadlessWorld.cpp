/*
 * Plays a board game on a scene that this object owns and connects to the rules simulator.
 * LoadBoard records the game state, then ConfigureSimulator builds the scene on it, gives it to
 * the board singleton and hands the simulator its presenter. Calls from the scene go back through
 * m_Callbacks, until OnGameTornDown detaches and frees it.
 */
#include "game/TenuraHeadlessWorld.h"

#include "game/TQGameSceneBoard.h"
#include "game/TQGameSceneMessageBox.h"
#include "rules/Presenter.h"
#include "rules/Simulator.h"

void TenuraHeadlessWorld::SceneCallbacks::DiceRollFinished(s32 player, s32 numDice, s32* faces)
{
    // The simulator takes long faces, which may differ in size from s32, so each is copied; dice
    // of 5 and 2 arrive as 5, 2, 0.
    long wide[3] = {};
    for (s32 i = 0; i < numDice && i < 3; ++i)
        wide[i] = faces[i];
    m_pSim->DiceRollFinished(player, numDice, wide);
}

void TenuraHeadlessWorld::SceneCallbacks::SendDiceStopMessage(s32 player)
{
    m_pSim->SendDiceStopMessage(static_cast<unsigned long>(player));
}

s32 TenuraHeadlessWorld::SceneCallbacks::GetActivePlayerID()
{
    return static_cast<s32>(m_pSim->GetActivePlayerID());
}

void TenuraHeadlessWorld::SceneCallbacks::EndRound()
{
    m_pSim->EndRound();
}

void TenuraHeadlessWorld::SceneCallbacks::EndAuction()
{
    m_pSim->EndAuction();
}

void TenuraHeadlessWorld::SceneCallbacks::BankruptPlayer(s32 payer, s32 payee)
{
    m_pSim->BankruptPlayer(payer, payee);
}

TenuraHeadlessWorld::TenuraHeadlessWorld(BoardLoader loader, GameStateQuery query)
    : m_pLoader(loader), m_pQuery(query)
{
    m_Rules.SetDefaults(0);
}

bool TenuraHeadlessWorld::LoadBoard(Tenz::cTQCGameState& gameState)
{
    // Stored even when loading fails or there is no loader.
    m_pState = &gameState;
    return m_pLoader != nullptr && m_pLoader(gameState);
}

void TenuraHeadlessWorld::ConfigureSimulator(Tenz::cTQCSimulator& simulator)
{
    // Set before Bind, because the callbacks dereference it directly.
    m_Callbacks.m_pSim = &simulator;
    m_Scene = std::make_unique<Tenz::cTQGameSceneManager>();
    m_Scene->Bind(&m_Callbacks, m_pState);
    cTQGameSceneBoard::GetSingleton()->SetSceneManager(m_Scene.get());
    Tenz::sTQPresenter presenter;
    presenter.m_pScene = m_Scene.get();
    presenter.m_pMessageBox = Tenz::cTQGameSceneMessageBox::GetSingleton();
    presenter.m_pGameShell = Tenura::GetSingleton();
    simulator.SetPresenter(presenter);
}

void TenuraHeadlessWorld::OnGameTornDown()
{
    // The board holds a raw pointer, so it is cleared before the scene is freed.
    cTQGameSceneBoard::GetSingleton()->SetSceneManager(nullptr);
    m_Scene.reset();
}
