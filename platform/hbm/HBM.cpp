#include "platform/hbm/HBM.h"

namespace
{
struct Menu
{
    bool created = false;
    bool sound = false;
    bool wide = false;
    s32 selected = HBM_SELECT_NULL;
    s32 chosen = HBM_SELECT_NULL;
    u32 draws = 0;
    HBMDataInfo info;
};

Menu s_Menu;
} // namespace

bool HBMCreate(const HBMDataInfo* info)
{
    if (info == nullptr || info->mem == nullptr || info->memSize < HBM_MEM_SIZE)
        return false;
    s_Menu.created = true;
    s_Menu.info = *info;
    s_Menu.selected = HBM_SELECT_NULL;
    return true;
}

void HBMDelete()
{
    s_Menu.created = false;
    s_Menu.info = HBMDataInfo{};
    s_Menu.selected = HBM_SELECT_NULL;
}

void HBMInit()
{
    s_Menu.selected = HBM_SELECT_NULL;
}

bool HBMCreateSound(void* soundData, void* memory, u32 size)
{
    (void)soundData;
    s_Menu.sound = s_Menu.created && memory != nullptr && size >= HBM_SOUND_MEM_SIZE;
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
        return HBM_SELECT_NULL;
    for (u32 i = 0; data != nullptr && i < 4 && s_Menu.selected == HBM_SELECT_NULL; ++i)
    {
        const KPADStatus* status = data->consoleCon[i].kpad;
        if (status != nullptr && (status->trig & (HBM_BUTTON_HOME | HBM_BUTTON_B)) != 0)
            s_Menu.selected = HBM_SELECT_HOMEBTN;
    }
    if (s_Menu.selected == HBM_SELECT_NULL && s_Menu.chosen != HBM_SELECT_NULL)
    {
        s_Menu.selected = s_Menu.chosen;
        s_Menu.chosen = HBM_SELECT_NULL;
    }
    return s_Menu.selected;
}

s32 HBMGetSelectBtnNum()
{
    return s_Menu.created ? s_Menu.selected : HBM_SELECT_NULL;
}

void HBMDraw()
{
    if (s_Menu.created)
        ++s_Menu.draws;
}

void HBMHostChoose(s32 choice)
{
    s_Menu.chosen = choice;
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
    return s_Menu.info;
}
