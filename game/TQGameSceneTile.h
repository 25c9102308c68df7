// The board scene's object for one of the forty squares: it links the square's
// tile entity (with the square's data) to the rules engine's tile and shows
// what the rules decide about it: the owner's tag, the rim of a completed
// colour group, the mortgage sign, the houses and hotels with their effects,
// and the places where tokens stand. Main thread only.
#pragma once

#include "foundation/core/cTime.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "rules/state/TQTileData.h"

namespace Tenz
{
class cTQPlayerState;
class iTQSceneEntity;
} // namespace Tenz

class cTQPropertyTile;
class cTQTile;

class cTQGameSceneToken;

class cTQGameSceneTile
{
public:
    static constexpr u32 kNone = 0xFFFFFFFFu;
    static constexpr u32 kNumBuildings = 6;
    // At most this many building changes a frame (a lock level above six can
    // never be reached with six slots).
    static constexpr u32 kMaxBuildingChanges = 6;

    struct Building
    {
        enum Type : s32
        {
            NONE = 0,
            HOUSE = 1,
            HOTEL = 2,
        };
        enum State : s32
        {
            IDLE = 0,
            SPAWNING = 1,
            CREATING = 2,
            CREATED = 3,
            DESTROYING = 4,
        };
        u32 entity = kNone;
        Type type = NONE;
        State state = IDLE;
        cTime lastTime;
        f32 nextEventTime = 0.0f;
        cVector position{0.0f, 0.0f, 0.0f, 0.0f};
        const void* pAudioEvent = nullptr;
    };

    // The rim's model as the tile drives it.
    struct RimMesh
    {
        u32 resource = 0;
        char name[128] = {};
        bool shown = false;
        cMatrix frame;
    };

    struct TenzRim
    {
        enum State : s32
        {
            OFF = 0,
            TURNING_ON = 1,
            ON = 2,
            TURNING_OFF = 3,
        };
        State state = OFF;
        cTime lastTime;
        f32 animTime = 0.4f;
        cVector currentPosition{0.0f, 0.0f, 0.0f, 0.0f};
        cVector velocity{0.0f, 0.0f, 0.0f, 0.0f};
        f32 minVelocity = 0.0f;
        cMatrix targetPosition;
        f32 currentScale = 0.0f;
        f32 currentRot = 0.0f;
        RimMesh mesh;
    };

    struct OwnershipTag
    {
        enum State : s32
        {
            EMPTY = 0,
            STARTREMOVING = 1,
            REMOVING = 2,
            STARTPLACING = 3,
            PLACING = 4,
            PLACED = 5,
        };
        State state = EMPTY;
        u32 lastTagBlueprintId = kNone;
        u32 tagBlueprintId = kNone;
        bool validBlueprint = false;
        u32 pTokenEntityID = kNone;
        u32 pTagEntityID = kNone;
        u32 pTransferTagEntityID = kNone;
        cTime lastTime;
        f32 animTime = 0.4f;
        void Clear()
        {
            state = EMPTY;
            validBlueprint = false;
            lastTagBlueprintId = tagBlueprintId = kNone;
            pTagEntityID = pTransferTagEntityID = kNone;
            animTime = 0.4f;
        }
    };

    struct MortgageTag
    {
        s32 texture = -1;
        s16 material = 0;
    };

    static const cVector sSubOffsets[7];
    static const cVector kInsideBoardOffsets[2];
    static const cVector kInsideBoardPlayerOffsets[4];
    static const cVector kInsideBoardPlayerOffsetsInJail[4];
    static const cVector kInsideBoardPlayerOffsetsOutJail[4];
    static const cVector kFifthBuildingOffset;
    // quirk: numbers the rims across all tiles and games; names never repeat.
    static u32 sTenzRimInstance;

    cTQGameSceneToken* mpHeadToken = nullptr;
    Building mpBuildings[kNumBuildings];
    bool mEarthQuake = false;
    TenzRim mTenzRim;
    OwnershipTag mTag;
    u32 muNumTokens = 0;
    MortgageTag mMortgageTag;

    // The square's data (0 without a tile entity).
    [[nodiscard]] s32 GetType() const;
    [[nodiscard]] s32 GetPropertyType() const;
    [[nodiscard]] s32 GetIndex() const;
    [[nodiscard]] s32 GetValue() const;
    [[nodiscard]] s32 GetGroup() const;
    [[nodiscard]] bool IsCornerTile() const;
    [[nodiscard]] cVector GetPosition() const;
    [[nodiscard]] cMatrix GetWorldMatrix() const;
    // The matrix of a piece standing at a point of the tile: the tile's
    // matrix, normalised, with the point as translation raised by half the
    // tile's height along its up axis.
    [[nodiscard]] cMatrix StandingMatrix(const cVector& at) const;
    [[nodiscard]] static cVector GetScale() { return cVector(1.0f, 0.0f, 1.0f, 0.0f); }
    // Binds the tile to its entity (null: none) and its square's data.
    void SetEntity(Tenz::iTQSceneEntity* entity, const Tenz::sTQTileData* data);
    [[nodiscard]] Tenz::iTQSceneEntity* GetEntity() const { return m_pEntity; }
    [[nodiscard]] bool HasEntity() const { return m_pEntity != nullptr; }
    // Copies the square's name, and a property's mortgage value, rents and
    // upgrade cost into the rules tile.
    void InitTQTile(cTQTile* tile) const;

    void Init(u32 rimUtilStation, u32 rimSite, const char* mortgageSiteTexture,
              const char* mortgageUtilStationTexture);
    void Deinit();
    // One frame of dt seconds at game time now: the rim, then the buildings.
    void Update(const cTime& now, f32 dt);
    // The same frame for a tile known to have nothing due (Due None, and
    // nothing changed since): only a hidden rim and the buildings' places
    // move.
    void UpdateSettled(f32 dt);
    // Whether UpdateSettled moves anything: a rim turning (shown or not) or
    // buildings standing.
    [[nodiscard]] bool MovesWhenSettled() const;
    // Draws the mortgage sign under the first view's matrix (quirk: every
    // view uses it); answers whether it was drawn.
    bool Render(const cMatrix& firstViewMatrix);
    // What Update could change next: nothing (None); the rim or the buildings
    // at every frame (EveryFrame: the rim moves while shown, or the buildings
    // are behind the rules' level); or a building's effect, at its end (Timed,
    // the first end in end).
    enum class eDue : u8
    {
        None,
        EveryFrame,
        Timed,
    };
    [[nodiscard]] eDue Due(cTime& end) const;
    // The earliest game time at which Update could change the rim or the
    // buildings (now while the rim moves or the level differs); false: none.
    [[nodiscard]] bool NextDue(const cTime& now, cTime& due) const
    {
        const eDue d = Due(due);
        if (d == eDue::EveryFrame)
            due = now;
        return d != eDue::None;
    }
    // One more for every change to what Due reads of any tile besides the
    // rules' squares (whose writers move the board's holdings and layout
    // counts): the rim's state, the building slots, the bound entity. Equal
    // counts, with equal board counts, mean every tile answers as before.
    [[nodiscard]] static u64 GetChangeCount() { return sChanges; }
    // The change count of the last change to what this tile's Due and
    // MovesWhenSettled read besides the rules' squares (a change noted for
    // every tile at once counts for this one too): a tile whose count is not
    // above a count its answers were asked at answers as it did then.
    [[nodiscard]] u64 GetChangedAt() const
    {
        return m_ChangedAt > sAllChangedAt ? m_ChangedAt : sAllChangedAt;
    }
    // The board's module of building offsets came or went: every tile works
    // out its buildings' places again.
    static void NoteOffsetsChanged() { sAllChangedAt = ++sChanges; }
    [[nodiscard]] u32 GetMortgageDraws() const { return m_MortgageDraws; }
    [[nodiscard]] const cMatrix& GetLastMortgageMatrix() const { return m_LastMortgageMatrix; }

    // The ownership tag.
    void SwitchTag(const Tenz::cTQPlayerState* player, bool allowGoldTile);
    // Whether the tile carries the player's tag (ordinary or gold).
    [[nodiscard]] bool ShowsTagOf(const Tenz::cTQPlayerState* player) const;
    void RemoveTag();
    void RemoveTagBanker();
    void CreateTag(u32 tagBlueprint);
    void DestroyTag();
    void RemoveTransferTag();
    [[nodiscard]] cMatrix GetTagMatrix() const;
    [[nodiscard]] cMatrix GetTopOfTileMatrix() const;

    void TurnRimOn();
    void TurnRimOff();

    [[nodiscard]] s32 GetCurrentBuildingLevel() const;
    void AddRemoveBuildings(s32 change);
    void UpdateBuildings(const cTime& now);
    void PlaceBuildings();
    void RemoveAllBuildings();

    void AddToken(cTQGameSceneToken* token, bool teleport, bool inJail);
    void RemoveToken(cTQGameSceneToken* token);
    void FindClearTargetPosition(cTQGameSceneToken* token, bool inJail);
    [[nodiscard]] cVector GetTokenOffset(const cTQGameSceneToken* token, bool corner) const;

    // The running game's property on this square, or null.
    [[nodiscard]] cTQPropertyTile* RulesProperty() const;
    // Half the size, per axis, of the unit cube turned by a square's world
    // matrix: the square's box on the board.
    [[nodiscard]] static cVector HalfExtent(const cMatrix& world);

private:
    // h = 0.5 (v.x X + v.y Y + v.z Z) over the tile's world axes.
    [[nodiscard]] cVector HalfAlongAxes(const cVector& v) const;
    [[nodiscard]] static cVector HalfAlongAxes(const cMatrix& w, const cVector& v);
    // The level the buildings standing or going up show at this lock level.
    [[nodiscard]] s32 BuildingLevel(s32 lock) const;
    // The rim's step of dt seconds, passed over where it would change nothing.
    void UpdateRim(f32 dt);
    void StepRim(f32 dt);

    void NoteChange() { m_ChangedAt = ++sChanges; }
    static inline u64 sChanges = 0;
    static inline u64 sAllChangedAt = 0;
    u64 m_ChangedAt = 0;

    Tenz::iTQSceneEntity* m_pEntity = nullptr;
    const Tenz::sTQTileData* m_pData = nullptr;
    u32 m_MortgageDraws = 0;
    cMatrix m_LastMortgageMatrix;
    // What the building slots held when UpdateBuildings last left them (any
    // other change to them forgets it): whether one runs an effect (creating
    // or destroying), whether one stands placed, and their level at a lock
    // level. The slots change only through this tile's building calls.
    struct SlotFacts
    {
        bool known = false;
        bool timed = false;
        bool placed = false;
        s32 lock = 0;
        s32 level = 0;
        bool operator==(const SlotFacts&) const = default;
    };
    // Notes the slots' facts at the lock level (a change to them is a change
    // of the tiles' answers).
    void NoteSlots(s32 lock);
    SlotFacts m_Slots;
    // What the buildings' places were last worked out from: the slots that
    // stand (a bit each), the tile's world matrix and the tiles' change count
    // then (which a board module's coming or going moves). Equal inputs give
    // equal places, so a settled tile takes them again without working them
    // out.
    struct PlacedFrom
    {
        bool known = false;
        u32 standing = 0;
        u64 changes = 0;
        cMatrix world;
    };
    PlacedFrom m_Placed;
    // The last rim step took no time and changed nothing (the rim is changed
    // only through its steps, TurnRimOn, TurnRimOff and Init).
    bool m_bRimStillAtNoTime = false;
};
