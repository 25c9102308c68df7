// The render modules from arbitrary blueprint values and messages: a rigid
// mesh (its model never loaded) and a separable one, a 2-D sprite, a
// letterbox, a 3-D sprite, a movie screen, a fog and a distance scale on one
// entity, every attribute from the input (NaN, infinities, bad enumerators,
// long tint lists and out-of-range tint slots included), then change-colour
// messages with any count and depth, render modifiers, letterbox slides, fog
// changes, movie requests, script reads and writes of any table and index,
// activation changes, steps and render updates on the stepped clock. Nothing
// may crash or hang; the letterbox count stays 0 or 1, and with moderate
// inputs the mesh's modifier stays finite.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "entities/Blueprint.h"
#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerBlueprint.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/MessagePayloads.h"
#include "entities/modules/Render/ModuleRender2DLetterBox.h"
#include "entities/modules/Render/ModuleRender2DSprite.h"
#include "entities/modules/Render/ModuleRender3DNonSkinned.h"
#include "entities/modules/Render/ModuleRender3DSprite.h"
#include "entities/modules/Render/ModuleRenderFog.h"
#include "foundation/core/ElfHash.h"
#include "foundation/memory/GlobalAllocator.h"
#include "foundation/memory/TarskSmallAlloc.h"
#include "fuzz/ModuleFuzzSupport.h"
#include "renderframework/Models/ModelInstanceManager.h"
#include "renderframework/Models/ModelPropManager.h"
#include "renderframework/Pruvo/PruvoModule.h"
#include "renderframework/RenderScene.h"

namespace
{

using namespace Entities;

// The bridge and the model managers on the global allocator, made before the
// entity manager and closed after it.
struct RenderManagers
{
    // Bases are built in declaration order, so in World this runs before the entity manager
    // exists. Each step that can report failure is checked, so a failed start ends the run at once
    // instead of fuzzing half-made managers.
    RenderManagers()
    {
        StartModuleFuzzClock();
        Jx::Allocator::ITaggedAllocator* heap = &KESTRA::GlobalAllocator::GetSingleton();
        FuzzCheck(TarskSmallAlloc::Init(heap, 65536, 4096));
        FuzzCheck(cPruvoModule::GetSingleton()->PreInit(heap) == eCALL_SUCCESS);
        FuzzCheck(cModelInstanceManager::GetSingleton()->PreInit(heap) == eCALL_SUCCESS);
        FuzzCheck(cModelPropManager::GetSingleton()->PreInit(heap) == eCALL_SUCCESS);
    }
    // World destroys its bases in reverse, so the entity manager has gone by the time this runs.
    // The steps undo the constructor backwards: prop manager, instance manager, bridge, then the
    // small allocator that was set up before them all.
    ~RenderManagers()
    {
        (void)cModelPropManager::GetSingleton()->PostDeInit();
        (void)cModelInstanceManager::GetSingleton()->PostDeInit();
        cPruvoModule::GetSingleton()->PostDeInit();
        TarskSmallAlloc::DeInit();
        // The count is static and outlives World. Without the reset, a letterbox left on by one
        // input would carry into the next and upset the 0 or 1 check there.
        ModuleRender2DLetterBox::m_ActiveLetterBoxCount = 0;
    }
};

// The render managers, then the entity manager with the registered module types.
struct World : RenderManagers, ModuleFuzzWorld
{
};

// Fills the attributes shared by the mesh, the separable mesh and the 3-D sprite. Values are taken
// from the input in statement order, so moving or adding a read changes what every later byte of a
// saved input means.
void Render3DValues(ModuleFuzzInput& in, BlueprintModuleRender3DBase& b)
{
    b.m_GroupLayer = static_cast<s32>(in.Word());
    // The slot is 0 to 3 and the maximum 0 to 4, drawn independently of each other and of the list
    // length below, so the three need not agree.
    b.m_TintTextureIdx = in.Byte() % 4;
    b.m_TintMaxColors = in.Byte() % 5;
    // The list holds 0 to 5 tints, each 0 to 39; a length byte of 11 gives 11 % 6 = 5 entries. An
    // empty list is assigned too, with a count of 0.
    std::vector<u32> tints(in.Byte() % 6);
    for (u32& t : tints)
        t = in.Byte() % 40;
    (void)b.m_TintColors.Assign(tints.data(), static_cast<u32>(tints.size()));
    b.m_UseLightModulationMap = (in.Byte() & 1) != 0;
    b.m_ShadowScale = in.Float();
    b.m_ShadowsType = in.Word() % 8;
    b.m_ShadowHeightOffset = in.Float();
    b.m_ShadowUsesRayCast = (in.Byte() & 1) != 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ModuleFuzzInput in(data, size);
    // A fresh world for each input, so that no entity or module state passes from one input to the
    // next.
    World w;

    auto* mesh =
        static_cast<BlueprintModuleRender3DNonSkinned*>(BlueprintModuleRender3DNonSkinned::Construct());
    Render3DValues(in, *mesh);
    mesh->m_ModelId.m_Data[0] = in.Word();
    mesh->m_SpecularLevel = in.Float();
    mesh->m_FrustrumClippingEnabled = (in.Byte() & 1) != 0;
    mesh->m_FrustrumClippingRange = in.Float();
    mesh->m_ClippingDistance = in.Float();
    auto* separable = static_cast<BlueprintModuleRender3DNonSkinnedSeparable*>(
        BlueprintModuleRender3DNonSkinnedSeparable::Construct());
    Render3DValues(in, *separable);
    separable->m_ModelId.m_Data[0] = in.Word();
    separable->m_CollideRegion = in.Word();
    auto* sprite = static_cast<BlueprintModuleRender2DSprite*>(BlueprintModuleRender2DSprite::Construct());
    sprite->m_X = in.Float();
    sprite->m_Y = in.Float();
    sprite->m_Width = in.Float();
    sprite->m_Height = in.Float();
    sprite->m_LayerNumber = static_cast<s32>(in.Word());
    // The right side is evaluated first, so the first byte gives the number of backslashes (0 to
    // 3) and the second the position (0 to 39) where the name is stored.
    sprite->m_TextureName[in.Byte() % 40] = std::string(in.Byte() % 4, '\\') + ".tga";
    auto* letterbox =
        static_cast<BlueprintModuleRender2DLetterBox*>(BlueprintModuleRender2DLetterBox::Construct());
    letterbox->m_Style = static_cast<s32>(in.Word());
    letterbox->m_InitialOn = (in.Byte() & 1) != 0;
    auto* sign = static_cast<BlueprintModuleRender3DSprite*>(BlueprintModuleRender3DSprite::Construct());
    Render3DValues(in, *sign);
    sign->m_Size = in.Vector();
    // Only the two flags come from the input here; the movie's other attributes stay as Construct
    // left them.
    auto* movie = static_cast<BlueprintModuleRender3DMovie*>(BlueprintModuleRender3DMovie::Construct());
    movie->m_PlayNow = (in.Byte() & 1) != 0;
    movie->m_Repeat = (in.Byte() & 1) != 0;
    auto* fog = static_cast<BlueprintModuleRenderFog*>(BlueprintModuleRenderFog::Construct());
    // The whole word is used, so the fall-off type is rarely a valid enumerator, unlike the shadow
    // type, which is cut to 0 to 7.
    fog->m_FallOffType = in.Word();
    fog->m_Color = in.Word();
    fog->m_Znear = in.Float();
    fog->m_Zfar = in.Float();
    auto* scale =
        static_cast<BlueprintModuleRenderDistanceScale*>(BlueprintModuleRenderDistanceScale::Construct());
    scale->m_MaxScale = in.Vector();
    scale->m_StartDist = in.Float();
    scale->m_StepDist = in.Float();

    // All eight blueprints go on one entity, so a single message or step below can reach every
    // module.
    const u32 id = MakeFuzzEntity(*w.manager, "Render",
                                  {mesh, separable, sprite, letterbox, sign, movie, fog, scale}, in.Vector());
    Entity* entity = w.manager->FindEntity(id);
    FuzzCheck(entity != nullptr);
    // Kept for the whole loop: case 9 calls the mesh module directly and the check at the end of
    // each operation reads its matrix.
    auto* meshModule = static_cast<ModuleRender3DNonSkinned*>(entity->FindModuleOfType(
        KindOf::KINDOF_RENDER_3D_NONSKINNED, ModuleSearchType::MS_KINDOFSPECIFIC, 0));
    FuzzCheck(meshModule != nullptr);

    static const char* const kTables[] = {
        "ModuleBaseGet",           "ModuleRenderBaseGet",          "ModuleRender3DBaseGet",
        "ModuleRender3DBaseSet",   "ModuleRender3DNonSkinnedGet",  "ModuleRender2DSpriteGet",
        "ModuleRender2DSpriteSet", "ModuleRender3DMovieGet",       "ModuleRender3DMovieSet",
        "ModuleRenderFogGet",      "ModuleRenderDistanceScaleGet", "ModuleRender2DLetterBoxGet"};
    sRenderView view{};
    const bool moderate = in.Moderate();
    // The cap of 200 bounds the time one input can take, however long it is.
    for (u32 op = 0; op < 200 && in.More(); ++op)
    {
        // One byte picks both operation and variant: the remainder by 11 chooses the case, and
        // single bits choose within it. Changing the number of cases therefore remaps every saved
        // input.
        const u8 code = in.Byte();
        switch (code % 11)
        {
        case 0:
        {
            ChangeColorsTo change;
            change.depth = in.Byte() % 3;
            change.colors[0] = in.Byte() % 40;
            change.colors[1] = in.Byte() % 40;
            // The count is a full byte, 0 to 255, while only two colours are set, so it can claim
            // far more than the message was given.
            change.count = in.Byte();
            (void)entity->HandleMessage(
                MessageGeneric<ChangeColorsTo, KilnorMessage::MESSAGE_RENDER_CHANGECOLOR>(change), kNoEntity);
            break;
        }
        case 1:
        {
            cMatrix m;
            m.xa = in.Vector(), m.ya = in.Vector(), m.za = in.Vector(), m.wa = in.Vector();
            (void)entity->HandleMessage(MessageGeneric<cMatrix, KilnorMessage::MESSAGE_RENDER_MODIFIER>(m),
                                        kNoEntity);
            break;
        }
        // The top bit chooses between two neighbouring ids: code 2 sends MESSAGE_LETTERBOX_ON
        // itself, while code 134 (134 % 11 = 2, top bit set) sends the id after it.
        case 2:
            (void)entity->HandleMessage(MessageDynamic<s32>(KilnorMessage::MESSAGE_LETTERBOX_ON + (code >> 7),
                                                            static_cast<s32>(in.Word())),
                                        kNoEntity);
            break;
        case 3:
        {
            ChangeFloat change;
            change.newVal = in.Float();
            change.time = static_cast<s32>(in.Word());
            (void)entity->HandleMessage(
                MessageDynamic<ChangeFloat>(KilnorMessage::MESSAGE_FOG_CHANGE_NEAR + (code >> 7), change),
                kNoEntity);
            break;
        }
        // Code 4 has bit 16 clear and sends a null name; code 26 (26 % 11 = 4) has it set and
        // sends "Movie".
        case 4:
            (void)entity->HandleMessage(MessageGeneric<const char*, KilnorMessage::MESSAGE_PLAY_MOVIE>(
                                            (code & 16) != 0 ? "Movie" : nullptr),
                                        kNoEntity);
            break;
        // The byte gives an offset from -8 to 39 around the modifier id. The change-colour id
        // follows every time, so its handling meets a missing payload whatever the byte was.
        case 5:
            // Any id around the render messages, without a payload.
            (void)entity->HandleMessage(MessageDataDrivenNoData(KilnorMessage::MESSAGE_RENDER_MODIFIER - 8 +
                                                                static_cast<s32>(in.Byte() % 48)),
                                        kNoEntity);
            (void)entity->HandleMessage(MessageDataDrivenNoData(KilnorMessage::MESSAGE_RENDER_CHANGECOLOR),
                                        kNoEntity);
            break;
        case 6:
        {
            s32 value = static_cast<s32>(in.Word());
            const u32 table = ELFHASH::BuildHash(kTables[in.Byte() % std::size(kTables)]);
            // Runs from -8 to 247, so negative indices are tried as well as ones past a table's
            // end.
            const s32 index = static_cast<s32>(in.Byte()) - 8;
            // The same table goes to every module, so each one is also asked for tables that
            // belong to others. Code 6 reads; code 17 (17 % 11 = 6, bit 16 set) writes.
            for (ModuleBase* module : entity->GetModuleVectorRef())
            {
                if ((code & 16) != 0)
                    (void)module->SetKilnishModuleData(static_cast<s32>(table), index, value);
                else
                    (void)module->GetKilnishModuleData(static_cast<s32>(table), index, value);
            }
            break;
        }
        case 7:
        {
            const auto& modules = entity->GetModuleVectorRef();
            // The remainder needs a non-empty list, which holds because the mesh module was found
            // on this entity.
            ModuleBase* module = modules[in.Byte() % modules.size()];
            // Code 7 deactivates, code 18 calls Activate(false) and code 51 calls Activate(true);
            // all three leave 7 when divided by 11.
            if ((code & 16) != 0)
                module->Activate((code & 32) != 0);
            else
                module->Deactivate();
            break;
        }
        case 8:
            (void)w.manager->Render(view, KESTRA::Clocks::m_GameClock[0]);
            break;
        case 9:
            meshModule->SetSubordinateScale(in.Float(), in.Float(), in.Float());
            meshModule->OnTeleport();
            break;
        // Reached only by a remainder of 10.
        default:
            StepModuleFuzzWorld(*w.manager);
            break;
        }
        // Checked after every operation, not once at the end, so a failure points at the operation
        // that caused it.
        FuzzCheck(ModuleRender2DLetterBox::m_ActiveLetterBoxCount >= 0 &&
                  ModuleRender2DLetterBox::m_ActiveLetterBoxCount <= 1);
        // The matrix is tested only if Moderate() held both before the loop and now; otherwise NaN
        // or infinite inputs may rightly make it non-finite.
        if (moderate && in.Moderate())
            FuzzCheck(meshModule->mtxModify.IsFinite());
    }
    return 0;
}
