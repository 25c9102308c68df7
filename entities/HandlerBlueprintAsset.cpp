/*
 * Loads and unloads two kinds of file image: blueprint files, which register a blueprint with its
 * modules, and placed-entity files, which create one entity from a registered blueprint. Both
 * start with the same header, name and matrix layout and then carry attribute records and a module
 * list, so they share the reading helpers at the top. A placed entity that overrides module
 * attributes gets its own clone of the blueprint under a combined name. Each successful load
 * remembers the image's size, and unloading reads the same image again to find out what to undo. A
 * blueprint must be loaded before the placed-entity files that name it.
 */
#include "entities/HandlerBlueprintAsset.h"

#include <cstdio>
#include <memory>

#include "entities/ManagerBlueprint.h"
#include "entities/ManagerEntity.h"
#include "entities/PloskHelper.h"
#include "foundation/core/ElfHash.h"
#include "foundation/core/Trace.h"
#include "foundation/memory/GlobalOperators.h"
#include "platform/os/OS.h"
#include "platform/os/OSHost.h"
#include "streaming/PloskFileIdentifier.h"

namespace Entities
{

HandlerBlueprintAsset g_HandlerBlueprintAsset;
HandlerConstructAsset g_HandlerConstructAsset;

namespace
{
using Bytes::ByteReader;
using Helper = PloskHelper;

constexpr u32 kHashKindOf = ELFHASH::BuildHash("KindOf");
constexpr u32 kHashDifficultyName = ELFHASH::BuildHash("difficulty");
constexpr u32 kHashDifficultyType = ELFHASH::BuildHash("difficulty");
constexpr u32 kHashBitSet = ELFHASH::BuildHash("HashedBitSet");
constexpr u32 kHeaderSize = 12;

// May be null, so the entry points test it before anything else uses the manager.
ManagerBlueprint* Blueprints()
{
    return ManagerBlueprint::GetSingleton();
}

// What both files start with: the magic, four words, then the name fields.
bool OpenImage(ByteReader& cursor, void* data, u32 size, u32 magic)
{
    if (data == nullptr)
        return false;
    cursor = ByteReader(data, size);
    // The value is compared together with the cursor's state, so an image too short to hold the
    // magic is refused as well.
    if (cursor.be32() != magic || !cursor.ok())
        return false;
    // The helper is given this image's start on every open, before any name is read through it.
    Helper::SetBufferStart(cursor.data());
    return cursor.skip(16);
}

// The three words after the names and the matrix.
bool ReadMatrixBlock(ByteReader& cursor, cMatrix& matrix)
{
    return cursor.skip(12) && Helper::ReadMatrix(cursor, matrix);
}

// The records before a module list: a count, then the records; choose gives
// each record its destination, or answers false to pass it over.
template <typename Choose>
bool ReadLevelRecords(ByteReader& cursor, Helper::eParseType_Attributes mode, Choose choose)
{
    const u32 count = cursor.be32();
    // Each record needs at least its 12-byte header, so with 120 bytes left a count above 10
    // cannot be true and is refused before the loop. Dividing the remainder avoids the overflow
    // that multiplying a damaged count could cause.
    if (!cursor.ok() || count > cursor.remaining() / kHeaderSize)
        return false;
    for (u32 i = 0; i < count; ++i)
    {
        Helper::AttribHeader header;
        std::span<const u8> data;
        // The record is read before choose is asked, so the cursor moves past it even when it is
        // passed over.
        if (!Helper::ReadRecord(cursor, header, data))
            return false;
        Helper::Destination destination;
        // Passing a record over is no error, but a chosen record that cannot be read fails the
        // whole list.
        if (choose(header, destination) && !Helper::ReadAttribute(data, destination, header, mode))
            return false;
    }
    return true;
}

// The destination keeps a pointer to the caller's variable, which must outlive the read.
Helper::Destination DifficultySet(u32& difficulty)
{
    Helper::Destination destination;
    destination.pSmallSet = &difficulty;
    destination.smallBits = Helper::kDifficultyBits;
    return destination;
}

// The blueprint-level records: "KindOf" into kinds (always as a bit set),
// "difficulty" into the difficulty set; others passed over.
bool ReadBlueprintRecords(ByteReader& cursor, KindOfBits& kinds, u32& difficulty,
                          Helper::eParseType_Attributes mode)
{
    return ReadLevelRecords(cursor, mode,
                            [&](Helper::AttribHeader& header, Helper::Destination& destination)
                            {
                                if (header.hashName == kHashKindOf)
                                {
                                    // The type in the file is replaced, so the record is read as a
                                    // bit set whatever type it states. This works because choose
                                    // gets the header by reference and ReadAttribute runs
                                    // afterwards.
                                    header.hashType = kHashBitSet;
                                    destination.pKindOf = &kinds;
                                    return true;
                                }
                                if (header.hashName == kHashDifficultyName)
                                {
                                    destination = DifficultySet(difficulty);
                                    return true;
                                }
                                return false;
                            });
}

// The entity-level records: only "difficulty"-typed ones count.
bool ReadEntityRecords(ByteReader& cursor, u32& difficulty, Helper::eParseType_Attributes mode)
{
    return ReadLevelRecords(cursor, mode,
                            [&](Helper::AttribHeader& header, Helper::Destination& destination)
                            {
                                // Entity records are picked by their type here, while blueprint
                                // records are picked by their name.
                                if (header.hashType != kHashDifficultyType)
                                    return false;
                                destination = DifficultySet(difficulty);
                                return true;
                            });
}

// HandlerConstructAsset::Init recognises this reason by its address, not its text, so Read has to
// return this very constant.
constexpr const char* kAbsentBlueprint = "names a blueprint that is not loaded";

bool Named(const cPloskFileIdentifier* file)
{
    return file != nullptr && file->mpFileName != nullptr;
}

// A refused file of a bundle costs that file and says so once, by its name in
// the bundle. An image handed in without a name (no file) is not reported.
void Refused(const char* kind, const cPloskFileIdentifier* file, const char* why)
{
    if (Named(file))
        OSReport("entities: %s \"%s\" %s\n", kind, OSHostShownValue(file->mpFileName).text, why);
}

// The blueprint a refused file would have registered is absent, and its
// refusal said so: under the name it holds, when that could be read, and under
// its file's base name (a damaged name may not read).
void RefusedBlueprintIsSaid(const char* name, const cPloskFileIdentifier* file)
{
    if (!Named(file))
        return;
    // The answers are dropped because the calls are made only to mark the names as already
    // reported. A later placed-entity file that names this blueprint then writes a trace line
    // instead of a second report.
    if (name != nullptr)
        (void)Blueprints()->FirstToSayAbsent(ELFHASH::BuildHash(name));
    (void)Blueprints()->FirstToSayAbsent(cPloskFileIdentifier::HashBaseName(file->mpFileName));
}

// The unload entry points ignore the size passed to them and read with the one remembered at load.
// An image whose load was refused was never remembered and is turned away here.
bool KnownImage(detail::ImageSizes& sizes, void* data, u32& size, const char* kind)
{
    if (sizes.Take(data, size))
        return true;
    Trace::Line(Trace::kEntities, "%s unload of an image that was never loaded", kind);
    return false;
}
} // namespace

// ---- blueprint files

bool HandlerBlueprintAsset::Init(void* data, u32 size, const cPloskFileIdentifier* file)
{
    if (Blueprints() == nullptr)
        return false;
    const char* name = nullptr;
    // Read sets the name as soon as it has one, so a failure further on can still be recorded
    // under the blueprint's own name.
    if (Read(data, size, name))
        return true;
    Refused("blueprint file", file, "is damaged; no blueprint is registered");
    RefusedBlueprintIsSaid(name, file);
    return false;
}

// Nothing is registered until every part has been read. The parts must be taken in file order:
// name, matrix, blueprint records, module list.
bool HandlerBlueprintAsset::Read(void* data, u32 size, const char*& name)
{
    ManagerBlueprint* manager = Blueprints();
    ByteReader cursor;
    if (!OpenImage(cursor, data, size, kMagic))
        return false;
    name = Helper::ReadString(cursor);
    cMatrix matrix;
    if (name == nullptr || !ReadMatrixBlock(cursor, matrix))
        return false;
    // Owned here until it is handed to the manager, so each early return destroys the half-built
    // blueprint.
    std::unique_ptr<Blueprint> blueprint(new ("Entities::Blueprint")
                                             Blueprint(SmallString(name, SmallString::STRING_DYNAMIC)));
    blueprint->SetInitialMatrix(matrix);
    KindOfBits kinds;
    u32 difficulty = 0;
    if (!ReadBlueprintRecords(cursor, kinds, difficulty, Helper::PARSETYPE_ATTRIB_INIT))
        return false;
    blueprint->SetKindOfBitSet(kinds);
    // A difficulty set of 0 means no restriction. When the set excludes the current difficulty,
    // the module list is not read, but the blueprint is still registered, without modules, so
    // entities that name it find it.
    if (difficulty == 0 || Helper::IsProperDifficulty(difficulty))
    {
        if (!Helper::ReadModules(cursor, *blueprint, Helper::PARSETYPE_MODULE_CREATE,
                                 Helper::PARSETYPE_ATTRIB_INIT))
            return false;
    }
    manager->AddBlueprint(std::move(blueprint));
    // Remembered only after success, which is what later lets DeInit accept the image.
    m_Sizes.Remember(data, size);
    return true;
}

bool HandlerBlueprintAsset::DeInit(void* data, u32, const cPloskFileIdentifier*)
{
    ManagerBlueprint* manager = Blueprints();
    u32 size = 0;
    if (!KnownImage(m_Sizes, data, size, "blueprint"))
        return false;
    ByteReader cursor;
    if (manager == nullptr || !OpenImage(cursor, data, size, kMagic))
        return false;
    const char* name = Helper::ReadString(cursor);
    if (name == nullptr)
        return false;
    // Only a count of exactly 0 goes on to undo the modules. While the blueprint is still in use,
    // the file merely gives up its hold, and the answer is false.
    if (manager->GetReferenceCount(name) != 0)
    {
        // quirk: an absent blueprint (-1) also takes this path and answers 0.
        manager->ReleaseFile(name);
        return false;
    }
    cMatrix matrix;
    KindOfBits kinds;
    u32 difficulty = 0;
    // The records are read again in the deinit mode, which also brings the cursor to the module
    // list.
    if (!ReadMatrixBlock(cursor, matrix) ||
        !ReadBlueprintRecords(cursor, kinds, difficulty, Helper::PARSETYPE_ATTRIB_DEINIT))
        return false;
    if (difficulty != 0 && !Helper::IsProperDifficulty(difficulty))
        return true;
    // The modules are undone while the blueprint still exists; it is deleted only after that
    // succeeds.
    Blueprint* blueprint = manager->GetBlueprintByName(name);
    if (blueprint == nullptr || !Helper::ReadModules(cursor, *blueprint, Helper::PARSETYPE_MODULE_DEINIT,
                                                     Helper::PARSETYPE_ATTRIB_DEINIT))
        return false;
    return manager->DeleteBlueprint(name) != 0;
}

// ---- placed-entity files

void HandlerConstructAsset::MakeExposeBlueprintName(SmallString& out, const char* blueprintName,
                                                    const char* entityName)
{
    // Joins the two names with "@@": blueprint "crate" and entity "crate_01" give
    // "crate@@crate_01". Load and unload both build the name here, so a name that is cut is cut
    // the same way each time and the clone is found again.
    char text[kExposeNameLength + 1];
    const int length =
        std::snprintf(text, sizeof text, "%s@@%s", blueprintName != nullptr ? blueprintName : "",
                      entityName != nullptr ? entityName : "");
    // snprintf returns the length the full text would have had, so a value above the limit means
    // the text was cut.
    if (length > static_cast<int>(kExposeNameLength))
        Trace::Line(Trace::kEntities, "clone name \"%s\" cut to %u characters", text, kExposeNameLength);
    out.assign(text, SmallString::STRING_DYNAMIC);
}

bool HandlerConstructAsset::Init(void* data, u32 size, const cPloskFileIdentifier* file)
{
    if (Blueprints() == nullptr || ManagerEntity::GetSingleton() == nullptr)
        return false;
    // Read answers null for success and otherwise the reason, which goes straight into the report.
    const char* why = Read(data, size, file);
    if (why == nullptr)
        return true;
    // Read has already reported or traced an absent blueprint itself, so only other failures are
    // reported here.
    if (why != kAbsentBlueprint)
        Refused("placed-entity file", file, why);
    return false;
}

const char* HandlerConstructAsset::Read(void* data, u32 size, const cPloskFileIdentifier* file)
{
    constexpr const char* kDamaged = "is damaged; no entity is created";
    ManagerBlueprint* manager = Blueprints();
    ManagerEntity* entities = ManagerEntity::GetSingleton();
    ByteReader cursor;
    if (!OpenImage(cursor, data, size, kMagic))
        return kDamaged;
    const char* entityName = Helper::ReadString(cursor);
    const char* blueprintName = entityName != nullptr ? Helper::ReadString(cursor) : nullptr;
    if (blueprintName == nullptr)
        return kDamaged;
    // Checked before the rest of the file is read, so a missing blueprint is told apart from a
    // damaged image. The clone step further down also relies on the blueprint being present.
    if (const u32 id = manager->GetBlueprintIdByName(blueprintName); id == 0xFFFFFFFFu)
    {
        // Not damaged: its blueprint is absent (refused, or not on the disc
        // under that name). Said once per name, unless its refusal said it.
        if (Named(file) && manager->FirstToSayAbsent(ELFHASH::BuildHash(blueprintName)))
            OSReport("entities: placed-entity file \"%s\" names blueprint \"%s\", which is not loaded; no "
                     "entity of that blueprint is created\n",
                     OSHostShownValue(file->mpFileName).text, OSHostShownValue(blueprintName).text);
        else
            Trace::Line(Trace::kEntities, "placed entity \"%s\" names blueprint \"%s\", which is not loaded",
                        entityName, blueprintName);
        return kAbsentBlueprint;
    }
    cMatrix matrix;
    u32 difficulty = 0;
    if (!ReadMatrixBlock(cursor, matrix) ||
        !ReadEntityRecords(cursor, difficulty, Helper::PARSETYPE_ATTRIB_INIT))
        return kDamaged;
    if (difficulty != 0 && !Helper::IsProperDifficulty(difficulty))
    {
        // An entity left out for the current difficulty counts as loaded. The image is remembered
        // so that its unload is recognised, although no entity was created.
        m_Sizes.Remember(data, size);
        return nullptr;
    }
    // The override count is only peeked at. ReadModules reads it again itself, so the cursor is
    // later set back to this position.
    const std::size_t overridesAt = cursor.tell();
    const u32 overrides = cursor.be32();
    if (!cursor.ok())
        return kDamaged;
    SmallString useName(blueprintName, SmallString::STRING_DYNAMIC);
    if (overrides != 0)
    {
        // Overrides are applied to a clone made for this placement, so other entities of the
        // shared blueprint keep their values. Without overrides the entity uses the shared
        // blueprint directly.
        SmallString cloneName;
        MakeExposeBlueprintName(cloneName, blueprintName, entityName);
        std::unique_ptr<Blueprint> clone = manager->GetBlueprintByName(blueprintName)->Clone(cloneName);
        // If any of these steps fails, the clone is still owned here and is destroyed without
        // having been registered.
        if (clone == nullptr || !cursor.seek(overridesAt) ||
            !Helper::ReadModules(cursor, *clone, Helper::PARSETYPE_MODULE_USEEXPOSED,
                                 Helper::PARSETYPE_ATTRIB_INIT))
            return kDamaged;
        // The clone has to be registered before the entity is created, because the entity finds
        // its blueprint by name.
        manager->AddBlueprint(std::move(clone));
        useName = cloneName;
    }
    const SmallString name(entityName, SmallString::STRING_DYNAMIC);
    entities->CreateEntityFromStream(useName.c_str(), &matrix, &name);
    m_Sizes.Remember(data, size);
    return nullptr;
}

bool HandlerConstructAsset::DeInit(void* data, u32, const cPloskFileIdentifier*)
{
    ManagerBlueprint* manager = Blueprints();
    ManagerEntity* entities = ManagerEntity::GetSingleton();
    u32 size = 0;
    if (!KnownImage(m_Sizes, data, size, "placed-entity"))
        return false;
    ByteReader cursor;
    if (manager == nullptr || entities == nullptr || !OpenImage(cursor, data, size, kMagic))
        return false;
    const char* entityName = Helper::ReadString(cursor);
    const char* blueprintName = entityName != nullptr ? Helper::ReadString(cursor) : nullptr;
    cMatrix matrix;
    u32 difficulty = 0;
    if (blueprintName == nullptr || !ReadMatrixBlock(cursor, matrix) ||
        !ReadEntityRecords(cursor, difficulty, Helper::PARSETYPE_ATTRIB_DEINIT))
        return false;
    // Loading creates no entity for an excluded difficulty, so there is nothing to remove and the
    // unload counts as done.
    if (difficulty != 0 && !Helper::IsProperDifficulty(difficulty))
        return true;
    // quirk: the first entity of that name goes, which need not be this file's
    // when two files place the same name.
    bool result = entities->DeploskEntity(ELFHASH::BuildHash(entityName));
    // The entity is removed before the clone is looked at, so that its own use no longer counts
    // when the references are checked below.
    const std::size_t overridesAt = cursor.tell();
    const u32 overrides = cursor.be32();
    if (!cursor.ok())
        return false;
    // Without overrides no clone was made, and the answer is simply whether an entity was removed.
    if (overrides == 0)
        return result;
    SmallString cloneName;
    MakeExposeBlueprintName(cloneName, blueprintName, entityName);
    Blueprint* clone = manager->GetBlueprintByName(cloneName);
    // The cursor goes back to the override count, because ReadModules expects to start there.
    if (clone == nullptr || !cursor.seek(overridesAt))
        return false;
    if (manager->GetReferenceCount(cloneName.c_str()) != 0)
    {
        // Still held: by a second file placing the same name, or by an entity
        // of the name that the removal above did not take. As for a
        // blueprint file, the hold goes and the clone keeps its data; it is
        // deleted with its last entity.
        manager->ReleaseFile(cloneName.c_str());
        return true;
    }
    // The clone's modules are undone before the clone is deleted, since they are read against the
    // live blueprint.
    result =
        Helper::ReadModules(cursor, *clone, Helper::PARSETYPE_MODULE_DEINIT, Helper::PARSETYPE_ATTRIB_DEINIT);
    result = manager->DeleteBlueprint(cloneName) != 0;
    return result;
}

} // namespace Entities
