// The processed remote records the console's HOME-button menu reads: one
// KPADStatus per remote, four of them in an HBMControllerData. The fields are
// the ones the menu uses; everything else is zero.
#pragma once

#include "platform/os/OSTypes.h"

struct KPADVec2D
{
    f32 x, y;
};

struct KPADVec3D
{
    f32 x, y, z;
};

struct KPADStatus
{
    u32 hold;    // buttons held now and on the previous read
    u32 trig;    // buttons that went down since the previous read
    u32 release; // buttons that went up since the previous read
    KPADVec3D acc;
    f32 acc_value;
    f32 acc_speed;
    KPADVec2D pos; // the pointer, centre 0
    KPADVec2D vec;
    f32 speed;
    KPADVec2D horizon; // (cos, -sin) of the pointer's roll
    KPADVec2D hori_vec;
    f32 hori_speed;
    f32 dist;
    f32 dist_vec;
    f32 dist_speed;
    KPADVec2D acc_vertical;
    u8 dev_type;
    s8 wpad_err;
    s8 dpd_valid_fg; // camera points seen
    u8 data_format;
};

struct HBMKPadData
{
    KPADStatus* kpad; // null: no remote on this channel
    KPADVec2D pos;
    u32 use_devtype;
};

struct HBMControllerData
{
    HBMKPadData consoleCon[4];
};
