// The save/load sequence: every write of the player's save after start-up.
//
// Game code starts a sequence with an activation and a mode; at most one
// sequence exists at a time (an activation while one is pending or running is
// dropped with its mode and callback). The activation runs the command
// "Storage.AutoSave", which queues the task; the task writes the current
// profile image into the interface's body buffer when it is queued, switches
// the library's autosave off or on around the save as the mode asks, saves
// the profile header and image through the memory-card interface, shows the
// disc-access icon during an autosave, and calls the activation's callback
// when the sequence ends.
//
// A save the storage has no room for switches saving off for the profile
// without a question (the library has told the player); any other failed save
// asks whether to go on without saving, and tries again on "no". A disc error
// being handled or a shutdown under way holds the save back until it clears.
// Main thread only.
#pragma once

#include "foundation/services/Callback.h"
#include "storage/TaskHandler.h"

namespace NStorage
{
class VrelmcGame;
}

namespace StorageTasks
{

class PlatformSaveLoad
{
public:
    enum Mode : s32
    {
        MODE_AUTO_SAVE = 0,
        MODE_NEW_PROFILE = 1,
        MODE_MANUAL_LOAD = 2,
        MODE_MANUAL_SAVE = 3,
    };

    enum EState : s32
    {
        eState_Start = 0,
        eState_PlatformStart = 1,
        eState_InActive = 2,
        eState_WaitingForResponse = 3,
        eState_FindEntries = 4,
        eState_PollFindEntries = 5,
        eState_Save = 6,
        eState_SaveTurnOnAutoSave = 7,
        eState_Load = 8,
        eState_LoadFailed = 9,
        eState_PollSave = 10,
        eState_PollLoad = 11,
        eState_CardChanged = 12,
        eState_SetupProfileMenu = 13,
        eState_ContinueWithoutSave = 14,
        eState_CreateNewProfile = 15,
        eState_TurnOffAutoSave = 16,
        eState_PollTurnOffAutoSave = 17,
        eState_TurnOnAutoSave = 18,
        eState_PollTurnOnAutoSave = 19,
        eState_ContinueWithoutAutoSave = 20,
        eState_ContinueWithoutLoading = 21,
        eState_SaveCorrupt = 22,
        eState_NoCard = 23,
        eState_Cancelled = 24,
        eState_DoesUserWantToSave = 25,
    };

    virtual ~PlatformSaveLoad() = default;
    // Shows the disc-access icon from the first tick of an autosave's wait
    // for its save.
    virtual void RenderIcon(EState state, Mode mode);

    // One step of the sequence with the interface (which may be null: every
    // step that needs it then waits).
    void PlatformUpdate(NStorage::VrelmcGame* game);

    // The mode and the callback of the pending sequence.
    static inline Mode sMode = MODE_AUTO_SAVE;
    static inline Callback0 sCallBack;

    // A task that was never initialised ends at once.
    EState m_State = eState_InActive;
    bool m_Paused = false;
    bool m_IconVisible = false;
    char16_t m_EntryName[4][64] = {};

protected:
    // Puts the game flow into its paused state once per sequence.
    void PauseGameFlow();
    void FinishSave(NStorage::VrelmcGame& game);
};

class Task_SaveLoad final : public ITask, public PlatformSaveLoad
{
public:
    // An activation is pending or its task is running.
    static inline bool sCurrentlyRunning = false;

    // With storage tasking on and no sequence pending: the sequence's mode
    // and callback kept, then its task queued.
    static void Activate(Mode mode, Callback0 callback);
    static void ActivateNoCB(Mode mode);
    // ActivateNoCB when the profile saves: its autosave option and the
    // memory-card manager's autosave on, and the profile stored.
    static void ActivateIfSaving(Mode mode);

    // False (and nothing done) with storage tasking off; otherwise the
    // current profile's image written into the interface's body buffer.
    bool Init() override;
    // The next activation may start.
    void DeInit() override;
    bool Update() override;
    bool HandleEvent(u32) override { return true; }
    [[nodiscard]] const char* GetTaskName() const override { return "Task_SaveLoad"; }
};

// The current profile's image written into the interface's body buffer.
void WriteProfileImage(NStorage::VrelmcGame& game);

// The answer callback of the continue question: 1 (yes) goes on without
// saving; any other answer tries the save again.
void HandleResponseContinueWithoutAutoSave(PlatformSaveLoad* context, long result);

} // namespace StorageTasks
