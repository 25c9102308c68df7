#include "tools/TableWorld.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "entities/Blueprint.h"
#include "entities/ManagerBlueprint.h"
#include "entities/ManagerEntity.h"
#include "filesys/FileSys.h"
#include "filesys/Voq.h"
#include "filesys/VrelSystem.h"
#include "foundation/memory/GlobalAllocator.h"
#include "game/ModuleKyvTrigger.h"
#include "platform/dvd/DVD.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQClassicBoard.h"
#include "startup/GameSessionServices.h"
#include "streaming/GlobalSlotManager.h"
#include "streaming/ManagerStreamingPacks.h"
#include "streaming/Stream.h"
#include "streaming/VOQModule.h"
#include "streaming/YXStreamSetup.h"
#include "streaming/ZoneVisibility.h"
#include "ui/KyvScreenModules.h"
#include "ui/ModuleHud.h"
#include "ui/ModuleSkellanCard.h"

namespace TableSim
{

namespace
{

// The table's one visibility level: the zone "Zone_World1" with no cells.
class WorldZone final : public VOQ::iZoneVisibility
{
public:
    Visibility::Level* LoadLevel(void*, u32) override { return nullptr; }
    void SetCurrentLevel(Visibility::Level*) override {}
    Visibility::Level* GetCurrentLevel() const override { return Level(); }
    void SetResidentCells(const Visibility::CellMask&) override {}
    Visibility::Zone* FindZone(const cVector&) const override { return nullptr; }
    Visibility::Zone* FindZone(const char* name) const override { return GetZone(FindZoneIndex(name)); }
    s32 FindZoneIndex(const char* name) const override
    {
        return name != nullptr && std::string(name) == Tenura::kWorldZoneName ? 0 : -1;
    }
    Visibility::Zone* DynamicCastToZone(const void* pointer) const override
    {
        return pointer == static_cast<const void*>(&m_Zone) ? GetZone(0) : nullptr;
    }
    const Visibility::Cell* FindCellInZone(const Visibility::Zone*, const cVector&) const override
    {
        return nullptr;
    }
    s32 GetZoneNum() const override { return 1; }
    Visibility::Zone* GetZone(s32 index) const override
    {
        return index == 0 ? reinterpret_cast<Visibility::Zone*>(const_cast<char*>(&m_Zone)) : nullptr;
    }
    s32 GetZoneIndex(const Visibility::Zone* zone) const override
    {
        return zone != nullptr && zone == GetZone(0) ? 0 : -1;
    }
    const char* GetZoneName(const Visibility::Zone* zone) const override
    {
        return GetZoneIndex(zone) == 0 ? Tenura::kWorldZoneName : nullptr;
    }
    const char* GetCellName(const Visibility::Cell*) const override { return nullptr; }
    s32 GetZoneCellNum(const Visibility::Zone*) const override { return 0; }
    s32 GetZoneCellIndex(const Visibility::Zone*, s32) const override { return -1; }
    Visibility::Zone* GetZoneLoadOrder(const Visibility::Zone*, const Visibility::Zone*, s32) const override
    {
        return nullptr;
    }

private:
    Visibility::Level* Level() const
    {
        return reinterpret_cast<Visibility::Level*>(const_cast<char*>(&m_Level));
    }
    char m_Level = 0;
    char m_Zone = 0;
};

// The stream layer counts scene frames before it lets graphics data go; the
// table has no scene, so its passes count them.
u32 g_Passes = 0;

// The game's token pack on the table's disc: a bundle with one asset group
// and no assets (the stream header, the group's header and its string table),
// packed as one literal run. A game loads it and finds nothing to make. The
// slot loads only a file other than the one it holds, so the games take two
// names of the same pack by turns.
constexpr const char* kTokenPackRequests[] = {"Tokens/Table0.str", "Tokens/Table1.str"};
constexpr const char* kTokenPackFiles[] = {"tokens/table0.rpk", "tokens/table1.rpk"};
// clang-format off
constexpr unsigned char kTokenPack[] = {
    0x15, 0xFB, 0x00, 0x00, 0x00, 0x38,     // packed: 56 bytes unpacked
    0xED,                                   // a literal run of 56 bytes
    'S', 'T', 'R', 'M', 0x00, 0x00, 0x00, 0x38,
    'A', 'G', 'R', 'P', 0x00, 0x00, 0x00, 0x30,
    'G', 'H', 'D', 'R', 0x00, 0x00, 0x00, 0x10,
    0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x28, // assets at 16, names at 40
    'S', 'T', 'R', 'S', 0x00, 0x00, 0x00, 0x18,
    'a', 's', 's', 'e', 't', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0xFC,                                   // the end
};
// clang-format on

u32 PassId()
{
    return g_Passes;
}

} // namespace

// The UI's entities the game's messages reach: an entity manager holding the
// trigger entity and the menu popup's, heads-up display's and card screen's.
struct TableWorld::Screens
{
    Entities::ManagerEntity manager;

    Screens()
    {
        static_cast<void>(manager.Init());
        Add<Entities::BlueprintModuleKyvTrigger>("TableUITrigger");
        Add<Entities::BlueprintModuleMenuPopup>("TableMenuPopup");
        Add<Entities::BlueprintModuleHud>("TableHud");
        Add<Entities::BlueprintModuleSkellanCard>("TableCardScreen");
    }
    ~Screens() { static_cast<void>(manager.DeInit()); }
    Screens(const Screens&) = delete;
    Screens& operator=(const Screens&) = delete;

    // An entity of one module of the blueprint type, named as its blueprint.
    template <class Print> void Add(const char* name)
    {
        auto blueprint = std::make_unique<Entities::Blueprint>(SmallString(name, SmallString::STRING_STATIC));
        blueprint->AddBlueprintModule(new Print());
        manager.GetBlueprintManager()->AddBlueprint(std::move(blueprint));
        const SmallString entityName(name, SmallString::STRING_STATIC);
        static_cast<void>(manager.CreateEntity(name, nullptr, &entityName, true, true, false));
    }
};

struct TableWorld::Disc
{
    std::filesystem::path root;
    void* bigVfs = nullptr;
    bool fileLayer = false;
    WorldZone zone;
    ~Disc()
    {
        VOQ::SetZoneVisibility(nullptr);
        if (fileLayer)
        {
            ManagerStreamingPacks::It()->UnloadAllSlots();
            FILE_restore();
            // The timer thread the file layer started would outlive the table.
            TIMER_restore();
        }
        if (bigVfs != nullptr)
            KESTRA::GlobalAllocator::GetSingleton().Free(bigVfs, 0);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

TableWorld& TableWorld::Instance()
{
    static TableWorld world;
    return world;
}

TableWorld* TableWorld::GetSingleton()
{
    TableWorld& world = Instance();
    if (world.m_pDisc == nullptr && !world.Open())
    {
        world.m_pDisc.reset();
        return nullptr;
    }
    return &world;
}

void TableWorld::Close()
{
    Instance().m_pScreens.reset();
    Instance().m_pDisc.reset();
}

bool TableWorld::Open()
{
    m_pDisc = std::make_unique<Disc>();
    std::error_code error;
    m_pDisc->root = std::filesystem::temp_directory_path(error) /
                    ("tenura-sim-disc-" + std::to_string(std::random_device{}()));
    if (error || !std::filesystem::create_directories(m_pDisc->root, error))
    {
        std::fprintf(stderr, "tenura-sim: the table's disc folder cannot be made\n");
        return false;
    }
    std::filesystem::create_directories(m_pDisc->root / "tokens", error);
    bool written = !error;
    for (const char* file : kTokenPackFiles)
    {
        std::ofstream pack(m_pDisc->root / file, std::ios::binary);
        pack.write(reinterpret_cast<const char*>(kTokenPack), sizeof(kTokenPack));
        pack.close();
        written = written && pack.good();
    }
    if (!written)
    {
        std::fprintf(stderr, "tenura-sim: the table's token pack cannot be written\n");
        return false;
    }
    // The drive mounts the folder the host setting names.
    if (setenv("TENURA_DISC", m_pDisc->root.c_str(), 1) != 0)
    {
        std::fprintf(stderr, "tenura-sim: the table's disc folder cannot be named\n");
        return false;
    }
    DVDInit();
    // A table opened again in one process: the drive still has the folder of
    // the one before.
    if (std::strcmp(DVDTestGetDiscRoot(), m_pDisc->root.c_str()) != 0)
        (void)DVDTestSetDiscRoot(m_pDisc->root.c_str());
    if (std::strcmp(DVDTestGetDiscRoot(), m_pDisc->root.c_str()) != 0)
    {
        std::fprintf(stderr, "tenura-sim: the table's disc folder does not mount\n");
        return false;
    }
    m_pDisc->bigVfs = KESTRA::GlobalAllocator::GetSingleton().Alloc(static_cast<u32>(VOQ_getbigvfssize()),
                                                                    "sBigVFSBuffer", 0, 16, 0);
    VOQ_init("", 0, Location_Disc, DiscType_DVD, m_pDisc->bigVfs);
    m_pDisc->fileLayer = true;
    if (!VOQ::GlobalSlotManager::It()->IsInitialised())
        YXStreamSlotSetup();
    VOQ::Stream::GetSingleton()->SetRenderCallbacks(nullptr, &PassId);
    if (VOQ::VOQModule::GetSingleton()->PreInit(nullptr) != eCALL_SUCCESS)
    {
        std::fprintf(stderr, "tenura-sim: the stream layer does not start\n");
        return false;
    }
    VOQ::SetZoneVisibility(&m_pDisc->zone);
    return true;
}

void TableWorld::SetGame(SeatsSetUp seats, bool screens)
{
    m_Seats = std::move(seats);
    m_GameState = 0;
    m_bScreens = screens;
}

bool TableWorld::PlaceBoardEntities()
{
    QXS::StartUp::PlaceGameBoard(nullptr);
    return true;
}

bool TableWorld::LoadBoard(Tenz::cTQCGameState& gameState)
{
    m_pGameState = &gameState;
    return gameState.Load(Tenz::GetClassicBoard());
}

const TenuraSession::sServices& TableWorld::GetSessionServices(TenuraSession& session,
                                                               Tenz::cTQCGameState& gameState)
{
    // The screens' entities for a game that shows them; without them nothing
    // is shown and a choice reads as its second button.
    if (m_bScreens && m_pScreens == nullptr)
        m_pScreens = std::make_unique<Screens>();
    else if (!m_bScreens)
        m_pScreens.reset();
    return QXS::StartUp::GameSessionServices(session, gameState);
}

void TableWorld::ConfigureSimulator(Tenz::cTQCSimulator&)
{
    if (m_Seats && m_pGameState != nullptr)
        m_Seats(*m_pGameState);
}

void TableWorld::RequestGameStream(s32 game)
{
    ManagerStreamingPacks::It()->Load(2, kTokenPackRequests[game & 1]);
}

void TableWorld::LoadUpdate()
{
    ++g_Passes;
    VOQ::VOQModule::GetSingleton()->LoadUpdate(cTime());
}

void TableWorld::OnGameTornDown()
{
    // Nobody answers a popup left up at the game's end.
    if (Entities::ModuleMenuPopup* popup = Entities::ModuleMenuPopup::GetModule())
        popup->CloseKyvScreen();
    QXS::StartUp::TearDownGameScreens();
}

} // namespace TableSim
