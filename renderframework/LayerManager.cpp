/*
 * Keeps the draw-layer tables in one file-local struct of fixed arrays whose entries point at one
 * another. A material registered by group name and offset finds or makes its group, then a layer
 * in one of that group's sorted lists, and the layer's number is what the material manager
 * receives. Releasing the last material of a layer puts the number on a free list for reuse.
 * UpdateLayerMapping walks the group lists and hands the resulting order to the scene, and
 * GetGroup, GetGroupName and the remap getters answer from that last walk, not from later
 * registrations.
 */
#include "renderframework/LayerManager.h"

#include <cstring>

#include "shadercore/EngineMaterialManager.h"
#include "shadercore/Scene.h"

const char* const LayerManager::GROUP_DEFAULT_SHADOWMAP = "SHADOWMAP";
const char* const LayerManager::GROUP_DEFAULT_BACKDROP = "BACKDROP";
const char* const LayerManager::GROUP_DEFAULT_WORLD = "WORLD";
const char* const LayerManager::GROUP_DEFAULT_PROPS = "PROPS";
const char* const LayerManager::GROUP_DEFAULT_SHADOW = "SHADOW";
const char* const LayerManager::GROUP_DEFAULT_CHARS = "CHARS";
const char* const LayerManager::GROUP_DEFAULT_FOG = "FOG";
const char* const LayerManager::GROUP_DEFAULT_GLASS = "GLASS";
const char* const LayerManager::GROUP_DEFAULT_FSFOG = "FSFOG";
const char* const LayerManager::GROUP_DEFAULT_FE_AA = "FE_AA";
const char* const LayerManager::GROUP_DEFAULT_MSAA_DOWNSAMPLE = "MSAA_DOWNSAMPLE";
const char* const LayerManager::GROUP_DEFAULT_FXA = "FXA";
const char* const LayerManager::GROUP_DEFAULT_FADE = "FADE";
const char* const LayerManager::GROUP_DEFAULT_FSFXA = "FSFXA";
const char* const LayerManager::GROUP_DEFAULT_FX = "FX";
const char* const LayerManager::GROUP_DEFAULT_FSFX = "FSFX";
const char* const LayerManager::GROUP_DEFAULT_FX2 = "FX2";
const char* const LayerManager::GROUP_DEFAULT_BLOOM = "BLOOM";
const char* const LayerManager::GROUP_DEFAULT_POSTPRO1 = "POSTPRO1";
const char* const LayerManager::GROUP_DEFAULT_POSTPRO2 = "POSTPRO2";
const char* const LayerManager::GROUP_DEFAULT_POSTPRO3 = "POSTPRO3";
const char* const LayerManager::GROUP_DEFAULT_FE = "FE";
const char* const LayerManager::GROUP_DEFAULT_MISC = "MISC";
const char* const LayerManager::GROUP_DEFAULT_DEBUG = "DEBUG";
const char* const LayerManager::GROUP_DEFAULT_FEDEBUG = "FEDEBUG";

namespace
{
using LM = LayerManager;

// An entry's place in its array is its identity: layer_map[n] belongs to engine layer n, and
// group[i] is the i-th group registered. Lists link these entries in place, so they must not be
// moved.
struct sState
{
    LM::LayerMap layer_map[LM::kMaxLayers];
    LM::LayerGroup group[LM::kMaxGroups];
    signed char layer_remap[LM::kMaxLayers];
    // Indexed by engine layer, unlike layer_remap, which is indexed by draw position.
    LM::LayerGroup* group_remap[LM::kMaxLayers];
    int groups;
    LM::LayerGroup* first_group;
    // The count of numbers taken fresh from the pool. Entries below it are in use or on the free
    // list; entries from it upwards have not been handed out since Init.
    u16 assigned_layer;
    int remapped_groups;
    // Released entries, linked through next_layer; the last one released is the first one reused.
    LM::LayerMap* free_layer;
    int active_layers;
    int remap_count;
    bool initialised;
};

// Zero-initialised before any code runs: no start-up order to depend on.
sState s;

struct sDefaultGroup
{
    const char* const* name;
    LM::LayerType type;
};

// Row order is registration order and therefore draw order and group index: SHADOWMAP is 0,
// FEDEBUG is 24. A row with LT_NONE lets each layer pick its own type. The 25 rows leave room for
// 7 more groups.
const sDefaultGroup kDefaultGroups[] = {
    {&LM::GROUP_DEFAULT_SHADOWMAP, LM::LT_OPAQUE},
    {&LM::GROUP_DEFAULT_BACKDROP, LM::LT_OPAQUE},
    {&LM::GROUP_DEFAULT_WORLD, LM::LT_NONE},
    {&LM::GROUP_DEFAULT_PROPS, LM::LT_NONE},
    {&LM::GROUP_DEFAULT_SHADOW, LM::LT_NONE},
    {&LM::GROUP_DEFAULT_CHARS, LM::LT_NONE},
    {&LM::GROUP_DEFAULT_FOG, LM::LT_OPAQUE},
    {&LM::GROUP_DEFAULT_GLASS, LM::LT_NONE},
    {&LM::GROUP_DEFAULT_FSFOG, LM::LT_NONE},
    {&LM::GROUP_DEFAULT_FE_AA, LM::LT_TRANSPARENT},
    {&LM::GROUP_DEFAULT_MSAA_DOWNSAMPLE, LM::LT_NONE},
    {&LM::GROUP_DEFAULT_FXA, LM::LT_TRANSPARENT},
    {&LM::GROUP_DEFAULT_FADE, LM::LT_NONE},
    {&LM::GROUP_DEFAULT_FSFXA, LM::LT_TRANSPARENT},
    {&LM::GROUP_DEFAULT_FX, LM::LT_TRANSPARENT},
    {&LM::GROUP_DEFAULT_FSFX, LM::LT_TRANSPARENT},
    {&LM::GROUP_DEFAULT_FX2, LM::LT_TRANSPARENT},
    {&LM::GROUP_DEFAULT_BLOOM, LM::LT_TRANSPARENT},
    {&LM::GROUP_DEFAULT_POSTPRO1, LM::LT_TRANSPARENT},
    {&LM::GROUP_DEFAULT_POSTPRO2, LM::LT_TRANSPARENT},
    {&LM::GROUP_DEFAULT_POSTPRO3, LM::LT_TRANSPARENT},
    {&LM::GROUP_DEFAULT_FE, LM::LT_TRANSPARENT},
    {&LM::GROUP_DEFAULT_MISC, LM::LT_TRANSPARENT},
    {&LM::GROUP_DEFAULT_DEBUG, LM::LT_TRANSPARENT},
    {&LM::GROUP_DEFAULT_FEDEBUG, LM::LT_TRANSPARENT},
};

// The list a layer of type t lives on: the group's forced type, else t.
LM::LayerType ListType(const LM::LayerGroup& group, LM::LayerType type)
{
    return group.type_forced != LM::LT_NONE ? group.type_forced : type;
}

// LT_NONE is -1, so a type must pass this test before it is used as an index into first_layer.
bool HasList(LM::LayerType type)
{
    return type >= LM::LT_OPAQUE && type < LM::LT_LIMIT;
}

} // namespace

// The number goes back to 0 here, not to the entry's own index, so engine_layer means something
// only while the layer is registered. A null group marks an entry that is not in use.
void LayerManager::LayerMap::Init()
{
    engine_layer = 0;
    group = nullptr;
    layer_offset = 0;
    type = LT_NONE;
    next_layer = nullptr;
    engine_order = 0;
}

void LayerManager::LayerGroup::Init(const char* groupName, LayerType type)
{
    std::strncpy(name, groupName, kGroupNameSize - 1);
    // strncpy writes no terminator when the name has 31 characters or more, so the last byte is
    // set by hand.
    name[kGroupNameSize - 1] = '\0';
    // The subtraction holds only for an entry of s.group; a LayerGroup stored elsewhere must not
    // be given to Init.
    index = static_cast<int>(this - s.group);
    group_order = 0;
    layers = 0;
    type_forced = type;
    for (LayerMap*& list : first_layer)
    {
        list = nullptr;
    }
    next_group = nullptr;
    next_priority_layer = nullptr;
    next_priority_group = nullptr;
}

void LayerManager::Init()
{
    s = sState{};
    // Set before the default groups are registered: RegisterGroup calls EnsureInit, which would
    // otherwise run Init again without end.
    s.initialised = true;
    for (LayerMap& layer : s.layer_map)
    {
        layer.Init();
    }
    for (const sDefaultGroup& g : kDefaultGroups)
    {
        RegisterGroup(*g.name, g.type);
    }
}

void LayerManager::EnsureInit()
{
    if (!s.initialised)
    {
        Init();
    }
}

LayerManager::LayerGroup* LayerManager::RegisterGroup(const char* name, LayerType type)
{
    EnsureInit();
    if (name == nullptr)
    {
        return nullptr;
    }
    // The search also finds the tail, so a new group is appended and the groups already there keep
    // their place in the draw order.
    LayerGroup* last = nullptr;
    for (LayerGroup* g = s.first_group; g != nullptr; g = g->next_group)
    {
        // A stored name holds at most 31 characters; a longer name finds the
        // group it was stored as.
        if (std::strncmp(g->name, name, kGroupNameSize - 1) == 0)
        {
            return g;
        }
        last = g;
    }
    if (s.groups >= kMaxGroups)
    {
        return nullptr;
    }
    LayerGroup* g = &s.group[s.groups];
    g->Init(name, type);
    if (last != nullptr)
    {
        last->next_group = g;
    }
    else
    {
        s.first_group = g;
    }
    ++s.groups;
    return g;
}

// Only takes a number; the caller fills in the entry. Numbers from the free list go first, then
// fresh ones from 0 to 142.
u16 LayerManager::AssignLayer()
{
    EnsureInit();
    if (s.free_layer != nullptr)
    {
        LayerMap* layer = s.free_layer;
        s.free_layer = layer->next_layer;
        layer->next_layer = nullptr;
        ++s.active_layers;
        return static_cast<u16>(layer - s.layer_map);
    }
    if (s.assigned_layer < kAssignableLayers)
    {
        ++s.active_layers;
        return s.assigned_layer++;
    }
    return kNoLayer;
}

u16 LayerManager::LayerGroup::RegisterLayer(short offset, LayerType type)
{
    // In a group with a forced type, one offset is one layer whatever type is asked for. In a
    // group without one, offset 0 opaque and offset 0 transparent are two layers with two numbers.
    const LayerType t = ListType(*this, type);
    if (!HasList(t))
    {
        return kNoLayer;
    }
    // Walks to the first link whose layer is not below the offset. With offsets -2, 0 and 5 in the
    // list, 3 stops at the link to 5 and goes in before it, while 5 finds the existing layer and
    // returns its number.
    LayerMap** link = &first_layer[t];
    while (*link != nullptr && (*link)->layer_offset < offset)
    {
        link = &(*link)->next_layer;
    }
    if (*link != nullptr && (*link)->layer_offset == offset)
    {
        return (*link)->engine_layer;
    }
    // AssignLayer changes the free list and counters but no group list, so link still marks the
    // place to insert, and on failure nothing needs undoing.
    const u16 n = AssignLayer();
    if (n == kNoLayer)
    {
        return kNoLayer;
    }
    LayerMap& layer = s.layer_map[n];
    layer.engine_layer = n;
    layer.layer_offset = offset;
    layer.group = this;
    layer.type = t;
    layer.next_layer = *link;
    *link = &layer;
    ++layers;
    return n;
}

void LayerManager::LayerGroup::UnRegisterLayer(LayerMap* layer)
{
    if (layer == nullptr)
    {
        return;
    }
    const LayerType t = ListType(*this, layer->type);
    if (!HasList(t))
    {
        return;
    }
    // The layer is looked up by address in this group's list. One that is not there changes
    // nothing, so a second release cannot put the same entry on the free list twice.
    for (LayerMap** link = &first_layer[t]; *link != nullptr; link = &(*link)->next_layer)
    {
        if (*link == layer)
        {
            *link = layer->next_layer;
            --layers;
            --s.active_layers;
            // Must come after the entry is unlinked and before it joins the free list, because
            // Init clears next_layer.
            layer->Init();
            layer->next_layer = s.free_layer;
            s.free_layer = layer;
            return;
        }
    }
}

short LayerManager::_Register_Material(long texture_id, const char* group, short layer,
                                       unsigned long unique_id, unsigned long flags, LayerType type,
                                       const char*)
{
    if (group == nullptr)
    {
        return EngineMaterialManager::INVALID_MATERIAL_HANDLE;
    }
    // LT_NONE applies only if the name is new: such a group lets each layer choose its type, and
    // an existing group keeps the type it has.
    LayerGroup* g = RegisterGroup(group, LT_NONE);
    if (g == nullptr)
    {
        return EngineMaterialManager::INVALID_MATERIAL_HANDLE;
    }
    // Tells a layer made by the call below from one that was already there. Only a new one may be
    // taken back on failure, since an existing one can carry other materials.
    const int layersBefore = g->layers;
    const u16 engineLayer = g->RegisterLayer(layer, type);
    if (engineLayer == kNoLayer)
    {
        return EngineMaterialManager::INVALID_MATERIAL_HANDLE;
    }
    const short handle = EngineMaterialManager::_Register_Material(static_cast<u32>(texture_id), engineLayer,
                                                                   static_cast<u32>(unique_id),
                                                                   static_cast<u32>(flags), nullptr);
    if (handle == EngineMaterialManager::INVALID_MATERIAL_HANDLE && g->layers != layersBefore)
    {
        // The material table is full: the layer made for it goes back.
        g->UnRegisterLayer(&s.layer_map[engineLayer]);
    }
    return handle;
}

bool LayerManager::UnRegister_Material(short& handle)
{
    const EngineMaterial* material = EngineMaterialManager::GetMaterial(handle);
    if (material == nullptr || material->refcount == 0)
    {
        return false;
    }
    // Read while the material is still held, because the layer number is needed after the release.
    const u32 engineLayer = material->layer;
    // A number that was not handed out here gives null; the material is then released without
    // touching the layer tables.
    LayerMap* layer = engineLayer < s.assigned_layer ? &s.layer_map[engineLayer] : nullptr;
    if (!EngineMaterialManager::_UnRegister_Material(handle))
    {
        // Other holders keep the material.
        return false;
    }
    // Several materials can share a layer, so it goes back only when the material manager counts
    // none on it.
    if (layer != nullptr && layer->group != nullptr &&
        EngineMaterialManager::LayerMaterialCount[engineLayer] == 0)
    {
        layer->group->UnRegisterLayer(layer);
    }
    return true;
}

// Records one layer in both directions. If engine layer 7 is drawn third, layer_remap[2] becomes
// 7, group_remap[7] its group and engine_order 2, and order moves on to 3.
void LayerManager::AddLayer(LayerMap* layer, int& order, bool)
{
    // quirk: the scene's table is signed 8-bit; engine layers 128 to 142 are
    // stored as -128 to -114 and read back as unsigned bytes.
    s.layer_remap[order] = static_cast<signed char>(static_cast<u8>(layer->engine_layer));
    s.group_remap[layer->engine_layer] = layer->group;
    layer->engine_order = order;
    ++order;
}

void LayerManager::UpdateLayerMapping()
{
    EnsureInit();
    // Starts from each number mapped to itself with no group. This wipes the previous mapping, so
    // a layer released since then answers -1 from GetGroup.
    for (int i = 0; i < kMaxLayers; ++i)
    {
        s.layer_remap[i] = static_cast<signed char>(static_cast<u8>(i));
        s.group_remap[i] = nullptr;
    }
    int order = 0;
    for (LayerGroup* g = s.first_group; g != nullptr; g = g->next_group)
    {
        for (LayerMap* l = g->first_layer[LT_OPAQUE]; l != nullptr; l = l->next_layer)
        {
            AddLayer(l, order, false);
        }
    }

    // The priority lists merged by offset: a work list of the groups with
    // layers left, each at its cursor.
    LayerGroup* work = nullptr;
    // The work list is threaded through fields of the groups kept for this purpose, leaving
    // next_group intact. Appending at the tail keeps registration order, which settles equal
    // offsets below.
    LayerGroup** tail = &work;
    for (LayerGroup* g = s.first_group; g != nullptr; g = g->next_group)
    {
        g->next_priority_layer = g->first_layer[LT_PRIORITY];
        g->next_priority_group = nullptr;
        if (g->next_priority_layer != nullptr)
        {
            *tail = g;
            tail = &g->next_priority_group;
        }
    }
    while (work != nullptr)
    {
        // Takes the lowest offset among the cursors; the strict comparison leaves ties to the
        // earlier group. Group A with offsets -1 and 4 and group B with -1 and 2 give A -1, B -1,
        // B 2, A 4.
        LayerGroup** best = &work;
        for (LayerGroup** link = &work->next_priority_group; *link != nullptr;
             link = &(*link)->next_priority_group)
        {
            if ((*link)->next_priority_layer->layer_offset < (*best)->next_priority_layer->layer_offset)
            {
                best = link;
            }
        }
        LayerGroup* g = *best;
        AddLayer(g->next_priority_layer, order, false);
        g->next_priority_layer = g->next_priority_layer->next_layer;
        // A group that has run out leaves the work list, so the comparison above can read each
        // cursor without a null test.
        if (g->next_priority_layer == nullptr)
        {
            *best = g->next_priority_group;
        }
    }

    for (LayerGroup* g = s.first_group; g != nullptr; g = g->next_group)
    {
        for (LayerMap* l = g->first_layer[LT_TRANSPARENT]; l != nullptr; l = l->next_layer)
        {
            AddLayer(l, order, false);
        }
    }
    s.remapped_groups = s.groups;
    s.remap_count = order;
    // The scene draws its layers in this order (its Begin resets the table,
    // so it is handed over every frame).
    Scene::SetLayerRemapTable(s.layer_remap, static_cast<u32>(order));
}

int LayerManager::GetGroupIndex(const char* name)
{
    EnsureInit();
    if (name == nullptr)
    {
        return -1;
    }
    // Array order equals list order, as groups are filled in from the front and none is removed
    // singly.
    for (int i = 0; i < s.groups; ++i)
    {
        if (std::strncmp(s.group[i].name, name, kGroupNameSize - 1) == 0)
        {
            return i;
        }
    }
    return -1;
}

bool LayerManager::LayerGroupExists(const char* name)
{
    return GetGroupIndex(name) >= 0;
}

int LayerManager::GetGroups()
{
    EnsureInit();
    return s.groups;
}

// A layer registered after the last UpdateLayerMapping answers -1 until the next one.
int LayerManager::GetGroup(u16 engine_layer)
{
    if (engine_layer >= kMaxLayers || s.group_remap[engine_layer] == nullptr)
    {
        return -1;
    }
    return s.group_remap[engine_layer]->index;
}

const char* LayerManager::GetGroupName(int index)
{
    return index >= 0 && index < s.remapped_groups ? s.group[index].name : "( ? )";
}

const char* LayerManager::GetLayerGroupName(int index)
{
    EnsureInit();
    return index >= 0 && index < s.groups ? s.group[index].name : nullptr;
}

const signed char* LayerManager::GetLayerRemap()
{
    return s.layer_remap;
}

int LayerManager::GetLayerRemapCount()
{
    return s.remap_count;
}

// The entry is returned whether or not the layer is in use; a null group in it means that it is
// not.
const LayerManager::LayerMap* LayerManager::GetLayerMap(u16 engine_layer)
{
    return engine_layer < kMaxLayers ? &s.layer_map[engine_layer] : nullptr;
}

int LayerManager::GetActiveLayers()
{
    return s.active_layers;
}
