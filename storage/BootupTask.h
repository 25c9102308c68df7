// The boot-up save check: at start-up the game looks for its save on the
// flash, loads the profile from it, replaces it when it is damaged and makes a
// new one when there is none. The task drives the interface's boot-up request,
// shows the library's question during the check and its own damaged-save
// notice as system popups, reads the loaded profile image, and hands the
// writing of a new or repaired save to the save/load sequence. It finishes
// once the game may go on, with or without saving; never while a popup waits
// for an answer. Main thread only.
#pragma once

#include "foundation/language/SystemLanguage.h"
#include "foundation/services/Callback.h"
#include "storage/TaskHandler.h"

namespace StorageTasks
{

class Task_Bootup final : public ITask
{
public:
    enum EState : s32
    {
        eState_Prepare = 0,
        eState_FindEnteries = 1,
        eState_PollFindEnteries = 2,
        eState_LoadEntriesHeaders = 3,
        eState_PollLoadEnteriesHeaders = 4,
        eState_BootupCheck = 5,
        eState_PollBootupCheck = 6,
        eState_PollMessages = 7,
        eState_PollSetAutosaveModeOn = 8,
        eState_RestoreAutosaveMode = 9,
        eState_BootupCorrupt = 10,
        eState_PollDelete = 11,
        eState_DeleteFile = 12,
        eState_SaveCorrupt = 13, // waiting for a popup's answer
        eState_ChooseProfile = 14,
        eState_Exit = 15,
        eState_InActive = 16,
    };

    bool Init() override;
    bool Update() override;
    bool HandleEvent(u32) override { return true; }
    [[nodiscard]] const char* GetTaskName() const override { return "Task_Bootup"; }

    EState m_State = eState_Prepare;
    KESTRA::System::ETime m_LastTime{};
    long m_MostRecentProfile = 0;

private:
    void Decide();
    void ReadLoadedProfile();
    void ShowCorruptNotice(Callback1<long> answer);
};

void HandleResponseContinueDelete(Task_Bootup* context, long result);
void HandleResponseLoadCorrupt(Task_Bootup* context, long result);
void HandleResponseSaveCorrupt(Task_Bootup* context, long result);

} // namespace StorageTasks
