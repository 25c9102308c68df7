// The game's natives with arbitrary argument words while a seeded game of the
// game module is in play (a person and three computers on the classic board;
// NativesFuzz calls them in the front end): each call picks one of the game's
// natives and fills its argument registers from the input (the board's square
// entities, a token, a deleted entity's id, players, squares and properties in
// and out of range, string-literal indices in and out of the table, NaN,
// infinite and huge float bits, any word, the players' towers and the two rail
// previews). The game steps a few frames after
// each input; a game that has left play (a native ended it) is set up again
// with the next seed. Nothing may crash or read outside a table.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "fuzz/NativeUnits.h"
#include "game/TQGameSceneBoard.h"
#include "game/natives/GameNatives.h"
#include "game/world/Modules/Shared/ModuleHQTower.h"
#include "game/world/Modules/Shared/ModuleRailPreview.h"
#include "tests/game/natives/NativesGame.h"

namespace
{

using namespace Script;

struct World
{
    NativesGame::Game game;
    std::span<IntrinsicInfo* const> natives[3] = {GameNativesUnit6(), GameNativesUnit7(), GameNativesUnit9()};
    u32 count = 0;
    s32 seed = 1;
    u32 deleted = Entities::kNoEntity;
    s32 literals[2] = {};
    std::vector<u32> scene; // the towers and the previews
};

// The four players' towers (height = worth / 100 up to 1900, with two
// animated-material levels), a board preview and a bus-stop choice; the game's
// set-up finds the towers when a game starts.
void PlaceScene(World& w)
{
    Entities::ManagerEntity& entities = *w.game.entities;
    for (s32 p = 0; p < 4; ++p)
    {
        auto* tower =
            static_cast<Entities::BlueprintModuleHQTower*>(Entities::BlueprintModuleHQTower::Construct());
        tower->m_Seed = p;
        if (tower->m_StateLevels.AllocateForLoad(2, &Entities::TowerInfoRecord::Construct))
            tower->m_StateLevels[1] = {19, 1900};
        if (tower->m_VranerLevels.AllocateForLoad(2, &Entities::VranerInfoRecord::Construct))
        {
            tower->m_VranerLevels[0] = {5, "Low"};
            tower->m_VranerLevels[1] = {15, "High"};
        }
        const std::string name = "FuzzTower" + std::to_string(p);
        auto blueprint = std::make_unique<Entities::Blueprint>(SmallString("Print" + name));
        blueprint->AddBlueprintModule(tower);
        blueprint->AddBlueprintModule(Entities::BlueprintModuleAnimateTenuraHeadquarters::Construct());
        blueprint->SetKindOfBitSet(Entities::MakeKindOfBits({Entities::KindOf::KINDOF_AIENTITY_HQTOWER}));
        entities.GetBlueprintManager()->AddBlueprint(std::move(blueprint));
        cMatrix matrix;
        matrix.BuildIdentity();
        const SmallString entityName{name};
        w.scene.push_back(
            entities.CreateEntity(("Print" + name).c_str(), &matrix, &entityName, true, true, false));
    }
    w.scene.push_back(
        BoardEntities::PlaceOne(entities, "FuzzPreview",
                                static_cast<Entities::BlueprintModuleBase*>(
                                    Entities::BlueprintModuleLocomotorRailMatrixPreview::Construct())));
    w.scene.push_back(BoardEntities::PlaceOne(
        entities, "FuzzBusChoice",
        static_cast<Entities::BlueprintModuleBase*>(
            Entities::BlueprintModuleLocomotorRailMatrixPreviewBusChoice::Construct())));
}

World& TheWorld()
{
    static World* s_World = []
    {
        auto* w = new World;
        for (const auto& unit : w->natives)
            w->count += static_cast<u32>(unit.size());
        w->literals[0] = w->game.scripts->RegisterStringLiteral("Board_Classic");
        w->literals[1] = w->game.scripts->RegisterStringLiteral("Play_DiceRoll");
        // An id that once named an entity.
        w->deleted = w->game.squares.empty() ? Entities::kNoEntity : w->game.squares.back() + 7u;
        PlaceScene(*w);
        return w;
    }();
    return *s_World;
}

u32 FloatBits(u32 pick)
{
    const float values[] = {std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            3.0e38f,
                            -3.0e38f,
                            1.0e-45f};
    const float v = values[pick % std::size(values)];
    u32 bits = 0;
    static_assert(sizeof bits == sizeof v);
    __builtin_memcpy(&bits, &v, sizeof bits);
    return bits;
}

} // namespace

// The game's stream slots take most of the engine heap: they are made before
// the fuzzer's own allocations share it.
// A game that never reaches play would leave nothing to fuzz: the target stops.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    World& w = TheWorld();
    if (!w.game.Start(w.seed++))
    {
        std::fprintf(stderr, "NativesGameFuzz: the game did not reach play\n");
        std::abort();
    }
    std::fprintf(stderr, "NativesGameFuzz: in play, %u natives\n", static_cast<unsigned>(w.count));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& w = TheWorld();
    if (w.game.game.GetState() != Tenura::IN_GAME && !w.game.Start(w.seed++))
        return 0;
    const std::vector<u32>& squares = w.game.squares;
    FuzzInput in(data, size);
    RegisterSlot slots[16];
    RegisterSlot* args[16];
    for (u32 call = 0; call < 24 && in.More(); ++call)
    {
        const u32 pick = static_cast<u32>(in.Byte()) << 8 | in.Byte();
        IntrinsicInfo* native = NativeAt(w.natives, pick % w.count);
        // The one native that leaves the program (for the console's menu).
        if (native->m_Ptr == &ReturnToConsoleMenu)
            continue;
        for (u32 k = 0; k < 16; ++k)
        {
            const u32 shape = in.Byte();
            slots[k].Allocate((shape & 0x80) != 0 ? 2 : 1);
            u32 word = in.Word();
            switch (shape & 7)
            {
            case 0: // a square entity
                word = squares.empty() ? word : squares[word % squares.size()];
                break;
            case 1: // a player, square, property or kind, a little out of range too
                word = static_cast<u32>(static_cast<s32>(word % 48) - 4);
                break;
            case 2: // a string literal, registered or not
                word = (word & 1) != 0 ? static_cast<u32>(w.literals[(word >> 1) & 1]) : word % 4096;
                break;
            case 3:
                word = FloatBits(word);
                break;
            case 4:
                word = (word & 1) != 0 ? w.deleted : Entities::kNoEntity;
                break;
            case 5: // a tower or a preview
                word = w.scene.empty() ? word : w.scene[word % w.scene.size()];
                break;
            default:
                break;
            }
            slots[k].Set(0, static_cast<s32>(word));
            slots[k].Set(1, static_cast<s32>(in.Word()));
            args[k] = &slots[k];
        }
        (void)native->m_Ptr(args);
    }
    // The game goes on a little between inputs.
    for (u32 frame = in.Byte() % 4u; frame > 0 && w.game.game.GetState() == Tenura::IN_GAME; --frame)
        w.game.Frame();
    return 0;
}
