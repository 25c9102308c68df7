/*
 * Holds the game pointer the storage tasks share; it is not owned here and is null until set.
 */
#include "storage/StorageGame.h"

namespace StorageTasks
{

namespace
{
IStorageGame* s_pGame = nullptr;
} // namespace

void SetStorageGame(IStorageGame* game)
{
    s_pGame = game;
}

IStorageGame* GetStorageGame()
{
    return s_pGame;
}

void PlayWithoutSaving(IStorageGame& game)
{
    game.EnableAutoSave(false);
    game.AllowPlayWithoutProfile();
}

} // namespace StorageTasks
