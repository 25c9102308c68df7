// The sample board's look: look.txt read with its faults named by line, and
// what the board chapter gets from it (square pictures with their names in
// the console's font, the models, the world zone's level, the placed objects
// and cameras, the zone's own bundle).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "entities/HandlerBlueprintAsset.h"
#include "game/TQBoardLevel.h"
#include "script/Intrinsic/ActionModuleViews.h"
#include "script/IntrinsicInfo.h"
#include "script/ManagerScriptKilnish.h"
#include "streaming/PlatformResource.h"
#include "tests/entities/modules/Locomotor/LocomotorSupport.h"
#include "tools/mkdisc/SampleDisc.h"
#include "tools/writers/BlueprintWriter.h"
#include "tools/writers/ScriptAssembler.h"

namespace
{

namespace fs = std::filesystem;

// The sample's source tables with look.txt replaced by `look`.
fs::path SourceWithLook(const std::string& look)
{
    const fs::path folder = fs::temp_directory_path() / ("tenura-look-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const fs::directory_entry& entry : fs::directory_iterator(TENURA_SAMPLE_SOURCE))
        fs::copy_file(entry.path(), folder / entry.path().filename());
    std::ofstream(folder / "look.txt", std::ios::trunc) << look;
    return folder;
}

TEST(SampleDiscLook, ALookLineThatCannotBeReadNamesItsLine)
{
    struct Case
    {
        const char* look;
        const char* error;
    };
    const Case cases[] = {
        {"sky #102030\n", "look.txt:1: \"sky\" takes 2 colours"},
        {"# a comment\nboard #102030 #405060 #7080g0\n", "look.txt:2: \"#7080g0\" is not a colour #RRGGBB"},
        {"token 4 cube #102030\n", "look.txt:1: \"token\" takes a seat 0 to 3, a shape and a colour"},
        {"token 1 castle #102030\n", "look.txt:1: \"castle\" is none of cone, cube, cylinder, pyramid, ring"},
        {"token 1 cube #102030\ntoken 1 cone #405060\n", "look.txt:2: seat 1 has a token already"},
        {"camera Wide 0 20 30 0 0 0\n", "look.txt:1: \"camera\" takes a name, a position, a target and"},
        {"camera Wide 0 20 x 0 0 0 45\n", "look.txt:1: \"x\" is not a number"},
        {"camera Wide 0 20 30 0 0 0 180\n", "look.txt:1: a field of view lies between 1 and 170 degrees"},
        {"camera Still 1 2 3 1 2 3 45\n", "look.txt:1: a camera looks at a point away from itself"},
        {"lamp #102030\n", "look.txt:1: \"lamp\" is none of board, camera, dice, hotel, house, sky, token"},
    };
    for (const Case& c : cases)
    {
        MkDisc::Source source;
        std::string error;
        EXPECT_FALSE(MkDisc::ReadSource(SourceWithLook(c.look), source, error)) << c.look;
        EXPECT_EQ(error.substr(0, std::strlen(c.error)), c.error) << c.look;
    }
    MkDisc::Source source;
    std::string error;
    // A colour after a statement is a value, a lone '#' starts a comment.
    ASSERT_TRUE(MkDisc::ReadSource(SourceWithLook("hotel #aabbcc # red\n"), source, error)) << error;
    EXPECT_EQ(source.m_Look.hotel, 0xAABBCCu);
    fs::remove_all(SourceWithLook(""));
}

// The squares go round the ring: 0 in the +x +z corner, the first side
// towards -x, each side's corner a quarter turn on.
TEST(SampleDiscLook, TheSquaresLieRoundTheBoardsEdge)
{
    struct Case
    {
        s32 square;
        f32 x, z;
    };
    const f32 corner = MkDisc::kBoardHalf - MkDisc::kCornerSize / 2;
    const f32 side = MkDisc::kBoardHalf - MkDisc::kSquareDepth / 2;
    const f32 first = MkDisc::kBoardHalf - MkDisc::kCornerSize - MkDisc::kSquareWidth / 2;
    const Case cases[] = {{0, corner, corner},   {1, first, side},      {9, -first, side},
                          {10, -corner, corner}, {11, -side, first},    {20, -corner, -corner},
                          {21, -first, -side},   {30, corner, -corner}, {39, side, first}};
    for (const Case& c : cases)
    {
        f32 x = 0, z = 0;
        MkDisc::SquareCentre(c.square, x, z);
        EXPECT_NEAR(x, c.x, 1e-4f) << c.square;
        EXPECT_NEAR(z, c.z, 1e-4f) << c.square;
    }
}

// The board chapter's bundle gets the look's groups; every square has its
// picture (a power of two a side, its name inked), the models, the level and
// the placed objects are there, and the zone's bundle is a disc file.
TEST(SampleDiscLook, TheBoardChapterCarriesTheLook)
{
    MkDisc::Source source;
    std::string error;
    ASSERT_TRUE(MkDisc::ReadSource(TENURA_SAMPLE_SOURCE, source, error)) << error;
    std::vector<BundleWrite::Group> groups;
    std::vector<MkDisc::DiscFile> files;
    ASSERT_TRUE(MkDisc::AddBoardLook(source, groups, files, error)) << error;
    std::set<std::string> names;
    for (const BundleWrite::Group& g : groups)
        for (const BundleWrite::Asset& a : g.assets)
            names.insert(g.type + ":" + a.name);
    for (const char* name :
         {"Jx3:SampleBoard.rpm", "Jx3:SampleDie.rpm", "Jx3:SampleHouse.rpm", "Jx3:SampleHotel.rpm",
          "Jx3:SampleToken1.rpm", "Jx3:SampleToken4.rpm", "ZDFR:TenuraBL.ZDFR", "Entity:Board.Entity",
          "Entity:Token1Model.Entity", "Entity:Die2Model.Entity", "Entity:Diagonal.Entity",
          "Entity:Diagonal43.Entity", "Entity:TheJail.Entity", "Entity:BoardCam0.Entity",
          "Entity:BoardCam39.Entity", "TGA:Square00.TGA", "TGA:Square39.TGA"})
        EXPECT_EQ(names.count(name), 1u) << name;

    const auto textures = std::find_if(groups.begin(), groups.end(),
                                       [](const BundleWrite::Group& g) { return g.type == "TGA"; });
    ASSERT_NE(textures, groups.end());
    ASSERT_EQ(textures->assets.size(), 41u);
    for (const BundleWrite::Asset& a : textures->assets)
    {
        const std::vector<u8>& t = a.data;
        ASSERT_GE(t.size(), 18u) << a.name;
        const u32 w = t[12] | (u32{t[13]} << 8), h = t[14] | (u32{t[15]} << 8);
        EXPECT_TRUE(w != 0 && (w & (w - 1)) == 0 && h != 0 && (h & (h - 1)) == 0) << a.name;
        EXPECT_EQ(t.size(), 18u + 4u * w * h) << a.name;
        if (a.name == "SampleWhite.TGA")
            continue;
        // The name's ink: dark texels where the paper is light.
        size_t inked = 0;
        for (size_t i = 18; i + 3 < t.size(); i += 4)
            inked += t[i] < 0x60 && t[i + 1] < 0x60 && t[i + 2] < 0x60 ? 1 : 0;
        EXPECT_GT(inked, 40u) << a.name;
    }
    // The level names the world zone the game waits for.
    const auto level = std::find_if(groups.begin(), groups.end(),
                                    [](const BundleWrite::Group& g) { return g.type == "ZDFR"; });
    ASSERT_NE(level, groups.end());
    const std::vector<u8>& zdfr = level->assets.at(0).data;
    EXPECT_NE(std::search(zdfr.begin(), zdfr.end(), MkDisc::kWorldZone,
                          MkDisc::kWorldZone + std::strlen(MkDisc::kWorldZone)),
              zdfr.end());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].path, MkDisc::kWorldZoneFile);
}

// The tokens' rail through the entity readers: a token on a matrix rail over
// it goes round the board, every step over the middle of the squares' ring
// (half a square's depth in from the edge, straight from square to square),
// on every side in turn.
class SampleRail : public LocomotorTest::LocomotorWorld
{
protected:
    void Load(const std::vector<u8>& image, bool construct)
    {
        m_Files.emplace_back(image);
        std::vector<u8>& kept = m_Files.back();
        ASSERT_TRUE(construct
                        ? Entities::g_HandlerConstructAsset.Init(kept.data(), u32(kept.size()), nullptr)
                        : Entities::g_HandlerBlueprintAsset.Init(kept.data(), u32(kept.size()), nullptr));
    }
    // The sample disc's board look written from its source, its blueprints and
    // constructs loaded.
    void LoadBoardLook()
    {
        MkDisc::Source source;
        std::string error;
        ASSERT_TRUE(MkDisc::ReadSource(TENURA_SAMPLE_SOURCE, source, error)) << error;
        std::vector<BundleWrite::Group> groups = {{"Blueprint", 16, {}}, {"Construct", 16, {}}};
        std::vector<MkDisc::DiscFile> files;
        ASSERT_TRUE(MkDisc::AddBoardLook(source, groups, files, error)) << error;
        for (const BundleWrite::Asset& a : groups[0].assets)
            Load(a.data, false);
        for (const BundleWrite::Asset& a : groups[1].assets)
            Load(a.data, true);
    }
    std::deque<std::vector<u8>> m_Files;
};

TEST_F(SampleRail, ATokenOnTheRailGoesRoundTheSquares)
{
    ASSERT_NO_FATAL_FAILURE(LoadBoardLook());
    const u32 rail = m_Manager->FindEntityIdByName(MkDisc::kTokenRail);
    ASSERT_NE(rail, 0xFFFFFFFFu);
    ASSERT_EQ(Loco<Entities::ModuleDataSpline>(rail, Entities::KindOf::KINDOF_SPLINE).GetCountSplinePoints(),
              41u);
    auto* on = Rail<Entities::BlueprintModuleLocomotorRailMatrix>(rail, 4.0f);
    on->m_LoopingSpline = true;
    const u32 token = Make("Token", {on});
    const f32 ring = MkDisc::kBoardHalf - MkDisc::kSquareDepth / 2;
    f32 worst = 0.0f;
    std::set<int> sides;
    for (int step = 0; step < 700; ++step)
    {
        Step();
        const cMatrix& m = EntityOf(token).GetWorldMatrix();
        const f32 out = std::max(std::fabs(m.wa.x), std::fabs(m.wa.z));
        worst = std::max({worst, std::fabs(out - ring), std::fabs(m.wa.y - MkDisc::kRailHeight)});
        if (std::fabs(m.wa.x) < ring - 1.0f || std::fabs(m.wa.z) < ring - 1.0f)
            sides.insert(std::fabs(m.wa.z) > std::fabs(m.wa.x) ? (m.wa.z > 0 ? 0 : 2) : (m.wa.x < 0 ? 1 : 3));
    }
    EXPECT_LT(worst, 0.01f) << "every step over the ring of squares";
    EXPECT_EQ(sides.size(), 4u) << "every side of the board passed";
}

// The turn camera the round-start script places and switches to, and the four
// token entities the board keeps on their tokens, through the entity readers.
TEST_F(SampleRail, TheBoardPlacesTheTurnCameraAndTheTokenEntities)
{
    ASSERT_NO_FATAL_FAILURE(LoadBoardLook());
    const u32 camera = m_Manager->FindEntityIdByName(MkDisc::kTurnCamera);
    ASSERT_NE(camera, 0xFFFFFFFFu);
    Entities::Entity& entity = EntityOf(camera);
    EXPECT_NE(entity.FindModuleOfType(Entities::KindOf::KINDOF_CAMERA,
                                      Entities::ModuleSearchType::MS_FIRST_OF_TYPE, 0),
              nullptr);
    // Scripts place it through its locomotor.
    EXPECT_NE(entity.FindModuleOfType(Entities::KindOf::KINDOF_LOCOMOTOR,
                                      Entities::ModuleSearchType::MS_FIRST_OF_TYPE, 0),
              nullptr);
    for (int seat = 1; seat <= 4; ++seat)
        EXPECT_NE(
            m_Manager->FindEntityIdByName(std::string(MkDisc::kTokenEntityPrefix) + std::to_string(seat)),
            0xFFFFFFFFu)
            << seat;
}

// The token entities with the board's own scripts run by the script machine:
// a token sent to a square rides the rail square by square and stops on it.
class SampleTokenRide : public SampleRail
{
protected:
    void SetUp() override
    {
        SampleRail::SetUp();
        Script::ClearIntrinsics();
        Script::RegisterScriptIntrinsics();
        m_Machine = std::make_unique<Script::ManagerScriptKilnish>();
        ASSERT_EQ(m_Machine->Init(), eCALL_SUCCESS);
        Entities::SetScriptHost(m_Machine.get());
        std::ifstream in(fs::path(TENURA_SAMPLE_SOURCE) / "board.kasm");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        ASSERT_TRUE(Script::AssembleScript(text, m_Compiled, &error)) << error;
        m_Machine->LoadScripts(m_Compiled.data(), u32(m_Compiled.size()));
        m_Machine->StreamLoaded(PlatformResource::GetCurrentContext());
        ASSERT_NO_FATAL_FAILURE(LoadBoardLook());
        m_Token = m_Manager->FindEntityIdByName(std::string(MkDisc::kTokenEntityPrefix) + "1");
        ASSERT_NE(m_Token, 0xFFFFFFFFu);
    }
    void TearDown() override
    {
        // The entities go while their scripts' machine is there.
        m_Manager.reset();
        Entities::SetScriptHost(nullptr);
        m_Machine.reset();
        Script::ManagerScriptKilnish::SetStreamsPendingQuery(nullptr);
        Script::ClearIntrinsics();
        SampleRail::TearDown();
    }
    // The token put on the square without moving, as the board does.
    void PutOn(s32 square)
    {
        f32 x = 0, z = 0;
        MkDisc::SquareCentre(square, x, z);
        auto* rail = dynamic_cast<Script::ILocomotorRailMatrixView*>(EntityOf(m_Token).FindModuleOfType(
            Entities::KindOf::KINDOF_LOCOMOTOR_RAIL_MATRIX, Entities::ModuleSearchType::MS_FIRST_OF_TYPE, 0));
        ASSERT_NE(rail, nullptr);
        rail->SetTAtNodeClosestTo(cVector(x, 0.0f, z, 1.0f));
        Step();
    }
    // Sends the token to the square; the steps until its "Moving" is 0 again
    // (-1: not within a minute of game time).
    int Ride(s32 square, bool backwards)
    {
        Entities::Entity& token = EntityOf(m_Token);
        token.SetVariable("TargetTile",
                          s32(BlueprintWrite::Hash(MkDisc::kTileEntityPrefix + std::to_string(square))));
        token.SetVariable("Backwards", backwards ? 1 : 0);
        token.SetVariable("Moving", 1);
        for (int step = 1; step <= 1500; ++step)
        {
            Step();
            if (token.GetVariable("Moving") == 0)
                return step;
        }
        return -1;
    }
    f32 FromSquare(s32 square)
    {
        f32 x = 0, z = 0;
        MkDisc::SquareCentre(square, x, z);
        const cVector& at = EntityOf(m_Token).GetWorldMatrix().wa;
        return std::hypot(at.x - x, at.z - z);
    }

    std::unique_ptr<Script::ManagerScriptKilnish> m_Machine;
    std::vector<u8> m_Compiled;
    u32 m_Token = 0xFFFFFFFFu;
};

TEST_F(SampleTokenRide, ATokenRidesToItsSquareAtOnePaceAndStopsThere)
{
    struct Case
    {
        s32 to;
        bool backwards;
        int squares;
    };
    // Over a corner, to the square it stands on (once round the board),
    // backwards, forwards past the first square and backwards past it.
    const Case rides[] = {{7, false, 7}, {12, false, 5}, {12, false, 40},
                          {9, true, 3},  {2, false, 33}, {38, true, 4}};
    ASSERT_NO_FATAL_FAILURE(PutOn(0));
    EXPECT_LT(FromSquare(0), 0.1f);
    // A square is 0.15 s: 3.75 steps of 40 ms, the board level's pace too.
    static_assert(MkDisc::kTokenRideSecondsPerSquare == Tenz::cTQBoardLevel::kSecondsPerSquare);
    constexpr f32 kStepsPerSquare = MkDisc::kTokenRideSecondsPerSquare / 0.04f;
    for (const Case& c : rides)
    {
        SCOPED_TRACE(c.to);
        const int steps = Ride(c.to, c.backwards);
        ASSERT_GT(steps, 0) << "never arrived";
        EXPECT_NEAR(f32(steps), f32(c.squares) * kStepsPerSquare, 2.0f);
        // It stands on the square (within a step's way) and stays there.
        EXPECT_LT(FromSquare(c.to), 0.6f);
        const cVector at = EntityOf(m_Token).GetWorldMatrix().wa;
        for (int k = 0; k < 10; ++k)
            Step();
        EXPECT_EQ(EntityOf(m_Token).GetWorldMatrix().wa.x, at.x);
        EXPECT_EQ(EntityOf(m_Token).GetWorldMatrix().wa.z, at.z);
    }
    // Put on a square elsewhere, it starts from there.
    ASSERT_NO_FATAL_FAILURE(PutOn(30));
    EXPECT_LT(FromSquare(30), 0.1f);
    EXPECT_NEAR(f32(Ride(31, false)), kStepsPerSquare, 2.0f);
    EXPECT_LT(FromSquare(31), 0.6f);
}

} // namespace
