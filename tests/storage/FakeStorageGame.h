// The game as the storage tasks see it, in plain fields: the locale, the
// system popup (kept, answered by the test), the current profile and its
// image, the memory-card manager's switches, the game flow, the HOME-button
// menu and the disc-access icon. Installed while it lives.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "storage/ProfileSaveTask.h"
#include "storage/StorageGame.h"
#include "storage/TaskHandler.h"

struct FakeStorageGame final : StorageTasks::IStorageGame
{
    struct Popup
    {
        std::u16string message;
        bool hasButton0 = false;
        bool hasButton1 = false;
        std::u16string button0;
        std::u16string button1;
        int leaving = -1;
        Callback1<long> answer;
    };

    FakeStorageGame() { StorageTasks::SetStorageGame(this); }
    ~FakeStorageGame() override { StorageTasks::SetStorageGame(nullptr); }
    FakeStorageGame(const FakeStorageGame&) = delete;
    FakeStorageGame& operator=(const FakeStorageGame&) = delete;

    int LanguageCount() const override { return languages; }
    bool IsEuropeanSku() const override { return european; }
    // The text id itself, widened.
    const char16_t* DisplayText(const char* textId) override
    {
        std::u16string& kept = texts.emplace_back();
        for (const char* c = textId; *c != 0; ++c)
            kept.push_back(static_cast<char16_t>(*c));
        return kept.c_str();
    }

    bool IsModalMessageShown() const override { return popupUp; }
    void DisplayPopup(const char16_t* message, const char16_t* button0, const char16_t* button1, int leaving,
                      Callback1<long> answer) override
    {
        if (message == nullptr)
            return;
        Popup popup;
        popup.message = message;
        popup.hasButton0 = button0 != nullptr;
        popup.hasButton1 = button1 != nullptr;
        popup.button0 = button0 != nullptr ? button0 : u"";
        popup.button1 = button1 != nullptr ? button1 : u"";
        popup.leaving = leaving;
        popup.answer = answer;
        popups.push_back(popup);
        popupUp = true;
        if (noticesAtOnce && popup.hasButton0 != popup.hasButton1)
            Press(popup.hasButton0 ? 0 : 1);
    }
    void ClearPopup() override
    {
        popupUp = false;
        ++popupsCleared;
    }
    // Presses a button of the popup up, as the message box does; nothing
    // without one.
    void Press(long button)
    {
        if (!popupUp || popups.empty())
            return;
        popupUp = false;
        const Callback1<long> answer = popups.back().answer;
        answer(button);
    }

    void SerialiseProfile(u8* image) override
    {
        std::memset(image, 0, kProfileBytes);
        std::memcpy(image, profile.data(), profile.size() < kProfileBytes ? profile.size() : kProfileBytes);
        ++serialised;
    }
    bool DeserialiseProfile(const u8* image, u32 size) override
    {
        if (size != kProfileBytes || image[0] != kGoodImage)
            return false;
        profile.assign(image, image + 64);
        return true;
    }
    void SetProfileDefaults() override
    {
        profile.assign(64, 0);
        profile[0] = kGoodImage;
        ++defaults;
    }
    bool IsProfileStored() const override { return stored; }
    void SetProfileStored(bool on) override { stored = on; }
    bool IsProfileAutosaveOn() const override { return profileAutosave; }
    void SetProfileAutosave(bool on) override { profileAutosave = on; }

    bool IsTaskingEnabled() const override { return tasking; }
    bool IsAutoSaveEnabled() const override { return autoSave; }
    void EnableAutoSave(bool on) override { autoSave = on; }
    bool IsPlayWithoutProfileAllowed() const override { return playWithoutProfile; }
    void AllowPlayWithoutProfile() override { playWithoutProfile = true; }
    bool WasSaveCorrupt() const override { return saveWasCorrupt; }
    void SetCurrentlySaving(bool saving) override { currentlySaving = saving; }
    bool IsWaitingForDeleteConfirmation() const override { return waitingForDelete; }
    void SetWaitingForDeleteConfirmation(bool waiting) override { waitingForDelete = waiting; }
    StorageTasks::ePollingWaitForDelete GetDeleteDecision() const override { return deleteDecision; }
    void SetDeleteDecision(StorageTasks::ePollingWaitForDelete decision) override
    {
        deleteDecision = decision;
    }

    void PauseGameFlow() override { ++pauses; }
    void RestoreGameFlow() override { ++restores; }
    void EnableHomeButtonMenu(bool enable) override { homeMenu = enable; }
    bool ShowDiskIcon() override
    {
        if (!iconScreen)
            return false;
        iconShown = true;
        return true;
    }
    void FadeDiskIcon() override
    {
        iconShown = false;
        ++iconFades;
    }

    // The first byte of an image the profile takes.
    static constexpr u8 kGoodImage = 0x5A;

    int languages = 1;
    bool european = false;
    std::vector<std::u16string> texts;
    std::vector<Popup> popups;
    bool popupUp = false;
    int popupsCleared = 0;
    // A notice with one button is pressed inside the popup call, as the
    // program does (there is nothing to choose).
    bool noticesAtOnce = false;
    std::vector<u8> profile = std::vector<u8>(64, kGoodImage);
    int serialised = 0;
    int defaults = 0;
    bool stored = false;
    bool profileAutosave = false;
    bool tasking = true;
    bool autoSave = false;
    bool playWithoutProfile = false;
    bool saveWasCorrupt = false;
    bool currentlySaving = false;
    bool waitingForDelete = false;
    StorageTasks::ePollingWaitForDelete deleteDecision = StorageTasks::eVMC_Waiting;
    int pauses = 0;
    int restores = 0;
    bool homeMenu = true;
    bool iconScreen = true;
    bool iconShown = false;
    int iconFades = 0;
};

// The save/load sequences started since the last call: the queued tasks are
// counted and dropped, and the running guard cleared for the next.
inline u32 TakeQueuedSaveTasks()
{
    StorageTasks::TaskHandler* tasks = StorageTasks::TaskHandler::GetSingleton();
    const u32 queued = tasks->GetTaskCount();
    (void)tasks->Init();
    StorageTasks::Task_SaveLoad::sCurrentlyRunning = false;
    return queued;
}
