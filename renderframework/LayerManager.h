// The layer groups of the render framework. The scene sorts a frame's
// primitives into numbered engine layers; this gives the numbers meaning: named
// groups in a fixed draw order, each with layers at small signed offsets of
// three kinds (opaque, priority, transparent), engine layer numbers from a pool
// of 143, materials registered on a group's layer, and once a frame the draw
// order of all layers.
//
// A frame is drawn as: every opaque layer (groups in registration order,
// offsets ascending within a group), then every priority layer of every group
// interleaved by offset (the earlier group first on equal offsets), then every
// transparent layer. The tables are static and fixed; nothing is allocated.
// Group names and offsets also come from disc data, so every table limit is
// refused rather than overrun. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

class LayerManager
{
public:
    enum LayerType : s32
    {
        LT_NONE = -1,
        LT_OPAQUE = 0,
        LT_PRIORITY = 1,
        LT_TRANSPARENT = 2,
        LT_LIMIT = 3,
    };

    static constexpr s32 kMaxGroups = 32;
    static constexpr s32 kMaxLayers = 144;
    // Engine layers 0 to 142 are handed out; the last entry is never used.
    static constexpr u16 kAssignableLayers = 143;
    static constexpr u16 kNoLayer = 0xFFFF;
    static constexpr s32 kGroupNameSize = 32;

    struct LayerGroup;

    struct LayerMap
    {
        LayerMap* next_layer;
        LayerGroup* group;
        s16 layer_offset;
        u16 engine_layer;
        LayerType type;
        int engine_order;

        void Init();
    };

    struct LayerGroup
    {
        char name[kGroupNameSize];
        int index;
        int group_order;
        int layers;
        LayerType type_forced;
        LayerMap* first_layer[LT_LIMIT];
        LayerGroup* next_group;
        LayerMap* next_priority_layer;
        LayerGroup* next_priority_group;

        void Init(const char* groupName, LayerType type);
        // The engine layer of this group's layer at offset (made on first use);
        // kNoLayer, with nothing registered, when no engine layer is left or
        // the type gives no list (LT_NONE where the group forces none).
        u16 RegisterLayer(short offset, LayerType type);
        void UnRegisterLayer(LayerMap* layer);
    };

    static const char* const GROUP_DEFAULT_SHADOWMAP;
    static const char* const GROUP_DEFAULT_BACKDROP;
    static const char* const GROUP_DEFAULT_WORLD;
    static const char* const GROUP_DEFAULT_PROPS;
    static const char* const GROUP_DEFAULT_SHADOW;
    static const char* const GROUP_DEFAULT_CHARS;
    static const char* const GROUP_DEFAULT_FOG;
    static const char* const GROUP_DEFAULT_GLASS;
    static const char* const GROUP_DEFAULT_FSFOG;
    static const char* const GROUP_DEFAULT_FE_AA;
    static const char* const GROUP_DEFAULT_MSAA_DOWNSAMPLE;
    static const char* const GROUP_DEFAULT_FXA;
    static const char* const GROUP_DEFAULT_FADE;
    static const char* const GROUP_DEFAULT_FSFXA;
    static const char* const GROUP_DEFAULT_FX;
    static const char* const GROUP_DEFAULT_FSFX;
    static const char* const GROUP_DEFAULT_FX2;
    static const char* const GROUP_DEFAULT_BLOOM;
    static const char* const GROUP_DEFAULT_POSTPRO1;
    static const char* const GROUP_DEFAULT_POSTPRO2;
    static const char* const GROUP_DEFAULT_POSTPRO3;
    static const char* const GROUP_DEFAULT_FE;
    static const char* const GROUP_DEFAULT_MISC;
    static const char* const GROUP_DEFAULT_DEBUG;
    static const char* const GROUP_DEFAULT_FEDEBUG;

    // Clears every table and registers the 25 default groups. The first use
    // of the manager runs it when start-up has not.
    static void Init();

    // The group of that name (the first 31 characters count, as stored), made
    // with the forced type when new; null when the name is null or new and 32
    // groups exist. An existing group keeps its forced type.
    static LayerGroup* RegisterGroup(const char* name, LayerType type);
    // The next engine layer, kNoLayer when none is left.
    static u16 AssignLayer();

    // The material handle; the shader core's invalid handle (and no table
    // changed) for a null name, a 33rd group, no engine layer left or a full
    // material table.
    static short _Register_Material(long texture_id, const char* group, short layer, unsigned long unique_id,
                                    unsigned long flags, LayerType type, const char* shader_asset);
    // Releases the material; its layer goes back to the pool when it was the
    // layer's last material. The material manager's answer.
    static bool UnRegister_Material(short& handle);

    // Once a frame, before the render message.
    static void UpdateLayerMapping();
    static void AddLayer(LayerMap* layer, int& order, bool);

    static int GetGroupIndex(const char* name);
    static bool LayerGroupExists(const char* name);
    static int GetGroups();
    // The group that owned the engine layer at the last mapping, -1 for none.
    static int GetGroup(u16 engine_layer);
    // Groups known at the last mapping; "( ? )" for others.
    static const char* GetGroupName(int index);
    // Registered groups; null for others.
    static const char* GetLayerGroupName(int index);

    // The draw order of the last mapping (draw position -> engine layer, as
    // the scene takes it) and its length.
    static const signed char* GetLayerRemap();
    static int GetLayerRemapCount();
    static const LayerMap* GetLayerMap(u16 engine_layer);
    static int GetActiveLayers();

private:
    static void EnsureInit();
};
