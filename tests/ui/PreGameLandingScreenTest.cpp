// The pre-game landing screen's token page: seats filled from the first page,
// people joining and leaving from their remotes, tokens stepped and kept
// apart, confirming, the countdown on the stepped game clock and the hand-over
// to the game launcher; and its movie object's natives.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "entities/KilnorMessage.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/world/ManagerTenuraGameLauncher.h"
#include "game/world/ManagerTenuraKyv.h"
#include "input/InputManManager.h"
#include "tests/entities/EntityTestSupport.h"
#include "tests/foundation/core/SceneLogRecorder.h"
#include "tests/ui/LauncherPacksStandIn.h"
#include "tests/ui/ScreenCalls.h"
#include "tests/ui/UiHostTestSupport.h"
#include "ui/ModulePreGameLandingScreen.h"
#include "ui/ModuleSystemPopups.h"
#include "ui/UIScreenManager.h"

using namespace Entities;

namespace
{

using Jx::Input::ControllerState;
using Landing = ModulePreGameLandingScreen;
using Mirel::UI::UIScreenManager;

// The movie calls in the recorded log are filtered by this screen id, and LandingMovie binds its
// movie to the same id.
constexpr s32 kScreen = Landing::kScreenId;
// As many tokens as seats, so a full game must use each of them exactly once.
constexpr u32 kTokens = 4;

// Puts one landing screen module in an entity world, beside the launcher, movie manager and input
// manager it works with. A test plays the movie's part by calling the module's methods directly,
// feeds presses through Press, moves the game clock through Frame, and reads the result from the
// module's fields, the launcher's fields and the logged movie calls.
class LandingScreen : public EntityTest::World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        m_Launcher.SetPacks(&m_Packs);
        // Four tokens whose previews are loaded.
        AddBlueprint("Preview", {});
        for (u32 i = 0; i < kTokens; ++i)
        {
            const std::string name = "Preview" + std::to_string(i);
            const u32 id = Create("Preview", name.c_str());
            ASSERT_NE(id, kNoEntity);
            // Marked loaded by hand, so a token's preview entity does not wait on streaming.
            EntityOf(id).SetStreamLoaded();
            TokenInformation token;
            token.tokenName = "Token" + std::to_string(i);
            token.previewEntity.Register(id);
            m_Launcher.m_TokenInfos.push_back(token);
        }
        auto blueprint = std::make_unique<Blueprint>(SmallString("Landing", SmallString::STRING_STATIC));
        blueprint->AddBlueprintModule(new BlueprintModulePreGameLandingScreen());
        Blueprints().AddBlueprint(std::move(blueprint));
        ASSERT_NE(Create("Landing", "Landing"), kNoEntity);
        ASSERT_NE(Landing::GetModule(), nullptr);
    }
    // The manager goes first, because the module lives on one of its entities and the null check
    // holds only once that entity is destroyed. It also means the module is gone while the
    // launcher, input and movie managers of this fixture still exist.
    void TearDown() override
    {
        m_Manager.reset();
        EXPECT_EQ(Landing::GetModule(), nullptr);
        m_Launcher.m_TokenInfos.clear();
        World::TearDown();
    }
    // Valid only between SetUp and TearDown, since it dereferences the module without a check.
    static Landing& Screen() { return *Landing::GetModule(); }
    void Launch()
    {
        static_cast<void>(m_Manager->BroadcastMessage(
            MessageGenericNoData<KilnorMessage::MESSAGE_LAUNCH_PREGAMELANDINGSCREEN>(), kNoEntity));
    }
    // The first page done with these seats, the token page up.
    void TokenPage(TokenSlotState seat1, TokenSlotState seat2, TokenSlotState seat3)
    {
        // The order matters: the launch seats player one, SetupComplete gives seats 1 to 3 their
        // types in that order, and StartTokenSelectMode begins the page that listens to the
        // remotes.
        Launch();
        Screen().SetupComplete(seat1, seat2, seat3);
        Screen().StartTokenSelectMode();
    }
    // One update with these buttons pressed on the controller this frame.
    void Press(u32 controller, u32 slot)
    {
        // A press needs both the held value and the changed-on flag, which is what tells it from a
        // button held since an earlier frame.
        ControllerState state;
        state.mState[slot] = 1.0f;
        state.mChangedOn[slot] = true;
        m_Input.SetControllerState(controller, state);
        // Zero milliseconds, so a press during the countdown does not move the timer.
        Frame(0);
        // Without this the button would still read as newly pressed in the next Frame.
        m_Input.SetControllerState(controller, ControllerState());
    }
    // An update after ms of game time.
    void Frame(u32 ms)
    {
        // The clock counts four ticks to the millisecond and is added to, not set, so calls
        // accumulate: Frame(900) then Frame(200) moves it by 3600 + 800 = 4400 ticks, which is
        // 1100 ms.
        KESTRA::Clocks::m_GameClock[0] =
            cTime(static_cast<u32>(KESTRA::Clocks::m_GameClock[0].m_Ticks) + ms * 4);
        static_cast<void>(Screen().Update(KESTRA::Clocks::m_GameClock[0]));
    }
    // With no argument this gives all of the screen's calls, otherwise those that begin with
    // start. The log grows until a test clears it, so a repeated query also returns the earlier
    // calls.
    std::vector<std::string> Calls(const std::string& start = "") const
    {
        return UiTest::ScreenCalls(m_Log.lines, kScreen, start);
    }
    u32 Token(u32 seat) const { return Screen().m_CurrentlySelectedToken[seat].tokenId; }

    ManagerTenuraGameLauncher m_Launcher;
    UiTest::LauncherPacksStandIn m_Packs;
    ManagerTenuraKyv m_Kyv;
    Jx::Input::InputManManager m_Input;
    SceneLogTest::Recorder m_Log{false};
};

TEST_F(LandingScreen, TheLaunchOpensTheFirstPageWithPlayerOneInSeatZero)
{
    Launch();
    // The movie is told about the game before it is opened.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"SetOnline 0", "SetTutorial 0", "OpenScreen"}));
    EXPECT_EQ(Screen().m_CurrentScreenState, Landing::SCREENSTATE_GAMESETUP);
    EXPECT_EQ(Screen().m_PlayerState[0], HUMAN);
    EXPECT_EQ(Screen().m_SlotState[0], Landing::kSlotChoosing);
    EXPECT_EQ(Screen().m_NumUsedSlots, 1u);
    EXPECT_TRUE(Screen().IsControllerInUse(0));
    EXPECT_FALSE(Screen().IsControllerInUse(1));
    EXPECT_FALSE(Screen().m_IsActive) << "the movie runs the first page";
    // While the module is inactive, Update returns -1.
    EXPECT_EQ(Screen().Update(cTime(0u)), -1);
    EXPECT_EQ(m_Kyv.GetCurrentMenuState(), 25);
    Screen().SetupComplete(EASY_AI, EMPTY_SLOT, EMPTY_SLOT);
    EXPECT_EQ(m_Kyv.GetCurrentMenuState(), 24);
    // The token page's state lies on top of the first page's, which is why going back from it can
    // return to 25.
    EXPECT_EQ(m_Kyv.GetMenuStackSize(), 2u);
}

TEST_F(LandingScreen, PlayerOneAloneCannotConfirmAndWithAComputerTheCountdownComesUpAtOnce)
{
    // Neither an empty nor a closed seat counts as a player, so player one is alone here and the
    // accept below is refused.
    TokenPage(EMPTY_SLOT, CLOSED_SLOT, EMPTY_SLOT);
    EXPECT_EQ(Token(0), 0u) << "the first free token";
    Press(0, Landing::INPUT_ACCEPT);
    EXPECT_EQ(Screen().m_SlotState[0], Landing::kSlotChoosing);
    EXPECT_TRUE(Calls("SetGameTimer").empty());

    m_Log.lines.clear();
    // Launching again on the same module starts the seats afresh, with no need for a new entity.
    Launch();
    Screen().SetupComplete(MEDIUM_AI, CLOSED_SLOT, EMPTY_SLOT);
    Screen().StartTokenSelectMode();
    EXPECT_EQ(Screen().m_NumUsedSlots, 2u);
    // A computer is ready from the start, so player one's accept is the last one missing.
    EXPECT_EQ(Screen().m_SlotState[1], Landing::kSlotReady);
    Press(0, Landing::INPUT_ACCEPT);
    EXPECT_EQ(Screen().m_SlotState[0], Landing::kSlotReady);
    EXPECT_EQ(Calls("PlayerConfirm"), (std::vector<std::string>{"PlayerConfirm 0"}));
    EXPECT_EQ(Calls("SetGameTimer"), (std::vector<std::string>{"SetGameTimer 3"}));
    // The countdown does not run yet: the module waits until StartCountDownTimer reports that the
    // movie's timer is up.
    EXPECT_EQ(Screen().m_CurrentScreenState, Landing::SCREENSTATE_WAITING_FOR_TIMER_UI);
}

TEST_F(LandingScreen, TheCountdownHandsTheSeatsToTheLauncherThreeSecondsAfterItStarts)
{
    TokenPage(HARD_AI, EMPTY_SLOT, EASY_AI);
    Press(1, Landing::INPUT_SWITCH_TYPE); // a second person joins in seat 2
    // Seats 1 and 3 belong to computers, so controller 1 gets seat 2. From here on seat number and
    // controller number differ for this person.
    ASSERT_EQ(Screen().m_ControllerToCurrentSlotMapping[1], 2);
    // The computers hold no tokens during the selection, so the first free one after player one's
    // 0 is 1.
    EXPECT_EQ(Token(2), 1u);
    Press(1, Landing::INPUT_ACCEPT);
    EXPECT_TRUE(Calls("SetGameTimer").empty()) << "player 1 is not ready yet";
    Press(0, Landing::INPUT_ACCEPT);
    ASSERT_EQ(Screen().m_CurrentScreenState, Landing::SCREENSTATE_WAITING_FOR_TIMER_UI);
    Screen().StartCountDownTimer();

    // The time since the start is 900, 1100, 2100 and 3100 ms after the four frames. The movie
    // already shows 3 from SetGameTimer, so nothing is sent before a full second has passed; then
    // come 2 and 1, and the hand-over takes the place of a 0. The remaining times noted below
    // count from five seconds: 5.0 - 1.1 = 3.9.
    Frame(900);
    EXPECT_TRUE(Calls("UpdateGameTimer").empty());
    Frame(200); // 3.9 s left
    EXPECT_EQ(Calls("UpdateGameTimer"), (std::vector<std::string>{"UpdateGameTimer 2"}));
    Frame(1000);
    EXPECT_EQ(Calls("UpdateGameTimer"), (std::vector<std::string>{"UpdateGameTimer 2", "UpdateGameTimer 1"}));
    EXPECT_FALSE(m_Launcher.m_TokenSelectionComplete);
    Frame(1000); // 1.9 s left
    EXPECT_TRUE(m_Launcher.m_TokenSelectionComplete);
    EXPECT_EQ(Calls("HideGameTimer").size(), 1u);
    EXPECT_EQ(Calls("CloseScreen").size(), 1u);

    // Humans first in seat order, then the computers with tokens of their own.
    EXPECT_EQ(m_Launcher.m_NumPlayers, 4u);
    // The launcher's lists are not indexed by seat. Player one stays 0, the person in seat 2
    // becomes entry 1, and the computers of seats 1 and 3 become entries 2 and 3.
    EXPECT_EQ(m_Launcher.m_TokenList[0], 0);
    EXPECT_EQ(m_Launcher.m_TokenList[1], 1);
    EXPECT_EQ(m_Launcher.m_PlayerType[0], HUMAN);
    EXPECT_EQ(m_Launcher.m_PlayerType[1], HUMAN);
    EXPECT_EQ(m_Launcher.m_PlayerType[2], HARD_AI);
    EXPECT_EQ(m_Launcher.m_PlayerType[3], EASY_AI);
    // Sorted before comparing, because which computer gets 2 and which gets 3 is left open; only a
    // duplicate or a missing token fails.
    std::vector<s32> tokens(m_Launcher.m_TokenList, m_Launcher.m_TokenList + 4);
    std::sort(tokens.begin(), tokens.end());
    EXPECT_EQ(tokens, (std::vector<s32>{0, 1, 2, 3})) << "every token once";
    EXPECT_EQ(m_Launcher.m_SlotToControllerMapping[1], 1) << "the joined person's remote";
    EXPECT_EQ(m_Launcher.m_SlotToControllerMapping[2], 0) << "a computer on player 1's";
    EXPECT_EQ(m_Launcher.m_NumHumanPlayers, 2u);

    // The module has only asked the movie to close. The movie's answer is given by hand here, and
    // after it the accept button is found in the queue.
    Screen().ScreenIsClosed();
    EXPECT_EQ(m_Kyv.GetLastButtonPressAndClearQueue(), Tenz::PREGAME_LANDINGSCREEN_ACCEPTBUTTON);
}

TEST_F(LandingScreen, PlayerOnesRemoteRunsSeatZeroAndTheComputersWhereverItIs)
{
    // Mapped before the launch, so that seat 0 goes to controller 2 and not to controller 0.
    ASSERT_TRUE(m_Input.SetPlayerToControllerMapProfileGame(0, 2));
    TokenPage(EMPTY_SLOT, MEDIUM_AI, EMPTY_SLOT);
    EXPECT_TRUE(Screen().IsControllerInUse(2));
    EXPECT_FALSE(Screen().IsControllerInUse(0));
    Press(0, Landing::INPUT_ACCEPT); // a remote without a seat
    EXPECT_EQ(Screen().m_SlotState[0], Landing::kSlotChoosing);
    Press(2, Landing::INPUT_ACCEPT);
    ASSERT_EQ(Screen().m_CurrentScreenState, Landing::SCREENSTATE_WAITING_FOR_TIMER_UI);
    Screen().StartCountDownTimer();
    // One long frame past the whole countdown is enough; the hand-over does not depend on a frame
    // for each second.
    Frame(3100);
    ASSERT_TRUE(m_Launcher.m_TokenSelectionComplete);
    EXPECT_EQ(m_Launcher.m_NumPlayers, 2u);
    EXPECT_EQ(m_Launcher.m_PlayerType[1], MEDIUM_AI);
    EXPECT_EQ(m_Launcher.m_SlotToControllerMapping[0], 2);
    EXPECT_EQ(m_Launcher.m_SlotToControllerMapping[1], 2) << "the computer on player 1's remote";
}

TEST_F(LandingScreen, ABackDuringTheCountdownStopsItAndUnreadiesOnlyThatSeat)
{
    TokenPage(EMPTY_SLOT, EMPTY_SLOT, EMPTY_SLOT);
    // Controller 2 takes seat 1, the first empty one, so the 1 in the PlayerCancel call below is
    // the seat and not the controller.
    Press(2, Landing::INPUT_SWITCH_TYPE);
    Press(2, Landing::INPUT_ACCEPT);
    Press(0, Landing::INPUT_ACCEPT);
    Screen().StartCountDownTimer();
    Frame(500);
    // Back from a ready seat only takes the confirmation back. The person keeps the seat and needs
    // a second back to leave it.
    Press(2, Landing::INPUT_BACK);
    EXPECT_EQ(Screen().m_CurrentScreenState, Landing::SCREENSTATE_TOKENSELECT);
    EXPECT_EQ(Screen().m_SlotState[1], Landing::kSlotChoosing);
    EXPECT_EQ(Screen().m_SlotState[0], Landing::kSlotReady);
    EXPECT_EQ(Calls("PlayerCancel"), (std::vector<std::string>{"PlayerCancel 1"}));
    EXPECT_EQ(Screen().m_CountDownTimer.m_State, GameTimer::STATE_STOPPED);
    // Well past the 3100 ms that would have handed over, so a timer still running would show up
    // here.
    Frame(5000);
    EXPECT_FALSE(m_Launcher.m_TokenSelectionComplete);
}

TEST_F(LandingScreen, TokensWrapAndSkipTheOnesOtherSeatsHold)
{
    TokenPage(EMPTY_SLOT, EMPTY_SLOT, CLOSED_SLOT);
    Press(1, Landing::INPUT_SWITCH_TYPE);
    ASSERT_EQ(Token(1), 1u);
    // Seat 1 holds token 1 throughout the next three presses, so seat 0 goes 0, 3, 0 and then 2,
    // stepping over 1. Seat 1 can then go down to 0, which seat 0 has left, and from there wrap to
    // 3.
    Press(0, Landing::INPUT_UP); // from 0 to the last
    EXPECT_EQ(Token(0), kTokens - 1);
    Press(0, Landing::INPUT_DOWN); // wraps to 0
    EXPECT_EQ(Token(0), 0u);
    Press(0, Landing::INPUT_DOWN); // 1 is seat 1's
    EXPECT_EQ(Token(0), 2u);
    Press(1, Landing::INPUT_UP); // 0 is free again
    EXPECT_EQ(Token(1), 0u);
    Press(1, Landing::INPUT_UP); // wraps to the last
    EXPECT_EQ(Token(1), 3u);
    // The first argument is the seat that asks and the second the token. A seat's own token does
    // not count as in use for itself: seat 1 holds 3, so seat 0 is refused it and seat 1 is not.
    EXPECT_TRUE(Screen().IsTokenInUse(0, 3));
    EXPECT_FALSE(Screen().IsTokenInUse(1, 3));
}

TEST_F(LandingScreen, EachSeatsTokenAndCharacterPicturesShowInItsSlotsAndGoWithTheSeat)
{
    // This fixture does not start the UI host itself, and the names below must be set before
    // TokenPage, which already loads the pictures of the first token.
    UiHostTest::Start();
    for (u32 i = 0; i < kTokens; ++i)
    {
        m_Launcher.m_TokenInfos[i].previewTextureName = "TokenPreview" + std::to_string(i);
        m_Launcher.m_TokenInfos[i].previewCharacterTextureName = "CharacterPreview" + std::to_string(i);
    }
    // Gives the material now shown in a replacement slot, or -1 when the slot has none.
    auto slotMaterial = [](s32 slot) { return ManagerTenuraKyv::GetReplacementInfo(slot)->materialHandle; };
    TokenPage(EMPTY_SLOT, CLOSED_SLOT, EMPTY_SLOT);
    ASSERT_EQ(Token(0), 0u);
    // A reference, so the checks after the next press see the new handles; the old texture handle
    // is copied out for the comparison.
    const Landing::TokenSelection& seat0 = Screen().m_CurrentlySelectedToken[0];
    EXPECT_TRUE(seat0.materialLoaded);
    ASSERT_GE(seat0.materialHandle, 0);
    ASSERT_GE(seat0.charMaterialHandle, 0);
    EXPECT_EQ(slotMaterial(Landing::kFirstTokenPreviewSlot), seat0.materialHandle);
    EXPECT_EQ(slotMaterial(Landing::kFirstCharacterPreviewSlot), seat0.charMaterialHandle);
    // The next slot is that of seat 1, which has nobody in it.
    EXPECT_EQ(slotMaterial(Landing::kFirstTokenPreviewSlot + 1), -1);

    // Another token: its pictures replace the old ones in the same slots.
    const s32 oldTexture = seat0.textureHandle;
    Press(0, Landing::INPUT_DOWN);
    ASSERT_EQ(Token(0), 1u);
    EXPECT_NE(seat0.textureHandle, oldTexture);
    EXPECT_GE(seat0.materialHandle, 0);
    EXPECT_EQ(slotMaterial(Landing::kFirstTokenPreviewSlot), seat0.materialHandle);

    // The seat's slot closing takes its pictures.
    Screen().SlotIsClosed(0);
    EXPECT_EQ(slotMaterial(Landing::kFirstTokenPreviewSlot), -1);
    EXPECT_EQ(slotMaterial(Landing::kFirstCharacterPreviewSlot), -1);
    // The seat forgets its handle as well as emptying the slot, so it keeps no number of a
    // released material.
    EXPECT_EQ(Screen().m_CurrentlySelectedToken[0].materialHandle, -1);
    UiHostTest::Stop();
}

TEST_F(LandingScreen, APlayerWhoLeavesFreesTheSeatAndGivesItsPlayerBackToControllerZero)
{
    TokenPage(EMPTY_SLOT, HARD_AI, EMPTY_SLOT);
    // Seat 1 is the first empty one, and joining also maps player 1 to controller 3.
    Press(3, Landing::INPUT_SWITCH_TYPE);
    ASSERT_EQ(Screen().m_ControllerToCurrentSlotMapping[3], 1);
    EXPECT_EQ(m_Input.GetControllerIndexFromPlayerIndex(1), 3);
    EXPECT_EQ(Screen().m_NumUsedSlots, 3u);
    EXPECT_EQ(Calls("PlayerAdd"), (std::vector<std::string>{"PlayerAdd 1"}));
    // This seat is still choosing, so back means leaving; from a ready seat it would only undo the
    // confirmation.
    Press(3, Landing::INPUT_BACK);
    EXPECT_EQ(Calls("PlayerRemove"), (std::vector<std::string>{"PlayerRemove 1"}));
    EXPECT_EQ(Screen().m_NumUsedSlots, 2u);
    EXPECT_EQ(Screen().m_SlotState[1], Landing::kSlotOpen);
    EXPECT_EQ(Token(1), Landing::kNoToken);
    EXPECT_FALSE(Screen().IsControllerInUse(3));
    // The leaver's player index must not keep pointing at controller 3, so it returns to
    // controller 0.
    EXPECT_EQ(m_Input.GetControllerIndexFromPlayerIndex(1), 0);
    // The next person takes the freed seat.
    Press(2, Landing::INPUT_SWITCH_TYPE);
    // Seat 1 is offered again ahead of seat 3, which was never taken.
    EXPECT_EQ(Screen().m_ControllerToCurrentSlotMapping[2], 1);
    // Player 1's own remote never joins again, and a controller without a
    // seat changes nothing.
    Press(0, Landing::INPUT_SWITCH_TYPE);
    Press(3, Landing::INPUT_DOWN);
    Press(3, Landing::INPUT_ACCEPT);
    // Player one, the computer in seat 2 and the person on controller 2: the last three presses
    // added and removed no one.
    EXPECT_EQ(Screen().m_NumUsedSlots, 3u);
}

TEST_F(LandingScreen, MorePlayersThanFreeTokensLeaveTheLastWithoutOneRatherThanSearchForEver)
{
    // Cut from four tokens to two before the page comes up, so the third person finds both taken.
    m_Launcher.m_TokenInfos.resize(2);
    TokenPage(EMPTY_SLOT, EMPTY_SLOT, EMPTY_SLOT);
    Press(1, Landing::INPUT_SWITCH_TYPE);
    Press(2, Landing::INPUT_SWITCH_TYPE);
    EXPECT_EQ(Token(0), 0u);
    EXPECT_EQ(Token(1), 1u);
    // The person still gets a seat, so code that reads a seat's token must allow for kNoToken.
    EXPECT_EQ(Token(2), Landing::kNoToken);
}

TEST_F(LandingScreen, PlayerOnesBackWhileChoosingReturnsToTheFirstPage)
{
    TokenPage(EASY_AI, EMPTY_SLOT, EMPTY_SLOT);
    // Seat 1 is the computer's, so this person sits in seat 2.
    Press(1, Landing::INPUT_SWITCH_TYPE);
    m_Log.lines.clear();
    Press(0, Landing::INPUT_BACK);
    EXPECT_FALSE(Screen().m_IsActive);
    // One call for each seat, with the seat first and its type second. Seat 1 gets its easy
    // computer back as 1, while seat 2 is shown as 0, like an empty seat, because the person who
    // joined is dropped.
    EXPECT_EQ(Calls("SetButtonState"),
              (std::vector<std::string>{"SetButtonState 0 0", "SetButtonState 1 1", "SetButtonState 2 0",
                                        "SetButtonState 3 0"}));
    EXPECT_EQ(Calls("OpenScreen").size(), 1u);
    // Only player one counts; the computer is counted again once the first page is completed anew.
    EXPECT_EQ(Screen().m_NumUsedSlots, 1u);
    EXPECT_FALSE(Screen().IsControllerInUse(1));
    EXPECT_EQ(m_Kyv.GetCurrentMenuState(), 25) << "back on the first page";
}

TEST_F(LandingScreen, WithoutBoughtAvatarsTheAvatarButtonDoesNothing)
{
    TokenPage(EASY_AI, EMPTY_SLOT, EMPTY_SLOT);
    EXPECT_FALSE(Screen().m_AllowPersonas);
    EXPECT_TRUE(Calls("SetPersonas").empty());
    // The press is ignored whole: no avatar is assigned and the movie hears nothing.
    Press(0, Landing::INPUT_AVATAR);
    EXPECT_FALSE(Screen().UsePlayerAvatar(0));
    EXPECT_TRUE(Calls("SetAvatarUsed").empty());
}

TEST_F(LandingScreen, FreeAvatarsAreFoundPastTheOnesOtherSeatsUse)
{
    TokenPage(EMPTY_SLOT, EMPTY_SLOT, EMPTY_SLOT);
    // Set by hand after the page is up, since this fixture has no bought avatars and the button
    // would otherwise do nothing.
    Screen().m_AllowPersonas = true;
    Screen().m_NumberPersonas = 3;
    Press(0, Landing::INPUT_AVATAR);
    ASSERT_TRUE(Screen().UsePlayerAvatar(0));
    EXPECT_EQ(Screen().personaMapping[0], 0);
    // Left and right step the avatar, where up and down step the token.
    Press(0, Landing::INPUT_RIGHT);
    EXPECT_EQ(Screen().personaMapping[0], 1);
    Press(1, Landing::INPUT_SWITCH_TYPE);
    Press(1, Landing::INPUT_AVATAR); // the first free one
    EXPECT_EQ(Screen().personaMapping[1], 0);
    // With three avatars and seat 0 on 1, seat 1 has only 0 and 2 to move between: right goes 0 to
    // 2, skipping 1, then wraps to 0, and left wraps back to 2.
    Press(1, Landing::INPUT_RIGHT); // past seat 0's
    EXPECT_EQ(Screen().personaMapping[1], 2);
    Press(1, Landing::INPUT_RIGHT); // wraps to the first
    EXPECT_EQ(Screen().personaMapping[1], 0);
    Press(1, Landing::INPUT_LEFT); // wraps back to the last
    EXPECT_EQ(Screen().personaMapping[1], 2);
    // Three avatars less one for each of the two seats using one; seat 0 giving its own up makes
    // it two.
    EXPECT_EQ(Screen().NumPersonasLeft(), 1u);
    Press(0, Landing::INPUT_AVATAR); // off again
    EXPECT_EQ(Screen().personaMapping[0], Landing::kNoPersona);
    EXPECT_EQ(Screen().NumPersonasLeft(), 2u);
}

TEST_F(LandingScreen, OutsideAGameTheSystemPopupsHeedTheRemotesTheLandingScreenSeats)
{
    // The active controller is static and outlives the fixture, so its value is kept and put back
    // at the end.
    const s32 active = Jx::Input::InputManManager::mActiveController;
    Jx::Input::InputManManager::mActiveController = 0;
    ASSERT_TRUE(m_Input.SetPlayerToControllerMapProfileGame(2, 2));
    EXPECT_FALSE(ModuleControllerChangedPopup::ControllerMatters(2)) << "no landing screen up";
    TokenPage(EMPTY_SLOT, EMPTY_SLOT, EMPTY_SLOT);
    // The player mapping made above is not enough, nor is the open page: controller 2 matters only
    // once it holds a seat.
    EXPECT_FALSE(ModuleControllerChangedPopup::ControllerMatters(2)) << "no seat yet";
    Press(2, Landing::INPUT_SWITCH_TYPE);
    EXPECT_TRUE(ModuleControllerChangedPopup::ControllerMatters(2));
    Screen().CloseScreen();
    EXPECT_FALSE(ModuleControllerChangedPopup::ControllerMatters(2)) << "the screen closed";
    // Controller 0 matters here without any landing screen, because it is the active one.
    EXPECT_TRUE(ModuleControllerChangedPopup::ControllerMatters(0)) << "the active controller";
    Jx::Input::InputManManager::mActiveController = active;
}

// Adds a running UI host to the fixture, so that a real script movie can call the module through
// its natives.
class LandingMovie : public UiHostTest::WithUiHost<LandingScreen>
{
protected:
    void TearDown() override
    {
        // Unbound before the base class tears the host down, so the screen id is not left pointing
        // into a movie that is gone.
        UIScreenManager::BindScreenMovie(kScreen, nullptr);
        WithUiHost<LandingScreen>::TearDown();
    }
};

TEST_F(LandingMovie, TheFirstPagesNativesSetUpOrCancelAndTheCloseQueuesItsButton)
{
    // Only builds the script text of a native call; nothing runs until the movie calls the
    // function that holds it. Arguments are written as they should appear in the script.
    const auto call = [](const char* native, std::initializer_list<const char*> arguments = {})
    { return UiHostTest::CallNative("UIPreGameLandingScreen", native, arguments); };
    // Setup goes through the whole first page in one call and ends on the token page. Cancel gives
    // the page up and reports the screen closed, in that order, so that the close knows which
    // button to queue.
    UiHostTest::PlayScriptMovie("landing",
                                "DefineFunction \"Setup\" {\n" + call("ControllerType", {"0"}) +
                                    call("SetupComplete", {"1", "0", "4"}) + call("TokenSelectIsUp") + "}\n" +
                                    "DefineFunction \"Cancel\" {\n" + call("SetupCanceled") +
                                    call("ScreenIsClosed") + "}\n",
                                &Mirel::UI::UIPreGameLandingScreen::RegisterExtension);
    UIScreenManager::BindScreenMovie(kScreen, "_level0");
    Launch();
    UIScreenManager::CallKyvFunctionNoArg(kScreen, "Setup");
    EXPECT_TRUE(Screen().m_IsActive);
    EXPECT_EQ(Screen().m_CurrentScreenState, Landing::SCREENSTATE_TOKENSELECT);
    // The movie's 1, 0 and 4 arrive as an easy computer, an empty seat and a closed seat for seats
    // 1, 2 and 3.
    EXPECT_EQ(Screen().m_PlayerState[1], EASY_AI);
    EXPECT_EQ(Screen().m_PlayerState[3], CLOSED_SLOT);
    EXPECT_EQ(Token(0), 0u);

    // The screen is marked open first, so that the closed state checked below can only come from
    // the movie's ScreenIsClosed.
    ASSERT_TRUE(m_Kyv.SetUiScreenStateOpen(kScreen));
    UIScreenManager::CallKyvFunctionNoArg(kScreen, "Cancel");
    EXPECT_EQ(m_Kyv.GetLastButtonPressAndClearQueue(), Tenz::PREGAME_LANDINGSCREEN_BACKBUTTON);
    EXPECT_TRUE(m_Kyv.HasUiScreenClosed(kScreen));
    // Cancelling empties even player one's seat, unlike back on the token page, which leaves one
    // seat used.
    EXPECT_EQ(Screen().m_NumUsedSlots, 0u);

    // Online, the natives leave the module alone.
    m_Launcher.m_IsOnlineGame = true;
    UIScreenManager::CallKyvFunctionNoArg(kScreen, "Setup");
    // Had the same Setup call reached the module, seat 1 would be an easy computer again.
    EXPECT_EQ(Screen().m_PlayerState[1], EMPTY_SLOT);
    m_Launcher.m_IsOnlineGame = false;
}

} // namespace
