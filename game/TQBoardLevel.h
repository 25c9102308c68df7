// The board's entities over a loaded board level: what the board chapter
// placed (its placed objects, found by name) carries the board scene's dice,
// tokens, tiles and buildings, and the scene's records stand behind the
// scene's entity views as the fixture's do (TQBoardFixture.h), so the game
// plays the same whatever the level holds.
//
// The level's placed objects, by name:
// - "Tenura_Tile0" to "Tenura_Tile39": a marker at the middle of each square
//   on the board's top, its x axis along the way the tokens go, y up and z
//   into the board (towards its centre); the square's data come from the
//   board the game loaded;
// - "Token1Model" to "Token4Model": seat i's token (seat i - 1): from the
//   board's start hidden until the game puts it on its square (before that
//   as the level placed it, so a level places them hidden);
// and its entities, by name: "Tenura_Token1" to "Tenura_Token4", seat i's
// token entity (no modules of its own): kept where the token stands, so
// scripts given the token's entity find it (the turn camera);
// - "Die1Model", "Die2Model": the two dice models, a cube of side 1 about its
//   middle whose face f points along the axis the scene turns towards the
//   camera for f (4 +z, 3 -z, 1 +x, 6 -x, 2 +y, 5 -y). A die the scene shows
//   takes the first free model and moves with it; a die it hides gives its
//   model back, which goes back to where it was placed with the face last
//   thrown on top;
// - "House0", "House1", ... and "Hotel0", "Hotel1", ...: the pools of
//   hidden buildings; each square shows its standing houses (or its hotel)
//   from them, in a row along its band at the inner edge.
// An object the level lacks costs only its picture: the record stays and the
// game plays; PlaceOnBoard writes one "flow" line for what is missing.
//
// A token whose entity rides a matrix rail (a rail locomotor and the
// variable "Moving") moves as its entity does: the records' "Moving",
// "TargetTile" and "Backwards" are the entity's variables, the entity's own
// scripts carry it along the rail and put "Moving" back to 0 on arrival, and
// while it rides the token's model stands at the entity's rail matrix. A
// token put on its square without moving sets its rail at the node nearest
// the square. A ride that has not arrived after kRideLimitSeconds of game
// time is stopped and put on its square, its model and its rail both, with
// one "flow" line, so a rail that never reaches its square cannot hold the
// game. Without such an entity the level carries the token square by square
// itself, kSecondsPerSquare a square on the game clock with a hop of
// kHopHeight, from its seat's place on one square to its seat's place on the
// next. At rest each seat has its own place on a square (on the jail's
// corner, in the cell or outside it), so tokens on one square stand side by
// side. The ownership tags are records without a picture (the level has no
// tag model). Main thread only.
#pragma once

#include "foundation/math/Matrix.h"
#include "game/TQBoardFixture.h"
#include "game/TQSceneViews.h"

class Hybrid;
class cTQGameSceneBoard;

namespace Entities
{
class Entity;
}

namespace Script
{
class ILocomotorRailMatrixView;
}

namespace Tenz
{

class cTQCGameState;
class iTQBoardData;

// A loaded level's placed objects by name (null: none), as the level board
// moves and shows them. SetMatrix puts an object somewhere at once (a jump);
// Move carries it on along its way, once a game step (by default a jump).
class iTQPlacedObjects
{
public:
    using Handle = void*;
    [[nodiscard]] virtual Handle Find(const char* name) = 0;
    [[nodiscard]] virtual cMatrix GetMatrix(Handle object) const = 0;
    virtual void SetMatrix(Handle object, const cMatrix& matrix) = 0;
    virtual void Move(Handle object, const cMatrix& matrix) { SetMatrix(object, matrix); }
    virtual void SetShown(Handle object, bool shown) = 0;

protected:
    ~iTQPlacedObjects() = default;
};

// The hybrid manager's placed objects: a render object's model jumps to its
// matrix at once, or, moved, takes it at the object's next step, which hands
// the renderer one sample a game step, so that a picture drawn between two
// steps shows the object between them. An object is shown or hidden through
// its hidden attribute. A handle names its object by name, not by address:
// while no object of that name is held (its chapter unloaded, or not linked
// yet) it names nothing, reads as the identity and takes no change, and once
// the chapter is loaded again it names the new object of that name, never
// another object made where the old one was.
class cHybridPlacedObjects final : public iTQPlacedObjects
{
public:
    // The names a board level looks up (its squares, tokens, dice and
    // buildings) fit; a name beyond them is found as none.
    static constexpr u32 kMaxNames = 256;

    [[nodiscard]] Handle Find(const char* name) override;
    [[nodiscard]] cMatrix GetMatrix(Handle object) const override;
    void SetMatrix(Handle object, const cMatrix& matrix) override;
    void Move(Handle object, const cMatrix& matrix) override;
    void SetShown(Handle object, bool shown) override;

private:
    struct sName
    {
        char name[32];
        u32 hash;
    };
    // The object a handle names while the manager holds it, linked; or null.
    [[nodiscard]] static Hybrid* Live(Handle object);

    sName m_Names[kMaxNames] = {};
    u32 m_NumNames = 0;
};

class cTQBoardLevel final : public iTQBoardEntities
{
public:
    static constexpr u32 kNumDice = 12;
    static constexpr u32 kNumTiles = 40;
    static constexpr u32 kNumTokens = 4;
    static constexpr u32 kDieModels = 2;
    static constexpr u32 kMaxHouses = 4 * kNumTiles;
    static constexpr u32 kMaxHotels = kNumTiles;
    static constexpr f32 kSecondsPerSquare = 0.15f;
    static constexpr f32 kHopHeight = 0.35f;
    static constexpr f32 kRideLimitSeconds = 60.0f;

    class Record final : public iTQSceneEntity
    {
    public:
        [[nodiscard]] u32 GetId() const override { return m_Id; }
        [[nodiscard]] bool IsInWorld() const override { return m_bInWorld; }
        void AddToWorld() override;
        void RemoveFromWorld() override;
        [[nodiscard]] cMatrix GetWorldMatrix() const override { return m_Matrix; }
        void SetWorldMatrix(const cMatrix& matrix) override;
        [[nodiscard]] bool HasModule(eTQSceneModule module) const override
        {
            return (m_Modules & Bit(module)) != 0;
        }
        void SetModuleActive(eTQSceneModule module, bool on) override;
        void ApplyEffect(const char* blueprintName) override { (void)blueprintName; }
        [[nodiscard]] s32 GetVariable(const char* name) const override;
        void SetVariable(const char* name, s32 value) override;
        // The level's records have no animated material (a tag has no picture).
        void SetVranerValue(u32 value) override { (void)value; }

        [[nodiscard]] const char* GetName() const { return m_Name; }
        // Whether a module of the entity is on (false for one it lacks).
        [[nodiscard]] bool IsModuleActive(eTQSceneModule module) const
        {
            return (m_Active & Bit(module)) != 0;
        }

    private:
        friend class cTQBoardLevel;
        enum class eKind : u8
        {
            Die,
            Tile,
            Token,
        };
        static u32 Bit(eTQSceneModule module) { return 1u << static_cast<u32>(module); }

        cTQBoardLevel* m_pLevel = nullptr;
        eKind m_Kind = eKind::Tile;
        u32 m_Index = 0;
        char m_Name[32] = {};
        u32 m_Id = 0;
        bool m_bInWorld = false;
        u32 m_Modules = 0;
        u32 m_Active = 0;
        cMatrix m_Matrix;
        // A token's script: "Moving", "TargetTile", "Backwards".
        s32 m_Moving = 0;
        s32 m_TargetTile = -1;
        s32 m_Backwards = 0;
    };

    cTQBoardLevel() { Reset(); }

    // Every record as made, bound to no objects (nothing is shown).
    void Reset();
    // Binds the records to the level's placed objects (not owned; null:
    // none) and the board the game loaded (its squares' data; not owned),
    // then hands the scene board its forty tiles and seats the game's
    // players' tokens. One "flow" line names what the level lacks.
    void PlaceOnBoard(cTQGameSceneBoard& board, iTQPlacedObjects* objects, const iTQBoardData* squares,
                      const cTQCGameState* gameState);
    // Seats the game's players' tokens (their rules' token ids with the four
    // token records); a seat without a player has no token on the board.
    void SeatTokens(cTQGameSceneBoard& board, const cTQCGameState* gameState);

    [[nodiscard]] iTQSceneEntity* FindEntity(const char* name) override;
    [[nodiscard]] iTQSceneEntity* FindEntityById(u32 id) override;
    [[nodiscard]] bool HasDiceModule() const override { return true; }
    [[nodiscard]] bool DiceHeldByCharacter() const override { return false; }
    // No character animation plays on this board.
    [[nodiscard]] bool ThrowIsAnimated() const override { return false; }
    [[nodiscard]] const sTQTileData* GetTileData(u32 tileEntity) const override;
    [[nodiscard]] u32 GetOwnershipTagBlueprint(u32 tokenEntity, bool gold) const override;
    u32 CreateOwnershipTag(u32 tokenEntity, u32 blueprint) override;
    void ColourOwnershipTagClassic(u32, u32, s32, bool) override {}
    void DestroyEntity(u32 entity) override;
    void AddInactiveToken(u32 tileEntity, u32 tokenEntity) override;
    void SetRailNodeClosestTo(u32 tokenEntity, const cVector& point) override;
    void SetLocomotorMatrix(u32 tokenEntity, const cMatrix& matrix) override;
    void StepScripts(const cTime& now) override;
    [[nodiscard]] bool ScriptsBusy() const override;
    void SceneStepped() override { ShowBuildings(); }
    // The camera the render framework was last sent (the display's aspect;
    // 4:3 without a framework); false without a camera manager.
    [[nodiscard]] bool GetShownView(sTQSceneView& view) const override;

    // The square a token stands on or goes to (-1 before it is placed).
    [[nodiscard]] s32 GetTokenSquare(u32 seat) const
    {
        return seat < kNumTokens ? m_Tokens[seat].square : -1;
    }
    // Where a seat's token stands at rest on a square (in the jail's cell).
    [[nodiscard]] cVector RestPlace(s32 square, u32 seat, bool inJail) const;
    // The houses and hotels shown now.
    [[nodiscard]] u32 GetHousesShown() const { return m_HousesShown; }
    [[nodiscard]] u32 GetHotelsShown() const { return m_HotelsShown; }
    [[nodiscard]] u32 GetHousePool() const { return m_NumHouses; }
    [[nodiscard]] u32 GetHotelPool() const { return m_NumHotels; }

private:
    struct sTokenState
    {
        iTQPlacedObjects::Handle model = nullptr;
        s32 square = -1;
        bool inJail = false;
        bool jailNext = false;
        f32 lift = 0.0f;
        // A move: its start on the game clock, its squares and their way.
        bool moving = false;
        s32 startTicks = 0;
        s32 from = 0;
        s32 squares = 0;
        bool backwards = false;
        // The move is the token entity's ride on its rail.
        bool riding = false;
        cVector startPlace{0.0f, 0.0f, 0.0f, 1.0f};
        cVector place{0.0f, 0.0f, 0.0f, 1.0f};
    };
    struct sDieModel
    {
        iTQPlacedObjects::Handle object = nullptr;
        cMatrix placed;
        s32 die = -1; // the die record that holds it
    };
    struct sBuilding
    {
        iTQPlacedObjects::Handle object = nullptr;
        bool shown = false;
        cMatrix matrix;
    };

    [[nodiscard]] Record* Find(u32 id);
    [[nodiscard]] const Record* Find(u32 id) const;
    [[nodiscard]] Record* Token(u32 entity);
    [[nodiscard]] s32 TileSquare(s32 tileEntity) const;
    [[nodiscard]] s32 SceneSquare(u32 seat) const;
    void OnShown(Record& record, bool shown);
    void OnMatrix(Record& record);
    void OnMoving(Record& token);
    void PlaceToken(u32 seat);
    // Moves the seat's token model and its token entity (when the level has
    // them) to the place: along its way, or at once when it jumps there.
    void MoveToken(u32 seat, const cVector& place, bool jump);
    void StepToken(u32 seat, s32 nowTicks);
    // The seat's token entity when it rides a rail, else null; rail, when
    // asked, takes the rail's placement (null for a rail without one).
    [[nodiscard]] Entities::Entity* RailEntity(u32 seat,
                                               Script::ILocomotorRailMatrixView** rail = nullptr) const;
    void StepRide(u32 seat, s32 nowTicks, Entities::Entity& rider, Script::ILocomotorRailMatrixView* rail);
    // Ends a ride its entity has not ended: "Moving" 0 and the rail stopped.
    static void StopRider(Entities::Entity& rider);
    void ShowBuildings();
    void Show(sBuilding& building, bool shown, const cMatrix* at);

    Record m_Dice[kNumDice];
    Record m_Tiles[kNumTiles];
    Record m_TokenRecords[kNumTokens];
    // The ownership tags, pictureless: the fixture's records.
    cTQBoardFixture m_TagRecords;
    sTokenState m_Tokens[kNumTokens];
    sDieModel m_DieModels[kDieModels];
    sBuilding m_Houses[kMaxHouses];
    sBuilding m_Hotels[kMaxHotels];
    u32 m_NumHouses = 0;
    u32 m_NumHotels = 0;
    u32 m_HousesShown = 0;
    u32 m_HotelsShown = 0;
    s32 m_TokenIds[kNumTokens] = {-1, -1, -1, -1};
    iTQPlacedObjects* m_pObjects = nullptr;
    const iTQBoardData* m_pSquares = nullptr;
    cTQGameSceneBoard* m_pBoard = nullptr;
};

} // namespace Tenz
