/*
 * Turns command strings into queued storage tasks and holds the task that sets up the memory-card
 * interface. RunCommandString looks the word up in a fixed table and calls the entry's handler,
 * which makes a task or does nothing. Task_Create then polls each tick until what it needs is
 * there.
 */
#include "storage/StorageEventHandler.h"

#include <cstring>

#include "storage/BootupTask.h"
#include "storage/Localisation.h"
#include "storage/ProfileSaveTask.h"
#include "storage/StorageGame.h"
#include "storage/StorageSystem.h"
#include "storage/VrelmcGame.h"

namespace StorageTasks
{

StorageEventHandler gEventHandler;

namespace
{

// Hands the task over for good: the task handler runs its Init before AddTask returns and deletes
// it when it finishes.
void Queue(ITask* task)
{
    (void)TaskHandler::GetSingleton()->AddTask(task);
}

void Event_StorageBootup(char*)
{
    Queue(new Task_Bootup);
}

void Event_StorageCreate(char*)
{
    Queue(new Task_Create);
}

// Keeps a command known without any work, so RunCommandString still answers true for it.
void Event_Nothing(char*) {}

void Event_StorageAutosave(char*)
{
    // Only an activation's own command queues the sequence.
    if (Task_SaveLoad::sCurrentlyRunning)
        Queue(new Task_SaveLoad);
}

const StorageEventHandler::SEvent kBootup{"Storage.Bootup", &Event_StorageBootup};
const StorageEventHandler::SEvent kCreate{"Storage.Create", &Event_StorageCreate};
const StorageEventHandler::SEvent kQuitGame{"Storage.QuitGame", &Event_Nothing};
const StorageEventHandler::SEvent kLoadGame{"Storage.LoadGame", &Event_Nothing};
const StorageEventHandler::SEvent kSaveGame{"Storage.SaveGame", &Event_Nothing};
const StorageEventHandler::SEvent kOnPressStart{"Storage.OnPressStart", &Event_Nothing};
const StorageEventHandler::SEvent kAutosave{"Storage.AutoSave", &Event_StorageAutosave};
const StorageEventHandler::SEvent kUserSignIn{"Storage.UserSignIn", &Event_Nothing};

} // namespace

// Order matters, because the first name that begins with the word wins: "Storage.Create" must come
// before any longer name starting the same way.
const StorageEventHandler::SEvent* const StorageEventHandler::m_spEventTable[kEventCount] = {
    &kBootup, &kCreate, &kQuitGame, &kLoadGame, &kSaveGame, &kOnPressStart, &kAutosave, &kUserSignIn,
};

bool StorageEventHandler::RunCommandString(const char* pCommandString)
{
    if (pCommandString == nullptr)
        return false;
    const std::size_t length = strnlen(pCommandString, kMaxCommand);
    // strnlen stops at 256 when it finds no terminator, so the longest accepted command has 255
    // characters and its terminator still fits the copy.
    if (length >= kMaxCommand)
        return false;
    char command[kMaxCommand];
    std::memcpy(command, pCommandString, length + 1);
    // The cut is made in the local copy, since the caller's string is const. "Storage.Create x"
    // becomes a 14-character word and the argument "x".
    char* argument = std::strchr(command, ' ');
    if (argument != nullptr)
        *argument++ = 0;
    const std::size_t wordLength = std::strlen(command);
    for (const SEvent* event : m_spEventTable)
    {
        // Compares only the word's length and minds case, so "Storage.L" reaches
        // "Storage.LoadGame".
        if (std::strncmp(event->m_pEventName, command, wordLength) == 0)
        {
            event->m_Event(argument);
            return true;
        }
    }
    return false;
}

bool Task_Create::Update()
{
    NStorage::VrelmcGame* game = NStorage::GetVrelmcGame();
    // An existing library instance must not be initialised twice.
    if (game == nullptr || game->m_Memcard != nullptr)
        return false;
    IStorageGame* host = GetStorageGame();
    if (host == nullptr || host->LanguageCount() <= 0)
        return false;
    const char16_t* title = host->DisplayText(host->IsEuropeanSku() ? "T_GameTitle" : "T_GameTitleNA");
    KESTRA::MEMCARD::SInitParams params;
    params.pGameInterface = game;
    params.pGameTitle = title;
    params.m_pIPLTitle = title;
    params.m_pIPLComment = host->DisplayText("IPLCOMMENT1");
    params.pTypeName = host->DisplayText("ENTRYTYPE");
    params.pContentName = host->DisplayText("ENTRYCONTENT");
    // These sizes match the 56-byte header image and the 24,576-byte (0x6000) profile image; they
    // must change together.
    params.SaveGameHeaderSize = kUserHeaderBytes;
    params.SaveGameSize = kUserBodyBytes;
    params.m_pfnPlatformLocaleGetStrCallback = &NStorage::PlatformLocaleGetStrCallback;
    game->Init(params);
    return true;
}

} // namespace StorageTasks
