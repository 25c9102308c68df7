/*
 * Keeps the home-button menu as one static record that every working call reads or changes.
 * HBMCreate opens it, and HBMCalc settles a choice from the remotes or from the host. That choice
 * then holds until HBMInit, HBMDelete or another successful HBMCreate clears it.
 */
#include "platform/hbm/HBM.h"

namespace
{
struct Menu
{
    bool created = false;
    bool sound = false;
    bool wide = false;
    s32 selected = HBM_CHOICE_NONE;
    // The host's entry, waiting for an HBMCalc to take it; creating or deleting a menu leaves it
    // waiting.
    s32 chosen = HBM_CHOICE_NONE;
    u32 draws = 0;
    bool failCreate = false;
    HBMDataInfo info;
};

Menu s_Menu;
} // namespace

bool HBMCreate(const HBMDataInfo* info)
{
    // A refusal returns before anything is written, so a menu created earlier stays as it was.
    if (s_Menu.failCreate || info == nullptr || info->mpWorkMemory == nullptr ||
        info->mWorkMemoryBytes < HBM_WORK_BYTES)
        return false;
    s_Menu.created = true;
    s_Menu.info = *info;
    s_Menu.selected = HBM_CHOICE_NONE;
    return true;
}

void HBMDelete()
{
    s_Menu.created = false;
    s_Menu.info = HBMDataInfo{};
    s_Menu.selected = HBM_CHOICE_NONE;
}

void HBMInit()
{
    s_Menu.selected = HBM_CHOICE_NONE;
}

bool HBMCreateSound(void* soundData, void* memory, u32 size)
{
    (void)soundData;
    // A failed call also turns off sound that was on.
    s_Menu.sound = s_Menu.created && memory != nullptr && size >= HBM_SOUND_WORK_BYTES;
    return s_Menu.sound;
}

void HBMDeleteSound()
{
    s_Menu.sound = false;
}

void HBMUpdateSound() {}

void HBMSetAdjustFlag(bool wide)
{
    s_Menu.wide = wide;
}

s32 HBMCalc(const HBMControllerData* data)
{
    if (!s_Menu.created)
        return HBM_CHOICE_NONE;
    // A choice already made skips the loop. A trig of 0x0400 meets the mask 0x8400, so B closes.
    for (u32 i = 0; data != nullptr && i < 4 && s_Menu.selected == HBM_CHOICE_NONE; ++i)
    {
        const KPADStatus* status = data->consoleCon[i].kpad;
        if (status != nullptr && (status->trig & (HBM_BUTTON_HOME | HBM_BUTTON_B)) != 0)
            s_Menu.selected = HBM_CHOICE_CLOSE;
    }
    // A button press wins over the host's entry, which then stays waiting.
    if (s_Menu.selected == HBM_CHOICE_NONE && s_Menu.chosen != HBM_CHOICE_NONE)
    {
        s_Menu.selected = s_Menu.chosen;
        s_Menu.chosen = HBM_CHOICE_NONE;
    }
    return s_Menu.selected;
}

s32 HBMGetSelectBtnNum()
{
    return s_Menu.created ? s_Menu.selected : HBM_CHOICE_NONE;
}

void HBMDraw()
{
    // The count runs on from one menu to the next.
    if (s_Menu.created)
        ++s_Menu.draws;
}

void HBMHostChoose(s32 choice)
{
    s_Menu.chosen = choice;
}

void HBMHostFailCreate(bool fail)
{
    s_Menu.failCreate = fail;
}

bool HBMHostIsCreated()
{
    return s_Menu.created;
}

bool HBMHostHasSound()
{
    return s_Menu.sound;
}

bool HBMHostIsWide()
{
    return s_Menu.wide;
}

u32 HBMHostDrawCount()
{
    return s_Menu.draws;
}

const HBMDataInfo& HBMHostInfo()
{
    // This refers to the live record, so HBMDelete resets what the caller sees.
    return s_Menu.info;
}
