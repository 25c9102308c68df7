// The board's entities where no board world gives them (the table, tests, a
// program whose disc holds no board level yet), as in-memory records behind
// the scene's entity views:
// - the twelve dice "Tenura_Die1_Rev" to "Tenura_Die12_Rev", each with a die
//   locomotor, an emitter and a render module;
// - the forty tiles "Tenura_Tile0" to "Tenura_Tile39" with the classic
//   board's square data, on a ring of 2 units a square around the centre;
// - four tokens "Tenura_Token1" to "Tenura_Token4" with a render module, an
//   avatar and a token module whose tag blueprints are 0x7A90000 + 2 x seat
//   (+ 1 for a completed group); their "script" starts a ride at its first
//   step that finds "Moving" raised and lowers "Moving" at its first step
//   kMsPerSquare of game time a square moved after that (one lap for a move to
//   the same square), and tells when that is (NextScriptsDue);
// - up to kMaxTags tag entities the token modules make;
// - the jail's placed object "TheJail", whose animation plug-in plays any
//   animation for kJailAnimationUpdates of its object's updates;
// - on request (PlaceCameras), the board's placed cameras as real placed
//   objects of the hybrid manager.
// Each record keeps what the scene did to it (its matrix, whether it is in
// the world, its modules' activity, the effects applied and its variables) and
// counts the calls, so that a test reads what a picture would show. The dice
// module is there and the thrower's character does not hold the dice.
// Main thread only.
#pragma once

#include "foundation/math/Matrix.h"
#include "game/TQSceneViews.h"

class cTQCameraPlugin;
class cTQGameSceneBoard;
class Hybrid;

namespace Tenz
{

class cTQCGameState;
class iTQSceneCallbacks;

class cTQBoardFixture final : public iTQBoardEntities
{
public:
    static constexpr u32 kNumDice = 12;
    static constexpr u32 kNumTiles = 40;
    static constexpr u32 kNumTokens = 4;
    static constexpr u32 kMaxTags = 64;
    static constexpr u32 kMaxVariables = 4;
    static constexpr u32 kMsPerSquare = 80;
    static constexpr u32 kTagBlueprintBase = 0x7A90000u;
    static constexpr u32 kJailAnimationUpdates = 25;
    // "Diagonal", "Diagonal43", then "BoardCam0" to "BoardCam39".
    static constexpr u32 kNumCameras = 42;
    static constexpr f32 kCameraFov = 50.0f;
    static constexpr f32 kCameraNear = 1.0f;
    static constexpr f32 kCameraFar = 500.0f;

    // The jail's placed object: what the scene did to it.
    class PlacedAnimation final : public iTQPlacedAnimation
    {
    public:
        void SetMatrix(const cMatrix& matrix) override
        {
            m_Matrix = matrix;
            ++m_MatrixSets;
        }
        [[nodiscard]] bool HasAnimationPlugin() const override { return m_bPlugin; }
        void StartAnimation(const char* name, bool loop) override;
        void StepAnimation(f32 seconds) override
        {
            (void)seconds;
            ++m_Steps;
        }
        void Update(f32 seconds) override
        {
            (void)seconds;
            ++m_Updates;
        }
        [[nodiscard]] bool IsAnimationComplete() const override
        {
            return !m_bPlaying || m_Updates >= kJailAnimationUpdates;
        }
        [[nodiscard]] u32 UpdatesUntilComplete() const override
        {
            return IsAnimationComplete() ? 0u : kJailAnimationUpdates - m_Updates;
        }
        void StopAnimation() override { m_bPlaying = false; }

        [[nodiscard]] u32 GetId() const { return m_Id; }
        [[nodiscard]] const char* GetAnimation() const { return m_Animation; }
        [[nodiscard]] bool IsPlaying() const { return m_bPlaying; }
        [[nodiscard]] bool IsLooping() const { return m_bLoop; }
        [[nodiscard]] u32 GetStarts() const { return m_Starts; }
        [[nodiscard]] u32 GetSteps() const { return m_Steps; }
        [[nodiscard]] u32 GetUpdates() const { return m_Updates; }
        [[nodiscard]] const cMatrix& GetMatrix() const { return m_Matrix; }
        // Takes the animation plug-in away (a jail that plays nothing).
        void SetPlugin(bool present) { m_bPlugin = present; }

    private:
        friend class cTQBoardFixture;
        u32 m_Id = 0;
        bool m_bPlugin = true;
        bool m_bPlaying = false;
        bool m_bLoop = false;
        char m_Animation[16] = {};
        cMatrix m_Matrix;
        u32 m_MatrixSets = 0;
        u32 m_Starts = 0;
        u32 m_Steps = 0;
        u32 m_Updates = 0;
    };

    class Record final : public iTQSceneEntity
    {
    public:
        [[nodiscard]] u32 GetId() const override { return m_Id; }
        [[nodiscard]] bool IsInWorld() const override { return m_bInWorld; }
        void AddToWorld() override
        {
            m_bInWorld = true;
            ++m_Adds;
        }
        void RemoveFromWorld() override
        {
            m_bInWorld = false;
            ++m_Removes;
        }
        [[nodiscard]] cMatrix GetWorldMatrix() const override { return m_Matrix; }
        void SetWorldMatrix(const cMatrix& matrix) override
        {
            m_Matrix = matrix;
            ++m_MatrixSets;
        }
        [[nodiscard]] bool HasModule(eTQSceneModule module) const override
        {
            return (m_Modules & Bit(module)) != 0;
        }
        void SetModuleActive(eTQSceneModule module, bool on) override;
        void ApplyEffect(const char* blueprintName) override;
        [[nodiscard]] s32 GetVariable(const char* name) const override;
        void SetVariable(const char* name, s32 value) override;
        void SetVranerValue(u32 value) override
        {
            m_VranerValue = value;
            ++m_VranerSets;
        }

        [[nodiscard]] bool IsModuleActive(eTQSceneModule module) const
        {
            return (m_Active & Bit(module)) != 0;
        }
        [[nodiscard]] const char* GetName() const { return m_Name; }
        [[nodiscard]] const char* GetLastEffect() const { return m_LastEffect; }
        [[nodiscard]] u32 GetEffectCount() const { return m_Effects; }
        [[nodiscard]] u32 GetMatrixSets() const { return m_MatrixSets; }
        // A tile's inactive tokens registered, a token's rail snaps.
        [[nodiscard]] u32 GetInactiveTokens() const { return m_InactiveTokens; }
        [[nodiscard]] u32 GetRailSnaps() const { return m_RailSnaps; }
        // A token's matrix as the scene last handed it to its locomotor.
        [[nodiscard]] const cMatrix& GetLocomotorMatrix() const { return m_LocomotorMatrix; }
        // How often its model was told it teleported.
        [[nodiscard]] u32 GetModelTeleports() const { return m_ModelTeleports; }
        // The animated-material value last set, and how often one was.
        [[nodiscard]] u32 GetVranerValue() const { return m_VranerValue; }
        [[nodiscard]] u32 GetVranerSets() const { return m_VranerSets; }

    private:
        friend class cTQBoardFixture;
        static u32 Bit(eTQSceneModule module) { return 1u << static_cast<u32>(module); }

        char m_Name[32] = {};
        u32 m_Id = 0;
        bool m_bInWorld = false;
        u32 m_Modules = 0;
        u32 m_Active = 0;
        cMatrix m_Matrix;
        u32 m_Adds = 0;
        u32 m_Removes = 0;
        u32 m_MatrixSets = 0;
        u32 m_Effects = 0;
        char m_LastEffect[32] = {};
        bool m_bDestroyed = false;
        // A token's script: whether a ride runs and the game time at which it
        // lowers "Moving", and the square it stands on; a tile's square data.
        bool m_bRiding = false;
        cTime m_RideEnd;
        s32 m_Square = 0;
        const sTQTileData* m_pTileData = nullptr;
        u32 m_InactiveTokens = 0;
        cMatrix m_LocomotorMatrix;
        u32 m_ModelTeleports = 0;
        u32 m_RailSnaps = 0;
        u32 m_VranerValue = 0;
        u32 m_VranerSets = 0;
        struct sVariable
        {
            char m_Name[16] = {};
            s32 m_Value = 0;
        };
        sVariable m_Variables[kMaxVariables];
        // Whether "Moving" is set, kept by SetVariable: the scripts' step and
        // the scene's due time ask every frame.
        bool m_bMoving = false;
    };

    cTQBoardFixture() { Reset(); }

    // Every record as it was made: out of the world, nothing done to it.
    void Reset();
    // Takes the dice away (a board whose disc holds none) or gives them back.
    void SetDicePresent(bool present) { m_bDicePresent = present; }

    [[nodiscard]] iTQSceneEntity* FindEntity(const char* name) override;
    [[nodiscard]] iTQSceneEntity* FindEntityById(u32 id) override;
    [[nodiscard]] bool HasDiceModule() const override { return m_bDicePresent; }
    [[nodiscard]] bool DiceHeldByCharacter() const override { return m_bDiceHeld; }
    // The thrower's character holds the dice (the table's never does).
    void SetDiceHeldByCharacter(bool held) { m_bDiceHeld = held; }
    [[nodiscard]] bool ThrowIsAnimated() const override { return m_bThrowAnimated; }
    void SetThrowAnimated(bool animated) { m_bThrowAnimated = animated; }

    [[nodiscard]] const sTQTileData* GetTileData(u32 tileEntity) const override;
    [[nodiscard]] u32 GetOwnershipTagBlueprint(u32 tokenEntity, bool gold) const override;
    u32 CreateOwnershipTag(u32 tokenEntity, u32 blueprint) override;
    void ColourOwnershipTagClassic(u32, u32, s32, bool) override {}
    void DestroyEntity(u32 entity) override;
    void AddInactiveToken(u32 tileEntity, u32 tokenEntity) override;
    void SetRailNodeClosestTo(u32 tokenEntity, const cVector& point) override;
    void SetLocomotorMatrix(u32 tokenEntity, const cMatrix& matrix) override;
    void TellModelTeleported(u32 entity) override;
    void StepScripts(const cTime& now) override;
    [[nodiscard]] bool ScriptsBusy() const override;
    [[nodiscard]] bool NextScriptsDue(const cTime& now, cTime& due) const override;
    [[nodiscard]] bool ScriptsCarryTokens() const override { return true; }
    // "TheJail" by its name's hash; null for any other name or while the
    // jail is taken away.
    [[nodiscard]] iTQPlacedAnimation* FindPlacedAnimation(const char* name) override;
    void SetJailPresent(bool present) { m_bJailPresent = present; }
    // The tokens' scripts stop (a token then never lowers "Moving").
    void SetScriptsStalled(bool stalled) { m_bScriptsStalled = stalled; }
    [[nodiscard]] PlacedAnimation& GetJail() { return m_Jail; }

    // Hands the board its forty tiles and seats the game's players' tokens
    // (the rules' token ids with the four token records).
    void PlaceOnBoard(cTQGameSceneBoard& board, const cTQCGameState* gameState);
    void SeatTokens(cTQGameSceneBoard& board, const cTQCGameState* gameState);
    // The classic board on these entities, placed and started for the game
    // state with the rules' callbacks, its clock at 0 (a test's or a
    // benchmark's board).
    void StartBoard(cTQGameSceneBoard& board, cTQCGameState& gameState, iTQSceneCallbacks* rules);
    // Ends the board's game and leaves it without entities, classic board or
    // seated tokens (the end of a test's or a benchmark's board).
    static void StopBoard(cTQGameSceneBoard& board);

    // The board's placed cameras, made through the hybrid manager as a
    // level's placed objects would be: "Diagonal" high above the corner
    // square 30 stands on, looking at the centre of the ring, "Diagonal43" farther
    // back on the same line (for a 4:3 display), and "BoardCam0" to
    // "BoardCam39", each above and outside its square, looking down at it.
    // A name that a placed object already carries keeps that object. Needs
    // the camera types registered and the hybrid manager initialised;
    // answers how many it placed. RemoveCameras destroys them again (the
    // fixture never destroys them by itself).
    u32 PlaceCameras();
    void RemoveCameras();
    // The placed matrix the fixture gives camera i (its order above).
    [[nodiscard]] static cMatrix CameraMatrix(u32 i);
    [[nodiscard]] const char* GetCameraName(u32 i) const { return i < kNumCameras ? m_CameraNames[i] : ""; }
    // A placed camera of that entity name (the caller keeps the text for the
    // object's life) at the placed matrix with its lens; null when the types
    // are not registered or the manager refuses.
    static cTQCameraPlugin* PlaceCamera(const char* name, const cMatrix& placed, f32 fov, f32 nearClip,
                                        f32 farClip);

    [[nodiscard]] Record& GetDie(u32 i) { return m_Dice[i < kNumDice ? i : 0]; }
    [[nodiscard]] Record& GetTile(u32 i) { return m_Tiles[i < kNumTiles ? i : 0]; }
    [[nodiscard]] Record& GetToken(u32 i) { return m_Tokens[i < kNumTokens ? i : 0]; }
    [[nodiscard]] u32 GetLiveTags() const;

private:
    [[nodiscard]] Record* Find(u32 id);
    [[nodiscard]] const Record* Find(u32 id) const;
    // Every record's place in Find's order (dice, tiles, tokens, tags; the
    // first of two with one id) by its id, worked out by Reset: the ids stay.
    void BuildIndex();
    [[nodiscard]] static u32 IndexHome(u32 id) { return (id * 2654435761u) >> 24; }
    static constexpr u32 kNumRecords = kNumDice + kNumTiles + kNumTokens + kMaxTags;
    static constexpr u32 kIndexSize = 256;
    static_assert(kNumRecords <= kIndexSize / 2 && kNumRecords < 0xff);

    Record m_Dice[kNumDice];
    Record m_Tiles[kNumTiles];
    Record m_Tokens[kNumTokens];
    Record m_Tags[kMaxTags];
    PlacedAnimation m_Jail;
    bool m_bJailPresent = true;
    bool m_bScriptsStalled = false;
    bool m_bDicePresent = true;
    bool m_bDiceHeld = false;
    bool m_bThrowAnimated = false;
    char m_CameraNames[kNumCameras][16] = {};
    Hybrid* m_Cameras[kNumCameras] = {};
    u32 m_IndexIds[kIndexSize] = {};
    u8 m_IndexPlaces[kIndexSize] = {}; // the place + 1; 0: an empty entry
};

} // namespace Tenz
