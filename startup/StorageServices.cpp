#include "startup/StorageServices.h"

#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "filesys/VrelThread.h"
#include "game/GameFlowStateController.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/world/ManagerTenuraVrelMemCard.h"
#include "platform/os/OS.h"
#include "platform/os/OSThread.h"
#include "platform/os/OSTime.h"
#include "rules/state/TenuraProfileManager.h"
#include "startup/StartUp.h"
#include "storage/Localisation.h"
#include "storage/MemcardThread.h"
#include "storage/StorageEventHandler.h"
#include "storage/StorageGame.h"
#include "storage/StorageSystem.h"
#include "storage/VrelmcGame.h"
#include "text/LexmoorDataBase.h"
#include "text/Locale.h"
#include "text/StringManager.h"
#include "ui/ModuleSystemPopups.h"

namespace QXS::StartUp
{

namespace
{

using Entities::ManagerTenuraVrelMemCard;
using StorageTasks::ePollingWaitForDelete;

ManagerTenuraVrelMemCard* MemCard()
{
    return ManagerTenuraVrelMemCard::GetSingleton();
}

class ProgramStorageGame final : public StorageTasks::IStorageGame
{
public:
    // A disc without a region list offers the one language the locale has
    // chosen.
    int LanguageCount() const override
    {
        KESTRA::Modules::Locale* locale = KESTRA::Modules::Locale::GetSingleton();
        if (locale == nullptr)
            return 0;
        const int listed = locale->SKU()->LanguageCount();
        if (listed > 0)
            return listed;
        const char* language = locale->Language()->Get();
        return language != nullptr && language[0] != 0 ? 1 : 0;
    }
    bool IsEuropeanSku() const override { return KESTRA::Modules::Locale::IsEuropeanProduct(); }
    // Kept by text id, every text an id was given beside the earlier ones:
    // the message box and the save library keep the pointers, and the
    // display-text service may answer a shared buffer or, after a language
    // change, another text.
    const char16_t* DisplayText(const char* textId) override
    {
        StringManager::Manager* strings = StringManager::Manager::GetMe();
        const char16_t* text = strings != nullptr ? strings->GetString(textId) : nullptr;
        std::deque<std::u16string>& kept = m_Texts[textId];
        if (kept.empty() || (text != nullptr && kept.back() != text))
            kept.emplace_back(text != nullptr ? text : u"");
        return kept.back().c_str();
    }

    // A notice without buttons (the library's "saving" notice) leaves the
    // message box paused until the main loop's next pass; it waits for
    // nothing, so it holds back no message of the library's.
    bool IsModalMessageShown() const override
    {
        const Tenz::cTQGameSceneMessageBox& box = Tenz::gTQGameSceneMessageBox;
        if (m_NoticeUp && box.m_bPausedForTRCMessage)
            return false;
        return box.m_bPausedForMessage && !box.m_bNonModal;
    }
    // The system popups' screen shows the popup where the disc has its movie,
    // and a person answers it there. A popup the library shows again while it
    // is up (it does so every pass) stays as it is; one it replaces goes
    // unanswered first (the screen would answer it with its first button, and
    // the message box's answer already belongs to the new one).
    // Where no movie can show it, the message goes to the log, a notice with
    // one button is acknowledged at once (there is nothing to choose), and a
    // question is answered on the next pass, as a player would, with its
    // second button: the answer the save library gives itself to the
    // questions it asks unseen (delete a damaged save, go on without
    // retrying). A button that leaves the game is never the answer: where the
    // second button would leave, the first (go on without saving) is pressed.
    void DisplayPopup(const char16_t* message, const char16_t* button0, const char16_t* button1, int leaving,
                      Callback1<long> answer) override
    {
        const int buttons = (button0 != nullptr ? 1 : 0) + (button1 != nullptr ? 1 : 0);
        const KESTRA::MEMCARD::TRCMessages* store = StoreOf(message);
        std::string line = Said(message, store != nullptr ? store->m_MessageId : 0);
        const bool onScreen = IsOnScreen();
        m_Answer = answer;
        m_Shown = {message, button0, button1, leaving};
        if (!onScreen || !m_Logged || line != m_LastPopup || buttons != m_LoggedButtons)
        {
            if (onScreen)
                Tenz::gTQGameSceneMessageBox.ClearTRC();
            Tenz::cTQGameSceneMessageBox::TRCPopup popup;
            popup.pMessage = message;
            popup.pButton0Message = button0;
            popup.pButton1Message = button1;
            popup.OnCloseResponseCallBack = {[](void* context, s32 button)
                                             {
                                                 auto* game = static_cast<ProgramStorageGame*>(context);
                                                 game->m_QuestionUp = false;
                                                 game->m_Logged = false;
                                                 game->m_Answer(button);
                                             },
                                             this};
            Tenz::gTQGameSceneMessageBox.DisplayTRCPopup(popup);
        }
        m_OnScreen = ScreenShowsPopup();
        m_NoticeUp = buttons == 0;
        m_QuestionUp = buttons == 2;
        // A popup nobody has answered is shown again on every pass it stays
        // up: the line is for each popup, not each pass.
        if (!m_Logged || line != m_LastPopup || buttons != m_LoggedButtons)
            OSReport("storage: system popup %s (%d buttons)\n", line.c_str(), buttons);
        m_Logged = true;
        m_LoggedButtons = buttons;
        m_LastPopup = std::move(line);
        m_Pending = m_QuestionUp && !m_OnScreen;
        m_PendingButton = leaving == 1 ? 0 : 1;
        m_PendingText = m_Pending ? Said(m_PendingButton == 0 ? button0 : button1,
                                         store != nullptr ? store->m_OptionIds[m_PendingButton] : 0)
                                  : std::string();
        if (buttons == 1 && !m_OnScreen)
            Tenz::gTQGameSceneMessageBox.OnButtonPress(button0 != nullptr ? 0 : 1);
    }
    // The popup shown last is up on the system popups' screen.
    bool IsOnScreen() const { return m_OnScreen && ScreenShowsPopup(); }
    // A person is to answer the popup on the screen.
    bool AwaitsPerson() const { return IsOnScreen() && m_LoggedButtons > 0; }
    // The question shown since the last pass gets its answer, with one line.
    // A popup the screen dropped unanswered (its movie closed it, or the
    // screen went) is shown again: the library asks only once and waits.
    void AnswerQuestion()
    {
        if (m_Logged && m_OnScreen && !ScreenShowsPopup())
        {
            m_Logged = false;
            DisplayPopup(m_Shown.message, m_Shown.button0, m_Shown.button1, m_Shown.leaving, m_Answer);
            return;
        }
        if (!m_QuestionUp || !m_Pending)
            return;
        OSReport("storage: no popup screen asks %s: answered %s\n", m_LastPopup.c_str(),
                 m_PendingText.c_str());
        m_Pending = false;
        Tenz::gTQGameSceneMessageBox.OnButtonPress(m_PendingButton);
    }
    // The message box shows a system popup of the library's.
    bool IsPopupUp() const { return Tenz::gTQGameSceneMessageBox.m_bPausedForTRCMessage; }
    void ClearPopup() override
    {
        Tenz::gTQGameSceneMessageBox.ClearTRC();
        m_LastPopup.clear();
        m_QuestionUp = false;
        m_NoticeUp = false;
        m_Logged = false;
        m_Pending = false;
        m_OnScreen = false;
    }

    void SerialiseProfile(u8* image) override
    {
        if (const TenuraProfileManager* profiles = TenuraProfileManager::GetSingleton())
            profiles->Serialise(
                std::span<u8, TenuraProfileManager::kBodySize>(image, TenuraProfileManager::kBodySize));
    }
    bool DeserialiseProfile(const u8* image, u32 size) override
    {
        TenuraProfileManager* profiles = TenuraProfileManager::GetSingleton();
        return profiles != nullptr && profiles->Deserialise(std::span<const u8>(image, size));
    }
    void SetProfileDefaults() override
    {
        if (TenuraProfileManager* profiles = TenuraProfileManager::GetSingleton())
            profiles->SetDefaults();
    }
    bool IsProfileStored() const override
    {
        const TenuraProfileManager* profiles = TenuraProfileManager::GetSingleton();
        return profiles != nullptr &&
               profiles->GetFlag(TenuraProfileManager::PROFILE_VALID, profiles->GetCurrentSlotIndex());
    }
    void SetProfileStored(bool stored) override
    {
        TenuraProfileManager* profiles = TenuraProfileManager::GetSingleton();
        if (profiles == nullptr)
            return;
        if (stored)
            profiles->SetFlag(TenuraProfileManager::PROFILE_VALID, profiles->GetCurrentSlotIndex());
        else
            profiles->ClearFlag(TenuraProfileManager::PROFILE_VALID, profiles->GetCurrentSlotIndex());
    }
    bool IsProfileAutosaveOn() const override
    {
        const TenuraProfileManager* profiles = TenuraProfileManager::GetSingleton();
        return profiles != nullptr &&
               (profiles->GetSlot()->mOptions.mFlags & cTenuraProfile::Options::kAutoSave) != 0;
    }
    void SetProfileAutosave(bool on) override
    {
        TenuraProfileManager* profiles = TenuraProfileManager::GetSingleton();
        if (profiles == nullptr)
            return;
        cTenuraProfile::Options& options = profiles->GetSlot()->mOptions;
        if (on)
            options.mFlags |= cTenuraProfile::Options::kAutoSave;
        else
            options.mFlags &= ~cTenuraProfile::Options::kAutoSave;
        options.RefreshGameState();
    }

    bool IsTaskingEnabled() const override { return MemCard() != nullptr && MemCard()->m_TaskingEnabled; }
    bool IsAutoSaveEnabled() const override { return MemCard() != nullptr && MemCard()->m_AutoSaveEnabled; }
    void EnableAutoSave(bool on) override
    {
        if (MemCard() != nullptr)
            MemCard()->EnableAutoSave(on);
    }
    bool IsPlayWithoutProfileAllowed() const override
    {
        return MemCard() != nullptr && MemCard()->m_AllowPlayWithoutProfile;
    }
    void AllowPlayWithoutProfile() override
    {
        if (MemCard() != nullptr)
            MemCard()->m_AllowPlayWithoutProfile = true;
    }
    bool WasSaveCorrupt() const override { return MemCard() != nullptr && MemCard()->m_VMCWasCorrupt; }
    void SetCurrentlySaving(bool saving) override
    {
        if (MemCard() != nullptr)
            MemCard()->m_VMCCurrentlySaving = saving;
    }
    bool IsWaitingForDeleteConfirmation() const override
    {
        return MemCard() != nullptr && MemCard()->m_WaitingForDeleteConfirmation;
    }
    void SetWaitingForDeleteConfirmation(bool waiting) override
    {
        if (MemCard() != nullptr)
            MemCard()->m_WaitingForDeleteConfirmation = waiting;
    }
    ePollingWaitForDelete GetDeleteDecision() const override
    {
        return MemCard() != nullptr ? static_cast<ePollingWaitForDelete>(MemCard()->m_PollingDelete)
                                    : StorageTasks::eVMC_Waiting;
    }
    void SetDeleteDecision(ePollingWaitForDelete decision) override
    {
        if (MemCard() != nullptr)
            MemCard()->m_PollingDelete = decision;
    }

    void PauseGameFlow() override
    {
        if (GameFlowStateController* flow = GameFlowStateController::GetSingleton())
        {
            GameFlowStateController::StateData data;
            data.m_PauseData.m_JoypadId = 0;
            data.m_PauseData.m_ControllerId = 0;
            data.m_PauseData.m_IsDropIn = false;
            (void)flow->SetTemporaryState(GAMESTATE_GUI_CONTROL_GAME_PAUSED, &data);
        }
    }
    void RestoreGameFlow() override
    {
        if (GameFlowStateController* flow = GameFlowStateController::GetSingleton())
            (void)flow->RestoreFromTemporaryState();
    }
    // The program has no HOME-button menu. The disc-access icon is on the
    // system popups' screen, when there is one.
    void EnableHomeButtonMenu(bool) override {}
    bool ShowDiskIcon() override
    {
        Entities::ModuleTRCPopup* popups = Entities::ModuleTRCPopup::GetModule();
        if (popups == nullptr)
            return false;
        popups->ShowDiskIcon();
        return true;
    }
    void FadeDiskIcon() override
    {
        if (Entities::ModuleTRCPopup* popups = Entities::ModuleTRCPopup::GetModule())
            popups->FadeDiskIcon();
    }

private:
    static bool ScreenShowsPopup()
    {
        const Entities::ModuleTRCPopup* popups = Entities::ModuleTRCPopup::GetModule();
        return popups != nullptr && popups->IsShownOnScreen();
    }
    // A popup's text for the log: printable 7-bit characters, others (line
    // breaks too: the log has a line a popup) as '?', cut.
    static std::string Ascii(const char16_t* text)
    {
        std::string line;
        for (const char16_t* c = text; c != nullptr && *c != 0 && line.size() < 200; ++c)
            line.push_back(*c >= 0x20 && *c < 0x7f ? static_cast<char>(*c) : '?');
        return line;
    }
    // The library's message store, when the text shown is its message.
    static const KESTRA::MEMCARD::TRCMessages* StoreOf(const char16_t* message)
    {
        const NStorage::VrelmcGame* game = NStorage::GetVrelmcGame();
        return game != nullptr && message != nullptr && message == game->m_TRCMessages.GetTRCMessage()
                   ? &game->m_TRCMessages
                   : nullptr;
    }
    // A popup's text for the log, quoted; where the disc has no words for it
    // (the placeholder) the save library's name of the text stands instead,
    // so that the line still says what was asked (LC_FILE_CORRUPT, LC_YES).
    static std::string Said(const char16_t* text, u32 id)
    {
        const KESTRA::MEMCARD::Localisation* texts = KESTRA::MEMCARD::Localisation::GetSingleton();
        const char* name = nullptr;
        if (texts != nullptr && id != 0 && text != nullptr &&
            std::u16string_view(text) == KESTRA::MEMCARD::pPlaceholderString)
            name = texts->FindTextId(static_cast<int>(id));
        if (name != nullptr && *name != 0)
            return name;
        return '"' + Ascii(text) + '"';
    }

    // The popup shown last, as the library gave it.
    struct Shown
    {
        const char16_t* message = nullptr;
        const char16_t* button0 = nullptr;
        const char16_t* button1 = nullptr;
        int leaving = -1;
    };

    std::map<std::string, std::deque<std::u16string>> m_Texts;
    Callback1<long> m_Answer;
    Shown m_Shown;
    std::string m_LastPopup;
    bool m_NoticeUp = false;
    // The popup shown last went to the system popups' screen.
    bool m_OnScreen = false;
    // The buttons of the popup last logged; m_Logged: it is up and not
    // answered since.
    int m_LoggedButtons = 0;
    // The question up waits for its answer: that button, whose text is for
    // the log line only.
    bool m_Pending = false;
    int m_PendingButton = 1;
    std::string m_PendingText;

public:
    bool m_QuestionUp = false;
    bool m_Logged = false;
};

ProgramStorageGame s_Game;

// The main thread's wait while the library works: on a clock stepped by hand
// a sleep would wait for a step that only comes after the pass, so it only
// yields.
void LibraryYield(int milliseconds)
{
    if (OSIsClockSteppedByHand())
        OSYieldThread();
    else
        THREAD_yield(milliseconds);
}

// Ticks' worth of storage steps the start may take (each sleeps 10 ms while
// the library works): a fresh flash's new profile takes about 320.
constexpr int kStartSteps = 1000;
// Yields a step of the start waits for a clock a test steps by hand to move.
constexpr int kClockSpins = 1000000;

} // namespace

void InstallStorageServices()
{
    StorageTasks::SetStorageGame(&s_Game);
    NStorage::VrelmcGameServices services;
    services.findText = [](const char* textId) -> const char16_t*
    {
        const KESTRA::CLexmoorDataBase* texts = KESTRA::CLexmoorDataBase::GetSingleton();
        return texts != nullptr ? texts->FindLocalizedString(textId) : nullptr;
    };
    services.currentChapter = [] { return static_cast<int>(CurrentChapter()); };
    NStorage::VrelmcGame::SetServices(services);
}

void StartStorage()
{
    const ManagerTenuraVrelMemCard* memCard = MemCard();
    if (memCard == nullptr || !memCard->m_TaskingEnabled)
        return;
    if (NStorage::VrelmcGame* game = NStorage::GetVrelmcGame())
        game->SetYield(&LibraryYield);
    (void)StorageTasks::gEventHandler.RunCommandString("Storage.Create");
    (void)StorageTasks::gEventHandler.RunCommandString("Storage.Bootup");
}

void AnswerStorageQuestion()
{
    s_Game.AnswerQuestion();
}

void SettleStorageThread()
{
    if (!OSIsClockSteppedByHand())
        return;
    for (int spin = 0; spin < kClockSpins && !KESTRA::MEMCARD::Thread::TaskThreadSettled(); ++spin)
        OSYieldThread();
}

bool StepStorageStart()
{
    NStorage::System* storage = NStorage::System::GetSingleton();
    StorageTasks::TaskHandler* tasks = StorageTasks::TaskHandler::GetSingleton();
    if (storage == nullptr || tasks->GetTaskCount() == 0)
        return false;
    s_Game.AnswerQuestion();
    (void)storage->SimUpdate(cTime());
    tasks->Update();
    // A person answers the question on the screen: the main loop runs the
    // screen meanwhile, and the tasks go on with the ticks.
    if (s_Game.AwaitsPerson())
        return false;
    // The library waits for an answer that no popup is up to give: the tasks
    // go on with the ticks.
    const NStorage::VrelmcGame* game = NStorage::GetVrelmcGame();
    if (game != nullptr && game->m_TRCMessages.m_bWaitingForResponse && !s_Game.IsPopupUp())
        return false;
    return tasks->GetTaskCount() > 0;
}

void FinishStorageStart()
{
    // On a clock a test steps by hand the library only yields, so each step
    // waits for 10 ms of the clock itself, then for the library's thread to
    // do what that time lets it (a clock moved faster than the host runs the
    // thread would spend the steps with the tasks still to do); a clock
    // nobody moves during the start leaves the tasks to the test
    // (StepStorageStart) or the ticks.
    const bool handStepped = OSIsClockSteppedByHand();
    bool more = StorageTasks::TaskHandler::GetSingleton()->GetTaskCount() > 0;
    for (int step = 0; step < kStartSteps && more; ++step)
    {
        if (handStepped)
        {
            const OSTime until = OSGetTime() + OSMillisecondsToTicks(10);
            for (int spin = 0; spin < kClockSpins && OSGetTime() < until; ++spin)
                OSYieldThread();
            if (OSGetTime() < until)
                return;
            SettleStorageThread();
        }
        more = StepStorageStart();
    }
}

} // namespace QXS::StartUp
