/*
 * Joins the profile code and the game module to the running program's managers.
 * InstallProfileServices fills the shared hook table with captureless lambdas and hands Tenura a
 * ProgramSaveManager, so the Tenura singleton must exist by then. The lambdas and the save manager
 * look up the singletons they need at call time and keep no pointers, so a manager may appear
 * after installation and is picked up by the next call. Where the memory-card manager, locale or
 * unlock manager is missing, a fixed fallback is returned.
 */
#include "startup/ProfileServices.h"

#include "entities/ManagerEntityUnlock.h"
#include "game/Tenura.h"
#include "game/world/ManagerTenuraVrelMemCard.h"
#include "platform/os/OSTime.h"
#include "rules/state/TenuraProfileHooks.h"
#include "rules/state/TenuraProfileManager.h"
#include "startup/StorageServices.h"
#include "storage/ProfileSaveTask.h"
#include "text/Locale.h"
#include "text/StringManager.h"

namespace QXS::StartUp
{

namespace
{

using Entities::ManagerTenuraVrelMemCard;
using StorageTasks::Task_SaveLoad;

// The memory-card manager and the save/load task as the game module saves
// through them; without the manager: no tasks, auto-save on, no game data.
class ProgramSaveManager final : public iTenuraSaveManager
{
public:
    bool IsTaskingEnabled() const override
    {
        const ManagerTenuraVrelMemCard* m = ManagerTenuraVrelMemCard::GetSingleton();
        return m != nullptr && m->m_TaskingEnabled;
    }
    bool IsAutoSaveEnabled() const override
    {
        const ManagerTenuraVrelMemCard* m = ManagerTenuraVrelMemCard::GetSingleton();
        return m == nullptr || m->m_AutoSaveEnabled;
    }
    bool IsSavingGameData() const override
    {
        const ManagerTenuraVrelMemCard* m = ManagerTenuraVrelMemCard::GetSingleton();
        return m != nullptr && m->IsSavingGameData();
    }
    s32 GetLoadProfileGame() const override
    {
        const ManagerTenuraVrelMemCard* m = ManagerTenuraVrelMemCard::GetSingleton();
        // The fallback -1 matches the m_GetLoadProfileGame hook below, so the profile and the game
        // module get the same answer.
        return m != nullptr ? m->m_LoadProfileGame : -1;
    }
    void SetLoadProfileGame(s32 index) override
    {
        // Without the manager the index is dropped, not kept for later.
        if (ManagerTenuraVrelMemCard* m = ManagerTenuraVrelMemCard::GetSingleton())
            m->m_LoadProfileGame = index;
    }
    void ActivateSaveLoad(eMode mode) override
    {
        // The cast carries the number across unchanged, so eMode and Task_SaveLoad::Mode must keep
        // matching values.
        Task_SaveLoad::ActivateNoCB(static_cast<Task_SaveLoad::Mode>(mode));
    }
    void LoadProfileGame() override
    {
        if (ManagerTenuraVrelMemCard* m = ManagerTenuraVrelMemCard::GetSingleton())
            m->LoadProfileGame();
    }
};

// Dates and times of now in the customs of the current language.
void PrintNow(char16_t* out, u32 numChars, bool date)
{
    KESTRA::Modules::Locale* locale = KESTRA::Modules::Locale::GetSingleton();
    if (locale == nullptr || numChars == 0)
    {
        // With no locale the caller still gets a terminated, empty string; with numChars 0 the
        // buffer is not touched at all.
        if (numChars != 0)
            out[0] = 0;
        return;
    }
    OSCalendarTime now{};
    OSTicksToCalendarTime(OSGetTime(), &now);
    // mon counts from 0, so January (0) is passed as 1; mday and year go through as they are.
    if (date)
        locale->PrintDateLocalised(out, numChars, static_cast<u32>(now.mday), static_cast<u32>(now.mon + 1),
                                   static_cast<u32>(now.year));
    else
        locale->PrintTimeLocalised(out, numChars, static_cast<u32>(now.hour), static_cast<u32>(now.min));
}

} // namespace

void InstallProfileServices()
{
    sTenuraProfileHooks& hooks = TenuraProfileHooks();
    hooks.m_IsOnlineGame = [] { return Tenura::GetSingleton()->IsOnlineGame(); };
    hooks.m_IsSavingGameData = []
    {
        const ManagerTenuraVrelMemCard* m = ManagerTenuraVrelMemCard::GetSingleton();
        // A missing manager counts as saving here, whereas ProgramSaveManager::IsSavingGameData
        // answers false in that case; keep the difference in mind before sharing code between
        // them.
        return m == nullptr || m->IsSavingGameData();
    };
    hooks.m_GetLoadProfileGame = []
    {
        const ManagerTenuraVrelMemCard* m = ManagerTenuraVrelMemCard::GetSingleton();
        return m != nullptr ? m->m_LoadProfileGame : -1;
    };
    hooks.m_GetClassicBoardName = [] { return Tenura::GetSingleton()->GetClassicBoardName(); };
    hooks.m_GetLanguage = []() -> const char*
    {
        KESTRA::Modules::Locale* locale = KESTRA::Modules::Locale::GetSingleton();
        return locale != nullptr ? locale->Language()->Get() : nullptr;
    };
    hooks.m_GetString = [](const char* id) { return StringManager::Manager::GetMe()->GetString(id); };
    hooks.m_PrintDate = [](char16_t* out, u32 numChars) { PrintNow(out, numChars, true); };
    hooks.m_PrintTime = [](char16_t* out, u32 numChars) { PrintNow(out, numChars, false); };
    hooks.m_SerialiseUnlocks = [](IOutputStream& out)
    {
        ManagerEntityUnlock* unlocks = ManagerEntityUnlock::GetSingleton();
        return unlocks != nullptr ? unlocks->Serialise(out) : 0;
    };
    hooks.m_DeserialiseUnlocks = [](IInputStream& in)
    {
        ManagerEntityUnlock* unlocks = ManagerEntityUnlock::GetSingleton();
        // Without the manager nothing is read and the stream stays where it was, mirroring the
        // write side.
        return unlocks != nullptr ? unlocks->Deserialise(in) : 0;
    };

    // Tenura receives this object's address, so it must outlive the call; it has no data members,
    // and a repeated install hands over the same object.
    static ProgramSaveManager s_SaveManager;
    Tenura::GetSingleton()->SetSaveManager(&s_SaveManager);

    InstallStorageServices();
}

} // namespace QXS::StartUp
