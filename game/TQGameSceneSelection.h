// The board's selection cursors and the region selection they share.
//
// The region selection holds the regions a player may pick (a world matrix
// and a box each) and rumbles the player's remote on request. Picking itself
// (which region the pointer or the direction pad points at) is not part of
// this game: nothing sets the selected region but SetSelectedRegion, the one
// place picking would report to, so in play no cursor reports a choice.
//
// The tile cursor darkens the squares that cannot be chosen and brightens
// those that can (a flat quad over each of the forty squares), frames the
// chosen square and zooms the camera target; the die cursor offers up to three
// dice and lifts the one pointed at; the corner selection (a member of the
// board scene) lets the choosing player point at another player's seat. The
// cursors are modules: the tile and die cursors use the module Init only to
// register their materials; the corner selection also steps and renders. The
// die cursor and the corner selection share the module name
// "TQGameSceneDieSelection" (quirk: the module manager finds only the first by
// name), the tile cursors "TQGameSceneTileSelection".
//
// Render calls take the first view's render matrix, under which every quad is
// drawn (quirk: as the mortgage signs are). Main thread only.
#pragma once

#include "foundation/core/cTime.h"
#include "foundation/math/Matrix.h"
#include "foundation/modules/Module.h"
#include "foundation/services/BasicGameTimer.h"
#include "hybrids/HybridRef.h"
#include "platform/os/OSTypes.h"
#include "rules/state/TQBasePlayer.h"

class cTQDie;
class cTQGameSceneTile;

namespace Tenz
{

// The players a choice offers.
struct sPlayerChoiceInfo
{
    s32 m_NumPlayers = 0;
    const cTQBasePlayer* m_pPlayers[4] = {};
};
} // namespace Tenz

struct SelectRegion
{
    cMatrix Mat{};
    f32 width = 1.0f;
    f32 height = 1.0f;
    f32 depth = 1.0f;
    bool rumbleOver = true;
    void* pUserData = nullptr;
};

class cTQGameSceneRegionSelection
{
public:
    static constexpr u32 kMaxRegions = 80;
    static constexpr f32 kRumbleSeconds = 0.2f;
    static constexpr f32 kRumbleStrength = 0.45f;

    enum DigitalControlsMoveType : s32
    {
        DCMT_SCREEN_SPACE = 0,
        DCMT_WORLD_DIRECTION = 1,
        DCMT_VIRTUAL_POINTER = 2,
    };

    cTQGameSceneRegionSelection() { mLastViewProj.BuildIdentity(); }

    void Init(const Tenz::cTQBasePlayer* player, DigitalControlsMoveType moveType, bool rumbleOnActive,
              bool unused = false);
    void Deinit();
    // A copy of the region; beyond 80 nothing is taken.
    void AddRegion(const SelectRegion& region);
    void Update();
    // The last rendered view's view-projection matrix.
    void Render(const cMatrix& viewProj) { mLastViewProj = viewProj; }
    [[nodiscard]] bool HasValidSelectedRegion() const { return m_iCurrentlySelectedRegion != -1; }
    [[nodiscard]] const SelectRegion* GetSelectedRegion() const;
    void FinishSelectFeedback();
    void SetWorldDirections(const cVector& left, const cVector& up, const cVector& right,
                            const cVector& down);
    // Where picking reports the region pointed at (-1: none; an index past
    // the list counts as none).
    void SetSelectedRegion(s32 index);
    // Picking asks for the remote's rumble on entering a region.
    void RequestRumble() { mRumbleWanted = true; }

    [[nodiscard]] bool IsAcquired() const { return mAcquired; }
    [[nodiscard]] bool IsRumbling() const { return mCurrentlyRumbling; }
    [[nodiscard]] u32 GetRegionCount() const { return mRegionCount; }
    [[nodiscard]] const SelectRegion& GetRegion(u32 i) const
    {
        return mRegionSelectionList[i < kMaxRegions ? i : 0];
    }
    [[nodiscard]] const cVector& GetWorldDirection(u32 i) const { return mMoveDirections[i & 3]; }
    [[nodiscard]] const Tenz::cTQBasePlayer* GetPlayer() const { return mpPlayerSelecting; }

    cMatrix mLastViewProj;

private:
    const Tenz::cTQBasePlayer* mpPlayerSelecting = nullptr;
    bool mAcquired = false;
    bool mRumbleOnActive = false;
    bool mCurrentlyRumbling = false;
    BasicGameTimer mRumbleTimer;
    SelectRegion mRegionSelectionList[kMaxRegions];
    u32 mRegionCount = 0;
    s32 m_iCurrentlySelectedRegion = -1;
    s32 m_iPreviouslySelectedRegion = -1;
    DigitalControlsMoveType mDigitalControlsMoveType = DCMT_SCREEN_SPACE;
    cVector mMoveDirections[4] = {};
    bool mbResetPointer = false;
    bool mRumbleWanted = false;
};

extern cTQGameSceneRegionSelection gTQGameSceneRegionSelection;

// One flat quad a cursor drew in its last render.
struct sTQCursorQuad
{
    enum Kind : u8
    {
        DARKENED = 0,
        BRIGHTENED = 1,
        FRAME = 2,
    };
    cVector corners[4];
    u32 colour = 0;
    short material = -1;
    Kind kind = DARKENED;
};

class cTQGameSceneTileSelection final : public iModule
{
public:
    static constexpr u32 kMaxListTiles = 41;
    static constexpr u32 kSquares = 40;
    static constexpr f32 kFadeSeconds = 0.8f;
    static constexpr f32 kZoomSeconds = 0.3f;
    static constexpr u32 kMaxQuads = kSquares + 4;

    enum State : s32
    {
        DISABLED = 0,
        SELECTING = 1,
        FADEOUT = 2,
    };
    struct FadeEffect
    {
        enum State : s32
        {
            FE_IN = 0,
            FE_ON = 1,
            FE_OUT = 2,
            FE_OFF = 3,
        };
        State state = FE_OFF;
        cTime StartTime;
        f32 CurrentLevel = 0.0f;
        f32 TotalTimeSeconds = kFadeSeconds;
    };
    struct sTileData
    {
        cTQGameSceneTile* pTile = nullptr;
        bool bSelectable = false;
    };
    struct TileSelectionList
    {
        sTileData tiles[kMaxListTiles];
        u32 size = 0;
        void Clear() { size = 0; }
        void Add(cTQGameSceneTile* tile, bool selectable)
        {
            if (size < kMaxListTiles)
                tiles[size++] = sTileData{tile, selectable};
        }
        [[nodiscard]] const sTileData* Find(const cTQGameSceneTile* tile) const;
    };
    struct Zoom
    {
        enum State : s32
        {
            IDLE = 0,
            TRANSITIONING = 1,
        };
        State state = IDLE;
        cTime transitionStartTime;
        f32 transitionTime = 0.0f;
        cVector fromPos{0.0f, 0.0f, 0.0f, 0.0f};
        cVector toPos{0.0f, 0.0f, 0.0f, 0.0f};
        cVector currentPos{0.0f, 0.0f, 0.0f, 0.0f};
        f32 zoomHeight[2] = {0.0f, 0.0f};
        s32 zoomLevel = 0;
        cMatrix cameraOrigin{};
        cVector currentTarget{0.0f, 0.0f, 0.0f, 0.0f};
    };

    cTQGameSceneTileSelection() { mZoom.cameraOrigin.BuildIdentity(); }
    const char* GetpModuleName() const override { return "TQGameSceneTileSelection"; }
    // Registers the three materials on "FE".
    eCallResult Init() override;

    void Enable(const Tenz::cTQBasePlayer* lpPlayer, const sPropertyChoiceInfo* lpPropertiesInfo,
                bool disableSelection, bool showAll);
    // Closes the cursor; every ownership tag shows bright again.
    void Disable();
    void EnableFadeOut();
    void Update(const cTime& time);
    using iModule::Render;
    void Render(const cMatrix& renderMatrix, const cTime& time);
    void HighlightPlayerProperties(const Tenz::cTQBasePlayer* player);
    // Only while no zoom runs.
    void ToggleZoomLevel();
    // The current target held inside the board's extent, raised by height.
    cVector ZoomToPointer(f32 height);
    void SetPanDirs(const cVector& left, const cVector& up, const cVector& right, const cVector& down);
    void CalculateCameraZoom(void* camera) { (void)camera; }

    [[nodiscard]] State GetState() const { return mState; }
    [[nodiscard]] const FadeEffect& GetFade() const { return mFadeEffect; }
    [[nodiscard]] const Zoom& GetZoom() const { return mZoom; }
    [[nodiscard]] s32 GetFinalSelectedTileIndex() const { return mFinalSelectedTileIndex; }
    [[nodiscard]] const TileSelectionList& GetTileList() const { return mTileSelectionList; }
    [[nodiscard]] bool IsShowingPlayerTiles() const { return mShowPlayerTileList; }
    // What the last Render drew: one quad a square, then the frame's four.
    [[nodiscard]] u32 GetQuadCount() const { return mQuadCount; }
    [[nodiscard]] const sTQCursorQuad& GetQuad(u32 i) const { return mQuads[i < kMaxQuads ? i : 0]; }
    [[nodiscard]] short GetDarkenMaterial() const { return mDarkenMaterial; }
    [[nodiscard]] short GetBrightenMaterial() const { return mBrightenMaterial; }
    [[nodiscard]] short GetSelectionMaterial() const { return mSelectionMaterial; }

    // The flat quad over a square: its corners at the top of the square's
    // unit box.
    static void SquareQuad(const cMatrix& world, cVector (&corners)[4]);

private:
    void RenderTileSelection(cTQGameSceneTile& tile, const cMatrix& matrix, bool darken);
    void HighLightSelectedTile(const cMatrix& matrix);
    // The square's ownership tag dims with it (1) or shows bright (0).
    static void HighLightTags(const cTQGameSceneTile& tile, bool on);
    void AddQuad(const cVector (&corners)[4], u32 colour, sTQCursorQuad::Kind kind, const cMatrix& matrix);
    [[nodiscard]] static cTime Now();

    cTQGameSceneTile* mpCurrentlySelectedTile = nullptr;
    s32 mFinalSelectedTileIndex = -1;
    short mDarkenMaterial = -1;
    short mBrightenMaterial = -1;
    short mSelectionMaterial = -1;
    State mState = DISABLED;
    FadeEffect mFadeEffect;
    TileSelectionList mTileSelectionList;
    TileSelectionList mPlayerPropertyList;
    bool mShowPlayerTileList = false;
    cVector mPanDirections[4] = {};
    Zoom mZoom;
    BasicGameTimer mPropInfoDisappearTime;
    bool mbDisableSelection = false;
    bool mbHoldPropInfo = false;
    sTQCursorQuad mQuads[kMaxQuads];
    u32 mQuadCount = 0;
};

class cTQGameSceneDieSelection final : public iModule
{
public:
    static constexpr u32 kMaxDice = 3;
    static constexpr f32 kSelectedScale = 1.5f;
    static constexpr u32 kPlayerColours[4] = {0xC8E39F7Cu, 0xC8817BE3u, 0xC873E6A6u, 0xC874CCE1u};

    enum State : s32
    {
        DISABLED = 0,
        SELECTING = 1,
        SELECTED = 2,
    };

    const char* GetpModuleName() const override { return "TQGameSceneDieSelection"; }
    // Registers the selection box's material on "FE" layer 143.
    eCallResult Init() override;

    void EnableSelection(const Tenz::cTQBasePlayer* player, cTQDie* const* dice, s32 count);
    void EnableSelected(cTQDie* die);
    void Disable();
    void Update(const cTime& time);
    using iModule::Render;
    void Render(const cMatrix& viewProj, const cTime& time);
    [[nodiscard]] bool CurrentlySelectedDieAvailable() const { return mpCurrentlySelectedDie != nullptr; }
    [[nodiscard]] cTQDie* CurrentlySelectedDie() const { return mpCurrentlySelectedDie; }
    [[nodiscard]] State GetState() const { return mState; }
    [[nodiscard]] s32 GetNumDice() const { return mNumDice; }
    [[nodiscard]] u32 GetSelectionColour() const { return mSelectionColour; }
    [[nodiscard]] short GetMaterial() const { return mSelectionBoxMaterial; }

private:
    void HighLightSelectedDie();

    cTQDie* mpCurrentlySelectedDie = nullptr;
    cTQDie* mpPrevSelectedDie = nullptr;
    State mState = DISABLED;
    short mSelectionBoxMaterial = -1;
    HybridRef mSelectedEffect;
    u32 mSelectionColour = 0;
    cTQDie* mDieSelectionList[kMaxDice] = {};
    s32 mNumDice = 0;
    const Tenz::cTQBasePlayer* mpPlayer = nullptr;
};

class cTQGameSceneCornerSelection final : public iModule
{
public:
    const char* GetpModuleName() const override { return "TQGameSceneDieSelection"; }
    eCallResult Init() override;
    eCallResult DeInit() override;
    eCallResult SimUpdate(const cTime& time) override;
    // The module's render step: the region selection sees the view, then
    // the pointed-at corner becomes the selected one.
    using iModule::RenderUpdate;
    void RenderUpdate(const cMatrix& viewProj);

    static void Reset();
    static void StartSelectingPlayer(const Tenz::cTQBasePlayer* player,
                                     const Tenz::sPlayerChoiceInfo& choiceInfo);
    static void StopSelectingPlayer();
    static void SetSelectingPlayer(const Tenz::cTQBasePlayer* player) { mpPlayerSelecting = player; }
    // quirk: true while inactive whenever a corner is held.
    [[nodiscard]] static bool HasValidSelectedCorner();
    [[nodiscard]] static s32 GetCurrentlySelectedCorner() { return mCurrentlySelectedCorner; }
    // Picking is not part of this game: no corner is pointed at.
    [[nodiscard]] static s32 GetPointedAtCorner() { return -1; }
    [[nodiscard]] static bool IsActive() { return mbActiveSelection; }
    // The tile selection action hands its input switch to the shared flag.
    static void SetActive(bool active) { mbActiveSelection = active; }
    [[nodiscard]] static const Tenz::sPlayerChoiceInfo& GetPlayers() { return mPlayerSelectionList; }
    [[nodiscard]] static const Tenz::cTQBasePlayer* GetSelectingPlayer() { return mpPlayerSelecting; }
    // Where picking reports the corner pointed at (tests; -1: none).
    static void SetCurrentlySelectedCorner(s32 corner) { mCurrentlySelectedCorner = corner; }

    f32 mCornerWidth = 0.4f;
    f32 mCornerHeight = 0.6f;
    bool mMoveSelectedRegionLeft = false;
    bool mMoveSelectedRegionRight = false;
    bool mMoveSelectedRegionUp = false;
    bool mMoveSelectedRegionDown = false;

    static cTQGameSceneRegionSelection msRegionSelection;

private:
    static inline s32 mCurrentlySelectedCorner = -1;
    static inline bool mbActiveSelection = false;
    static inline const Tenz::cTQBasePlayer* mpPlayerSelecting = nullptr;
    static inline Tenz::sPlayerChoiceInfo mPlayerSelectionList{};
};

// The static selection modules, in construction order: the corner selection,
// two die selections, two tile selections.
inline constexpr u32 kSelectionModuleCount = 5;
iModule* GetSelectionModule(u32 index);
