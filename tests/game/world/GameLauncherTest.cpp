// The game launcher: its catalogue as register entities fill it, the preview
// streaming, the board order and locks, the player slots and the copies into
// the game's set-up record, and the seats of the host setting.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "entities/ManagerEntityUnlock.h"
#include "entities/ManagerGameState.h"
#include "foundation/core/Trace.h"
#include "game/Tenura.h"
#include "game/world/ManagerTenuraGameLauncher.h"
#include "game/world/Modules/Shared/BoardModuleTypes.h"
#include "game/world/Modules/Shared/ModuleRegister.h"
#include "rules/state/TenuraProfile.h"
#include "rules/state/TenuraProfileManager.h"
#include "tests/entities/modules/ModuleTestSupport.h"

namespace
{

using namespace Entities;

struct PackRecorder final : ILauncherPacks
{
    struct Request
    {
        std::string what;
        u32 slot;
        std::string name;
    };
    void Load(u32 pack, const char* name) override { requests.push_back({"load", pack, name}); }
    void LoadPreview(u32 slot, const char* name) override { requests.push_back({"preview", slot, name}); }
    void LoadPreviewFILO(const char* name, int direction) override
    {
        requests.push_back({"filo", static_cast<u32>(direction), name});
    }
    void UnloadAllSlots() override { requests.push_back({"unload", 0, ""}); }
    std::vector<Request> requests;
};

class GameLauncher : public ModuleTest::World
{
protected:
    void SetUp() override
    {
        InstallBoardModuleTypes();
        World::SetUp();
        m_Unlocks = std::make_unique<ManagerEntityUnlock>();
        m_Launcher = std::make_unique<ManagerTenuraGameLauncher>();
        m_Launcher->SetPacks(&m_Packs);
        Trace::SetChannels(Trace::kFlow);
        Trace::SetSink([](Trace::Channel, const char* text, void* context)
                       { static_cast<std::vector<std::string>*>(context)->emplace_back(text); },
                       &m_Lines);
    }
    void TearDown() override
    {
        // The catalogue's references go before the entity manager.
        m_Launcher.reset();
        m_Unlocks.reset();
        World::TearDown();
    }

    template <typename T> T* Blueprint(const char* type)
    {
        const InfoBlueprintModule* info = ManagerBlueprintModule::GetModuleInfo(ELFHASH::BuildHash(type));
        return info != nullptr ? static_cast<T*>(info->GetConstructor()()) : nullptr;
    }
    // An entity with a token register module; the launcher registers it as
    // the entity loads.
    u32 RegisterToken(const std::string& entity, const std::string& token, s32 bias,
                      const std::string& stream = "")
    {
        auto* b = Blueprint<BlueprintModuleRegisterToken>("BlueprintModuleRegisterToken");
        b->m_TokenEntityName = token;
        b->m_SortBias = bias;
        b->m_StreamName = stream.empty() ? "Tokens/" + token + ".str" : stream;
        b->m_PreviewStreamName = "Previews\\Token\\" + token + ".str";
        b->m_DisplayName = "T_" + token;
        const std::string print = "Print" + entity;
        AddBlueprint(print.c_str(), {b});
        return Create(print.c_str(), entity.c_str());
    }
    u32 RegisterBoard(const std::string& entity, const std::string& stream, s32 bias, bool classic = false,
                      int locked = -1)
    {
        auto* b = Blueprint<BlueprintModuleRegisterBoard>("BlueprintModuleRegisterBoard");
        b->m_StreamName = stream;
        b->m_BoardName = "Board" + stream;
        b->m_SortBias = bias;
        b->m_IsClassicBoard = classic;
        b->m_PreviewStreamName = "Previews\\Board\\" + stream + ".str";
        std::vector<BlueprintModuleBase*> modules = {b};
        if (locked >= 0)
        {
            auto* u = Blueprint<BlueprintModuleUnlockBoard>("BlueprintModuleUnlockBoard");
            u->IsLocked = locked != 0;
            u->m_InitialActivated = true;
            modules.push_back(u);
        }
        const std::string print = "Print" + entity;
        AddBlueprint(print.c_str(), modules);
        return Create(print.c_str(), entity.c_str());
    }
    std::vector<std::string> TokenNames() const
    {
        std::vector<std::string> names;
        for (const TokenInformation& info : m_Launcher->m_TokenInfos)
            names.push_back(info.tokenName);
        return names;
    }
    std::vector<std::string> BoardStreams() const
    {
        std::vector<std::string> names;
        for (const BoardInformation& info : m_Launcher->m_BoardInfos)
            names.push_back(info.streamName);
        return names;
    }

    std::unique_ptr<ManagerEntityUnlock> m_Unlocks;
    std::unique_ptr<ManagerTenuraGameLauncher> m_Launcher;
    PackRecorder m_Packs;
    std::vector<std::string> m_Lines;
};

// Equal biases keep registration order, a larger bias goes after; an entry
// registered again keeps its place, preview entity and preview stream and
// takes the new texts.
TEST_F(GameLauncher, RegistrationOrdersByBiasAndUpdatesInPlace)
{
    const u32 first = RegisterToken("RegA", "Alpha", 3);
    RegisterToken("RegB", "Beta", 4);
    RegisterToken("RegC", "Gamma", 3);
    RegisterToken("RegD", "Delta", 1);
    EXPECT_EQ(TokenNames(), (std::vector<std::string>{"Delta", "Alpha", "Gamma", "Beta"}));
    EXPECT_TRUE(m_Launcher->m_UpdateLockInformation);

    // Alpha again, from another entity, with another bias and stream.
    RegisterToken("RegA2", "Alpha", 9, "Tokens/New.str");
    ASSERT_EQ(TokenNames(), (std::vector<std::string>{"Delta", "Alpha", "Gamma", "Beta"}));
    const TokenInformation& alpha = m_Launcher->m_TokenInfos[1];
    EXPECT_EQ(alpha.previewEntity.GetId(), first);
    EXPECT_EQ(alpha.sortBias, 3);
    EXPECT_EQ(alpha.streamName, "Tokens/New.str");
    EXPECT_EQ(alpha.tokenId, ELFHASH::BuildHash("Alpha"));
    EXPECT_EQ(alpha.state, Initialized);

    // Boards the same way, keyed by stream.
    const u32 board = RegisterBoard("BoardX", "Chapter_X", 5);
    RegisterBoard("BoardY", "Chapter_Y", 5);
    RegisterBoard("BoardX2", "Chapter_X", 0, true);
    EXPECT_EQ(BoardStreams(), (std::vector<std::string>{"Chapter_X", "Chapter_Y"}));
    EXPECT_EQ(m_Launcher->m_BoardInfos[0].previewEntity.GetId(), board);
    EXPECT_EQ(m_Launcher->m_BoardInfos[0].sortBias, 5);
    EXPECT_TRUE(m_Launcher->m_BoardInfos[0].bIsClassic);

    // The unlock manager is refreshed once, at the next step.
    static_cast<void>(m_Launcher->SimUpdate(cTime(0)));
    EXPECT_FALSE(m_Launcher->m_UpdateLockInformation);
}

// Two boards streaming and seven uninitialised: one step starts three, into
// preview slots 0-2, and no token; tokens stream only once no board does.
TEST_F(GameLauncher, PreviewsStreamFiveAtATimeBoardsFirst)
{
    RegisterToken("RegT", "Tok", 0);
    for (int i = 0; i < 9; ++i)
        RegisterBoard("Board" + std::to_string(i), "B" + std::to_string(i), i);
    for (BoardInformation& info : m_Launcher->m_BoardInfos)
        info.state = Uninitialized;
    m_Launcher->m_BoardInfos[0].state = Streaming;
    m_Launcher->m_BoardInfos[1].state = Streaming;
    m_Launcher->m_TokenInfos[0].state = Uninitialized;
    m_Packs.requests.clear();
    static_cast<void>(m_Launcher->SimUpdate(cTime(0)));
    ASSERT_EQ(m_Packs.requests.size(), 3u);
    for (u32 n = 0; n < 3; ++n)
    {
        EXPECT_EQ(m_Packs.requests[n].what, "preview");
        EXPECT_EQ(m_Packs.requests[n].slot, n);
        EXPECT_EQ(m_Packs.requests[n].name, "Previews\\Board\\B" + std::to_string(n + 2) + ".str");
    }
    EXPECT_EQ(m_Launcher->m_BoardInfos[5].state, Uninitialized);
    EXPECT_EQ(m_Launcher->m_TokenInfos[0].state, Uninitialized);

    for (BoardInformation& info : m_Launcher->m_BoardInfos)
        info.state = Initialized;
    m_Packs.requests.clear();
    static_cast<void>(m_Launcher->SimUpdate(cTime(0)));
    ASSERT_EQ(m_Packs.requests.size(), 1u);
    EXPECT_EQ(m_Packs.requests[0].name, "Previews\\Token\\Tok.str");
    EXPECT_EQ(m_Launcher->m_TokenInfos[0].state, Streaming);
}

// Boards A (unlocked, classic, 0), B (unlocked, 5), C (locked, 1) sort B, A,
// C; a preview entity without a board unlock module counts as unlocked.
TEST_F(GameLauncher, BoardsSortUnlockedFirstAndTheClassicLastAmongThem)
{
    RegisterBoard("BoardA", "A", 0, true);
    RegisterBoard("BoardB", "B", 5, false, 0);
    RegisterBoard("BoardC", "C", 1, false, 1);
    EXPECT_FALSE(m_Launcher->IsBoardLocked(0)) << "no unlock module";
    EXPECT_TRUE(m_Launcher->IsBoardLocked(1)) << "C, by bias";
    EXPECT_FALSE(m_Launcher->IsBoardLocked(2));
    EXPECT_FALSE(m_Launcher->IsBoardLocked(7)) << "past the catalogue";
    m_Launcher->SortBoards();
    EXPECT_EQ(BoardStreams(), (std::vector<std::string>{"B", "A", "C"}));
}

TEST_F(GameLauncher, NamesFoldCaseAndUnknownNamesAnswerTheFirstEntry)
{
    RegisterToken("RegA", "Alpha", 0);
    RegisterToken("RegB", "Beta", 1);
    RegisterBoard("BoardA", "A", 0);
    RegisterBoard("BoardB", "B", 1);
    EXPECT_EQ(m_Launcher->GetIndexForToken("BETA"), 1u);
    // quirk: an unknown name reads as the first entry.
    EXPECT_EQ(m_Launcher->GetIndexForToken("Nobody"), 0u);
    EXPECT_EQ(m_Launcher->GetIndexForBoard("boardb"), 1u);
    m_Launcher->SetSelectedChapterStream("b");
    EXPECT_EQ(m_Launcher->m_SelectedBoard, ManagerTenuraGameLauncher::kNoBoard) << "streams compare exactly";
    EXPECT_EQ(m_Launcher->GetSelectedBoard(), 0u);
    m_Launcher->SetSelectedChapterStream("B");
    EXPECT_EQ(m_Launcher->GetSelectedBoard(), 1u);
}

// The slots copied into the set-up: a slot without a token takes token i,
// an index past the catalogue (fewer than four tokens) and an empty slot
// write token 0 and "EMPTY_SLOT"; kinds 0-3 and -1; a slot's controller is
// that of the first slot with its token (slot 2 took token 2, as slot 0 has).
TEST_F(GameLauncher, ProfilePlayersCopyEverySlotChecked)
{
    TenuraProfileManager profiles;
    RegisterToken("RegA", "Alpha", 0);
    RegisterToken("RegB", "Beta", 1);
    RegisterToken("RegC", "Gamma", 2);
    m_Launcher->m_PlayerType[0] = HUMAN;
    m_Launcher->m_PlayerType[1] = HARD_AI;
    m_Launcher->m_PlayerType[2] = EMPTY_SLOT;
    m_Launcher->m_PlayerType[3] = MEDIUM_AI;
    m_Launcher->m_TokenList[0] = 2;
    m_Launcher->m_SlotToControllerMapping[0] = 3;
    EXPECT_FALSE(m_Launcher->SetToken(4, 0, false)) << "slot 4";
    m_Launcher->SetProfilePlayers();

    const cTenuraProfile::LoadData* setup = ManagerTenuraGameLauncher::GetGameSetUp();
    ASSERT_NE(setup, nullptr);
    const struct
    {
        s32 tokenId;
        const char* name;
        s32 kind;
        s32 controller;
    } expect[4] = {{2, "Gamma", 0, 3}, {1, "Beta", 3, 0}, {0, "EMPTY_SLOT", -1, 3}, {0, "EMPTY_SLOT", 2, 0}};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(setup->mPlayerTokenID[i], expect[i].tokenId);
        EXPECT_STREQ(setup->GetTokenName(i), expect[i].name);
        EXPECT_EQ(setup->mPlayerTypes[i], expect[i].kind);
        EXPECT_EQ(setup->GetControllerIndex(static_cast<u32>(i)), expect[i].controller);
    }
    EXPECT_EQ(m_Launcher->m_TokenList[3], 3) << "took token index 3, which does not exist";
    EXPECT_EQ(m_Launcher->GetSlotToken(3), nullptr);
}

// "skipfe" (never on the program's command line) makes easy computers human
// while humans remain to be placed.
TEST_F(GameLauncher, SkipFrontEndPlacesTheHumansInEasySlots)
{
    TenuraProfileManager profiles;
    m_Launcher->SetOptionFinder([](const char* name) { return std::string(name) == "skipfe"; });
    const TokenSlotState kinds[4] = {HUMAN, EASY_AI, EASY_AI, HARD_AI};
    for (int i = 0; i < 4; ++i)
        m_Launcher->m_PlayerType[i] = kinds[i];
    m_Launcher->m_NumHumanPlayers = 2;
    m_Launcher->SetProfilePlayers();
    const TokenSlotState after[4] = {HUMAN, HUMAN, EASY_AI, HARD_AI};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m_Launcher->m_PlayerType[i], after[i]) << i;
    EXPECT_EQ(ManagerTenuraGameLauncher::GetGameSetUp()->mPlayerTypes[1], 0);
}

// No board selected: the set-up keeps its board name and one line says why.
TEST_F(GameLauncher, ProfileBoardNeedsASelectedBoard)
{
    TenuraProfileManager profiles;
    cTenuraProfile::LoadData* setup = ManagerTenuraGameLauncher::GetGameSetUp();
    setup->SetBoardName("Before");
    m_Launcher->SetProfileBoard();
    EXPECT_STREQ(setup->mBoardNamesStream, "Before");
    ASSERT_EQ(m_Lines.size(), 1u);
    EXPECT_NE(m_Lines[0].find("no board is selected"), std::string::npos);

    RegisterBoard("BoardA", "Chapter_A", 0);
    m_Launcher->SetSelectedBoard(0);
    m_Launcher->SetProfileBoard();
    EXPECT_STREQ(setup->mBoardNamesStream, "BoardChapter_A");
}

// The chapter of the selected board loads at once; the active slots' tokens
// stream into token packs 0-3.
TEST_F(GameLauncher, ChapterAndTokenStreamsLoad)
{
    ManagerGameState states;
    RegisterBoard("BoardA", "Chapter_A", 0);
    RegisterBoard("BoardB", "Chapter_B", 1);
    m_Launcher->LoadSelectedChapterStream();
    EXPECT_EQ(states.GetNextChapterName(), "") << "no board selected";
    m_Launcher->SetSelectedChapterStream("Chapter_B");
    m_Launcher->LoadSelectedChapterStream();
    EXPECT_EQ(states.GetNextChapterName(), "Chapter_B");
    EXPECT_EQ(states.GetState(), ManagerGameState::GAMESTATE_WAITING_LOADCHAPTER);

    RegisterToken("RegA", "Alpha", 0);
    RegisterToken("RegB", "Beta", 1);
    m_Launcher->m_PlayerType[0] = HUMAN;
    m_Launcher->m_PlayerType[1] = EMPTY_SLOT;
    m_Launcher->m_PlayerType[2] = EASY_AI;
    m_Launcher->m_PlayerType[3] = HARD_AI;
    m_Launcher->SetupOnlineDefaults();
    m_Launcher->SetToken(2, 1, false);
    m_Packs.requests.clear();
    m_Launcher->LoadTokenStreams();
    ASSERT_EQ(m_Packs.requests.size(), 2u) << "slot 1 is empty, slot 3's token does not exist";
    EXPECT_EQ(m_Packs.requests[0].slot, 0u);
    EXPECT_EQ(m_Packs.requests[0].name, "Tokens/Alpha.str");
    EXPECT_EQ(m_Packs.requests[1].slot, 2u);
    EXPECT_EQ(m_Packs.requests[1].name, "Tokens/Beta.str");
    EXPECT_TRUE(m_Launcher->m_bTokensLoaded);
}

// Disc data: 500 registrations, 4-KiB and empty names, biases at both ends.
TEST_F(GameLauncher, ManyAndOddRegistrationsAreKept)
{
    for (int i = 0; i < 500; ++i)
        RegisterToken("Reg" + std::to_string(i), "T" + std::to_string(i % 250), 500 - i);
    EXPECT_EQ(m_Launcher->m_TokenInfos.size(), 250u);
    RegisterToken("RegLong", std::string(4096, 'x'), INT32_MIN);
    RegisterToken("RegEmpty", "", INT32_MAX);
    EXPECT_EQ(m_Launcher->m_TokenInfos.front().tokenName.size(), 4096u);
    EXPECT_EQ(m_Launcher->m_TokenInfos.back().tokenName, "");
    Step();
}

TEST(GameLauncherSeats, TheSettingTakesOneToFourSeatWordsTwoOfThemTaken)
{
    using Launcher = ManagerTenuraGameLauncher;
    const struct
    {
        const char* text;
        bool good;
        TokenSlotState kinds[4];
    } cases[] = {
        {"human,easy,medium,hard", true, {HUMAN, EASY_AI, MEDIUM_AI, HARD_AI}},
        {"Human,HARD", true, {HUMAN, HARD_AI, EMPTY_SLOT, EMPTY_SLOT}},
        {"easy,empty,easy", true, {EASY_AI, EMPTY_SLOT, EASY_AI, EMPTY_SLOT}},
        {"", false, {}},
        {"human,easy,medium,hard,human", false, {}},
        {"human,,easy", false, {}},
        {"human,", false, {}},
        {"person", false, {}},
        {"empty,empty", false, {}},
        {"human", false, {}},
        {"empty,hard,empty", false, {}},
        {"human, easy", false, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        Launcher::SeatChoice seats;
        testing::internal::CaptureStderr();
        EXPECT_EQ(Launcher::ParseSeats(c.text, seats), c.good);
        const std::string err = testing::internal::GetCapturedStderr();
        if (!c.good)
        {
            EXPECT_EQ(err.find("TENURA_SEATS="), 0u) << err;
            EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line";
            // A space is the fault the line names, when there is one.
            EXPECT_EQ(err.find("no spaces") != std::string::npos, std::strchr(c.text, ' ') != nullptr) << err;
            continue;
        }
        EXPECT_TRUE(err.empty());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(seats.kinds[i], c.kinds[i]) << i;
    }
    Launcher launcher;
    Launcher::SeatChoice seats;
    ASSERT_TRUE(Launcher::ParseSeats("human,empty,hard", seats));
    launcher.ApplySeats(seats);
    EXPECT_TRUE(launcher.m_TokenSelectionComplete);
    EXPECT_EQ(launcher.m_NumPlayers, 2u);
    EXPECT_EQ(launcher.m_NumHumanPlayers, 1u);
    // The game seats the first players' slots: the taken seats move up, each
    // with the token of its place in the setting.
    struct Seated
    {
        const char* text;
        TokenSlotState kinds[4];
        s32 tokens[4];
        u32 players;
    };
    const Seated seated[] = {
        {"human,empty,hard", {HUMAN, HARD_AI, EMPTY_SLOT, EMPTY_SLOT}, {0, 2, 1, 3}, 2},
        {"empty,human,empty,easy", {HUMAN, EASY_AI, EMPTY_SLOT, EMPTY_SLOT}, {1, 3, 0, 2}, 2},
        {"easy,empty,human", {EASY_AI, HUMAN, EMPTY_SLOT, EMPTY_SLOT}, {0, 2, 1, 3}, 2},
        {"human,easy,medium,hard", {HUMAN, EASY_AI, MEDIUM_AI, HARD_AI}, {0, 1, 2, 3}, 4},
    };
    for (const Seated& c : seated)
    {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(Launcher::ParseSeats(c.text, seats));
        launcher.ApplySeats(seats);
        EXPECT_EQ(launcher.m_NumPlayers, c.players);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(launcher.m_PlayerType[i], c.kinds[i]) << i;
            EXPECT_EQ(launcher.m_TokenList[i], c.tokens[i]) << i;
        }
    }
    // The people take the controllers in seat order, the computers keep the
    // first person's.
    ASSERT_TRUE(Launcher::ParseSeats("easy,human,hard,human", seats));
    launcher.ApplySeats(seats);
    EXPECT_EQ(std::vector<s32>(launcher.m_SlotToControllerMapping, launcher.m_SlotToControllerMapping + 4),
              (std::vector<s32>{0, 0, 0, 1}));
}

} // namespace
