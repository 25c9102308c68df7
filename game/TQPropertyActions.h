// The scene actions that show what happens to properties on the board: a
// property changing hands (its tag switches to the new owner and its rim goes
// out; a broken colour group's other squares are re-tagged), a colour group
// completed (its squares' rims light: a site group's all at once, a station
// or utility group's one every two seconds), a house or hotel built, a
// Tolvane Chest card that moves the counters back across the board or adds
// or removes a building on every wholly owned group, and a batch of property
// transfers. The scene manager fills an action's fields and starts it; the
// action's end ends its event's wait. The popups appear only with a
// quick-play simulator. Main thread only.
#pragma once

#include "game/TQAction.h"
#include "game/TQCameras.h"
#include "rules/state/TQCardData.h"

class cTQPropertyTile;
class cTQTile;

namespace Tenz
{

class cTQPlayerState;
enum eTQEvent : s32;

class cPropertyCelebrationAction final : public cTQAction
{
public:
    cTQPlayerState* pPlayer = nullptr;
    cTQTile* pTile = nullptr;
    eTQEvent eEvent;
    bool destroyingTenura = false;
    // Carried with the event; nothing shows it.
    bool bShowStamp = false;

    cPropertyCelebrationAction();
    void Init() override { SetTrigger(CameraWaitCallback); }
    void Trigger() override;
    void Deinit() override;
};

class cTenuraCelebrationAction final : public cTQAction
{
public:
    enum State : s32
    {
        ANIM_START = 0,
        ANIM_FINISH = 1,
        CAMERA_SWITCH = 2,
        POPUP = 3,
    };
    enum Mode : s32
    {
        SITE = 0,
        UTIL_STATION = 1,
    };
    static constexpr u32 kMaxTileCameras = 4;

    cTQPropertyTile* pTile = nullptr;
    State mState = ANIM_START;
    Mode mMode = SITE;
    u32 mTileCameraList[kMaxTileCameras] = {};
    u32 mNumTileCameras = 0;
    u32 mCurrentTileCamPos = 0;
    cTQAnimatedCameraPath mAnimCam;

    void Init() override;
    void Trigger() override;
    void Deinit() override;
};

class cHouseOrHotelCelebrationAction final : public cTQAction
{
public:
    cTQTile* pTile = nullptr;
    cTQAnimatedCameraPath mAnimCam;

    void Init() override;
    void Deinit() override;
};

class cTolvaneChestAction final : public cTQAction
{
public:
    static constexpr u32 kMaxTenuries = 10;
    static constexpr f32 kLandSlideStep = 0.3f;

    struct LandSlideData
    {
        cTQCustomCameraPath cameraPath;
        f32 triggerMoveTime = 0.0f;
        s32 currentTile = 0;
    };
    struct HouseData
    {
        s32 tenzList[kMaxTenuries] = {};
        s32 numTenuries = 0;
        cTQAnimatedCameraPath animCam;
    };

    CardType::CardType cardType = CardType::NONE;
    cTQTile* pTile = nullptr;
    LandSlideData mLandSlideData;
    HouseData mHouseData;

    void Init() override;
    void Trigger() override;
    void Deinit() override;

private:
    void InitLandSlide();
    void TriggerLandSlide();
    void InitHouse();
    void TriggerHouse();
};

class cPropertiesTransferredCelebrationAction final : public cTQAction
{
public:
    enum eTQT_EventType : s32
    {
        eET_SiteTenuraDestroyed = 0,
        eET_UtilStationTenuraDestroyed = 1,
        eET_SiteTenuraCreated = 2,
        eET_UtilStationTenuraCreated = 3,
        eET_PropertyTransferred = 4,
        eET_UnownedPropertyTransferred = 5,
    };
    struct TransferEvent
    {
        eTQT_EventType eType = eET_PropertyTransferred;
        cTQPropertyTile* pProperty = nullptr;
        cTQPlayerState* pPlayer = nullptr;
    };
    enum State : s32
    {
        EVENT_COMPLETE = 0,
        TRIGGER_STAMPS = 1,
        TRIGGER_POPUPS = 2,
        CAMERA_SWITCH = 3,
        ANIM_CAMERA_PAN = 4,
        CAMERA_STOP = 5,
    };
    static constexpr s32 kMaxTransferEvents = 28;
    static constexpr u32 kMaxTileCameras = 4;

    s32 m_iCurrentEvent = 0;
    s32 m_iNumTransferEvents = 0;
    TransferEvent m_transferEvents[kMaxTransferEvents];
    State mState = EVENT_COMPLETE;
    bool mUpdateTenuraEffect = false;
    u32 mTileCameraList[kMaxTileCameras] = {};
    u32 mNumTileCameras = 0;
    u32 mCurrentTileCamPos = 0;
    cTQAnimatedCameraPath mAnimCam;

    void Init() override;
    void Update(const cTime& time) override;
    void Trigger() override;
    void Deinit() override;

private:
    void NextEvent();
    [[nodiscard]] const TransferEvent* Current() const;
};

class cFastFirstRoundAction final : public cTQAction
{
public:
    static constexpr u32 kNumTiles = 40;

    s32 m_TileList[kNumTiles] = {};
    s32 m_TileListIndex = 0;
    s32 m_NumTiles = 0;
    s32 m_CurrentTile = 0;
    bool m_ProcessTile = false;

    // quirk: no trigger is armed, so a started round would never end; no
    // event starts it.
    void Init() override
    {
        m_TileListIndex = 0;
        m_ProcessTile = false;
        ++m_CurrentTile;
    }
    void Update(const cTime& time) override { (void)time; }
};

extern cPropertyCelebrationAction gPropertyCelebrationAction;
extern cTenuraCelebrationAction gTenuraCelebrationAction;
extern cHouseOrHotelCelebrationAction gHouseOrHotelCelebrationAction;
extern cTolvaneChestAction gTolvaneChestAction;
extern cPropertiesTransferredCelebrationAction gPropertiesTransferredCelebrationAction;
extern cFastFirstRoundAction gFastFirstRoundAction;

} // namespace Tenz
