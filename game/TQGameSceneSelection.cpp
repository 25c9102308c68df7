/*
 * Drives the on-board cursors through one pattern: a cursor fills a list of candidates, copies
 * them as regions into a region selection, then reads the selected region back and casts its user
 * data to its own type. The tile and die cursors share the global region selection, so opening one
 * for choosing discards the other's regions; the corner selection has its own. Enabling has to
 * come first, since it sets the state that the update and render steps test. For tiles, the choice
 * is resolved while rendering and the update step moves the fade and zoom; for dice, the choice is
 * resolved while updating and rendering announces the highlight.
 */
#include "game/TQGameSceneSelection.h"

#include <cmath>

#include "game/TQDie.h"
#include "game/TQGameSceneBoard.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/TQGameSceneTile.h"
#include "game/VarnetDisplayUtils.h"
#include "hybrids/HybridManager.h"
#include "input/InputManManager.h"
#include "renderframework/LayerManager.h"
#include "renderframework/RenderFrameWork.h"
#include "rules/state/Locale.h"
#include "rules/state/TQBasePlayer.h"
#include "rules/state/TQPropertyTile.h"
#include "rules/state/TQTile.h"
#include "rules/state/TQTileData.h"
#include "shadercore/EngineMaterialManager.h"

cTQGameSceneRegionSelection gTQGameSceneRegionSelection;
cTQGameSceneRegionSelection cTQGameSceneCornerSelection::msRegionSelection;

namespace
{

constexpr f32 kFrameInset = 0.5f;
constexpr u32 kFrameColour = 0xFFFFFFFFu;
// The aspect must be strictly greater to count as wide: 16:9 (about 1.78) does, 4:3 (about 1.33)
// does not.
constexpr f32 kWideAspect = 1.5f;
constexpr short kDieBoxLayer = 143;
// Counts up with each registration, so running a cursor's Init again asks for materials under
// fresh ids.
u32 s_NextMaterialId = 0x54515343u; // the cursors' unique material ids

// A cursor material on "FE": no depth compare or write, drawn always (never
// for the die box), frame mask 0xFF000000, no wrapping.
short RegisterCursorMaterial(short layer, eBlendMode blend, ZDepthTestMethod depthTest)
{
    const u32 noTexture =
        EngineMaterialManager::GetTextureSource().GetBuiltInHandle(IEngineMaterialTextureSource::kNoTexture);
    const short material =
        LayerManager::_Register_Material(static_cast<long>(noTexture), LayerManager::GROUP_DEFAULT_FE, layer,
                                         s_NextMaterialId++, 1, LayerManager::LT_TRANSPARENT, nullptr);
    // A failed registration becomes -1, the same value the material members hold before Init.
    if (material == EngineMaterialManager::INVALID_MATERIAL_HANDLE)
        return -1;
    EngineMaterialManager::SetAlphaMode(material, blend);
    EngineMaterialManager::SetZCompareEnable(material, false);
    EngineMaterialManager::SetZTestMode(material, depthTest);
    EngineMaterialManager::SetZWriteEnable(material, false);
    EngineMaterialManager::SetFramemask(material, 0xFF000000u);
    EngineMaterialManager::SetIsWrapping(material, 0, 0);
    return material;
}

// Maps an intensity to a grey with the same value in all four bytes, alpha included. 1.0 gives 128
// (0x80808080), and 0.4 gives 51.2, cut to 51 (0x33333333).
u32 GreyColour(f32 intensity)
{
    const f32 scaled = 128.0f * intensity;
    // The limits are tested on the float, before the cast, because converting a negative or too
    // large float to u32 is undefined.
    const u32 v = scaled <= 0.0f ? 0u : scaled >= 255.0f ? 255u : static_cast<u32>(scaled);
    return v | (v << 8) | (v << 16) | (v << 24);
}

// Projects an axis onto the ground plane by dropping y, then rescales it to unit length, so that a
// tilted camera axis still gives a direction along the board.
cVector Flattened(const cVector& axis)
{
    // Zeroed first, so the result is defined even if the normalise step writes nothing.
    cVector out(0.0f, 0.0f, 0.0f, 0.0f);
    (void)SafeNormalise(cVector(axis.x, 0.0f, axis.z), out);
    return out;
}

} // namespace

// Region selection.

void cTQGameSceneRegionSelection::Init(const Tenz::cTQBasePlayer* player, DigitalControlsMoveType moveType,
                                       bool rumbleOnActive, bool unused)
{
    (void)unused;
    mpPlayerSelecting = player;
    mAcquired = true;
    mRumbleOnActive = rumbleOnActive;
    mDigitalControlsMoveType = moveType;
    // Empties the list by its count alone; old entries stay in their slots until AddRegion
    // overwrites them. Regions must therefore be added after Init. The world directions are not
    // touched and carry over.
    mRegionCount = 0;
    mbResetPointer = false;
    mRumbleWanted = false;
    m_iCurrentlySelectedRegion = -1;
    m_iPreviouslySelectedRegion = -1;
    mRumbleTimer.Stop();
    mCurrentlyRumbling = false;
}

void cTQGameSceneRegionSelection::Deinit()
{
    // Makes a repeated call, or one with no Init before it, do nothing.
    if (!mAcquired)
        return;
    mpPlayerSelecting = nullptr;
    m_iCurrentlySelectedRegion = -1;
    mAcquired = false;
}

void cTQGameSceneRegionSelection::AddRegion(const SelectRegion& region)
{
    if (mRegionCount < kMaxRegions)
        mRegionSelectionList[mRegionCount++] = region;
}

void cTQGameSceneRegionSelection::Update()
{
    if (!mAcquired)
        return;
    Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton();
    // Without an input manager or a selecting player the index is -1, which below means that no
    // remote is driven.
    const s32 controller = input != nullptr && mpPlayerSelecting != nullptr
                               ? input->GetControllerIndexFromPlayerIndex(mpPlayerSelecting->GetPlayerID())
                               : -1;
    // A request is used up by one update, so asking several times between two updates gives one
    // rumble. The timer is first stepped on the following update, because the two branches exclude
    // each other.
    if (mRumbleWanted)
    {
        mRumbleTimer.Start(kRumbleSeconds);
        if (input != nullptr && controller >= 0)
            (void)input->DoRumble(controller, kRumbleSeconds, kRumbleStrength);
        mCurrentlyRumbling = true;
        mRumbleWanted = false;
    }
    else if (mCurrentlyRumbling && controller >= 0)
    {
        mRumbleTimer.Update();
        if (!mRumbleTimer.IsRunning())
            mCurrentlyRumbling = false;
    }
}

// Returns a pointer into the region list, not a copy. It stays meaningful until a later Init and
// AddRegion reuse the slot.
const SelectRegion* cTQGameSceneRegionSelection::GetSelectedRegion() const
{
    if (m_iCurrentlySelectedRegion < 0 || static_cast<u32>(m_iCurrentlySelectedRegion) >= mRegionCount)
        return nullptr;
    return &mRegionSelectionList[m_iCurrentlySelectedRegion];
}

void cTQGameSceneRegionSelection::FinishSelectFeedback()
{
    if (!mCurrentlyRumbling)
        return;
    mRumbleTimer.Stop();
    mCurrentlyRumbling = false;
}

void cTQGameSceneRegionSelection::SetWorldDirections(const cVector& left, const cVector& up,
                                                     const cVector& right, const cVector& down)
{
    mMoveDirections[0] = left;
    mMoveDirections[1] = up;
    mMoveDirections[2] = right;
    mMoveDirections[3] = down;
}

void cTQGameSceneRegionSelection::SetSelectedRegion(s32 index)
{
    // The old selection is saved on each call, even when the index does not change, so after two
    // equal calls the previous and current regions are the same. With 3 regions, index 2 is
    // accepted and index 3 is stored as -1, so the regions have to be added before one is
    // selected.
    m_iPreviouslySelectedRegion = m_iCurrentlySelectedRegion;
    m_iCurrentlySelectedRegion = index >= 0 && static_cast<u32>(index) < mRegionCount ? index : -1;
}

// Tile cursor.

const cTQGameSceneTileSelection::sTileData*
cTQGameSceneTileSelection::TileSelectionList::Find(const cTQGameSceneTile* tile) const
{
    // Compares pointers in list order, so if a tile was added twice the first entry decides
    // whether it is selectable.
    for (u32 i = 0; i < size; ++i)
    {
        if (tiles[i].pTile == tile)
            return &tiles[i];
    }
    return nullptr;
}

// Fade and zoom start times are stamped with the board's clock. The time passed to Update has to
// come from the same clock, or the elapsed seconds mean nothing.
cTime cTQGameSceneTileSelection::Now()
{
    return cTQGameSceneBoard::GetSingleton()->GetNow();
}

eCallResult cTQGameSceneTileSelection::Init()
{
    // The three materials share a layer and differ in blend mode alone; AddQuad picks between them
    // by quad kind.
    mDarkenMaterial = RegisterCursorMaterial(0, BLENDMODE_SRCALPHA_LIGHTMAP, ZDEPTHTEST_ALWAYS);
    mBrightenMaterial = RegisterCursorMaterial(0, BLENDMODE_SRCALPHA_ADD, ZDEPTHTEST_ALWAYS);
    mSelectionMaterial = RegisterCursorMaterial(0, BLENDMODE_COPYRGB, ZDEPTHTEST_ALWAYS);
    mState = DISABLED;
    mFadeEffect.TotalTimeSeconds = kFadeSeconds;
    mPlayerPropertyList.Clear();
    mPropInfoDisappearTime.Stop();
    mbHoldPropInfo = false;
    return eCALL_SUCCESS;
}

// Builds the tile list in one of three ways: with no property info, every site square is
// selectable; with showAll, all forty squares are listed and flagged by whether they are offered;
// otherwise just the offered ones are listed. With no info and selection disabled the list stays
// empty, so Render darkens the whole board unless a player's tiles are being shown.
void cTQGameSceneTileSelection::Enable(const Tenz::cTQBasePlayer* lpPlayer,
                                       const sPropertyChoiceInfo* lpPropertiesInfo, bool disableSelection,
                                       bool showAll)
{
    cTQGameSceneBoard* board = cTQGameSceneBoard::GetSingleton();
    mbDisableSelection = disableSelection;
    mState = SELECTING;
    mFinalSelectedTileIndex = -1;
    mTileSelectionList.Clear();
    mpCurrentlySelectedTile = nullptr;

    // Tells whether a square is among the offered properties, by tile id. A null array or null
    // entry counts as not offered. It reads the info without a null check, so it may be called
    // only where the info is known to exist.
    auto isOffered = [lpPropertiesInfo](s32 square)
    {
        for (s32 i = 0; i < lpPropertiesInfo->m_NumProperties; ++i)
        {
            const cTQTile* tile =
                lpPropertiesInfo->m_ppProperties != nullptr ? lpPropertiesInfo->m_ppProperties[i] : nullptr;
            if (tile != nullptr && static_cast<s32>(tile->GetTileID()) == square)
                return true;
        }
        return false;
    };
    if (lpPropertiesInfo == nullptr)
    {
        if (!disableSelection)
        {
            for (u32 i = 0; i < kSquares; ++i)
            {
                cTQGameSceneTile* tile = board->GetTile(static_cast<s32>(i));
                if (tile->GetType() == TQTileTypes::PROPERTY &&
                    tile->GetPropertyType() == TQTilePropertyTypes::SITE)
                    mTileSelectionList.Add(tile, true);
            }
        }
    }
    else if (showAll)
    {
        for (u32 i = 0; i < kSquares; ++i)
            mTileSelectionList.Add(board->GetTile(static_cast<s32>(i)), isOffered(static_cast<s32>(i)));
    }
    else
    {
        for (s32 i = 0; i < lpPropertiesInfo->m_NumProperties; ++i)
        {
            const cTQTile* tile =
                lpPropertiesInfo->m_ppProperties != nullptr ? lpPropertiesInfo->m_ppProperties[i] : nullptr;
            if (tile != nullptr)
                if (cTQGameSceneTile* scene = board->GetTile(static_cast<s32>(tile->GetTileID())))
                    mTileSelectionList.Add(scene, true);
        }
    }

    if (!disableSelection)
    {
        // Clears the shared region selection, including any regions the die cursor left there.
        gTQGameSceneRegionSelection.Init(lpPlayer, cTQGameSceneRegionSelection::DCMT_VIRTUAL_POINTER, true);
        cTQGameSceneCornerSelection::SetSelectingPlayer(lpPlayer);
        // Runs once the list is complete, because each region keeps a pointer to its list entry.
        // Adding or clearing tiles while the regions are in use would change what those pointers
        // refer to.
        for (u32 i = 0; i < mTileSelectionList.size; ++i)
        {
            SelectRegion region;
            region.Mat = mTileSelectionList.tiles[i].pTile->GetWorldMatrix();
            // Squares that cannot be chosen still get a region, but with rumble off; Render later
            // refuses them as a choice.
            region.rumbleOver = mTileSelectionList.tiles[i].bSelectable;
            region.pUserData = &mTileSelectionList.tiles[i];
            gTQGameSceneRegionSelection.AddRegion(region);
        }
    }

    mFadeEffect.state = FadeEffect::FE_IN;
    mFadeEffect.CurrentLevel = 0.0f;
    mFadeEffect.StartTime = Now();

    const cRenderFrameWork* framework = cRenderFrameWork::GetMe();
    // A missing framework is treated as a wide display.
    const bool wide = framework == nullptr || framework->GetDisplayAspect() > kWideAspect;
    // If the entity is not found, the zoom keeps its earlier origin, which is the identity matrix
    // set by the constructor when none was ever found.
    if (const Hybrid* origin = gHybridManager.GetpHybridFromEntityName(wide ? "Diagonal" : "Diagonal43", 0))
    {
        mZoom.cameraOrigin = origin->mPosition;
        mZoom.zoomHeight[0] = 0.0f;
        mZoom.zoomHeight[1] = 13.0f;
        mZoom.currentPos = origin->mPosition.wa;
        mZoom.toPos = origin->mPosition.wa;
    }
    // Has to follow the origin lookup above, as the directions come from the camera's axes. They
    // are passed as left, up, right, down, so left is the negated x axis and down the negated y
    // axis.
    if (!disableSelection)
    {
        const cVector x = Flattened(mZoom.cameraOrigin.xa);
        const cVector y = Flattened(mZoom.cameraOrigin.ya);
        gTQGameSceneRegionSelection.SetWorldDirections(-x, y, x, -y);
    }
}

void cTQGameSceneTileSelection::Disable()
{
    cTQGameSceneBoard* board = cTQGameSceneBoard::GetSingleton();
    // Render dims the tags of darkened squares, so all forty are set back here, whether or not
    // they were in the list.
    for (u32 i = 0; i < kSquares; ++i)
        HighLightTags(*board->GetTile(static_cast<s32>(i)), false);
    // A cursor opened just for display never took the shared region selection, so it must not
    // release one that another cursor may hold. The release comes before the list is cleared
    // because the regions point into that list.
    if (!mbDisableSelection)
        gTQGameSceneRegionSelection.Deinit();
    mPropInfoDisappearTime.Stop();
    mTileSelectionList.Clear();
    mFadeEffect.CurrentLevel = 0.0f;
    mFadeEffect.state = FadeEffect::FE_OFF;
    mState = DISABLED;
    mpCurrentlySelectedTile = nullptr;
    mFinalSelectedTileIndex = -1;
}

// Starts the fade from full level even if the fade-in had not finished. The state stays FADEOUT
// after the level reaches zero, so the caller has to call Disable to close the cursor. The chosen
// tile index can still be read meanwhile, since Render stops updating it.
void cTQGameSceneTileSelection::EnableFadeOut()
{
    mFadeEffect.state = FadeEffect::FE_OUT;
    mFadeEffect.CurrentLevel = 1.0f;
    mFadeEffect.StartTime = Now();
    mState = FADEOUT;
}

void cTQGameSceneTileSelection::Update(const cTime& time)
{
    if (mState == DISABLED)
        return;
    // The level is linear over 0.8 seconds: 0.4 seconds into a fade-in it is 0.5, and 0.2 seconds
    // into a fade-out it is 0.75. In FE_ON and FE_OFF it is left alone.
    const f32 elapsed = time.GetTimeDiffSeconds(mFadeEffect.StartTime);
    if (mFadeEffect.state == FadeEffect::FE_IN)
        mFadeEffect.CurrentLevel = elapsed / mFadeEffect.TotalTimeSeconds;
    else if (mFadeEffect.state == FadeEffect::FE_OUT)
        mFadeEffect.CurrentLevel = 1.0f - elapsed / mFadeEffect.TotalTimeSeconds;
    // Cuts off the overshoot of a late frame: 0.9 seconds into a fade-in gives 1.125, which
    // becomes 1.0 and ends the fade.
    if (mFadeEffect.CurrentLevel >= 1.0f && mFadeEffect.state == FadeEffect::FE_IN)
    {
        mFadeEffect.CurrentLevel = 1.0f;
        mFadeEffect.state = FadeEffect::FE_ON;
    }
    else if (mFadeEffect.CurrentLevel <= 0.0f && mFadeEffect.state == FadeEffect::FE_OUT)
    {
        mFadeEffect.CurrentLevel = 0.0f;
        mFadeEffect.state = FadeEffect::FE_OFF;
    }
    if (mZoom.state == Zoom::TRANSITIONING)
    {
        // A zero duration counts as finished, which avoids dividing by zero.
        const f32 t = mZoom.transitionTime > 0.0f
                          ? time.GetTimeDiffSeconds(mZoom.transitionStartTime) / mZoom.transitionTime
                          : 1.0f;
        // Landing copies the target itself, so no rounding error remains, and returns to IDLE,
        // which lets ToggleZoomLevel work again. Before that the position is interpolated, so 0.15
        // of 0.3 seconds is halfway; a negative fraction is held at the start.
        if (t >= 1.0f)
        {
            mZoom.currentPos = mZoom.toPos;
            mZoom.state = Zoom::IDLE;
        }
        else
            mZoom.currentPos = mZoom.fromPos + (mZoom.toPos - mZoom.fromPos) * (t > 0.0f ? t : 0.0f);
    }
    if (!mbDisableSelection)
    {
        gTQGameSceneRegionSelection.Update();
        if (mState == SELECTING && mPropInfoDisappearTime.IsRunning())
            mPropInfoDisappearTime.Update();
    }
}

// Corners run around the square: (-x, +z), (+x, +z), (+x, -z), (-x, -z). For centre (10, 0, 20)
// and half extents (2, 0.5, 3) they are (8, 0.5, 23), (12, 0.5, 23), (12, 0.5, 17) and (8, 0.5,
// 17). The frame's inset signs depend on this order.
void cTQGameSceneTileSelection::SquareQuad(const cMatrix& world, cVector (&corners)[4])
{
    const cVector e = cTQGameSceneTile::HalfExtent(world);
    const cVector& p = world.wa;
    corners[0].Set(p.x - e.x, p.y + e.y, p.z + e.z);
    corners[1].Set(p.x + e.x, p.y + e.y, p.z + e.z);
    corners[2].Set(p.x + e.x, p.y + e.y, p.z - e.z);
    corners[3].Set(p.x - e.x, p.y + e.y, p.z - e.z);
}

void cTQGameSceneTileSelection::AddQuad(const cVector (&corners)[4], u32 colour, sTQCursorQuad::Kind kind,
                                        const cMatrix& matrix)
{
    const short material = kind == sTQCursorQuad::DARKENED     ? mDarkenMaterial
                           : kind == sTQCursorQuad::BRIGHTENED ? mBrightenMaterial
                                                               : mSelectionMaterial;
    // The limit applies to the record alone; a quad past it would still be drawn. Forty squares
    // and four frame strips fill the 44 slots exactly.
    if (mQuadCount < kMaxQuads)
    {
        sTQCursorQuad& q = mQuads[mQuadCount++];
        for (int i = 0; i < 4; ++i)
            q.corners[i] = corners[i];
        q.colour = colour;
        q.material = material;
        q.kind = kind;
    }
    (void)VarnetDisplayUtils::DrawFlatQuad3D(corners[0], corners[1], corners[2], corners[3], colour, matrix,
                                             material);
}

void cTQGameSceneTileSelection::RenderTileSelection(cTQGameSceneTile& tile, const cMatrix& matrix,
                                                    bool darken)
{
    cVector corners[4];
    SquareQuad(tile.GetWorldMatrix(), corners);
    const f32 level = mFadeEffect.CurrentLevel;
    // Brightened squares rise from 0 to 0.2 with the fade (grey 25), or to 0.6 (grey 76) while a
    // player's tiles are shown.
    const f32 bright = 0.2f * level * (mShowPlayerTileList ? 3.0f : 1.0f);
    // Darkened squares go the other way, from 1.0 (grey 128) to 0.4 (grey 51), so they start the
    // fade-in at their lightest.
    const f32 intensity = darken ? 1.0f - 0.6f * level : bright;
    AddQuad(corners, GreyColour(intensity), darken ? sTQCursorQuad::DARKENED : sTQCursorQuad::BRIGHTENED,
            matrix);
}

void cTQGameSceneTileSelection::HighLightTags(const cTQGameSceneTile& tile, bool on)
{
    Tenz::iTQBoardEntities* world = cTQGameSceneBoard::GetSingleton()->GetEntities();
    const u32 tag = tile.mTag.pTagEntityID;
    // The lookup is made only when the board has entities and the square has a tag; a square
    // without one is skipped.
    if (Tenz::iTQSceneEntity* entity =
            world != nullptr && tag != cTQGameSceneTile::kNone ? world->FindEntityById(tag) : nullptr)
        entity->SetVranerValue(on ? 1u : 0u);
}

void cTQGameSceneTileSelection::HighLightSelectedTile(const cMatrix& matrix)
{
    if (mpCurrentlySelectedTile == nullptr)
        return;
    cVector o[4];
    SquareQuad(mpCurrentlySelectedTile->GetWorldMatrix(), o);
    // The inner edge, kFrameInset in from each side, at the same height.
    cVector in[4];
    // Each corner moves toward the square's centre on both axes, so outer corner (8, 23) becomes
    // (8.5, 22.5). The signs match SquareQuad's corner order and must change with it.
    in[0].Set(o[0].x + kFrameInset, o[0].y, o[0].z - kFrameInset);
    in[1].Set(o[1].x - kFrameInset, o[1].y, o[1].z - kFrameInset);
    in[2].Set(o[2].x - kFrameInset, o[2].y, o[2].z + kFrameInset);
    in[3].Set(o[3].x + kFrameInset, o[3].y, o[3].z + kFrameInset);
    for (int side = 0; side < 4; ++side)
    {
        // The mask wraps the last side back to corner 0.
        const int next = (side + 1) & 3;
        // Listed around the strip's edge. Neighbouring strips meet along the corner diagonals, so
        // they do not overlap.
        const cVector strip[4] = {o[side], o[next], in[next], in[side]};
        AddQuad(strip, kFrameColour, sTQCursorQuad::FRAME, matrix);
    }
}

void cTQGameSceneTileSelection::Render(const cMatrix& renderMatrix, const cTime& time)
{
    (void)time;
    // Reset before the state test, so a disabled cursor reports no quads instead of those from its
    // last drawing.
    mQuadCount = 0;
    if (mState == DISABLED)
        return;
    cTQGameSceneBoard* board = cTQGameSceneBoard::GetSingleton();
    for (u32 i = 0; i < kSquares; ++i)
    {
        cTQGameSceneTile* tile = board->GetTile(static_cast<s32>(i));
        bool darken = true;
        // While a player's tiles are shown, that list replaces the offered tiles in deciding the
        // shading. In either mode, a square found in neither the list in use nor flagged
        // selectable stays dark.
        if (mShowPlayerTileList)
            darken = mPlayerPropertyList.Find(tile) == nullptr;
        else if (const sTileData* entry = mTileSelectionList.Find(tile))
            darken = !entry->bSelectable;
        RenderTileSelection(*tile, renderMatrix, darken);
        HighLightTags(*tile, darken);
    }
    // A fading or display-only cursor shades the squares but draws no frame and makes no choice.
    if (mState != SELECTING || mbDisableSelection)
        return;
    gTQGameSceneRegionSelection.Render(renderMatrix);
    if (const SelectRegion* region = gTQGameSceneRegionSelection.GetSelectedRegion())
    {
        // The cast matches the entry pointer that Enable stored in the region. Pointing at a
        // square that cannot be chosen counts as pointing at none.
        const auto* entry = static_cast<const sTileData*>(region->pUserData);
        mpCurrentlySelectedTile = entry != nullptr && entry->bSelectable ? entry->pTile : nullptr;
        mPropInfoDisappearTime.Stop();
    }
    else
    {
        mpCurrentlySelectedTile = nullptr;
        if (!mPropInfoDisappearTime.IsRunning())
            mPropInfoDisappearTime.Stop();
    }
    // Recomputed on each render while selecting, so the index is as fresh as the last Render, not
    // the last Update.
    mFinalSelectedTileIndex = mpCurrentlySelectedTile != nullptr ? mpCurrentlySelectedTile->GetIndex() : -1;
    HighLightSelectedTile(renderMatrix);
}

// Takes a snapshot of the player's properties; later changes in ownership show up after another
// call. Null turns the mode off. The mode is independent of the cursor's state: neither Enable nor
// Disable changes it.
void cTQGameSceneTileSelection::HighlightPlayerProperties(const Tenz::cTQBasePlayer* player)
{
    if (player == nullptr)
    {
        mShowPlayerTileList = false;
        return;
    }
    mShowPlayerTileList = true;
    mPlayerPropertyList.Clear();
    cTQGameSceneBoard* board = cTQGameSceneBoard::GetSingleton();
    cTQPropertyTile* const* owned = player->GetOwnedProperties();
    for (s32 i = 0; owned != nullptr && i < player->GetNumOwnedProperties(); ++i)
    {
        if (owned[i] != nullptr)
            if (cTQGameSceneTile* tile = board->GetTile(static_cast<s32>(owned[i]->GetTileID())))
                mPlayerPropertyList.Add(tile, true);
    }
}

void cTQGameSceneTileSelection::ToggleZoomLevel()
{
    // Ignored during a transition. Update is what ends one, so without it a second toggle has no
    // effect.
    if (mZoom.state != Zoom::IDLE)
        return;
    mZoom.state = Zoom::TRANSITIONING;
    mZoom.fromPos = mZoom.currentPos;
    mZoom.transitionTime = kZoomSeconds;
    mZoom.transitionStartTime = Now();
    // Alternates between 0, the camera's home position, and 1, a point above the current target.
    mZoom.zoomLevel = (mZoom.zoomLevel + 1) % 2;
    mZoom.toPos = mZoom.zoomLevel == 0 ? mZoom.cameraOrigin.wa : ZoomToPointer(mZoom.zoomHeight[1]);
}

cVector cTQGameSceneTileSelection::ZoomToPointer(f32 height)
{
    // The board's extent: minimum and maximum x, y and z.
    f32 extent[6];
    cTQGameSceneBoard::GetSingleton()->GetDimensions(extent);
    const f32 minX = extent[0], maxX = extent[1], minZ = extent[4], maxZ = extent[5];
    // A reference, so the limits are written back to the stored target: with a minimum x of -50, a
    // target x of -60 stays at -50 afterwards. The height is added to the returned copy alone, so
    // repeated zooms do not climb.
    cVector& t = mZoom.currentTarget;
    t.x = t.x < minX ? minX : t.x > maxX ? maxX : t.x;
    t.z = t.z < minZ ? minZ : t.z > maxZ ? maxZ : t.z;
    return t + cVector(0.0f, height, 0.0f);
}

void cTQGameSceneTileSelection::SetPanDirs(const cVector& left, const cVector& up, const cVector& right,
                                           const cVector& down)
{
    mPanDirections[0] = left;
    mPanDirections[1] = up;
    mPanDirections[2] = right;
    mPanDirections[3] = down;
}

// Die cursor.

eCallResult cTQGameSceneDieSelection::Init()
{
    mSelectionBoxMaterial = RegisterCursorMaterial(kDieBoxLayer, BLENDMODE_SRCALPHA, ZDEPTHTEST_NEVER);
    mNumDice = 0;
    return eCALL_SUCCESS;
}

void cTQGameSceneDieSelection::EnableSelection(const Tenz::cTQBasePlayer* player, cTQDie* const* dice,
                                               s32 count)
{
    mState = SELECTING;
    mpPlayer = player;
    mNumDice = 0;
    // Takes at most three dice; a null array gives an empty list.
    for (s32 i = 0; dice != nullptr && i < count && mNumDice < static_cast<s32>(kMaxDice); ++i)
        mDieSelectionList[mNumDice++] = dice[i];
    mpCurrentlySelectedDie = nullptr;
    gTQGameSceneRegionSelection.Init(player, cTQGameSceneRegionSelection::DCMT_SCREEN_SPACE, true);
    for (s32 i = 0; i < mNumDice; ++i)
    {
        cTQDie* die = mDieSelectionList[i];
        // Null dice and dice without physics still count in GetNumDice but get no region. Region
        // and die indices can therefore differ, which is why Update identifies the die by the
        // region's user data.
        if (die == nullptr || !die->IsPhysicsAvailable())
            continue;
        SelectRegion region;
        // The matrix is copied here, so the region does not follow a die that moves afterwards.
        region.Mat = die->GetWorldMatrix();
        region.pUserData = die;
        gTQGameSceneRegionSelection.AddRegion(region);
    }
    const s32 id = player != nullptr ? player->GetPlayerID() : 0;
    // No player, or an id outside 0 to 3, uses the first colour.
    mSelectionColour = kPlayerColours[id >= 0 && id < 4 ? id : 0];
}

void cTQGameSceneDieSelection::EnableSelected(cTQDie* die)
{
    (void)die;
    // Stops Update and Render from acting, yet keeps the current die readable and the region
    // selection held until Disable.
    mState = SELECTED;
}

void cTQGameSceneDieSelection::Disable()
{
    mpCurrentlySelectedDie = nullptr;
    // Releases the shared region selection whatever this cursor's state is, so it should not be
    // called while the tile cursor is choosing.
    gTQGameSceneRegionSelection.Deinit();
    mState = DISABLED;
}

void cTQGameSceneDieSelection::Update(const cTime& time)
{
    (void)time;
    if (mState != SELECTING)
        return;
    gTQGameSceneRegionSelection.Update();
    const SelectRegion* region = gTQGameSceneRegionSelection.GetSelectedRegion();
    cTQDie* pointed = region != nullptr ? static_cast<cTQDie*>(region->pUserData) : nullptr;
    if (pointed != nullptr)
    {
        // Staying on the same die ends here, so scaling and the message happen just when the die
        // changes.
        if (pointed == mpCurrentlySelectedDie)
            return;
        // The previous die is restored before the new one grows, so at most one is left enlarged.
        if (mpCurrentlySelectedDie != nullptr)
        {
            mpCurrentlySelectedDie->LerpScale(1.0f);
            mpCurrentlySelectedDie->OnPlayerUnhighlight();
        }
        mpCurrentlySelectedDie = pointed;
        pointed->LerpScale(kSelectedScale);
        const s32 face = pointed->GetResult();
        Tenz::gTQGameSceneMessageBox.DisplayGameMessage(
            Tenz::eTQGMPos_ZOOMED_OUT_BOARD_SCREEN, mpPlayer, face == 1 ? 6 : 7,
            {Tenz::Locale::IntParam(face), Tenz::Locale::IntParam(face)});
        return;
    }
    // Reached when no die is pointed at. The restore runs once, as the pointer is then cleared,
    // but the message below is sent on each such update.
    if (mpCurrentlySelectedDie != nullptr)
    {
        mpCurrentlySelectedDie->LerpScale(1.0f);
        mpCurrentlySelectedDie->OnPlayerUnhighlight();
    }
    mpCurrentlySelectedDie = nullptr;
    Tenz::gTQGameSceneMessageBox.DisplayGameMessage(
        Tenz::eTQGMPos_ZOOMED_OUT_BOARD_SCREEN, mpPlayer, 5,
        {Tenz::Locale::StringParam(mpPlayer != nullptr ? mpPlayer->GetName() : u"")});
}

void cTQGameSceneDieSelection::HighLightSelectedDie()
{
    // Compares with the die from the last render, so the highlight call is made once per change
    // instead of every frame.
    if (mpCurrentlySelectedDie != mpPrevSelectedDie && mpCurrentlySelectedDie != nullptr)
        mpCurrentlySelectedDie->OnPlayerHighlight(mpPlayer != nullptr ? mpPlayer->GetPlayerID() : 0);
}

void cTQGameSceneDieSelection::Render(const cMatrix& viewProj, const cTime& time)
{
    (void)time;
    if (mState != SELECTING)
        return;
    gTQGameSceneRegionSelection.Render(viewProj);
    if (mpCurrentlySelectedDie != nullptr)
        HighLightSelectedDie();
    // Has to come after the highlight step, which needs the old value to detect a change.
    mpPrevSelectedDie = mpCurrentlySelectedDie;
}

// Corner selection.

eCallResult cTQGameSceneCornerSelection::Init()
{
    mCornerWidth = 0.4f;
    mCornerHeight = 0.6f;
    mCurrentlySelectedCorner = -1;
    mbActiveSelection = false;
    mpPlayerSelecting = nullptr;
    return eCALL_SUCCESS;
}

eCallResult cTQGameSceneCornerSelection::DeInit()
{
    Reset();
    return eCALL_SUCCESS;
}

void cTQGameSceneCornerSelection::Reset()
{
    // An active choice is closed fully, releasing the region selection. Otherwise just the player
    // is forgotten, which the tile cursor may have set without starting a corner choice.
    if (mbActiveSelection)
        StopSelectingPlayer();
    else
        mpPlayerSelecting = nullptr;
}

eCallResult cTQGameSceneCornerSelection::SimUpdate(const cTime& time)
{
    (void)time;
    if (mbActiveSelection)
        msRegionSelection.Update();
    return eCALL_SUCCESS;
}

void cTQGameSceneCornerSelection::RenderUpdate(const cMatrix& viewProj)
{
    if (mbActiveSelection)
        msRegionSelection.Render(viewProj);
    // Runs even while inactive and overwrites the held corner, so one set through
    // SetCurrentlySelectedCorner lasts until the next render update.
    mCurrentlySelectedCorner = GetPointedAtCorner();
}

void cTQGameSceneCornerSelection::StartSelectingPlayer(const Tenz::cTQBasePlayer* player,
                                                       const Tenz::sPlayerChoiceInfo& choiceInfo)
{
    mPlayerSelectionList = choiceInfo;
    // Holds the copied count within 0 to 4, the size of the player array, since
    // HasValidSelectedCorner loops up to it; a count of 6 becomes 4.
    if (mPlayerSelectionList.m_NumPlayers < 0)
        mPlayerSelectionList.m_NumPlayers = 0;
    if (mPlayerSelectionList.m_NumPlayers > 4)
        mPlayerSelectionList.m_NumPlayers = 4;
    mbActiveSelection = true;
    msRegionSelection.Init(player, cTQGameSceneRegionSelection::DCMT_VIRTUAL_POINTER, true);
    mpPlayerSelecting = player;
}

void cTQGameSceneCornerSelection::StopSelectingPlayer()
{
    mbActiveSelection = false;
    msRegionSelection.Deinit();
    mpPlayerSelecting = nullptr;
    mPlayerSelectionList = Tenz::sPlayerChoiceInfo{};
    mCurrentlySelectedCorner = -1;
}

bool cTQGameSceneCornerSelection::HasValidSelectedCorner()
{
    if (mCurrentlySelectedCorner == -1)
        return false;
    if (!mbActiveSelection)
        return true;
    for (s32 i = 0; i < mPlayerSelectionList.m_NumPlayers; ++i)
    {
        // A corner number is compared directly with player ids. If players 0 and 2 are offered,
        // corner 2 is valid and corner 1 is not; null entries are skipped.
        const Tenz::cTQBasePlayer* p = mPlayerSelectionList.m_pPlayers[i];
        if (p != nullptr && p->GetPlayerID() == mCurrentlySelectedCorner)
            return true;
    }
    return false;
}
