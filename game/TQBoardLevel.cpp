/*
 * Binds the board scene's dice, tile and token records to the objects a level has placed, so that
 * what the scene does to a record moves or shows a model. PlaceOnBoard looks the objects up and
 * must run first; until then there is no board or object source and the steps do nothing. The
 * scene then writes to the records, which report back through OnShown, OnMatrix and OnMoving.
 * StepScripts carries moving tokens along on the board's clock, either by following an entity on a
 * rail or by hopping the model from square to square. ShowBuildings deals houses and hotels out of
 * two pools from the board's current state. Objects are held by name and looked up again at each
 * use, so one that has gone turns calls on it into no-ops.
 */
#include "game/TQBoardLevel.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/ModuleBase.h"
#include "foundation/core/ElfHash.h"
#include "foundation/core/Trace.h"
#include "game/TQDie.h"
#include "game/TQGameSceneBoard.h"
#include "hybrids/CameraManager.h"
#include "hybrids/HybridManager.h"
#include "hybrids/PluginRender.h"
#include "renderframework/RenderFrameWork.h"
#include "rules/state/TQBoardData.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQClassicBoard.h"
#include "script/Intrinsic/ActionModuleViews.h"

namespace Tenz
{

// ---- the hybrid manager's placed objects --------------------------------------------------

static_assert(cTQBoardLevel::kNumTiles + cTQBoardLevel::kNumTokens + cTQBoardLevel::kDieModels +
                      cTQBoardLevel::kMaxHouses + cTQBoardLevel::kMaxHotels <=
                  cHybridPlacedObjects::kMaxNames,
              "every name a board level looks up has its place");

// The handle is the address of an entry in the fixed name table, not of the object, so it stays
// valid while later names are added. Asking again for a known name answers the same entry and uses
// no new place.
iTQPlacedObjects::Handle cHybridPlacedObjects::Find(const char* name)
{
    // A name with no object at this moment gets no entry, so a missing object does not use up the
    // table.
    if (name == nullptr || gHybridManager.GetpHybridFromEntityName(name, 0) == nullptr)
        return nullptr;
    for (u32 i = 0; i < m_NumNames; ++i)
    {
        if (std::strcmp(m_Names[i].name, name) == 0)
            return &m_Names[i];
    }
    // A full table or a name that would not fit with its terminator is refused. Cutting the name
    // short would make Live look for a different object later.
    if (m_NumNames == kMaxNames || std::strlen(name) >= sizeof(m_Names[0].name))
        return nullptr;
    sName& entry = m_Names[m_NumNames++];
    std::snprintf(entry.name, sizeof(entry.name), "%s", name);
    entry.hash = ELFHASH::BuildHash(name);
    return &entry;
}

// Looks the object up anew by the remembered name and hash and keeps no pointer, so a destroyed
// object gives null and not a stale address. A deferred object counts as absent too.
Hybrid* cHybridPlacedObjects::Live(Handle object)
{
    if (object == nullptr)
        return nullptr;
    const auto* entry = static_cast<const sName*>(object);
    Hybrid* hybrid = gHybridManager.GetpHybridFromEntityName(entry->name, entry->hash);
    return hybrid != nullptr && !hybrid->IsDeferred() ? hybrid : nullptr;
}

cMatrix cHybridPlacedObjects::GetMatrix(Handle handle) const
{
    // An object that has gone answers the identity matrix, which callers cannot tell from an
    // object really placed at the origin.
    const Hybrid* object = Live(handle);
    if (object == nullptr)
    {
        cMatrix identity;
        identity.BuildIdentity();
        return identity;
    }
    return object->mPosition;
}

void cHybridPlacedObjects::SetMatrix(Handle object, const cMatrix& matrix)
{
    Hybrid* hybrid = Live(object);
    if (hybrid == nullptr)
        return;
    hybrid->mPosition = matrix;
    // The model follows now, not at the object's next step.
    if (auto* render = static_cast<PluginRender*>(gHybridManager.GetpPlugin(hybrid, PluginRender::kEnum)))
        render->mDynamicMesh.SetWorldFrame(matrix);
}

void cHybridPlacedObjects::Move(Handle object, const cMatrix& matrix)
{
    // The object's step writes its model's world frame from here; a second
    // write now would stamp the step's time on two samples and the pictures
    // between this step and the last would hold the newest.
    if (Hybrid* hybrid = Live(object))
        hybrid->mPosition = matrix;
}

void cHybridPlacedObjects::SetShown(Handle object, bool shown)
{
    Hybrid* hybrid = Live(object);
    if (hybrid == nullptr)
        return;
    // The render plug-in's hidden attribute (its live code 4).
    constexpr u32 kHiddenAttribute = 4;
    // The attribute says hidden, so the flag is the reverse of shown: 0 shows the model and 1
    // hides it.
    const u32 hidden = shown ? 0u : 1u;
    if (auto* render = static_cast<PluginRender*>(gHybridManager.GetpPlugin(hybrid, PluginRender::kEnum)))
        render->Tweak(kHiddenAttribute, &hidden);
}

// ---- the records ---------------------------------------------------------------------------

namespace
{

constexpr s32 kJailSquare = 10;
// Ticks per second as a float, so that dividing a tick count by it keeps the fraction of a second.
constexpr f32 kTicks = static_cast<f32>(cTime::kTicksPerSecond);

// A seat's place on a square in the square's frame (along the way, into the
// board): two by two below the square's name; on the jail's corner in the
// cell (its inner quarter) or outside it.
constexpr f32 kSeatPlaces[3][4][2] = {
    {{-0.5f, -0.15f}, {0.5f, -0.15f}, {-0.5f, -0.95f}, {0.5f, -0.95f}},
    {{0.4f, 0.4f}, {1.15f, 0.4f}, {0.4f, 1.15f}, {1.15f, 1.15f}},
    {{-0.4f, -0.4f}, {-1.15f, -0.4f}, {-0.4f, -1.15f}, {-1.15f, -1.15f}},
};
// The houses' row: along the band at the square's inner edge, this far apart.
constexpr f32 kBuildingRow = 1.18f;
constexpr f32 kHouseSpacing = 0.48f;

cMatrix Identity()
{
    cMatrix m;
    m.BuildIdentity();
    return m;
}

// The frame comes by value: the copy keeps its axes and takes the new position, with w forced to 1
// whatever the place carried.
cMatrix At(cMatrix frame, const cVector& place)
{
    frame.SetTrans(cVector(place.x, place.y, place.z, 1.0f));
    return frame;
}

// Compares bytes, so 0.0 and -0.0 count as different. For Show that costs one needless write and
// no wrong picture.
bool SameMatrix(const cMatrix& a, const cMatrix& b)
{
    return std::memcmp(&a, &b, sizeof(cMatrix)) == 0;
}

// Brings any square number into 0 to 39. The remainder keeps the sign in C++, so 40 is added
// before the second one: -3 gives -3, then 37, and 43 gives 3.
s32 Wrap(s32 square)
{
    return ((square % 40) + 40) % 40;
}

// The entity when it rides a rail: an active matrix rail, and a "Moving"
// variable to report its arrival by; else null. rail, when asked, takes the
// rail's placement (null for a rail without one).
Entities::Entity* Riding(Entities::Entity* entity, Script::ILocomotorRailMatrixView** rail)
{
    // Cleared before any early return, so the caller never reads a leftover rail when null is
    // answered.
    if (rail != nullptr)
        *rail = nullptr;
    Entities::ModuleBase* module =
        entity != nullptr
            ? entity->FindModuleOfType(Entities::KindOf::KINDOF_LOCOMOTOR_RAIL_MATRIX,
                                       Entities::ModuleSearchType::MS_ACTIVE_ONLY, Entities::kAnySeed)
            : nullptr;
    if (module == nullptr || !entity->HasVariable("Moving"))
        return nullptr;
    // The cast may give null while the entity still counts as riding, so callers check the rail
    // separately from the entity.
    if (rail != nullptr)
        *rail = dynamic_cast<Script::ILocomotorRailMatrixView*>(module);
    return entity;
}

} // namespace

void cTQBoardLevel::Record::AddToWorld()
{
    m_bInWorld = true;
    if (m_pLevel != nullptr)
        m_pLevel->OnShown(*this, true);
}

// For a token this hides the model; for a die it gives the model back to the level.
void cTQBoardLevel::Record::RemoveFromWorld()
{
    m_bInWorld = false;
    if (m_pLevel != nullptr)
        m_pLevel->OnShown(*this, false);
}

void cTQBoardLevel::Record::SetWorldMatrix(const cMatrix& matrix)
{
    m_Matrix = matrix;
    if (m_pLevel != nullptr)
        m_pLevel->OnMatrix(*this);
}

// A token's picture follows its render module as well as its presence in the world. Switching the
// module on while it is already on calls OnShown again and so places the token once more.
void cTQBoardLevel::Record::SetModuleActive(eTQSceneModule module, bool on)
{
    if (!HasModule(module))
        return;
    m_Active = on ? (m_Active | Bit(module)) : (m_Active & ~Bit(module));
    if (m_Kind == eKind::Token && module == eTQSceneModule::Render && m_pLevel != nullptr)
        m_pLevel->OnShown(*this, on);
}

s32 cTQBoardLevel::Record::GetVariable(const char* name) const
{
    if (name == nullptr)
        return 0;
    // While the seat's entity rides a rail, its own variables answer, so the scene sees "Moving"
    // fall when the entity lowers it. The record's copies answer at other times.
    if (m_Kind == eKind::Token && m_pLevel != nullptr)
        if (const Entities::Entity* rider = m_pLevel->RailEntity(m_Index))
            return rider->GetVariable(name);
    if (std::strcmp(name, "Moving") == 0)
        return m_Moving;
    if (std::strcmp(name, "TargetTile") == 0)
        return m_TargetTile;
    if (std::strcmp(name, "Backwards") == 0)
        return m_Backwards;
    return 0;
}

void cTQBoardLevel::Record::SetVariable(const char* name, s32 value)
{
    if (name == nullptr)
        return;
    // The entity gets the value first and the record keeps its copy below, which lets the level
    // carry on the move by itself if the entity disappears.
    if (m_Kind == eKind::Token && m_pLevel != nullptr)
        if (Entities::Entity* rider = m_pLevel->RailEntity(m_Index))
            rider->SetVariable(name, value);
    if (std::strcmp(name, "Moving") == 0)
    {
        // Only a change from 0 to another value starts a move; raising "Moving" again during one
        // does not restart its clock. OnMoving reads the record at once, so "TargetTile" and
        // "Backwards" have to be set before "Moving".
        const bool starts = m_Moving == 0 && value != 0;
        m_Moving = value;
        if (starts && m_Kind == eKind::Token && m_pLevel != nullptr)
            m_pLevel->OnMoving(*this);
    }
    else if (std::strcmp(name, "TargetTile") == 0)
        m_TargetTile = value;
    else if (std::strcmp(name, "Backwards") == 0)
        m_Backwards = value;
}

// ---- the level -----------------------------------------------------------------------------

void cTQBoardLevel::Reset()
{
    // Wipes a record and gives it its identity. The id is the hash of the finished name, so the
    // name must be written first. index counts from 0, while n is the number in the name: die
    // index 0 is "Tenura_Die1_Rev".
    const auto Make = [this](Record& record, Record::eKind kind, u32 index, const char* format, u32 n)
    {
        record = Record();
        record.m_pLevel = this;
        record.m_Kind = kind;
        record.m_Index = index;
        std::snprintf(record.m_Name, sizeof(record.m_Name), format, static_cast<unsigned>(n));
        record.m_Id = ELFHASH::BuildHash(record.m_Name);
        record.m_Matrix.BuildIdentity();
    };
    for (u32 i = 0; i < kNumDice; ++i)
    {
        Make(m_Dice[i], Record::eKind::Die, i, "Tenura_Die%u_Rev", i + 1);
        m_Dice[i].m_Modules = Record::Bit(eTQSceneModule::DieLocomotor) |
                              Record::Bit(eTQSceneModule::Emitter) | Record::Bit(eTQSceneModule::Render);
    }
    for (u32 i = 0; i < kNumTiles; ++i)
    {
        Make(m_Tiles[i], Record::eKind::Tile, i, "Tenura_Tile%u", i);
        // Tiles and tokens start in the world; the dice do not, and wait for the scene to add
        // them.
        m_Tiles[i].m_bInWorld = true;
    }
    for (u32 i = 0; i < kNumTokens; ++i)
    {
        Make(m_TokenRecords[i], Record::eKind::Token, i, "Tenura_Token%u", i + 1);
        m_TokenRecords[i].m_Modules =
            Record::Bit(eTQSceneModule::Render) | Record::Bit(eTQSceneModule::Avatar);
        m_TokenRecords[i].m_bInWorld = true;
        m_Tokens[i] = sTokenState();
        // No token is seated yet; SeatTokens fills in the rules' token id.
        m_TokenIds[i] = -1;
    }
    m_TagRecords.Reset();
    for (sDieModel& model : m_DieModels)
        model = sDieModel();
    for (sBuilding& b : m_Houses)
        b = sBuilding();
    for (sBuilding& b : m_Hotels)
        b = sBuilding();
    m_NumHouses = m_NumHotels = 0;
    m_HousesShown = m_HotelsShown = 0;
    m_pObjects = nullptr;
    m_pSquares = nullptr;
    // With no board, StepScripts and ShowBuildings return at once and SceneSquare answers -1.
    m_pBoard = nullptr;
}

void cTQBoardLevel::PlaceOnBoard(cTQGameSceneBoard& board, iTQPlacedObjects* objects,
                                 const iTQBoardData* squares, const cTQCGameState* gameState)
{
    // Reset comes first because it also clears the three pointers set just below.
    Reset();
    m_pBoard = &board;
    m_pObjects = objects;
    m_pSquares = squares != nullptr ? squares : &GetClassicBoard();
    u32 missing = 0;
    char firstMissing[32] = {};
    const auto Lookup = [&](const char* name) -> iTQPlacedObjects::Handle
    {
        iTQPlacedObjects::Handle found = objects != nullptr ? objects->Find(name) : nullptr;
        // The counter rises only when the lookup fails, and the first failure alone leaves its
        // name for the trace line.
        if (found == nullptr && missing++ == 0)
            std::snprintf(firstMissing, sizeof(firstMissing), "%s", name);
        return found;
    };
    char name[32];
    for (u32 i = 0; i < kNumTiles; ++i)
    {
        Record& tile = m_Tiles[i];
        // A tile without its marker keeps the identity matrix from Reset, so its square lies at
        // the origin and the game still runs.
        if (iTQPlacedObjects::Handle marker = Lookup(tile.m_Name))
            tile.m_Matrix = objects->GetMatrix(marker);
        // A data source with fewer squares than the board gives null data for the rest.
        board.AddTile(&tile, i < m_pSquares->GetTileCount() ? &m_pSquares->GetTile(i) : nullptr);
    }
    for (u32 p = 0; p < kNumTokens; ++p)
    {
        std::snprintf(name, sizeof(name), "Token%uModel", static_cast<unsigned>(p + 1));
        m_Tokens[p].model = Lookup(name);
    }
    for (u32 i = 0; i < kDieModels; ++i)
    {
        std::snprintf(name, sizeof(name), "Die%uModel", static_cast<unsigned>(i + 1));
        m_DieModels[i].object = Lookup(name);
        // The matrix the level placed the model at is kept, because OnShown puts the model back
        // there after a throw.
        m_DieModels[i].placed = objects != nullptr && m_DieModels[i].object != nullptr
                                    ? objects->GetMatrix(m_DieModels[i].object)
                                    : Identity();
    }
    // A pool ends at its first missing name; only an empty pool is missing.
    const auto Pool = [&](const char* format, sBuilding* pool, u32 capacity, u32& count)
    {
        // count stops at the number of objects found in an unbroken run from 0: with "House0",
        // "House1" and "House3" placed, only two are used.
        for (count = 0; count < capacity; ++count)
        {
            std::snprintf(name, sizeof(name), format, static_cast<unsigned>(count));
            // Without an object source the first Lookup gives null and the loop ends, so objects
            // is not dereferenced here or below. Later names skip Lookup so that the end of a pool
            // is not counted as missing.
            pool[count].object = count == 0 ? Lookup(name) : objects->Find(name);
            if (pool[count].object == nullptr)
                break;
            pool[count].matrix = objects->GetMatrix(pool[count].object);
            // The pool starts hidden; ShowBuildings shows as many as the board needs.
            objects->SetShown(pool[count].object, false);
        }
    };
    Pool("House%u", m_Houses, kMaxHouses, m_NumHouses);
    Pool("Hotel%u", m_Hotels, kMaxHotels, m_NumHotels);
    if (missing > 0)
        Trace::Line(Trace::kFlow,
                    "board: the level lacks %u of its placed objects (the first \"%s\"): the game "
                    "plays, without their pictures",
                    static_cast<unsigned>(missing), firstMissing);
    // Seating comes after the model lookups, since it hides the models of the seats nobody plays.
    SeatTokens(board, gameState);
}

void cTQBoardLevel::SeatTokens(cTQGameSceneBoard& board, const cTQCGameState* gameState)
{
    for (u32 p = 0; p < kNumTokens; ++p)
    {
        // Without a game state every seat counts as empty and every token model is hidden.
        const cTQPlayerState* player =
            gameState != nullptr ? gameState->GetPlayer(static_cast<s32>(p)) : nullptr;
        if (player == nullptr)
        {
            // No one plays this seat: its token leaves the board.
            if (m_pObjects != nullptr && m_Tokens[p].model != nullptr)
                m_pObjects->SetShown(m_Tokens[p].model, false);
            continue;
        }
        // The id is remembered per seat because the board finds its tokens by the rules' id and
        // not by seat; SceneSquare depends on it.
        m_TokenIds[p] = player->GetTokenID();
        board.SetToken(static_cast<s32>(p), player->GetTokenID(), m_TokenRecords[p].m_Id);
    }
}

cTQBoardLevel::Record* cTQBoardLevel::Find(u32 id)
{
    return const_cast<Record*>(static_cast<const cTQBoardLevel*>(this)->Find(id));
}

// Searches dice, tiles and tokens in that order and gives null for an unknown id. Tags are not
// held here, so FindEntityById asks the tag records next.
const cTQBoardLevel::Record* cTQBoardLevel::Find(u32 id) const
{
    for (const Record& die : m_Dice)
        if (die.m_Id == id)
            return &die;
    for (const Record& tile : m_Tiles)
        if (tile.m_Id == id)
            return &tile;
    for (const Record& token : m_TokenRecords)
        if (token.m_Id == id)
            return &token;
    return nullptr;
}

// Unlike Find it answers for tokens alone, so callers can ignore the id of a die or a tile by
// testing for null.
cTQBoardLevel::Record* cTQBoardLevel::Token(u32 entity)
{
    for (Record& token : m_TokenRecords)
        if (token.m_Id == entity)
            return &token;
    return nullptr;
}

iTQSceneEntity* cTQBoardLevel::FindEntity(const char* name)
{
    return name != nullptr ? FindEntityById(ELFHASH::BuildHash(name)) : nullptr;
}

iTQSceneEntity* cTQBoardLevel::FindEntityById(u32 id)
{
    if (Record* record = Find(id))
        return record;
    // The tags: the fixture's records (its dice, tiles and tokens bear the
    // same names, so only a tag is left to find there).
    return m_TagRecords.FindEntityById(id);
}

const sTQTileData* cTQBoardLevel::GetTileData(u32 tileEntity) const
{
    // An unknown entity gives square -1, which the test below turns into null before it can become
    // a huge unsigned index.
    const s32 square = TileSquare(static_cast<s32>(tileEntity));
    return square >= 0 && m_pSquares != nullptr && static_cast<u32>(square) < m_pSquares->GetTileCount()
               ? &m_pSquares->GetTile(static_cast<u32>(square))
               : nullptr;
}

u32 cTQBoardLevel::GetOwnershipTagBlueprint(u32 tokenEntity, bool gold) const
{
    return m_TagRecords.GetOwnershipTagBlueprint(tokenEntity, gold);
}

u32 cTQBoardLevel::CreateOwnershipTag(u32 tokenEntity, u32 blueprint)
{
    return m_TagRecords.CreateOwnershipTag(tokenEntity, blueprint);
}

void cTQBoardLevel::DestroyEntity(u32 entity)
{
    // Only the tag records are asked; the level's own dice, tiles and tokens stay as they are.
    m_TagRecords.DestroyEntity(entity);
}

void cTQBoardLevel::AddInactiveToken(u32 tileEntity, u32 tokenEntity)
{
    // The jail's tile takes the token in: it stands in the cell once placed.
    const Record* token = Token(tokenEntity);
    // The mark is only a request that the next PlaceToken uses up, so it must be set before the
    // scene shows the token. For any square but the jail's nothing is noted.
    if (token != nullptr && TileSquare(static_cast<s32>(tileEntity)) == kJailSquare)
        m_Tokens[token->m_Index].jailNext = true;
}

void cTQBoardLevel::SetRailNodeClosestTo(u32 tokenEntity, const cVector& point)
{
    // The token's model is placed when the scene shows it on its square; its
    // rail starts again from the square's node.
    const Record* token = Token(tokenEntity);
    Script::ILocomotorRailMatrixView* rail = nullptr;
    if (token != nullptr && RailEntity(token->m_Index, &rail) != nullptr && rail != nullptr)
        rail->SetTAtNodeClosestTo(point);
}

// The id arrives signed because it travels in the s32 variable "TargetTile". The record's id is
// cast the same way, so a hash with its top bit set still matches.
s32 cTQBoardLevel::TileSquare(s32 tileEntity) const
{
    for (u32 i = 0; i < kNumTiles; ++i)
        if (static_cast<s32>(m_Tiles[i].m_Id) == tileEntity)
            return static_cast<s32>(i);
    return -1;
}

// The square on which the board's own token stands, found by comparing tile pointers. It is -1
// without a board, for a seat out of range, for an unseated token or for one on no tile.
s32 cTQBoardLevel::SceneSquare(u32 seat) const
{
    if (m_pBoard == nullptr || seat >= kNumTokens)
        return -1;
    const cTQGameSceneToken* token = m_pBoard->GetToken(m_TokenIds[seat]);
    if (token == nullptr || token->mpCurrentTile == nullptr)
        return -1;
    for (s32 i = 0; i < static_cast<s32>(kNumTiles); ++i)
        if (m_pBoard->GetTile(i) == token->mpCurrentTile)
            return i;
    return -1;
}

cVector cTQBoardLevel::RestPlace(s32 square, u32 seat, bool inJail) const
{
    // Any square number will do, as it is wrapped here; StepToken counts on that when a move
    // passes square 39 or runs backwards past 0.
    const cMatrix& m = m_Tiles[Wrap(square)].m_Matrix;
    // Picks the row of kSeatPlaces. Seat 1 in the cell on square 10 uses set 1 and stands at wa +
    // 1.15 xa + 0.4 za; the same seat visiting uses set 2, with both offsets negative. The tile's
    // axes are not normalised, so the offsets scale with the tile.
    const u32 set = Wrap(square) != kJailSquare ? 0 : inJail ? 1 : 2;
    const f32* at = kSeatPlaces[set][seat < kNumTokens ? seat : 0];
    cVector p = m.wa + m.xa * at[0] + m.za * at[1];
    p.w = 1.0f;
    return p;
}

void cTQBoardLevel::PlaceToken(u32 seat)
{
    sTokenState& t = m_Tokens[seat];
    // Put on a square while its entity rides (a skipped move's teleport):
    // the ride ends here, the entity's with it, so nothing waits for its
    // arrival.
    if (t.moving && t.riding)
        if (Entities::Entity* rider = RailEntity(seat))
            StopRider(*rider);
    t.riding = false;
    // When the board knows no square for the seat, the last known one is kept.
    const s32 square = SceneSquare(seat);
    if (square >= 0)
        t.square = square;
    // The jail mark is used once: the next placement without a new AddInactiveToken puts the token
    // outside the cell again.
    t.inJail = t.jailNext;
    t.jailNext = false;
    // The record's "Moving" may still be raised here; StepScripts lowers it at its next step
    // because the move is no longer running.
    t.moving = false;
    if (t.square < 0)
        return;
    t.place = RestPlace(t.square, seat, t.inJail);
    cVector lifted = t.place;
    lifted.y += t.lift;
    // Set down where its model already stands (a move that has just arrived
    // there, its entity with it), the token is left to its move: a jump in
    // the same step would show the arrival a step early.
    const bool hasModel = m_pObjects != nullptr && t.model != nullptr;
    // The comparison below can be exact because a finished move wrote this same computed place
    // into the model. Without a model the zero vector is only a filler, as the first test already
    // decides.
    const cVector stands = hasModel ? m_pObjects->GetMatrix(t.model).wa : cVector(0.0f, 0.0f, 0.0f, 0.0f);
    if (!hasModel || stands.x != lifted.x || stands.y != lifted.y || stands.z != lifted.z)
        MoveToken(seat, lifted, true);
    if (hasModel)
        m_pObjects->SetShown(t.model, true);
}

// Moves the seat's token to a place and keeps the way its model faces. With jump the model's world
// frame is set at once; without it the frame follows at the object's next step, which suits
// continuous motion.
void cTQBoardLevel::MoveToken(u32 seat, const cVector& place, bool jump)
{
    const sTokenState& t = m_Tokens[seat];
    const bool hasModel = m_pObjects != nullptr && t.model != nullptr;
    const cMatrix at = At(hasModel ? m_pObjects->GetMatrix(t.model) : Identity(), place);
    if (hasModel && jump)
        m_pObjects->SetMatrix(t.model, at);
    else if (hasModel)
        m_pObjects->Move(t.model, at);
    // The seat's token entity, when the level placed one, stands where its
    // token does (a rail holds its own entity).
    const Entities::ManagerEntity* entities = Entities::ManagerEntity::GetSingleton();
    Entities::Entity* entity =
        entities != nullptr ? entities->FindEntity(m_TokenRecords[seat].m_Id) : nullptr;
    // An entity on a rail is left alone, since writing its matrix here would work against the rail
    // that moves it.
    if (entity != nullptr && Riding(entity, nullptr) == nullptr)
        entity->SetWorldMatrix(at, nullptr, false);
}

void cTQBoardLevel::OnShown(Record& record, bool shown)
{
    if (record.m_Kind == Record::eKind::Token)
    {
        // Showing a token always goes through PlaceToken, which works out its square and seat
        // place before the model becomes visible.
        sTokenState& t = m_Tokens[record.m_Index];
        if (shown)
            PlaceToken(record.m_Index);
        else if (m_pObjects != nullptr && t.model != nullptr)
            m_pObjects->SetShown(t.model, false);
        return;
    }
    if (record.m_Kind != Record::eKind::Die || m_pObjects == nullptr)
        return;
    const s32 die = static_cast<s32>(record.m_Index);
    if (shown)
    {
        // The first die of a throw takes the first model and the second the
        // second, from whichever die showed it before (the dice a throw
        // leaves in a player's corner give theirs up); any other die takes a
        // free one.
        sDieModel* take = nullptr;
        // Dice are grouped in threes: index 4 gives 4 % 3 = 1 and takes the second model, even
        // from another die. An index whose remainder has no model of its own looks for a free one
        // and goes without a picture if none is left.
        if (record.m_Index % 3 < kDieModels)
            take = &m_DieModels[record.m_Index % 3];
        else
            for (sDieModel& model : m_DieModels)
                if (take == nullptr && model.die < 0)
                    take = &model;
        if (take == nullptr || take->object == nullptr)
            return;
        // Overwriting the owner is what takes the model away: the earlier die no longer matches
        // it, so its later moves and its removal leave this model alone.
        take->die = die;
        // Placed before it is shown, so the model is not seen at its former position.
        m_pObjects->SetMatrix(take->object, record.m_Matrix);
        m_pObjects->SetShown(take->object, true);
        return;
    }
    for (sDieModel& model : m_DieModels)
    {
        if (model.die != die)
            continue;
        // The model is free for another die but is not hidden; it goes back to lie on the board.
        model.die = -1;
        // Back where it was placed, the face last thrown on top.
        const s32 face = m_pBoard != nullptr ? m_pBoard->GetDie(record.m_Index).GetResult() : 0;
        cMatrix up;
        up.BuildRotateX(0.5f * 3.14159265f);
        // A result outside 1 to 6, such as the 0 used without a board, has no face to turn up, so
        // the model gets its plain placed matrix.
        m_pObjects->SetMatrix(model.object, face >= 1 && face <= 6
                                                ? cTQDie::GenerateCornerMatrix(face) * up * model.placed
                                                : model.placed);
    }
}

void cTQBoardLevel::OnMatrix(Record& record)
{
    // Tile and token matrices stay in their records only; a token's model is driven by its seat
    // place and its move.
    if (record.m_Kind != Record::eKind::Die || m_pObjects == nullptr)
        return;
    for (const sDieModel& model : m_DieModels)
        if (model.die == static_cast<s32>(record.m_Index))
            m_pObjects->Move(model.object, record.m_Matrix);
}

// Records everything the move needs at its start, so that StepToken can work out the position from
// elapsed time alone.
void cTQBoardLevel::OnMoving(Record& token)
{
    sTokenState& t = m_Tokens[token.m_Index];
    const s32 target = TileSquare(token.m_TargetTile);
    t.moving = true;
    t.startTicks = m_pBoard != nullptr ? m_pBoard->GetNow().m_Ticks : 0;
    t.backwards = token.m_Backwards != 0;
    // A token with no known square starts from its target, or from square 0 when there is no
    // target either.
    t.from = t.square >= 0 ? t.square : (target >= 0 ? target : 0);
    t.lift = 0.0f;
    Entities::Entity* rider = RailEntity(token.m_Index);
    t.riding = rider != nullptr && target >= 0;
    if (target < 0)
    {
        // Nowhere to go: the move ends at once, the entity's too.
        if (rider != nullptr)
            rider->SetVariable("Moving", 0);
        // The move stays marked as running with a length of 0, so the next StepToken finds it
        // already over and lowers the record's "Moving" there.
        t.squares = 0;
        return;
    }
    // The distance in the direction of travel: forwards from 38 to 3 is Wrap(-35) = 5 squares, and
    // backwards from 2 to 39 is Wrap(-37) = 3.
    const s32 squares = Wrap(t.backwards ? t.from - target : target - t.from);
    // A move to the square the token stands on goes once round the board.
    t.squares = squares == 0 ? 40 : squares;
    // Starts from where the token really stands, so one leaving the cell does not jump to the
    // visitors' side first.
    t.startPlace = t.square >= 0 ? t.place : RestPlace(t.from, token.m_Index, false);
}

void cTQBoardLevel::StepToken(u32 seat, s32 nowTicks)
{
    sTokenState& t = m_Tokens[seat];
    Record& record = m_TokenRecords[seat];
    if (!t.moving)
        return;
    if (t.riding)
    {
        Script::ILocomotorRailMatrixView* rail = nullptr;
        if (Entities::Entity* rider = RailEntity(seat, &rail))
        {
            StepRide(seat, nowTicks, *rider, rail);
            return;
        }
        // The entity went: the level carries the token from here.
        t.riding = false;
    }
    // Squares covered so far, with a fraction. The ticks are subtracted as integers first, so a
    // large clock value costs no precision.
    const f32 squares = static_cast<f32>(nowTicks - t.startTicks) / kTicks / kSecondsPerSquare;
    const s32 step = t.backwards ? -1 : 1;
    cVector at;
    if (squares >= static_cast<f32>(t.squares))
    {
        t.moving = false;
        t.square = Wrap(t.from + step * t.squares);
        // A token that reaches square 10 by moving is only visiting; the cell needs
        // AddInactiveToken.
        t.inJail = false;
        t.place = at = RestPlace(t.square, seat, false);
        // Lowering this is how the scene learns that the token has arrived.
        record.m_Moving = 0;
    }
    else
    {
        // k is the number of whole squares passed and f the way into the next. At 2.25 squares k
        // is 2 and f is 0.25, so the hop below lifts the token by 4 x 0.25 x 0.75 = 0.75 of
        // kHopHeight; the top comes at f = 0.5, and the lift is 0 on each square.
        const s32 k = static_cast<s32>(squares);
        const f32 f = squares - static_cast<f32>(k);
        const cVector a = k == 0 ? t.startPlace : RestPlace(t.from + step * k, seat, false);
        const cVector b = RestPlace(t.from + step * (k + 1), seat, false);
        at = a + (b - a) * f;
        at.y += kHopHeight * 4.0f * f * (1.0f - f);
        at.w = 1.0f;
    }
    MoveToken(seat, at, false);
}

// Finds the entity anew at each call, so one destroyed in the middle of a ride is noticed and the
// level takes over. Null also means that the entity has no active matrix rail or no "Moving"
// variable.
Entities::Entity* cTQBoardLevel::RailEntity(u32 seat, Script::ILocomotorRailMatrixView** rail) const
{
    const Entities::ManagerEntity* entities = Entities::ManagerEntity::GetSingleton();
    return Riding(entities != nullptr && seat < kNumTokens ? entities->FindEntity(m_TokenRecords[seat].m_Id)
                                                           : nullptr,
                  rail);
}

void cTQBoardLevel::StepRide(u32 seat, s32 nowTicks, Entities::Entity& rider,
                             Script::ILocomotorRailMatrixView* rail)
{
    sTokenState& t = m_Tokens[seat];
    Record& record = m_TokenRecords[seat];
    // The limit keeps a ride that never reports its arrival from holding up the game.
    const bool overdue = static_cast<f32>(nowTicks - t.startTicks) > kRideLimitSeconds * kTicks;
    if (rider.GetVariable("Moving") != 0 && !overdue)
    {
        // The model takes the entity's whole matrix, so it also turns with the rail, while
        // MoveToken changes the position only.
        if (m_pObjects != nullptr && t.model != nullptr)
            m_pObjects->Move(t.model, rider.GetWorldMatrix());
        return;
    }
    if (overdue)
    {
        Trace::Line(Trace::kFlow, "board: %s has not reached its square in %.0f s: it is put on its square",
                    record.m_Name, static_cast<double>(kRideLimitSeconds));
        StopRider(rider);
    }
    // Arrived: the token stands at its seat's place on the square until the
    // board puts it on the square's tile.
    const s32 step = t.backwards ? -1 : 1;
    t.moving = false;
    t.riding = false;
    // The square comes from the planned distance and not from where the entity stopped, so an
    // overdue ride ends on the right square too.
    t.square = Wrap(t.from + step * t.squares);
    t.inJail = false;
    t.place = RestPlace(t.square, seat, false);
    record.m_Moving = 0;
    // An overdue ride is put on its square; one that arrived steps off its
    // rail onto its seat's place.
    MoveToken(seat, t.place, overdue);
    // A stopped ride's rail stands on the square too, as the turn camera
    // reads it there.
    if (overdue && rail != nullptr)
        rail->SetTAtNodeClosestTo(m_Tiles[t.square].m_Matrix.wa);
}

void cTQBoardLevel::StopRider(Entities::Entity& rider)
{
    // The variable is what the scene and StepRide read, and the message is addressed to the rail's
    // motion, so both are needed to end a ride. Without an entity manager only the variable is
    // lowered.
    rider.SetVariable("Moving", 0);
    if (Entities::ManagerEntity* entities = Entities::ManagerEntity::GetSingleton())
        (void)entities->SendMessageToEntity(
            rider.GetId(),
            Entities::MessageGeneric<s32, Entities::KilnorMessage::MESSAGE_LOCOMOTION_RAILSTOPMOTION>(0),
            Entities::kNoEntity);
}

void cTQBoardLevel::SetLocomotorMatrix(u32 tokenEntity, const cMatrix& matrix)
{
    // The jail's lift: the token rises over its square by the matrix's
    // height over the square's top (the scene's matrix stands half the
    // square's height over it).
    const Record* token = Token(tokenEntity);
    if (token == nullptr)
        return;
    sTokenState& t = m_Tokens[token->m_Index];
    const s32 square = t.square >= 0 ? t.square : 0;
    const cMatrix& tile = m_Tiles[square].m_Matrix;
    // With a tile at height 0 whose ya is 2 long, a matrix at height 3 gives 3 - 1 - 0 = 2 of
    // lift. A matrix below the resting height would give a negative lift, which is cut to 0.
    const f32 lift = matrix.wa.y - 0.5f * std::sqrt(tile.ya.Dot(tile.ya)) - tile.wa.y;
    t.lift = lift > 0.0f ? lift : 0.0f;
    // During a move the lift is only stored; StepToken sets the position until the move ends.
    if (t.moving)
        return;
    // The lift goes on a copy, so t.place stays at ground level and repeated calls do not add up.
    cVector lifted = t.place;
    lifted.y += t.lift;
    MoveToken(token->m_Index, lifted, false);
}

bool cTQBoardLevel::GetShownView(sTQSceneView& view) const
{
    const CameraManager* cameras = CameraManager::GetSingleton();
    if (cameras == nullptr)
        return false;
    const sCameraUpdate& camera = cameras->GetLastCameraUpdate();
    // Written as a negated test so that a NaN angle is refused as well. Angles of 0 or 180 degrees
    // and beyond give no usable tangent.
    if (!(camera.FovV > 0.0f && camera.FovV < 180.0f))
        return false;
    view.mPosition = cVector(camera.Pos.x, camera.Pos.y, camera.Pos.z, 1.0f);
    view.mDirection = camera.Dir;
    view.mUp = camera.Up;
    view.mSide = camera.Right;
    view.mNear = camera.Near;
    const cRenderFrameWork* framework = cRenderFrameWork::GetMe();
    // The fallback also keeps the aspect above 0, as it is a divisor below.
    view.mAspect = framework != nullptr && framework->GetDisplayAspect() > 0.0f
                       ? framework->GetDisplayAspect()
                       : 4.0f / 3.0f;
    // The camera's angle is applied across the width and the height follows from the aspect: 90
    // degrees at 4:3 gives tangents of 1 and 0.75.
    view.mTanFovX = std::tan(camera.FovV * 0.5f * 3.14159265f / 180.0f);
    view.mTanFovY = view.mTanFovX / view.mAspect;
    return true;
}

// The rides run on the board's clock, which its step has set.
void cTQBoardLevel::StepScripts(const cTime&)
{
    if (m_pBoard == nullptr)
        return;
    // OnMoving took its start time from this same clock, so the differences are valid; the time
    // passed in is not used.
    const s32 now = m_pBoard->GetNow().m_Ticks;
    for (u32 seat = 0; seat < kNumTokens; ++seat)
    {
        Record& record = m_TokenRecords[seat];
        // A move that has nowhere to go ends at once.
        if (record.m_Moving != 0 && !m_Tokens[seat].moving)
            record.m_Moving = 0;
        StepToken(seat, now);
    }
}

bool cTQBoardLevel::ScriptsBusy() const
{
    // Asks the records and not the riding entities, so the scripts stay busy until StepRide has
    // seen the arrival and settled the token on its square.
    for (const Record& token : m_TokenRecords)
        if (token.m_Moving != 0)
            return true;
    return false;
}

void cTQBoardLevel::Show(sBuilding& building, bool shown, const cMatrix* at)
{
    if (m_pObjects == nullptr || building.object == nullptr)
        return;
    // The position is set before the visibility, so a building appears in its new place. A null
    // matrix leaves it where it is.
    if (at != nullptr && !SameMatrix(*at, building.matrix))
    {
        building.matrix = *at;
        m_pObjects->SetMatrix(building.object, *at);
    }
    // Only a change reaches the object, which keeps repeated calls of ShowBuildings cheap.
    if (shown != building.shown)
    {
        building.shown = shown;
        m_pObjects->SetShown(building.object, shown);
    }
}

void cTQBoardLevel::ShowBuildings()
{
    if (m_pBoard == nullptr)
        return;
    // Each call deals the pools out again from the start, in square order, so a change on an early
    // square may shift which object stands on the later ones.
    u32 house = 0, hotel = 0;
    for (s32 square = 0; square < static_cast<s32>(kNumTiles); ++square)
    {
        const cTQGameSceneTile* tile = m_pBoard->GetTile(square);
        u32 houses = 0;
        bool hasHotel = false;
        for (const cTQGameSceneTile::Building& b : tile->mpBuildings)
        {
            // A building being taken down still counts, so it stays visible until the board has
            // finished removing it.
            const bool standing = b.state == cTQGameSceneTile::Building::CREATING ||
                                  b.state == cTQGameSceneTile::Building::CREATED ||
                                  b.state == cTQGameSceneTile::Building::DESTROYING;
            if (!standing)
                continue;
            if (b.type == cTQGameSceneTile::Building::HOTEL)
                hasHotel = true;
            else if (b.type == cTQGameSceneTile::Building::HOUSE)
                ++houses;
        }
        // A hotel stands in place of the houses, and no square shows more than four.
        houses = hasHotel ? 0 : (houses < 4 ? houses : 4);
        cMatrix frame = m_Tiles[square].m_Matrix;
        // Unit axes make the row and the spacing below the same distance on every tile, whatever
        // its scale.
        frame.Normalise();
        const cVector row = frame.wa + frame.za * kBuildingRow;
        // When the pool runs out the remaining houses are simply not drawn.
        for (u32 k = 0; k < houses && house < m_NumHouses; ++k)
        {
            // Centres the row on the square: three houses stand at -0.48, 0 and 0.48, and four at
            // -0.72, -0.24, 0.24 and 0.72.
            const f32 along = (static_cast<f32>(k) - 0.5f * static_cast<f32>(houses - 1)) * kHouseSpacing;
            const cMatrix at = At(frame, row + frame.xa * along);
            Show(m_Houses[house++], true, &at);
        }
        if (hasHotel && hotel < m_NumHotels)
        {
            const cMatrix at = At(frame, row);
            Show(m_Hotels[hotel++], true, &at);
        }
    }
    m_HousesShown = house;
    m_HotelsShown = hotel;
    // Whatever the squares did not take is hidden, including objects shown by an earlier call.
    for (; house < m_NumHouses; ++house)
        Show(m_Houses[house], false, nullptr);
    for (; hotel < m_NumHotels; ++hotel)
        Show(m_Hotels[hotel], false, nullptr);
}

} // namespace Tenz
