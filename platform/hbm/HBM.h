// The console's home-button menu: a menu drawn over the game, in which the
// player closes the menu again, goes back to the console's menu or resets.
//
// The caller creates the menu with its resources and work memory, hands it
// the remotes' data each frame (HBMCalc), asks what the player chose and lets
// it draw. On this host the menu is a stand-in that draws nothing: HOME pressed
// again (or B) closes it, and a test or the host may choose an entry itself
// (HBMHostChoose). The menu keeps no pointer to the caller's buffers after
// HBMDelete. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"
#include "platform/wpad/KPAD.h"

// What the player chose.
enum HBMChoice : s32
{
    HBM_CHOICE_NONE = -1,
    HBM_CHOICE_CLOSE = 0,        // close the menu
    HBM_CHOICE_CONSOLE_MENU = 1, // the console's menu
    HBM_CHOICE_RESET = 2,        // reset
};

using HBMSoundCallback = s32 (*)(s32 event, s32 number);

// What the caller gives the menu: its resources, how it behaves and the work
// memory it runs in.
struct HBMDataInfo
{
    void* mpLayoutArchive = nullptr;
    void* mpSpeakerSounds = nullptr;
    void* mpMessages = nullptr;
    void* mpConfig = nullptr;
    u32 mConfigBytes = 0;
    HBMSoundCallback mpSoundCallback = nullptr;
    s32 mBackFlag = 0;
    s32 mRegion = 0;
    s32 mCursor = 0;
    u32 mMessageFlag = 0;
    f32 mFrameDelta = 1.0f;
    KPADVec2D mAdjust = {1.0f, 1.0f};
    void* mpAllocator = nullptr;
    void* mpWorkMemory = nullptr;
    u32 mWorkMemoryBytes = 0;
};

// The work memory the menu needs at least.
inline constexpr u32 HBM_WORK_BYTES = 0x80000;
inline constexpr u32 HBM_SOUND_WORK_BYTES = 0x18700;
inline constexpr u32 HBM_BUTTON_HOME = 0x8000;
inline constexpr u32 HBM_BUTTON_B = 0x0400;

// False (and no menu) without work memory of HBM_WORK_BYTES.
bool HBMCreate(const HBMDataInfo* info);
void HBMDelete();
void HBMInit();
// False (and no sound) without sound memory of HBM_SOUND_WORK_BYTES.
bool HBMCreateSound(void* soundData, void* memory, u32 size);
void HBMDeleteSound();
void HBMUpdateSound();
void HBMSetAdjustFlag(bool wide);
// Takes the remotes' data of this frame; the menu's choice, or HBM_CHOICE_NONE.
s32 HBMCalc(const HBMControllerData* data);
s32 HBMGetSelectBtnNum();
void HBMDraw();

// Host: the entry the player chooses on the next HBMCalc.
void HBMHostChoose(s32 choice);
// Host: HBMCreate fails while set, as it does without memory.
void HBMHostFailCreate(bool fail);
[[nodiscard]] bool HBMHostIsCreated();
[[nodiscard]] bool HBMHostHasSound();
[[nodiscard]] bool HBMHostIsWide();
[[nodiscard]] u32 HBMHostDrawCount();
[[nodiscard]] const HBMDataInfo& HBMHostInfo();
