/*
 * Provides a board scene's dice, tiles, tokens, ownership tags and jail as plain records, and
 * moves the tokens by timer. Reset names and places the records and builds the hash index, so it
 * comes before any lookup. StartBoard then hands the fixture, its tiles, the seated tokens and the
 * rules to a board, and StopBoard detaches it. A move begins when a token's Moving variable is
 * set: StepScripts notices it, times the ride and clears the variable on arrival. Cameras are
 * objects in the global hybrid manager, placed and removed on their own.
 */
#include "game/TQBoardFixture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "foundation/core/ElfHash.h"
#include "game/TQCameras.h"
#include "game/TQGameSceneBoard.h"
#include "game/TQTicks.h"
#include "hybrids/HybridManager.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQClassicBoard.h"

namespace Tenz
{

namespace
{
// Copies text into a fixed array, cut to fit and always terminated.
template <u32 N> void CopyText(char (&to)[N], const char* text)
{
    std::snprintf(to, N, "%s", text != nullptr ? text : "");
}
} // namespace

void cTQBoardFixture::Record::SetModuleActive(eTQSceneModule module, bool on)
{
    if (!HasModule(module))
        return;
    m_Active = on ? (m_Active | Bit(module)) : (m_Active & ~Bit(module));
}

void cTQBoardFixture::Record::ApplyEffect(const char* blueprintName)
{
    ++m_Effects;
    CopyText(m_LastEffect, blueprintName);
}

// An unknown name and a null one both read as 0, the same as a variable set to 0, so callers
// cannot tell them apart.
s32 cTQBoardFixture::Record::GetVariable(const char* name) const
{
    for (const sVariable& v : m_Variables)
        if (name != nullptr && v.m_Name[0] != 0 && std::strncmp(v.m_Name, name, sizeof(v.m_Name)) == 0)
            return v.m_Value;
    return 0;
}

// Searches the entries for the name before using the first free one, so that setting a variable
// again overwrites it. With no free entry a new name is dropped.
void cTQBoardFixture::Record::SetVariable(const char* name, s32 value)
{
    if (name == nullptr)
        return;
    sVariable* free = nullptr;
    for (sVariable& v : m_Variables)
    {
        if (v.m_Name[0] != 0 && std::strncmp(v.m_Name, name, sizeof(v.m_Name)) == 0)
        {
            v.m_Value = value;
            // m_bMoving mirrors the Moving variable, so the per-step code reads a flag and not the
            // variable list; both paths that store a value must keep it in step.
            m_bMoving = std::strcmp(v.m_Name, "Moving") == 0 ? value != 0 : m_bMoving;
            return;
        }
        if (v.m_Name[0] == 0 && free == nullptr)
            free = &v;
    }
    if (free == nullptr)
        return;
    CopyText(free->m_Name, name);
    free->m_Value = value;
    m_bMoving = std::strcmp(free->m_Name, "Moving") == 0 ? value != 0 : m_bMoving;
}

namespace
{
// Square i of the ring: ten a side, 2 units apart, starting at (10, 0, -10).
cVector RingPosition(u32 i)
{
    // Square 13 has k = 6 on the second side and lands at (-10, 0, -4). The corners are squares 0,
    // 10, 20 and 30; square 39 ends at (10, 0, -8), one step short of square 0.
    const f32 k = static_cast<f32>(i % 10) * 2.0f;
    switch (i / 10)
    {
    case 0:
        return cVector(10.0f - k, 0.0f, -10.0f, 1.0f);
    case 1:
        return cVector(-10.0f, 0.0f, -10.0f + k, 1.0f);
    case 2:
        return cVector(-10.0f + k, 0.0f, 10.0f, 1.0f);
    default:
        return cVector(10.0f, 0.0f, 10.0f - k, 1.0f);
    }
}
// The names of count records of a kind, the format with first, first + 1 and
// so on, and their ids (the names' hashes): the same for every board.
template <u32 kCount> struct RecordNames
{
    RecordNames(const char* format, u32 first)
    {
        for (u32 i = 0; i < kCount; ++i)
        {
            std::snprintf(names[i], sizeof(names[i]), format, static_cast<unsigned>(first + i));
            ids[i] = ELFHASH::BuildHash(names[i]);
        }
    }
    char names[kCount][32] = {};
    u32 ids[kCount] = {};
};
} // namespace

void cTQBoardFixture::Reset()
{
    // Worked out at the first reset.
    static const RecordNames<kNumDice> s_DieNames("Tenura_Die%u_Rev", 1);
    static const RecordNames<kNumTiles> s_TileNames("Tenura_Tile%u", 0);
    static const RecordNames<kNumTokens> s_TokenNames("Tenura_Token%u", 1);
    static const RecordNames<kMaxTags> s_TagNames("Tenura_Tag%u", 0);
    static_assert(sizeof(Record::m_Name) == sizeof(s_DieNames.names[0]), "a name as a record holds it");
    // Record i of a kind named, its id its name's hash.
    const auto Name = [](Record& record, const auto& names, u32 i)
    {
        std::memcpy(record.m_Name, names.names[i], sizeof(record.m_Name));
        record.m_Id = names.ids[i];
        record.m_Matrix.BuildIdentity();
        record.m_LocomotorMatrix.BuildIdentity();
    };
    for (u32 i = 0; i < kNumDice; ++i)
    {
        Record& die = m_Dice[i];
        die = Record();
        Name(die, s_DieNames, i);
        die.m_Modules = Record::Bit(eTQSceneModule::DieLocomotor) | Record::Bit(eTQSceneModule::Emitter) |
                        Record::Bit(eTQSceneModule::Render);
    }
    const cTQBoardRecords& classic = GetClassicBoard();
    for (u32 i = 0; i < kNumTiles; ++i)
    {
        Record& tile = m_Tiles[i];
        tile = Record();
        Name(tile, s_TileNames, i);
        tile.m_pTileData = i < classic.GetTileCount() ? &classic.GetTile(i) : nullptr;
        tile.m_Matrix.SetTrans(RingPosition(i));
        tile.m_bInWorld = true;
    }
    for (u32 i = 0; i < kNumTokens; ++i)
    {
        Record& token = m_Tokens[i];
        token = Record();
        Name(token, s_TokenNames, i);
        token.m_Modules = Record::Bit(eTQSceneModule::Render) | Record::Bit(eTQSceneModule::Avatar);
        token.m_bInWorld = true;
    }
    for (u32 i = 0; i < kMaxTags; ++i)
    {
        m_Tags[i] = Record();
        Name(m_Tags[i], s_TagNames, i);
        // Each tag gets its name and id now but starts destroyed; CreateOwnershipTag brings it to
        // life later without touching the index.
        m_Tags[i].m_bDestroyed = true;
        m_Tags[i].m_Modules = Record::Bit(eTQSceneModule::Render);
    }
    m_Jail = PlacedAnimation();
    m_Jail.m_Id = ELFHASH::BuildHash("TheJail");
    m_Jail.m_Matrix.BuildIdentity();
    // The jail stands on the spot of square 10. It is not in the index, so Find does not see it
    // and FindPlacedAnimation does.
    m_Jail.m_Matrix.SetTrans(cVector(-10.0f, 0.0f, -10.0f, 1.0f));
    m_bJailPresent = true;
    m_bScriptsStalled = false;
    m_bDicePresent = true;
    m_bDiceHeld = false;
    m_bThrowAnimated = false;
    BuildIndex();
}

// An open-addressed hash table with linear probing, from an id to its place in one run of dice,
// tiles, tokens and tags. Find takes the same run apart, so the order must match there. A cell
// holds the place plus one, so that 0 can mean empty, and the sum must fit a u8. A probe stops
// only at a match or an empty cell, so kIndexSize must exceed the number of records.
void cTQBoardFixture::BuildIndex()
{
    std::fill(std::begin(m_IndexPlaces), std::end(m_IndexPlaces), u8{0});
    const auto add = [this](u32 id, u32 place)
    {
        u32 at = IndexHome(id);
        for (; m_IndexPlaces[at] != 0; at = (at + 1) % kIndexSize)
            if (m_IndexIds[at] == id)
                return;
        m_IndexIds[at] = id;
        m_IndexPlaces[at] = static_cast<u8>(place + 1);
    };
    u32 place = 0;
    for (const Record& die : m_Dice)
        add(die.m_Id, place++);
    for (const Record& tile : m_Tiles)
        add(tile.m_Id, place++);
    for (const Record& token : m_Tokens)
        add(token.m_Id, place++);
    for (const Record& tag : m_Tags)
        add(tag.m_Id, place++);
}

void cTQBoardFixture::PlacedAnimation::StartAnimation(const char* name, bool loop)
{
    CopyText(m_Animation, name);
    m_bLoop = loop;
    m_bPlaying = true;
    m_Updates = 0;
    m_Steps = 0;
    ++m_Starts;
}

iTQPlacedAnimation* cTQBoardFixture::FindPlacedAnimation(const char* name)
{
    return m_bJailPresent && name != nullptr && ELFHASH::BuildHash(name) == m_Jail.m_Id ? &m_Jail : nullptr;
}

cTQBoardFixture::Record* cTQBoardFixture::Find(u32 id)
{
    return const_cast<Record*>(static_cast<const cTQBoardFixture*>(this)->Find(id));
}

const cTQBoardFixture::Record* cTQBoardFixture::Find(u32 id) const
{
    u32 at = IndexHome(id);
    for (; m_IndexPlaces[at] != 0 && m_IndexIds[at] != id; at = (at + 1) % kIndexSize)
    {
    }
    if (m_IndexPlaces[at] == 0)
        return nullptr;
    // Undoes the plus one, then subtracts each group's size in turn: place kNumDice + 3 falls
    // through the dice and is m_Tiles[3].
    u32 place = m_IndexPlaces[at] - 1u;
    if (place < kNumDice)
        return m_bDicePresent ? &m_Dice[place] : nullptr;
    place -= kNumDice;
    if (place < kNumTiles)
        return &m_Tiles[place];
    place -= kNumTiles;
    if (place < kNumTokens)
        return &m_Tokens[place];
    const Record& tag = m_Tags[place - kNumTokens];
    return tag.m_bDestroyed ? nullptr : &tag;
}

iTQSceneEntity* cTQBoardFixture::FindEntity(const char* name)
{
    return name != nullptr ? Find(ELFHASH::BuildHash(name)) : nullptr;
}

iTQSceneEntity* cTQBoardFixture::FindEntityById(u32 id)
{
    return Find(id);
}

const sTQTileData* cTQBoardFixture::GetTileData(u32 tileEntity) const
{
    const Record* tile = Find(tileEntity);
    return tile != nullptr ? tile->m_pTileData : nullptr;
}

// Each token has two consecutive numbers, the second for gold: token 2 gives the base + 4, or + 5
// for gold. An entity that is no token gives kNone, which CreateOwnershipTag uses as its check.
u32 cTQBoardFixture::GetOwnershipTagBlueprint(u32 tokenEntity, bool gold) const
{
    for (u32 i = 0; i < kNumTokens; ++i)
        if (m_Tokens[i].m_Id == tokenEntity)
            return kTagBlueprintBase + 2 * i + (gold ? 1 : 0);
    return kNone;
}

u32 cTQBoardFixture::CreateOwnershipTag(u32 tokenEntity, u32 blueprint)
{
    (void)blueprint;
    if (GetOwnershipTagBlueprint(tokenEntity, false) == kNone)
        return kNone;
    for (Record& tag : m_Tags)
    {
        if (!tag.m_bDestroyed)
            continue;
        // The id must survive the wipe below, because the index still maps it to this place and is
        // not rebuilt.
        const u32 id = tag.m_Id;
        const cMatrix identity = tag.m_Matrix;
        tag = Record();
        std::snprintf(tag.m_Name, sizeof(tag.m_Name), "Tenura_Tag%u", static_cast<unsigned>(&tag - m_Tags));
        tag.m_Id = id;
        tag.m_Matrix = identity;
        tag.m_Modules = Record::Bit(eTQSceneModule::Render);
        tag.m_bInWorld = true;
        return id;
    }
    return kNone;
}

// Affects tags only; the id of a die, tile or token is ignored. The record and its index cell
// stay, ready for reuse by CreateOwnershipTag.
void cTQBoardFixture::DestroyEntity(u32 entity)
{
    for (Record& tag : m_Tags)
        if (tag.m_Id == entity)
        {
            tag.m_bDestroyed = true;
            tag.m_bInWorld = false;
        }
}

u32 cTQBoardFixture::GetLiveTags() const
{
    u32 n = 0;
    for (const Record& tag : m_Tags)
        n += tag.m_bDestroyed ? 0 : 1;
    return n;
}

void cTQBoardFixture::AddInactiveToken(u32 tileEntity, u32 tokenEntity)
{
    (void)tokenEntity;
    if (Record* tile = Find(tileEntity))
        ++tile->m_InactiveTokens;
}

void cTQBoardFixture::SetRailNodeClosestTo(u32 tokenEntity, const cVector& point)
{
    Record* token = Find(tokenEntity);
    if (token == nullptr)
        return;
    ++token->m_RailSnaps;
    for (u32 i = 0; i < kNumTiles; ++i)
    {
        const cVector d = m_Tiles[i].m_Matrix.wa - point;
        // Less than 0.1 units from a tile: an offset of 0.05 gives 0.0025 and counts. Reset lays
        // the tiles 2 apart, so at most one matches; away from them all the token keeps its square
        // but still moves to the point.
        if (d.Dot(d) < 0.01f)
            token->m_Square = static_cast<s32>(i);
    }
    token->m_Matrix.SetTrans(point);
}

void cTQBoardFixture::SetLocomotorMatrix(u32 tokenEntity, const cMatrix& matrix)
{
    if (Record* token = Find(tokenEntity))
        token->m_LocomotorMatrix = matrix;
}

void cTQBoardFixture::TellModelTeleported(u32 entity)
{
    if (Record* record = Find(entity))
        ++record->m_ModelTeleports;
}

// Takes each token through rest, the start of a move and the ride. The square changes as the ride
// starts, but the matrix only on arrival, so in between the two disagree.
void cTQBoardFixture::StepScripts(const cTime& now)
{
    if (m_bScriptsStalled)
        return;
    for (Record& token : m_Tokens)
    {
        if (!token.m_bMoving)
        {
            // A step that finds Moving cleared abandons the ride, so the next move is timed
            // afresh.
            token.m_bRiding = false;
            continue;
        }
        if (!token.m_bRiding)
        {
            // A move starts: the squares to its target, forwards or back.
            s32 target = token.m_Square;
            for (u32 i = 0; i < kNumTiles; ++i)
                if (static_cast<s32>(m_Tiles[i].m_Id) == token.GetVariable("TargetTile"))
                    target = static_cast<s32>(i);
            const bool back = token.GetVariable("Backwards") != 0;
            s32 squares = back ? token.m_Square - target : target - token.m_Square;
            // Wraps to 0-39, as % keeps the sign of a negative difference: from 38 forward to 3 is
            // -35, which becomes 5. Going back from 3 to 38 gives 5 as well.
            squares = ((squares % 40) + 40) % 40;
            token.m_bRiding = true;
            // A difference of 0 is a full lap of 40 squares. That includes an unknown target tile,
            // which leaves the target at the token's own square.
            token.m_RideEnd =
                now + cTime::FromMs(kMsPerSquare * static_cast<u32>(squares == 0 ? 40 : squares));
            token.m_Square = target;
        }
        if (HasCome(token.m_RideEnd, now))
        {
            token.m_bRiding = false;
            token.m_Matrix.SetTrans(m_Tiles[token.m_Square].m_Matrix.wa);
            token.SetVariable("Moving", 0);
        }
    }
}

// Tells when StepScripts next has something to do: the earliest end of a ride, or now for a move
// not started or an end already reached. While stalled nothing is due, as steps do nothing.
bool cTQBoardFixture::NextScriptsDue(const cTime& now, cTime& due) const
{
    if (m_bScriptsStalled)
        return false;
    bool any = false;
    for (const Record& token : m_Tokens)
    {
        if (!token.m_bMoving)
            continue;
        // A ride not started yet starts at the next step.
        const cTime at = token.m_bRiding && !HasCome(token.m_RideEnd, now) ? token.m_RideEnd : now;
        if (!any || IsBefore(at, due))
            due = at;
        any = true;
    }
    return any;
}

// Ignores the stall flag, so a token told to move keeps this true while scripts are stalled,
// although NextScriptsDue answers false.
bool cTQBoardFixture::ScriptsBusy() const
{
    for (const Record& token : m_Tokens)
        if (token.m_bMoving)
            return true;
    return false;
}

void cTQBoardFixture::PlaceOnBoard(cTQGameSceneBoard& board, const cTQCGameState* gameState)
{
    for (Record& tile : m_Tiles)
        board.AddTile(&tile, tile.m_pTileData);
    SeatTokens(board, gameState);
}

void cTQBoardFixture::SeatTokens(cTQGameSceneBoard& board, const cTQCGameState* gameState)
{
    for (u32 p = 0; p < kNumTokens; ++p)
    {
        const cTQPlayerState* player =
            gameState != nullptr ? gameState->GetPlayer(static_cast<s32>(p)) : nullptr;
        // Token record p goes with seat p whatever token the player has; a seat without a player
        // is not touched.
        if (player != nullptr)
            board.SetToken(static_cast<s32>(p), player->GetTokenID(), m_Tokens[p].m_Id);
    }
}

void cTQBoardFixture::StartBoard(cTQGameSceneBoard& board, cTQCGameState& gameState, iTQSceneCallbacks* rules)
{
    board.SetEntities(this);
    board.SetClassicBoard(true);
    PlaceOnBoard(board, &gameState);
    board.SetSimulator(rules, &gameState);
    board.StartGame();
    board.SetNow(cTime());
}

void cTQBoardFixture::StopBoard(cTQGameSceneBoard& board)
{
    board.FinishGame();
    board.SetEntities(nullptr);
    board.SetClassicBoard(false);
    // Clears each seat, including those SeatTokens passed over for want of a player.
    for (s32 seat = 0; seat < static_cast<s32>(kNumTokens); ++seat)
        board.SetToken(seat, -1, 0xFFFFFFFFu);
}

cMatrix cTQBoardFixture::CameraMatrix(u32 i)
{
    cVector eye(22.0f, 26.0f, 22.0f, 1.0f);
    cVector target(0.0f, 0.0f, 0.0f, 1.0f);
    if (i == 1)
        eye = cVector(27.0f, 32.0f, 27.0f, 1.0f);
    else if (i >= 2)
    {
        target = RingPosition(i - 2);
        const f32 out = 1.0f + 6.0f / 10.0f;
        // The eye stands 1.6 times as far out as the square and 14 up: square 0 at (10, 0, -10) is
        // seen from (16, 14, -16).
        eye = cVector(target.x * out, 14.0f, target.z * out, 1.0f);
    }
    // A placed camera looks along its negative z axis.
    cMatrix m;
    // eye + (eye - target) lies as far behind the eye as the target lies in front, which turns the
    // positive z axis away from the target.
    LookAt(eye, eye + (eye - target), cVector(0.0f, 1.0f, 0.0f, 0.0f), m);
    m.SetTrans(eye);
    return m;
}

// Fills a seed chain for a camera object, then has the manager create the object from it; null
// when any of the steps fails. The chain is one static buffer reused by each call, so its contents
// hold for a single call only. The seed takes the name's pointer, not a copy; PlaceCameras passes
// a member array that outlives the call.
cTQCameraPlugin* cTQBoardFixture::PlaceCamera(const char* name, const cMatrix& placed, f32 fov, f32 nearClip,
                                              f32 farClip)
{
    alignas(16) static u8 s_Chain[kHybridSeedChainSize];
    auto* chain = reinterpret_cast<HybridSeed*>(s_Chain);
    if (CreateHybridSeed(ELFHASH::BuildHash("TQCameraHybrid"), chain) == nullptr)
        return nullptr;
    chain->mpEntityName = name;
    chain->mPosition = placed;
    auto* seed =
        reinterpret_cast<cTQCameraPluginSeed*>(FindSeed(chain, ELFHASH::BuildHash("cTQCameraPlugin"), 0));
    if (seed == nullptr)
        return nullptr;
    seed->mFOV = fov;
    seed->mNear = nearClip;
    seed->mFar = farClip;
    Hybrid* object = gHybridManager.HybridCreate(chain);
    if (object == nullptr)
        return nullptr;
    return static_cast<cTQCameraPlugin*>(gHybridManager.GetpPlugin(object, cTQCameraPlugin::kEnum));
}

// Places the cameras that are not there yet and answers how many this call placed, so a second
// call answers 0 if the first placed them all.
u32 cTQBoardFixture::PlaceCameras()
{
    u32 placed = 0;
    for (u32 i = 0; i < kNumCameras; ++i)
    {
        if (i < 2)
            CopyText(m_CameraNames[i], i == 0 ? "Diagonal" : "Diagonal43");
        else
            std::snprintf(m_CameraNames[i], sizeof(m_CameraNames[i]), "BoardCam%u",
                          static_cast<unsigned>(i - 2));
        // A name already taken by an object from elsewhere is left alone; its entry in m_Cameras
        // stays null, so RemoveCameras does not destroy that object.
        if (m_Cameras[i] != nullptr ||
            gHybridManager.GetpHybridFromEntityName(m_CameraNames[i], 0) != nullptr)
            continue;
        const cTQCameraPlugin* camera =
            PlaceCamera(m_CameraNames[i], CameraMatrix(i), kCameraFov, kCameraNear, kCameraFar);
        m_Cameras[i] = camera != nullptr ? camera->mpHybrid : nullptr;
        placed += camera != nullptr ? 1 : 0;
    }
    return placed;
}

void cTQBoardFixture::RemoveCameras()
{
    for (u32 i = 0; i < kNumCameras; ++i)
    {
        // Only an object the manager still holds under the name (a test may
        // have emptied the manager).
        if (m_Cameras[i] != nullptr &&
            gHybridManager.GetpHybridFromEntityName(m_CameraNames[i], 0) == m_Cameras[i])
            gHybridManager.HybridDestroy(m_Cameras[i]);
        // Forgotten whether or not it was destroyed here, so PlaceCameras can place it again.
        m_Cameras[i] = nullptr;
    }
}

} // namespace Tenz
