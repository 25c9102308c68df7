// A recorded table game watched on the board it is played on: after every
// frame stepped the test reads what the board scene shows on the fixture's
// entities (where each token stands, the squares' tags and rims, the houses
// and hotels, the go-to-jail lift) against what the rules hold, and the game's
// figures are still the recording's.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/loop/Clocks.h"
#include "game/GotoJainAnim.h"
#include "game/TQBoardFixture.h"
#include "game/TQGameSceneBoard.h"
#include "game/Tenura.h"
#include "rules/Simulator.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPropertyTile.h"
#include "rules/state/TQTenura.h"
#include "tools/TableGame.h"

using namespace Tenz;

namespace
{

constexpr double kFrameSeconds = 0.04;

// The recording's line for a seed.
nlohmann::json RecordedGame(const std::string& file, s32 seed)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
    {
        nlohmann::json game = nlohmann::json::parse(line, nullptr, false);
        if (!game.is_discarded() && game.value("seed", -1) == seed)
            return game;
    }
    return {};
}

// What the board shows, frame by frame.
class BoardWatch
{
public:
    void Frame()
    {
        Tenura& game = *Tenura::GetSingleton();
        const cTQCGameState* gs = game.GetGameState();
        const cTQCSimulator* sim = game.GetEngineSimulator();
        if (gs == nullptr || sim == nullptr || board.GetEntities() == nullptr)
            return;
        fixture = static_cast<cTQBoardFixture*>(board.GetEntities());
        jail = static_cast<const GotoJainAnim*>(sim->GetPresenter().m_pJailAnimation);
        // The clock is on the next frame already.
        now = static_cast<double>(KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_INGAME].m_Ticks) /
                  cTime::kTicksPerSecond -
              kFrameSeconds;
        const bool turnBegins = gs->m_State == eTQCState::BEGIN_ROUND && lastState != eTQCState::BEGIN_ROUND;
        lastState = gs->m_State;
        ++frames;
        Tokens(*gs);
        Jail(*gs);
        Buildings(*gs);
        if (turnBegins)
        {
            ++turns;
            Squares(*gs);
        }
    }

    cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
    cTQBoardFixture* fixture = nullptr;
    const GotoJainAnim* jail = nullptr;
    eTQCState::eTQCState lastState = eTQCState::BEGIN_GAME;
    double now = 0.0;
    u32 frames = 0;
    u32 turns = 0;
    // Seen in the game: token landings, squares owned and groups lit at a
    // turn's start, houses finished, jail entries and lifts.
    u32 landings = 0;
    u32 ownedSeen = 0;
    u32 litSeen = 0;
    u32 housesBuilt = 0;
    u32 housesGone = 0;
    u32 jailEntries = 0;
    u32 lifts = 0;
    u32 failures = 0;

private:
    void Fail(const std::string& what)
    {
        // The first few faults tell the story; the count says how often.
        if (++failures <= 8)
            ADD_FAILURE() << "frame " << frames << ": " << what;
    }

    // A token that is not moving and not being lifted stands on its player's
    // square (the jail's cell for a player in jail), where the rail carried
    // its entity, at its own seat's place inside the square, apart from every
    // other token there.
    void Tokens(const cTQCGameState& gs)
    {
        const bool lifting = board.IsJailAnimationRunning();
        for (s32 seat = 0; seat < 4; ++seat)
        {
            const cTQPlayerState* player = gs.GetPlayer(seat);
            if (player == nullptr || player->GetPlayerStatus() == ePS_Bankrupt ||
                player->GetPlayerStatus() == ePS_Inactive)
                continue;
            cTQGameSceneToken* token = board.GetToken(player->GetTokenID());
            if (token == nullptr)
            {
                Fail("seat " + std::to_string(seat) + " has no token");
                continue;
            }
            const cTQBoardFixture::Record& entity = fixture->GetToken(static_cast<u32>(seat));
            const bool settled = token->IsAtTarget() && entity.GetVariable("Moving") == 0;
            if (settled && wasMoving[seat])
                ++landings;
            wasMoving[seat] = !settled;
            if (!settled || (lifting && jail != nullptr && jail->mToken == token))
                continue;
            const s32 square = static_cast<s32>(player->GetCurrentTile()->GetTileID());
            const cTQGameSceneTile* tile = board.GetTile(square);
            if (token->mpCurrentTile != tile)
            {
                Fail("seat " + std::to_string(seat) + " stands on square " +
                     std::to_string(token->mpCurrentTile != nullptr ? token->mpCurrentTile->GetIndex() : -1) +
                     ", the rules on " + std::to_string(square));
                continue;
            }
            const cVector drawn = entity.GetWorldMatrix().wa;
            const cVector centre = fixture->GetTile(static_cast<u32>(square)).GetWorldMatrix().wa;
            if (std::fabs(drawn.x - centre.x) > 1e-3f || std::fabs(drawn.z - centre.z) > 1e-3f)
                Fail("seat " + std::to_string(seat) + "'s entity is not on square " + std::to_string(square));
            // The seat's place: half its offset across the square from its
            // centre; on square 10 the jail's cell for a player in jail, the
            // visitors' row for a visitor, and either for a player released
            // whose token waits in the cell until it moves on.
            const bool inJail = player->GetPlayerStatus() == ePS_InJail;
            const cVector at = token->mTargetPosition;
            const auto standsAt = [&](const cVector& offset)
            {
                return std::fabs(at.x - (centre.x - 0.5f * offset.x)) <= 1e-4f &&
                       std::fabs(at.z - (centre.z - 0.5f * offset.z)) <= 1e-4f;
            };
            const bool placed =
                square != GotoJainAnim::kJailSquare
                    ? standsAt(cTQGameSceneTile::kInsideBoardPlayerOffsets[seat])
                    : standsAt(cTQGameSceneTile::kInsideBoardPlayerOffsetsInJail[seat]) ||
                          (!inJail && standsAt(cTQGameSceneTile::kInsideBoardPlayerOffsetsOutJail[seat]));
            if (!placed)
                Fail("seat " + std::to_string(seat) + " does not stand at its place on square " +
                     std::to_string(square) + (inJail ? " (in jail)" : ""));
            if (std::fabs(at.x - centre.x) >= 1.0f || std::fabs(at.z - centre.z) >= 1.0f)
                Fail("seat " + std::to_string(seat) + " stands outside square " + std::to_string(square));
            for (s32 other = 0; other < seat; ++other)
            {
                const cTQPlayerState* p = gs.GetPlayer(other);
                const cTQGameSceneToken* t = p != nullptr ? board.GetToken(p->GetTokenID()) : nullptr;
                if (t == nullptr || t->mpCurrentTile != tile || !t->IsAtTarget() ||
                    p->GetPlayerStatus() == ePS_Bankrupt || p->GetPlayerStatus() == ePS_Inactive)
                    continue;
                const cVector d = t->mTargetPosition - at;
                if (d.x * d.x + d.z * d.z < 0.01f)
                    Fail("seats " + std::to_string(other) + " and " + std::to_string(seat) +
                         " stand on one place of square " + std::to_string(square));
            }
        }
    }

    // Every player sent to jail is lifted: the token rises above 15, comes
    // down into the jail's cell on square 10 to exactly the height it rose
    // from, and the jail plays its "jail" animation once.
    void Jail(const cTQCGameState& gs)
    {
        for (s32 seat = 0; seat < 4; ++seat)
        {
            const cTQPlayerState* player = gs.GetPlayer(seat);
            const bool in = player != nullptr && player->GetPlayerStatus() == ePS_InJail;
            jailEntries += in && !wasInJail[seat] ? 1 : 0;
            wasInJail[seat] = in;
        }
        const bool running = board.IsJailAnimationRunning() && jail != nullptr && jail->mToken != nullptr;
        if (running && !lift.on)
        {
            lift = Lift();
            lift.on = true;
            lift.token = jail->mToken;
            lift.start = jail->mOrigYPos;
            lift.jailStarts = fixture->GetJail().GetStarts();
        }
        if (running)
        {
            lift.top = std::fmax(lift.top, lift.token->GetYPos());
            const auto* entity =
                static_cast<const cTQBoardFixture::Record*>(fixture->FindEntityById(lift.token->m_EntityId));
            if (entity != nullptr)
                lift.entityTop = std::fmax(lift.entityTop, entity->GetLocomotorMatrix().wa.y);
            return;
        }
        if (!lift.on)
            return;
        lift.on = false;
        ++lifts;
        const std::string which = "lift " + std::to_string(lifts) + ": ";
        if (lift.top <= GotoJainAnim::kRiseHeight)
            Fail(which + "the token rose only to " + std::to_string(lift.top));
        if (lift.entityTop <= GotoJainAnim::kRiseHeight)
            Fail(which + "the token's entity was not lifted");
        if (lift.token->GetYPos() != lift.start)
            Fail(which + "the token came down to " + std::to_string(lift.token->GetYPos()) + ", not " +
                 std::to_string(lift.start));
        if (lift.token->mpCurrentTile != board.GetTile(GotoJainAnim::kJailSquare))
            Fail(which + "the token is not on the jail's square");
        if (fixture->GetJail().GetStarts() != lift.jailStarts + 1 ||
            std::string(fixture->GetJail().GetAnimation()) != "jail")
            Fail(which + "the jail did not play its animation once");
    }

    // The buildings follow the rules' levels in the frame they change; a
    // house or hotel being built stands finished three seconds later.
    void Buildings(const cTQCGameState& gs)
    {
        for (s32 p = 0; p < 28; ++p)
        {
            const cTQPropertyTile& property = *gs.GetProperty(p);
            const s32 square = static_cast<s32>(property.GetTileID());
            cTQGameSceneTile& tile = *board.GetTile(square);
            if (tile.GetCurrentBuildingLevel() != property.m_PropertyCondition)
                Fail("square " + std::to_string(square) + " shows " +
                     std::to_string(tile.GetCurrentBuildingLevel()) + " buildings, the rules " +
                     std::to_string(property.m_PropertyCondition));
            for (u32 b = 0; b < cTQGameSceneTile::kNumBuildings; ++b)
            {
                const cTQGameSceneTile::Building::State state = tile.mpBuildings[b].state;
                double& since = building[square][b];
                const cTQGameSceneTile::Building::State was = buildingState[square][b];
                if (state == cTQGameSceneTile::Building::CREATING && was != state)
                    since = now;
                if (state == cTQGameSceneTile::Building::CREATED &&
                    was == cTQGameSceneTile::Building::CREATING)
                {
                    ++housesBuilt;
                    const double took = now - since;
                    if (took <= 3.0 - 1e-3 || took > 3.0 + 2.0 * kFrameSeconds + 1e-3)
                        Fail("a building on square " + std::to_string(square) + " took " +
                             std::to_string(took) + " s");
                }
                housesGone +=
                    was != cTQGameSceneTile::Building::IDLE && state == cTQGameSceneTile::Building::IDLE ? 1
                                                                                                         : 0;
                buildingState[square][b] = state;
            }
        }
    }

    // When a turn begins, every owned square carries its owner's tag and no
    // other square a tag; the squares of a group one player holds whole have
    // their rims lit, and no other rim is lit.
    void Squares(const cTQCGameState& gs)
    {
        u32 owned = 0;
        for (s32 p = 0; p < 28; ++p)
        {
            const cTQPropertyTile& property = *gs.GetProperty(p);
            const s32 square = static_cast<s32>(property.GetTileID());
            const cTQGameSceneTile& tile = *board.GetTile(square);
            const cTQPlayerState* owner = property.GetOwner();
            const std::string at = "square " + std::to_string(square);
            if (owner != nullptr && owner != gs.GetBanker())
            {
                ++owned;
                const cTQGameSceneToken* token = board.GetToken(owner->GetTokenID());
                const u32 blueprint = token != nullptr
                                          ? fixture->GetOwnershipTagBlueprint(token->m_EntityId, false)
                                          : cTQBoardFixture::kNone;
                if (tile.mTag.state != cTQGameSceneTile::OwnershipTag::PLACED ||
                    tile.mTag.tagBlueprintId != blueprint)
                    Fail(at + ": its owner's tag is not placed (state " + std::to_string(tile.mTag.state) +
                         ", " + std::to_string(tile.mTag.tagBlueprintId) + " for " +
                         std::to_string(blueprint) + ")");
                const iTQSceneEntity* tag = fixture->FindEntityById(tile.mTag.pTagEntityID);
                if (tag == nullptr || !tag->IsInWorld())
                    Fail(at + ": its tag has no entity in the world");
            }
            else if (tile.mTag.state != cTQGameSceneTile::OwnershipTag::EMPTY)
                Fail(at + ": the bank's square carries a tag (state " + std::to_string(tile.mTag.state) +
                     ")");
            const cTQTenura* group = property.GetTenura();
            const bool held = group != nullptr && group->AnyPlayerHoldsTenura();
            const bool lit = tile.mTenzRim.state == cTQGameSceneTile::TenzRim::ON ||
                             tile.mTenzRim.state == cTQGameSceneTile::TenzRim::TURNING_ON;
            if (held != lit)
                Fail(at + (held ? ": a whole group's rim is out" : ": a rim is lit outside a whole group"));
            litSeen += lit ? 1 : 0;
        }
        ownedSeen += owned;
        if (fixture->GetLiveTags() != owned)
            Fail(std::to_string(fixture->GetLiveTags()) + " tags for " + std::to_string(owned) +
                 " owned squares");
    }

    struct Lift
    {
        bool on = false;
        const cTQGameSceneToken* token = nullptr;
        f32 start = 0.0f;
        f32 top = -1e9f;
        f32 entityTop = -1e9f;
        u32 jailStarts = 0;
    };
    Lift lift;
    bool wasMoving[4] = {};
    bool wasInJail[4] = {};
    double building[40][cTQGameSceneTile::kNumBuildings] = {};
    cTQGameSceneTile::Building::State buildingState[40][cTQGameSceneTile::kNumBuildings] = {};
};

} // namespace

// The first game of the skip-idle recording (seed 1: three computers and a
// scripted person, 220 turns, players sent to jail, groups completed and
// built on), stepped and watched in every frame: skipping passes over frames
// in which only what is shown moves (a token's lift to the jail among them).
TEST(TablePresentation, ARecordedGameShowsTokensTagsRimsBuildingsAndTheJailAsTheRulesHoldThem)
{
    TableSim::TableServices services;
    BoardWatch watch;
    TableSim::GameOptions options;
    options.seed = 1;
    options.seats = {"easy", "medium", "hard", "human"};
    options.skipIdle = false;
    options.afterFrame = [&watch] { watch.Frame(); };
    TableSim::GameTrace trace;
    TableSim::GameResult result;
    ASSERT_TRUE(TableSim::PlayGame(options, 0, trace, result));

    const nlohmann::json recorded = RecordedGame(TENURA_RECORDED_DIR "/skip-idle.json", 1);
    ASSERT_FALSE(recorded.is_null());
    EXPECT_EQ(result.turns, recorded["turns"].get<u32>());
    EXPECT_EQ(result.rounds, recorded["rounds"].get<s32>());
    EXPECT_EQ(result.ending, recorded["ending"].get<std::string>());
    EXPECT_EQ(result.ranking, recorded["ranking"].get<std::vector<s32>>());
    for (s32 seat = 0; seat < 4; ++seat)
    {
        EXPECT_EQ(result.cash[seat], recorded["cash"][seat].get<s32>()) << seat;
        EXPECT_EQ(result.worth[seat], recorded["worth"][seat].get<s32>()) << seat;
        EXPECT_EQ(result.properties[seat], recorded["properties"][seat].get<s32>()) << seat;
    }
    EXPECT_EQ(result.frames, recorded["frames"].get<u64>());
    EXPECT_EQ(result.framesStepped, result.frames);

    EXPECT_EQ(watch.failures, 0u);
    EXPECT_EQ(watch.frames, result.framesStepped);
    EXPECT_EQ(watch.turns, result.turns);
    // The game showed what it is watched for.
    EXPECT_GT(watch.landings, result.turns / 2);
    EXPECT_GT(watch.ownedSeen, 0u);
    EXPECT_GT(watch.litSeen, 0u);
    EXPECT_GT(watch.housesBuilt, 0u);
    EXPECT_GT(watch.housesGone, 0u);
    EXPECT_GT(watch.jailEntries, 0u);
    EXPECT_EQ(watch.lifts, watch.jailEntries);
}
