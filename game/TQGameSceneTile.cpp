/*
 * Ties one board tile's scene entity and static data to what is shown on it: the ownership tag,
 * the falling rim, the mortgage sign, the buildings and the standing tokens. SetEntity has to come
 * before Init, because Init reads the type, index and matrix through it; Update then advances the
 * rim and the buildings. Buildings are pulled rather than pushed: UpdateBuildings compares the
 * level its slots show with the rules' property and starts effects until the two agree. Cached
 * facts (m_Slots, m_Placed, m_bRimStillAtNoTime) let quiet frames skip work, so code that alters
 * the state behind them must reset them. Due tells a caller how soon the tile needs its next
 * update.
 */
#include "game/TQGameSceneTile.h"

#include <bit>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/core/Trace.h"
#include "game/TQGameSceneBoard.h"
#include "game/TQGameSceneToken.h"
#include "game/TQSceneViews.h"
#include "game/TQTicks.h"
#include "game/Tenura.h"
#include "game/TenuraModules.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPropertyTile.h"
#include "rules/state/TQTenura.h"

namespace
{
cTQGameSceneBoard& Board()
{
    return *cTQGameSceneBoard::GetSingleton();
}

Tenz::iTQBoardEntities* World()
{
    return Board().GetEntities();
}

cMatrix Normalised(cMatrix m)
{
    m.Normalise();
    return m;
}
} // namespace

// Offsets are weights on the tile's world axes, not distances. FindClearTargetPosition halves them
// through HalfAlongAxes and subtracts x and z, so -0.25 on an x axis of length 4 pointing along
// world x puts the token at +0.5.
const cVector cTQGameSceneTile::sSubOffsets[7] = {
    {0.0f, 0.0f, 0.0f},   {-0.25f, 0.0f, -0.33f}, {-0.25f, 0.0f, 0.0f},  {-0.25f, 0.0f, 0.33f},
    {0.25f, 0.0f, 0.33f}, {0.25f, 0.0f, 0.0f},    {0.25f, 0.0f, -0.33f},
};
const cVector cTQGameSceneTile::kInsideBoardOffsets[2] = {{0.0f, 0.2f, 1.5f}, {1.0f, 0.2f, 1.5f}};
// Indexed by player id 0 to 3 and added to the token's base offset, so that players sharing a tile
// don't stand on the same spot. The two tables after this one replace it on tile index 10.
const cVector cTQGameSceneTile::kInsideBoardPlayerOffsets[4] = {
    {0.0f, 0.0f, -0.6f}, {0.0f, 0.0f, -0.27f}, {0.0f, 0.0f, 0.06f}, {0.0f, 0.0f, 0.4f}};
const cVector cTQGameSceneTile::kInsideBoardPlayerOffsetsInJail[4] = {
    {0.3f, 0.0f, -0.2f}, {0.3f, 0.0f, 0.1f}, {0.3f, 0.0f, 0.4f}, {0.3f, 0.0f, 0.7f}};
const cVector cTQGameSceneTile::kInsideBoardPlayerOffsetsOutJail[4] = {
    {0.6f, 0.0f, -0.6f}, {-0.12f, 0.0f, -0.6f}, {-0.55f, 0.0f, -0.16f}, {-0.55f, 0.0f, 0.5f}};
const cVector cTQGameSceneTile::kFifthBuildingOffset{0.0f, 0.0f, 6.55f};
u32 cTQGameSceneTile::sTenzRimInstance = 0;

s32 cTQGameSceneTile::GetType() const
{
    return m_pData != nullptr ? static_cast<s32>(m_pData->m_TQTileType) : 0;
}

s32 cTQGameSceneTile::GetPropertyType() const
{
    return m_pData != nullptr ? static_cast<s32>(m_pData->m_TQTilePropertyTypes) : 0;
}

s32 cTQGameSceneTile::GetIndex() const
{
    return m_pData != nullptr ? m_pData->m_TQTileIndex : 0;
}

s32 cTQGameSceneTile::GetValue() const
{
    return m_pData != nullptr ? m_pData->m_TQTileValue : 0;
}

s32 cTQGameSceneTile::GetGroup() const
{
    return m_pData != nullptr ? m_pData->m_TQTileGroup : 0;
}

// A tile without data reports type 0 and so counts as no corner.
bool cTQGameSceneTile::IsCornerTile() const
{
    const s32 type = GetType();
    return !(type == 0 || type == 1 || type == 2 || type == 6);
}

cVector cTQGameSceneTile::GetPosition() const
{
    return m_pEntity != nullptr ? m_pEntity->GetWorldMatrix().wa : cVector(0.0f, 0.0f, 0.0f, 0.0f);
}

// Without an entity the result is all zeros, not identity, so the axes have no length and offsets
// scaled by them vanish.
cMatrix cTQGameSceneTile::GetWorldMatrix() const
{
    if (m_pEntity != nullptr)
        return m_pEntity->GetWorldMatrix();
    cMatrix zero;
    zero.BuildZero();
    return zero;
}

cMatrix cTQGameSceneTile::StandingMatrix(const cVector& at) const
{
    cMatrix m = GetWorldMatrix();
    // The y axis length has to be measured before Normalise makes it 1. It then lifts the result
    // by half that height along the tile's up direction: an axis of length 2 raises the position
    // by 1.
    const f32 yScale = std::sqrt(m.ya.Dot(m.ya));
    m.SetTrans(at);
    m.Normalise();
    m.wa = m.wa + m.ya * (0.5f * yScale);
    m.wa.w = 1.0f;
    return m;
}

void cTQGameSceneTile::SetEntity(Tenz::iTQSceneEntity* entity, const Tenz::sTQTileData* data)
{
    m_pEntity = entity;
    // Data is kept only alongside an entity, so a null entity also makes the type, index and value
    // getters fall back to 0.
    m_pData = entity != nullptr ? data : nullptr;
    NoteChange();
}

void cTQGameSceneTile::InitTQTile(cTQTile* tile) const
{
    if (tile == nullptr || m_pEntity == nullptr || m_pData == nullptr)
        return;
    char16_t name[64] = {};
    const char* text = m_pData->m_TQTileDisplayName != nullptr ? m_pData->m_TQTileDisplayName : "";
    // Copies at most 63 characters, and the zeroed array supplies the terminator. Going through
    // unsigned char stops bytes above 127 from being sign-extended: 0xE9 becomes 0x00E9, not
    // 0xFFE9.
    for (u32 i = 0; text[i] != 0 && i + 1 < 64; ++i)
        name[i] = static_cast<char16_t>(static_cast<unsigned char>(text[i]));
    tile->SetName(name);
    // Both sides must agree that this is a property before the downcast below. On a mismatch the
    // rules' tile has received its name and nothing else.
    if (m_pData->m_TQTileType != TQTileTypes::PROPERTY || tile->GetType() != eTT_Property)
        return;
    auto* property = static_cast<cTQPropertyTile*>(tile);
    property->SetMortgageValue(m_pData->m_TQTileMortgageValue);
    // The array index is the rent level: 0 for no house, 1 to 4 for that many houses, 5 for the
    // hotel.
    const s32 rents[cTQPropertyTile::kNumLevels] = {
        m_pData->m_TQTileRentNoHouse, m_pData->m_TQTileRent1House,  m_pData->m_TQTileRent2Houses,
        m_pData->m_TQTileRent3Houses, m_pData->m_TQTileRent4Houses, m_pData->m_TQTileRentHotel};
    property->SetRentLevels(rents);
    property->SetUpgradeCost(m_pData->m_TQTileUpgradeCost);
}

void cTQGameSceneTile::Init(u32 rimUtilStation, u32 rimSite, const char* mortgageSiteTexture,
                            const char* mortgageUtilStationTexture)
{
    mEarthQuake = false;
    mpHeadToken = nullptr;
    muNumTokens = 0;
    mTag.Clear();
    mTenzRim = TenzRim();
    m_bRimStillAtNoTime = false;
    // The running instance number keeps mesh names distinct even when the same tile index is
    // initialised again.
    std::snprintf(mTenzRim.mesh.name, sizeof(mTenzRim.mesh.name), "TQGameSceneTile_%d_%u",
                  static_cast<int>(GetIndex()), static_cast<unsigned>(sTenzRimInstance++));
    // Sites get their own rim mesh; every other tile, including one without data, takes the
    // station and utility one.
    const bool site = GetType() == TQTileTypes::PROPERTY && GetPropertyType() == TQTilePropertyTypes::SITE;
    mTenzRim.mesh.resource = site ? rimSite : rimUtilStation;
    mTenzRim.mesh.shown = false;
    mTenzRim.mesh.frame = GetTopOfTileMatrix();
    // The mortgage sign's texture is named; there is no texture manager to
    // register it with here.
    (void)(site ? mortgageSiteTexture : mortgageUtilStationTexture);
    mMortgageTag = MortgageTag();
    for (Building& b : mpBuildings)
        b = Building();
    m_Slots.known = false;
    NoteChange();
}

void cTQGameSceneTile::Deinit()
{
    RemoveAllBuildings();
    DestroyTag();
    mTenzRim.mesh.resource = 0;
    mMortgageTag = MortgageTag();
    m_pEntity = nullptr;
    m_pData = nullptr;
    mpHeadToken = nullptr;
    muNumTokens = 0;
    NoteChange();
}

void cTQGameSceneTile::Update(const cTime& now, f32 dt)
{
    UpdateRim(dt);
    UpdateBuildings(now);
}

void cTQGameSceneTile::UpdateSettled(f32 dt)
{
    UpdateRim(dt);
    // The buildings stand at the rules' level with no effect running: as
    // UpdateBuildings, they only take their places again.
    if (m_pEntity != nullptr)
        PlaceBuildings();
}

// Standing buildings count as moving because their positions follow the tile's world matrix, which
// can change without any building event. Slots that are spawning or being destroyed don't count,
// as PlaceBuildings passes over them.
bool cTQGameSceneTile::MovesWhenSettled() const
{
    if (mTenzRim.state == TenzRim::TURNING_ON || mTenzRim.state == TenzRim::TURNING_OFF)
        return true;
    if (m_pEntity == nullptr)
        return false;
    for (const Building& b : mpBuildings)
        if (b.state == Building::CREATING || b.state == Building::CREATED)
            return true;
    return false;
}

namespace
{
// What one rim step reads and writes besides its mesh's frame, which the step
// builds afresh from these.
struct RimInputs
{
    s32 state;
    bool shown;
    cVector position;
    cVector velocity;
    f32 scale;
    f32 rot;
};

RimInputs InputsOf(const cTQGameSceneTile::TenzRim& rim)
{
    return {rim.state, rim.mesh.shown, rim.currentPosition, rim.velocity, rim.currentScale, rim.currentRot};
}

// Compares bits rather than values: a NaN then equals itself, so the rim can still be found
// unchanged, and 0.0 differs from -0.0.
bool SameBits(const cVector& a, const cVector& b)
{
    return std::memcmp(&a, &b, sizeof(cVector)) == 0;
}

bool SameBits(const RimInputs& a, const RimInputs& b)
{
    return a.state == b.state && a.shown == b.shown && SameBits(a.position, b.position) &&
           SameBits(a.velocity, b.velocity) && std::bit_cast<u32>(a.scale) == std::bit_cast<u32>(b.scale) &&
           std::bit_cast<u32>(a.rot) == std::bit_cast<u32>(b.rot);
}
} // namespace

// Advances the rim only while it is turning on or off.
void cTQGameSceneTile::UpdateRim(f32 dt)
{
    TenzRim& rim = mTenzRim;
    if (rim.state != TenzRim::TURNING_ON && rim.state != TenzRim::TURNING_OFF)
        return;
    // A step is a function of the rim and dt alone: once a step of no time
    // has left the rim as it was, every further one does too.
    if (dt == 0.0f && m_bRimStillAtNoTime)
        return;
    const RimInputs before = InputsOf(rim);
    StepRim(dt);
    // Any step with real time clears the flag, so the next step of no time is run and compared
    // afresh. TurnRimOn and TurnRimOff clear it too, since they rewrite the inputs.
    m_bRimStillAtNoTime = dt == 0.0f && SameBits(before, InputsOf(rim));
}

// Turning on is a fall with a bounce; turning off is a shrinking, spinning drop. From 20 units up
// at 20 units per second squared, the rim lands after about 1.4 seconds at a speed near 28. That
// exceeds minVelocity 10, so it rebounds at a tenth, about 2.8, and the next landing is slow
// enough to end in ON.
void cTQGameSceneTile::StepRim(f32 dt)
{
    TenzRim& rim = mTenzRim;
    const s32 state = rim.state;
    const bool shown = rim.mesh.shown;
    if (rim.state == TenzRim::TURNING_ON)
    {
        rim.currentPosition += rim.velocity * dt;
        // Above the target, gravity acts. At or below it, the speed decides between settling
        // exactly on the target and bouncing.
        const f32 target = rim.targetPosition.wa.y;
        if (rim.currentPosition.y > target)
            rim.velocity += cVector(0.0f, -20.0f, 0.0f) * dt;
        else if (std::sqrt(rim.velocity.Dot(rim.velocity)) <= rim.minVelocity)
        {
            rim.state = TenzRim::ON;
            rim.currentPosition = rim.targetPosition.wa;
        }
        else
        {
            rim.velocity = rim.velocity * -0.1f;
            // Mirrors the overshoot to above the target so that the rim isn't drawn below its
            // seat: with the target at 1.0, a rim that reached 0.7 goes to 1.3.
            rim.currentPosition.y = target + (target - rim.currentPosition.y);
        }
        rim.mesh.frame = rim.targetPosition;
        rim.mesh.frame.SetTrans(rim.currentPosition);
    }
    else if (rim.state == TenzRim::TURNING_OFF)
    {
        rim.currentPosition += rim.velocity * dt;
        // Starting from scale 1, the rim is gone after about 2 seconds, having turned by about 1.6
        // radians.
        rim.currentScale -= 0.5f * dt;
        rim.currentRot += 0.8f * dt;
        rim.velocity.y -= 0.5f * dt;
        cMatrix scale;
        scale.BuildScale(rim.currentScale);
        cMatrix rot;
        rot.BuildRotateY(rim.currentRot);
        rim.mesh.frame = scale * rot * rim.targetPosition;
        // Scale and rotation apply about the rim's own origin. The translation is overwritten
        // afterwards because the product still carries the target's position, not the falling one.
        rim.mesh.frame.SetTrans(rim.currentPosition);
        if (rim.currentScale <= 0.0f)
        {
            rim.mesh.shown = false;
            rim.state = TenzRim::OFF;
        }
    }
    // Only a change of state or visibility is reported; plain motion between two frames is not.
    if (rim.state != state || rim.mesh.shown != shown)
        NoteChange();
}

// Returns whether the mortgage sign is to be drawn and leaves its matrix in m_LastMortgageMatrix.
// The sign needs a mortgaged property in the rules' state and disappears once the game is over.
bool cTQGameSceneTile::Render(const cMatrix& firstViewMatrix)
{
    const cTQPropertyTile* property = RulesProperty();
    if (m_pEntity == nullptr || GetType() != TQTileTypes::PROPERTY || property == nullptr ||
        !property->m_Mortgaged)
        return false;
    const Tenura* game = Tenura::GetSingleton();
    if (game != nullptr && game->GetState() == Tenura::GAME_OVER)
        return false;
    // Products read left to right: the offset applies in the tile's space, then the tile's
    // placement, then the view.
    m_LastMortgageMatrix = Board().GetMortgageOffset() * GetWorldMatrix() * firstViewMatrix;
    ++m_MortgageDraws;
    return true;
}

// Looks up the rules' tile by this tile's index on every call, so no pointer into the game state
// is held between frames. Null when there is no state, no data or no property at that index, and
// callers have to test for it.
cTQPropertyTile* cTQGameSceneTile::RulesProperty() const
{
    const Tenz::cTQCGameState* state = Board().GetGameState();
    cTQTile* tile = state != nullptr && m_pData != nullptr ? state->GetTile(GetIndex()) : nullptr;
    return tile != nullptr && tile->GetType() == eTT_Property ? static_cast<cTQPropertyTile*>(tile) : nullptr;
}

cMatrix cTQGameSceneTile::GetTagMatrix() const
{
    // The tile's matrix is normalised first so that the tile's scale stretches neither the tag nor
    // its offset.
    return Board().GetTagOffset() * Normalised(GetWorldMatrix());
}

cMatrix cTQGameSceneTile::GetTopOfTileMatrix() const
{
    cMatrix m = Normalised(GetWorldMatrix());
    m.wa.y += 0.01f;
    m.wa.w = 1.0f;
    return m;
}

// Puts the player's ownership tag on the tile, replacing the current one. The blueprint id acts as
// the key: asking again for the one already recorded does nothing, while a change from plain to
// gold rebuilds the tag. RemoveTag clears the key, so the same player can be tagged again later.
void cTQGameSceneTile::SwitchTag(const Tenz::cTQPlayerState* player, bool allowGoldTile)
{
    Tenz::iTQBoardEntities* world = World();
    const cTQGameSceneToken* token = player != nullptr ? Board().GetToken(player->GetTokenID()) : nullptr;
    if (world == nullptr || token == nullptr || token->m_EntityId == kNone)
        return;
    const u32 tokenEntity = token->m_EntityId;
    const cTQPropertyTile* property = RulesProperty();
    // The gold variant needs the caller's permission and a player who holds the tenura this
    // property belongs to.
    const bool gold = allowGoldTile && property != nullptr && property->GetTenura() != nullptr &&
                      property->GetTenura()->PlayerHoldsTenura(player);
    const u32 wanted = world->GetOwnershipTagBlueprint(tokenEntity, gold);
    if (wanted == mTag.tagBlueprintId)
        return;
    DestroyTag();
    mTag.lastTagBlueprintId = mTag.tagBlueprintId;
    mTag.tagBlueprintId = wanted;
    mTag.validBlueprint = true;
    mTag.lastTime = Board().GetNow();
    // Has to be set before CreateTag, which builds the tag from this token entity and creates
    // nothing when it can't be found.
    mTag.pTokenEntityID = tokenEntity;
    mTag.state = OwnershipTag::PLACED;
    CreateTag(wanted);
    if (mTag.pTagEntityID == kNone)
        return;
    Tenz::iTQSceneEntity* tag = world->FindEntityById(mTag.pTagEntityID);
    cMatrix at = GetTagMatrix();
    at.wa.y += 0.1f;
    at.wa.w = 1.0f;
    if (tag != nullptr)
    {
        tag->SetModuleActive(Tenz::eTQSceneModule::Render, true);
        tag->SetWorldMatrix(at);
    }
    if (Board().IsClassicBoard())
        world->ColourOwnershipTagClassic(tokenEntity, mTag.pTagEntityID, Board().GetPlayerIDFromToken(token),
                                         gold);
}

// Accepts the plain and the gold blueprint alike, so the answer doesn't depend on whether the
// player holds the whole tenura.
bool cTQGameSceneTile::ShowsTagOf(const Tenz::cTQPlayerState* player) const
{
    Tenz::iTQBoardEntities* world = World();
    const cTQGameSceneToken* token = player != nullptr ? Board().GetToken(player->GetTokenID()) : nullptr;
    if (world == nullptr || token == nullptr || token->m_EntityId == kNone ||
        mTag.state == OwnershipTag::EMPTY)
        return false;
    return mTag.tagBlueprintId == world->GetOwnershipTagBlueprint(token->m_EntityId, false) ||
           mTag.tagBlueprintId == world->GetOwnershipTagBlueprint(token->m_EntityId, true);
}

void cTQGameSceneTile::CreateTag(u32 tagBlueprint)
{
    DestroyTag();
    Tenz::iTQBoardEntities* world = World();
    if (world != nullptr && mTag.pTokenEntityID != kNone &&
        world->FindEntityById(mTag.pTokenEntityID) != nullptr)
        mTag.pTagEntityID = world->CreateOwnershipTag(mTag.pTokenEntityID, tagBlueprint);
}

// Releases the entity but leaves the blueprint ids alone, which is why SwitchTag can still save
// the old id after calling this. A repeated call does nothing because the id has been reset to
// kNone.
void cTQGameSceneTile::DestroyTag()
{
    if (mTag.pTagEntityID == kNone)
        return;
    if (Tenz::iTQBoardEntities* world = World())
        world->DestroyEntity(mTag.pTagEntityID);
    mTag.pTagEntityID = kNone;
}

// Hides the tag and forgets its blueprint but keeps the entity alive, in state STARTREMOVING,
// until DestroyTag releases it. RemoveTagBanker does both at once.
void cTQGameSceneTile::RemoveTag()
{
    mTag.lastTagBlueprintId = mTag.tagBlueprintId;
    mTag.tagBlueprintId = kNone;
    mTag.validBlueprint = false;
    mTag.lastTime = Board().GetNow();
    mTag.state = mTag.pTagEntityID != kNone ? OwnershipTag::STARTREMOVING : OwnershipTag::EMPTY;
    Tenz::iTQBoardEntities* world = World();
    Tenz::iTQSceneEntity* tag =
        world != nullptr && mTag.pTagEntityID != kNone ? world->FindEntityById(mTag.pTagEntityID) : nullptr;
    if (tag != nullptr)
        tag->SetModuleActive(Tenz::eTQSceneModule::Render, false);
}

void cTQGameSceneTile::RemoveTagBanker()
{
    RemoveTag();
    DestroyTag();
}

void cTQGameSceneTile::RemoveTransferTag()
{
    if (mTag.pTransferTagEntityID == kNone)
        return;
    if (Tenz::iTQBoardEntities* world = World())
        world->DestroyEntity(mTag.pTransferTagEntityID);
    mTag.pTransferTagEntityID = kNone;
}

void cTQGameSceneTile::TurnRimOn()
{
    TenzRim& rim = mTenzRim;
    m_bRimStillAtNoTime = false;
    NoteChange();
    rim.state = TenzRim::TURNING_ON;
    rim.mesh.shown = true;
    cMatrix seat = GetTopOfTileMatrix();
    // Shifts the seat along the tile's z axis by 2% of the tile's z scale. The axis comes from a
    // normalised matrix, so the scale has to be multiplied back in.
    seat.wa = seat.wa - seat.za * (0.02f * GetScale().z);
    seat.wa.w = 1.0f;
    rim.targetPosition = Board().GetRimOffset() * seat;
    rim.currentPosition = rim.targetPosition.wa + cVector(0.0f, 20.0f, 0.0f);
    rim.currentPosition.w = 1.0f;
    rim.velocity = cVector(0.0f, 0.0f, 0.0f);
    rim.minVelocity = 10.0f;
}

// Leaves position and visibility untouched, so the rim drops from wherever it is, even in
// mid-fall. A hidden rim runs through the same countdown unseen.
void cTQGameSceneTile::TurnRimOff()
{
    TenzRim& rim = mTenzRim;
    m_bRimStillAtNoTime = false;
    NoteChange();
    rim.state = TenzRim::TURNING_OFF;
    rim.velocity = cVector(0.0f, 0.0f, 0.0f);
    rim.currentScale = 1.0f;
    rim.currentRot = 0.0f;
}

s32 cTQGameSceneTile::GetCurrentBuildingLevel() const
{
    const cTQPropertyTile* property = RulesProperty();
    return BuildingLevel(property != nullptr ? property->m_LockLevel : 0);
}

// A house counts 1 and a hotel counts as the whole lock level. Spawning houses count before they
// stand and buildings being destroyed no longer count, so the sum is the level being headed for.
// That lets UpdateBuildings stop asking for changes while effects still run.
s32 cTQGameSceneTile::BuildingLevel(s32 lock) const
{
    s32 level = 0;
    for (const Building& b : mpBuildings)
        if (b.state == Building::SPAWNING || b.state == Building::CREATING || b.state == Building::CREATED)
            level += b.type == Building::HOUSE ? 1 : lock;
    return level;
}

// Makes one step towards the rules' level: one house added or removed, or a change to or from the
// hotel. UpdateBuildings calls it again until the levels match.
void cTQGameSceneTile::AddRemoveBuildings(s32 change)
{
    m_Slots.known = false;
    NoteChange();
    const cTQPropertyTile* property = RulesProperty();
    if (property == nullptr || change == 0)
        return;
    const s32 cur = GetCurrentBuildingLevel();
    const s32 lock = property->m_LockLevel;
    const s32 cond = property->m_PropertyCondition;
    const cTime now = Board().GetNow();
    if (change > 0)
    {
        // The rules' condition decides here, not the size of the change: with a lock level of 5,
        // going from 2 houses to 5 clears the houses and builds the hotel in a single call.
        if (cond >= lock)
        {
            RemoveAllBuildings();
            Building& hotel = mpBuildings[0];
            hotel.type = Building::HOTEL;
            hotel.state = Building::CREATING;
            // The slot needs its position before the effect is triggered there, and it must
            // already be CREATING, or PlaceBuildings would pass over it.
            PlaceBuildings();
            hotel.nextEventTime = Board().TriggerHotelCreatedEffect(hotel.position);
            hotel.lastTime = now;
            return;
        }
        for (Building& b : mpBuildings)
        {
            // A house still being destroyed keeps its type and so its slot. With no slot free,
            // nothing is added.
            if (b.type != Building::NONE)
                continue;
            b.type = Building::HOUSE;
            b.state = Building::CREATING;
            PlaceBuildings();
            b.nextEventTime = Board().TriggerHouseCreatedEffect(b.position);
            b.lastTime = now;
            return;
        }
        return;
    }
    // Breaking up a hotel: with lock level 5 and a change of -2, the hotel starts its destruction
    // and 5 - 2 = 3 houses are queued as SPAWNING in other slots. They stay unplaced until the
    // hotel's effect ends.
    if (cur == lock)
    {
        Building* hotel = nullptr;
        for (Building& b : mpBuildings)
        {
            if (hotel == nullptr && b.type == Building::HOTEL)
            {
                hotel = &b;
                continue;
            }
            if (b.entity != kNone)
                if (Tenz::iTQBoardEntities* world = World())
                    world->DestroyEntity(b.entity);
            b = Building();
        }
        if (hotel == nullptr)
            return;
        hotel->state = Building::DESTROYING;
        hotel->nextEventTime = mEarthQuake ? Board().TriggerEarthQuakeEffect(hotel->position)
                                           : Board().TriggerHotelDestroyedEffect(hotel->position);
        // The flag is spent on one building; later removals use the ordinary effect unless it is
        // set again.
        mEarthQuake = false;
        hotel->lastTime = now;
        s32 houses = cur + change;
        for (Building& b : mpBuildings)
        {
            if (houses <= 0)
                break;
            if (&b == hotel)
                continue;
            b.type = Building::HOUSE;
            b.state = Building::SPAWNING;
            --houses;
        }
        return;
    }
    Building* last = nullptr;
    for (Building& b : mpBuildings)
        if (b.type == Building::HOUSE && b.state != Building::DESTROYING)
            last = &b;
    if (last == nullptr)
        return;
    // A queued house has never stood on the board, so it is dropped at once without an effect.
    if (last->state == Building::SPAWNING)
    {
        *last = Building();
        return;
    }
    last->state = Building::DESTROYING;
    last->nextEventTime = mEarthQuake ? Board().TriggerEarthQuakeEffect(last->position)
                                      : Board().TriggerHouseDestroyedEffect(last->position);
    mEarthQuake = false;
    last->lastTime = now;
}

// Brings the slots to the rules' level, ends effects whose time is up and places what stands.
// Needs both an entity and a rules' property.
void cTQGameSceneTile::UpdateBuildings(const cTime& now)
{
    const cTQPropertyTile* property = RulesProperty();
    if (m_pEntity == nullptr || property == nullptr)
        return;
    // Settled slots that show the rules' level have nothing to change but
    // their places.
    if (m_Slots.known && !m_Slots.timed && m_Slots.lock == property->m_LockLevel &&
        m_Slots.level == property->m_PropertyCondition)
    {
        if (m_Slots.placed)
            PlaceBuildings();
        return;
    }
    // Six slots allow at most six changes; a level the slots cannot show
    // (a lock level above six) stops there instead of looping for ever.
    for (u32 changes = 0; changes < kMaxBuildingChanges; ++changes)
    {
        // The level is counted again on each pass because one call may change it by more than one,
        // as the hotel does.
        const s32 level = BuildingLevel(property->m_LockLevel);
        if (level == property->m_PropertyCondition)
            break;
        AddRemoveBuildings(property->m_PropertyCondition - level);
    }
    bool ended = false;
    for (Building& b : mpBuildings)
    {
        if (b.type == Building::NONE)
            continue;
        const f32 elapsed = Tenz::SecondsBetween(b.lastTime, now);
        // Strictly greater: at exactly nextEventTime the effect still runs. Due relies on this
        // when it adds one tick.
        if (b.state == Building::CREATING && elapsed > b.nextEventTime)
        {
            b.state = Building::CREATED;
            b.type = b.type == Building::HOTEL ? Building::HOTEL : Building::HOUSE;
            b.pAudioEvent = nullptr;
            ended = true;
        }
        else if (b.state == Building::DESTROYING && elapsed > b.nextEventTime)
        {
            // Must be read before the slot is reset. Once the hotel is gone, its queued houses
            // become CREATED directly, with no creation effect of their own.
            const bool wasHotel = b.type == Building::HOTEL;
            b = Building();
            if (wasHotel)
                for (Building& h : mpBuildings)
                    if (h.type == Building::HOUSE && h.state == Building::SPAWNING)
                        h.state = Building::CREATED;
            ended = true;
        }
    }
    // An effect's frame that ends none changes nothing the tiles' answers
    // read.
    if (ended)
        NoteChange();
    // Comes after the state changes above, so houses released in this frame get their places in
    // the same frame.
    PlaceBuildings();
    NoteSlots(property->m_LockLevel);
}

// Records what UpdateBuildings and Due need to skip an idle tile: whether an effect is running,
// whether anything stands, and the level for a given lock. Equal facts are not reported, so
// repeated frames of one effect stay quiet.
void cTQGameSceneTile::NoteSlots(s32 lock)
{
    SlotFacts facts;
    facts.known = true;
    for (const Building& b : mpBuildings)
    {
        facts.timed = facts.timed || (b.type != Building::NONE &&
                                      (b.state == Building::CREATING || b.state == Building::DESTROYING));
        facts.placed = facts.placed || b.state == Building::CREATING || b.state == Building::CREATED;
    }
    facts.lock = lock;
    facts.level = BuildingLevel(lock);
    if (facts == m_Slots)
        return;
    m_Slots = facts;
    NoteChange();
}

// Spreads the standing buildings over the offsets. Adding or removing one moves the others, since
// the layout depends on how many stand.
void cTQGameSceneTile::PlaceBuildings()
{
    u32 standing = 0;
    for (u32 i = 0; i < kNumBuildings; ++i)
    {
        const Building& b = mpBuildings[i];
        if (b.state == Building::CREATING || b.state == Building::CREATED)
            standing |= 1u << i;
    }
    const s32 n = std::popcount(standing);
    if (n == 0)
    {
        m_Placed.known = false;
        return;
    }
    const cMatrix w = GetWorldMatrix();
    // The places hold as long as the same slots stand, sChanges is the same and the tile's matrix
    // is identical to the bit. Any new input to the positions has to be covered by this test.
    if (m_Placed.known && m_Placed.standing == standing && m_Placed.changes == sChanges &&
        std::memcmp(&m_Placed.world, &w, sizeof(cMatrix)) == 0)
        return;
    m_Placed = {true, standing, sChanges, w};
    const cVector offsets[5] = {Board().GetBuildingOffset(1), Board().GetBuildingOffset(2),
                                Board().GetBuildingOffset(3), Board().GetBuildingOffset(4),
                                kFifthBuildingOffset};
    s32 k = 0;
    for (Building& b : mpBuildings)
    {
        if (b.state != Building::CREATING && b.state != Building::CREATED)
            continue;
        // Offsets are dealt in reverse: with three standing, the first takes building offset 3,
        // the next 2, the last 1. A sixth building would give slot 5 and shares the fifth offset.
        const s32 slot = n - 1 - k++;
        const cVector h = HalfAlongAxes(w, offsets[slot >= 0 && slot < 5 ? slot : 4]);
        b.position = cVector(w.wa.x - h.x, w.wa.y + h.y - 0.5f, w.wa.z - h.z, 1.0f);
    }
}

void cTQGameSceneTile::RemoveAllBuildings()
{
    m_Slots.known = false;
    NoteChange();
    for (Building& b : mpBuildings)
    {
        if (b.entity != kNone)
            if (Tenz::iTQBoardEntities* world = World())
                world->DestroyEntity(b.entity);
        b = Building();
    }
}

cVector cTQGameSceneTile::HalfAlongAxes(const cVector& v) const
{
    return HalfAlongAxes(GetWorldMatrix(), v);
}

// Adding the axes before taking absolute values suits tiles turned by quarter turns: axes of
// length 4, 1 and 6 give 2, 0.5 and 3, with x and z swapped after a quarter turn about y. At
// oblique angles the components can cancel.
cVector cTQGameSceneTile::HalfExtent(const cMatrix& world)
{
    const cVector turned = world.xa + world.ya + world.za;
    return cVector(0.5f * std::fabs(turned.x), 0.5f * std::fabs(turned.y), 0.5f * std::fabs(turned.z));
}

cVector cTQGameSceneTile::HalfAlongAxes(const cMatrix& w, const cVector& v)
{
    return (w.xa * v.x + w.ya * v.y + w.za * v.z) * 0.5f;
}

// Tokens are chained through their own mpNext, so a token can be in one tile's list at a time and
// has to leave its old tile first. One already listed here is left as it is, with no new target.
void cTQGameSceneTile::AddToken(cTQGameSceneToken* token, bool teleport, bool inJail)
{
    if (token == nullptr)
        return;
    if (token->mpCurrentTile != nullptr && token->mpCurrentTile != this)
        token->mpCurrentTile->RemoveToken(token);
    for (const cTQGameSceneToken* t = mpHeadToken; t != nullptr; t = t->mpNext)
        if (t == token)
            return;
    FindClearTargetPosition(token, inJail);
    // Without teleport only the target is set, and the token's current position stays where it
    // was.
    if (teleport)
    {
        token->mCurrentPosition = token->mTargetPosition;
        token->mTargetTile = static_cast<u32>(GetIndex());
    }
    token->mpNext = nullptr;
    cTQGameSceneToken** end = &mpHeadToken;
    // Appends at the tail, so the list keeps the order of arrival.
    while (*end != nullptr)
        end = &(*end)->mpNext;
    *end = token;
    token->mpCurrentTile = this;
    ++muNumTokens;
}

// Walks the links rather than the tokens, so removing the head needs no special case. A token not
// in the list changes nothing, and mpCurrentTile is left for AddToken to overwrite.
void cTQGameSceneTile::RemoveToken(cTQGameSceneToken* token)
{
    for (cTQGameSceneToken** at = &mpHeadToken; *at != nullptr; at = &(*at)->mpNext)
    {
        if (*at != token)
            continue;
        *at = token->mpNext;
        token->mpNext = nullptr;
        if (muNumTokens > 0)
            --muNumTokens;
        return;
    }
}

cVector cTQGameSceneTile::GetTokenOffset(const cTQGameSceneToken* token, bool corner) const
{
    if (token->mInsideBoard)
        return kInsideBoardOffsets[corner ? 1 : 0];
    // quirk: every token stands at sub-index 0.
    return sSubOffsets[token->mTileSubIndex < 7 ? token->mTileSubIndex : 0];
}

// Sets the token's target from its base offset plus a shift per player. For player 1 on an
// ordinary tile with a z axis of length 6 along world z, -0.27 becomes -0.81 after halving, and
// subtracting it puts the token 0.81 beyond the tile's centre.
void cTQGameSceneTile::FindClearTargetPosition(cTQGameSceneToken* token, bool inJail)
{
    cVector v = GetTokenOffset(token, IsCornerTile());
    const s32 p = Board().GetPlayerIDFromToken(token);
    // Ids outside 0 to 3 must not index the four-entry tables; such tokens keep the base offset.
    // The jail registration below is skipped for them as well.
    if (!Board().IsJxEdition() && p >= 0 && p < 4)
    {
        if (GetIndex() == 10)
            v += inJail ? kInsideBoardPlayerOffsetsInJail[p] : kInsideBoardPlayerOffsetsOutJail[p];
        else
            v += kInsideBoardPlayerOffsets[p];
        if (inJail)
        {
            const cTQGameSceneTile* jail = Board().GetTile(10);
            Tenz::iTQBoardEntities* world = World();
            if (world != nullptr && jail != nullptr && jail->m_pEntity != nullptr &&
                jail->m_pData != nullptr && token->m_EntityId != kNone)
                world->AddInactiveToken(jail->m_pEntity->GetId(), token->m_EntityId);
        }
    }
    const cVector h = HalfAlongAxes(v);
    const cVector at = GetPosition();
    token->mTargetPosition = cVector(at.x - h.x, at.y + h.y, at.z - h.z, 1.0f);
}

// Says when the tile next needs an update. The end time is written only when the answer is Timed,
// and it is then the earliest of the running effects.
cTQGameSceneTile::eDue cTQGameSceneTile::Due(cTime& end) const
{
    // A rim moves every frame while it is shown; a hidden one (a purchase
    // turns off a rim that never came on) changes nothing anyone sees.
    if (mTenzRim.mesh.shown &&
        (mTenzRim.state == TenzRim::TURNING_ON || mTenzRim.state == TenzRim::TURNING_OFF))
        return eDue::EveryFrame;
    if (m_pEntity == nullptr)
        return eDue::None;
    const cTQPropertyTile* property = RulesProperty();
    if (property == nullptr)
        return eDue::None;
    const s32 level = m_Slots.known && m_Slots.lock == property->m_LockLevel
                          ? m_Slots.level
                          : BuildingLevel(property->m_LockLevel);
    // The rules have moved on and the slots have not followed yet, so the next update has work to
    // do.
    if (level != property->m_PropertyCondition)
        return eDue::EveryFrame;
    if (m_Slots.known && !m_Slots.timed)
        return eDue::None;
    bool any = false;
    for (const Building& b : mpBuildings)
    {
        if (b.type == Building::NONE || (b.state != Building::CREATING && b.state != Building::DESTROYING))
            continue;
        // The effect ends once more than its length has passed.
        const cTime at =
            b.lastTime +
            cTime(static_cast<u32>(b.nextEventTime * static_cast<f32>(cTime::kTicksPerSecond)) + 1);
        if (!any || Tenz::IsBefore(at, end))
            end = at;
        any = true;
    }
    return any ? eDue::Timed : eDue::None;
}
