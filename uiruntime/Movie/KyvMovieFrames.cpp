/*
 * Applies one frame of a loaded movie at a time by walking that frame's control table inside the
 * file's big-endian image. Playing forward changes a live display list, while the seek path writes
 * the same placements and removals into KyvPseudoDisplayList and leaves scripts alone. Placing a
 * character first runs its init actions and links it to its supplying file, following an import
 * into the other file when there is one. Run state is kept as negated ids written into the image,
 * so clips that share a file share it, and the reset functions flip the signs back. Frame scripts
 * are a separate step: a caller of doFrameControls must also call runFrameActions or
 * queueFrameActions.
 */
#include "uiruntime/Movie/KyvMovieFrames.h"

#include <algorithm>
#include <cstring>

#include "foundation/core/ByteReader.h"
#include "platform/os/OSMemory.h"
#include "uiruntime/Display/KyvCharacterInst.h"
#include "uiruntime/Display/KyvDisplayList.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/Movie/KyvCharacterAnimation.h"
#include "uiruntime/Movie/KyvLoader.h"
#include "uiruntime/Movie/KyvMovieLayout.h"

using namespace KyvLayout;

// While this is null, streams are dropped, yet doFrameControls and ExecuteInitAction still mark
// init controls as run. Set it before frames are applied, or those init actions stay skipped until
// a reset.
IKyvScriptRunner* gpKyvScriptRunner = nullptr;

namespace
{

// Field access over a loaded (resolved) file's image.
struct Loaded
{
    // All three members keep their empty defaults unless the file has both its data and a main
    // character. The reads below then give 0 and the writes do nothing, so callers can build a
    // view from a null file.
    std::span<u8> d;
    u32 base = 0;
    u32 main = 0;

    explicit Loaded(const KyvFile* f)
    {
        if (f && f->mKyvData && f->GetMainCharacter())
        {
            d = f->Data();
            base = OSHostToConsole(f->mKyvData);
            main = f->GetMainCharacter();
        }
    }
    bool ok() const { return main != 0; }
    u32 W(u32 off) const
    {
        // An out-of-range read gives 0, which callers take as no pointer, a zero count or an
        // unknown control kind, so a bad offset ends in nothing being done.
        u32 v = 0;
        return Bytes::be32(d, off, v) ? v : 0;
    }
    void Set(u32 off, u32 v) const
    {
        // The method is const because the view itself does not change, but the write lands in the
        // file's own image and is seen through other views of that file.
        if (Bytes::InRange(d.size(), off, 4))
            Bytes::StoreBE32(d.data() + off, v);
    }
    // The offset an address field names (0 for none or outside).
    u32 At(u32 off) const
    {
        // Turns a fixed-up console address back into an image offset. With base 0x1000, a field
        // holding 0x1040 gives 0x40. An address equal to base gives 0 as well, so 0 can stand for
        // none.
        const u32 a = W(off);
        return a > base && a - base < d.size() ? a - base : 0;
    }
    KyvStreamImage Image() const { return {d, base, {}}; }
    u32 Character(u32 id) const
    {
        // Returns a console address, not an offset. Subtract base before passing it to W or At,
        // and check first that it lies in this image, since an id may name a character held by
        // another file.
        const KyvStreamImage img = Image();
        return ok() ? KyvCharacterAnimation(img, main).CharacterAt(id) : 0;
    }
};

// Passes a stream to the runner at once. A zero stream or a missing runner is skipped silently,
// and the caller is not told.
void Run(u32 stream, const KyvFile* owner, KyvCIH* clip, bool init)
{
    if (stream && gpKyvScriptRunner)
        gpKyvScriptRunner->RunStream(stream, owner, clip, init);
}

u32 Negated(u32 v)
{
    // Flips the sign used as the run marker: 5 becomes 0xFFFFFFFB, and a second call gives 5
    // again. The negation is done in 64 bits because negating the lowest 32-bit value would
    // overflow.
    return static_cast<u32>(-static_cast<s64>(static_cast<s32>(v)));
}

// Visits the controls of one frame of the movie at record.
template <class F> void ForControls(const Loaded& l, u32 record, u32 frame, F&& f)
{
    // This check makes a frame past the end do nothing. The frame argument is unsigned, so callers
    // with a signed frame reject negatives before casting.
    if (!l.ok() || frame >= l.W(record + kMovieFrameCount))
        return;
    const u32 frames = l.At(record + kMovieFrames);
    // Frame records are 8 bytes, so frame 2 starts 16 bytes into the array. Its control table
    // holds 4-byte addresses, which puts control 3 at table + 12.
    const u32 fr = frames + frame * kFrameSize;
    const u32 n = l.W(fr + kFrameControlCount);
    const u32 table = l.At(fr + kFrameControls);
    // A missing frame array or control table visits nothing. An empty slot is passed over rather
    // than ending the walk, while a visitor that returns false stops it.
    for (u32 i = 0; frames && table && i < n; ++i)
        if (const u32 ctl = l.At(table + 4 * i))
            if (!f(ctl))
                return;
}

// Bits of a placement's flag word telling which of its fields count. A value of 20 is 4 + 16, so
// the matrix and the ratio apply and the other two fields are to be ignored.
constexpr u32 kFlagMatrix = 4, kFlagCXForm = 8, kFlagRatio = 16, kFlagActions = 128;

KyvPseudoEntry EntryOf(const Loaded& l, u32 ctl, s32 frame)
{
    KyvPseudoEntry e;
    e.pControl = l.base + ctl;
    e.nDepth = static_cast<s32>(l.W(ctl + kPlaceDepth));
    e.nCharacterID = static_cast<s32>(l.W(ctl + kPlaceCharacter));
    // A negative id, such as the -1 of a control that changes what is already at the depth, has no
    // table entry, so the address stays 0.
    e.pCharacter = e.nCharacterID >= 0 ? l.Character(static_cast<u32>(e.nCharacterID)) : 0;
    e.nFrame = frame;
    e.eFlags = l.W(ctl + kPlaceFlags);
    // The matrix (bytes 16 to 39) and the colour transform (40 to 47) are copied raw and stay in
    // the image's big-endian order. The fields read through W are in host order, so the two sorts
    // must not be mixed up.
    std::memcpy(e.matrix, l.d.data() + ctl + 16, 24);
    std::memcpy(e.cxform, l.d.data() + ctl + 40, 8);
    e.fRatio = l.W(ctl + 48);
    // As in play: the clip-event set counts only when the flags name it.
    e.pActions = (e.eFlags & kFlagActions) ? l.W(ctl + kPlaceActions) : 0;
    // A kPlaceObject2 record ends at byte 64, just where these fields begin, so reading them for
    // that kind would pick up whatever follows the record.
    if (l.W(ctl) == kPlaceObject3)
    {
        e.nBlendMode = l.W(ctl + kPlaceBlendMode);
        e.nNumFilters = l.W(ctl + kPlaceFilterCount);
        e.ppFilters = l.W(ctl + kPlaceFilters);
    }
    return e;
}

} // namespace

// The temporary list ---------------------------------------------------------

KyvPseudoEntry* KyvPseudoDisplayList::Find(s32 depth)
{
    // The pointer returned refers into the vector, so a later Insert may leave it dangling. Use it
    // before adding anything.
    for (KyvPseudoEntry& e : mEntries)
        if (e.nDepth == depth)
            return &e;
    return nullptr;
}

void KyvPseudoDisplayList::Insert(const KyvPseudoEntry& e)
{
    // Replacing drops the old entry whole, including its removed mark. Otherwise the entry goes in
    // front of the first deeper one: depth 3 added to 1 and 4 gives 1, 3, 4.
    if (KyvPseudoEntry* at = Find(e.nDepth))
        *at = e;
    else
        mEntries.insert(std::find_if(mEntries.begin(), mEntries.end(),
                                     [&](const KyvPseudoEntry& x) { return x.nDepth > e.nDepth; }),
                        e);
}

// Frames -------------------------------------------------------------------

u32 KyvMovieFrames::FrameCount() const
{
    return Loaded(mpFile).W(mRecord + kMovieFrameCount);
}

s32 KyvMovieFrames::labelToFrame(const char* label) const
{
    const Loaded l(mpFile);
    // Record offset 0 is the image header, so it serves as the mark of an empty movie, as Of
    // returns it.
    if (!l.ok() || mRecord == 0)
        return -1;
    const KyvStreamImage img = l.Image();
    return KyvMovie(img, mRecord).labelToFrame(label);
}

KyvMovieFrames KyvMovieFrames::Of(const KyvCIH* clip)
{
    const KyvCharacterInst* inst = clip ? clip->GetCharacterInst() : nullptr;
    const KyvCharacter c = inst ? inst->GetCharacterConst() : KyvCharacter();
    KyvFile* file = clip ? clip->GetFile() : nullptr;
    if (!c.IsValid() || !file || !file->mKyvData)
        return KyvMovieFrames(nullptr, 0);
    const u32 base = OSHostToConsole(file->mKyvData);
    // The lower bound is tested first because the subtraction is unsigned and would wrap to a huge
    // offset for an address below base.
    if (c.Address() < base || c.Address() - base >= file->mnDataSize)
        return KyvMovieFrames(nullptr, 0); // another file's character
    return KyvMovieFrames(file, c.Address() - base);
}

void KyvMovieFrames::doFrameControls(KyvDisplayList* list, KyvCIH* clip, int frame)
{
    const Loaded l(mpFile);
    if (frame < 0)
        return;
    const u32 f = static_cast<u32>(frame);
    // Pass 1: init actions not run yet.
    ForControls(l, mRecord, f,
                [&](u32 ctl)
                {
                    // A negative sprite id means the control has run. Going through the whole
                    // table before pass 2 lets an init action stored after a placement still run
                    // ahead of it.
                    if (l.W(ctl) == kDoInitAction && static_cast<s32>(l.W(ctl + kInitActionSprite)) >= 0)
                    {
                        Run(l.W(ctl + kInitActionStream), mpFile, clip, true);
                        l.Set(ctl + kInitActionSprite, Negated(l.W(ctl + kInitActionSprite)));
                    }
                    return true;
                });
    // Pass 2: the display and the host, in control order.
    KyvFile* owner = clip && clip->GetFile() ? clip->GetFile() : mpFile;
    // Controls are read from the movie's own file through l, but the character ids in them are
    // looked up in the clip's file through o. The two views differ when the clip reports another
    // file.
    const Loaded o(owner);
    ForControls(l, mRecord, f,
                [&](u32 ctl)
                {
                    switch (l.W(ctl))
                    {
                    case kPlaceObject2:
                    case kPlaceObject3:
                    {
                        const s32 id = static_cast<s32>(l.W(ctl + kPlaceCharacter));
                        // The init actions and the file link come before placeObject, so the
                        // character is already prepared when it is placed. They happen even when
                        // list or clip is null and the placement itself is skipped.
                        ExecuteInitActions(owner, clip, id);
                        KyvLinkCharacterFile(owner, id);
                        KyvPlaceControl place;
                        if (list && clip && KyvPlaceControl::Read(l.base + ctl, place))
                            list->placeObject(place, clip);
                        break;
                    }
                    case kRemoveObject2:
                        if (list)
                            list->removeObject(static_cast<s32>(l.W(ctl + kControlWord)));
                        break;
                    case kBackgroundColour:
                        // quirk: one background colour reaches the host per KyvLoadAnimation.
                        if (!gbBackgroundColorSet && gKyvFuncs.pfnSetBackgroundColour)
                        {
                            gKyvFuncs.pfnSetBackgroundColour(l.W(ctl + kControlWord));
                            gbBackgroundColorSet = true;
                        }
                        break;
                    case kStartSound:
                        if (const u32 c = o.Character(l.W(ctl + kControlWord)); c && gKyvFuncs.pfnStartSound)
                            gKyvFuncs.pfnStartSound(
                                Bytes::LoadBE32(static_cast<u8*>(OSConsoleToHost(c)) + kSoundId), nullptr);
                        break;
                    default:
                        break;
                    }
                    return true;
                });
}

void KyvLinkCharacterFile(KyvFile* owner, s32 id)
{
    const Loaded o(owner);
    if (id == -1 || !o.ok())
        return;
    const u32 c = o.Character(static_cast<u32>(id));
    // The header fields up to and including the file link take 16 bytes (12 + 4), so the whole
    // range must be console memory before the link is read or written.
    if (!c || !OSIsConsoleRange(c, 16))
        return;
    u8* rec = static_cast<u8*>(OSConsoleToHost(c));
    // An existing link is kept, which makes repeated calls for the same character harmless.
    if (Bytes::LoadBE32(rec + kCharAnimFile) != 0)
        return;
    const KyvStreamImage img = o.Image();
    const s32 imp = KyvCharacterAnimation(img, o.main).IsImport(id);
    const u32 imports = o.At(o.main + kAnimImports);
    // An import's supplier comes from its import record: import 2 has its record field at imports
    // + 2 * 16 + 12, which is 44 bytes in. A character that is not imported belongs to owner.
    const u32 file = imp >= 0 ? o.W(imports + static_cast<u32>(imp) * kImportSize + kImportRecord)
                              : owner->ConsoleAddress();
    Bytes::StoreBE32(rec + kCharAnimFile, file);
}

void KyvMovieFrames::DoTemporaryFrameControls(KyvPseudoDisplayList* pseudo, int frame)
{
    const Loaded l(mpFile);
    if (frame < 0 || !pseudo)
        return;
    ForControls(l, mRecord, static_cast<u32>(frame),
                [&](u32 ctl)
                {
                    const u32 kind = l.W(ctl);
                    if (kind == kPlaceObject2 || kind == kPlaceObject3)
                    {
                        const KyvPseudoEntry e = EntryOf(l, ctl, frame);
                        KyvPseudoEntry* at = pseudo->Find(e.nDepth);
                        // Character -1 changes the entry already at the depth, while a real id
                        // replaces it. If frame 3 places character 7 and frame 6 sends -1 with
                        // flag 4, the entry keeps character 7 and frame 3 and takes the new
                        // matrix. With nothing at the depth, the change is stored as an entry of
                        // its own with id -1.
                        if (e.nCharacterID == -1 && at)
                        {
                            if (e.eFlags & kFlagMatrix)
                                std::memcpy(at->matrix, e.matrix, sizeof e.matrix);
                            if (e.eFlags & kFlagCXForm)
                                std::memcpy(at->cxform, e.cxform, sizeof e.cxform);
                            if (e.eFlags & kFlagActions)
                                at->pActions = e.pActions;
                            if (e.eFlags & kFlagRatio)
                                at->fRatio = e.fRatio;
                            if (kind == kPlaceObject3)
                            {
                                // All bits set means the control names no blend mode, so the
                                // earlier one stays. In the same way, a filter count or address of
                                // zero leaves the earlier filters in place.
                                if (e.nBlendMode != 0xFFFFFFFFu)
                                    at->nBlendMode = e.nBlendMode;
                                if (e.nNumFilters && e.ppFilters)
                                {
                                    at->nNumFilters = e.nNumFilters;
                                    at->ppFilters = e.ppFilters;
                                }
                            }
                            // Flags add up, so the entry names the fields set by the original
                            // placement and by later changes alike: 4 followed by 16 leaves 20.
                            at->eFlags |= e.eFlags;
                        }
                        else
                            pseudo->Insert(e);
                    }
                    else if (kind == kRemoveObject2)
                    {
                        KyvPseudoEntry e;
                        e.nDepth = static_cast<s32>(l.W(ctl + kControlWord));
                        e.nFrame = frame;
                        // A removal is stored as an entry instead of erasing the depth, so a
                        // reader of the list can tell a removed depth from an untouched one. A
                        // later placement with a real id overwrites it and clears the mark.
                        e.bRemoved = true;
                        pseudo->Insert(e);
                    }
                    else if (kind == kStartSound && frame == 0 && pseudo->mpClip)
                    {
                        const Loaded o(pseudo->mpClip->GetFile());
                        if (const u32 c = o.Character(l.W(ctl + kControlWord)); c && gKyvFuncs.pfnStartSound)
                            gKyvFuncs.pfnStartSound(
                                Bytes::LoadBE32(static_cast<u8*>(OSConsoleToHost(c)) + kSoundId), nullptr);
                    }
                    return true;
                });
}

void KyvMovieFrames::runFrameActions(KyvCIH* clip, int frame)
{
    const Loaded l(mpFile);
    if (frame < 0)
        return;
    ForControls(l, mRecord, static_cast<u32>(frame),
                [&](u32 ctl)
                {
                    // Runs the scripts immediately, in control order, on the given clip. Nothing
                    // is marked in the image, so calling this again runs them again.
                    if (l.W(ctl) == kDoAction)
                        Run(l.W(ctl + kControlWord), mpFile, clip, false);
                    return true;
                });
}

void KyvMovieFrames::queueFrameActions(KyvCIH* clip, int frame)
{
    const Loaded l(mpFile);
    if (frame < 0)
        return;
    ForControls(l, mRecord, static_cast<u32>(frame),
                [&](u32 ctl)
                {
                    // Same controls as runFrameActions, but they are handed over for the runner to
                    // run later. The stream and runner checks done by Run are repeated here
                    // because this path bypasses it.
                    if (l.W(ctl) == kDoAction && l.W(ctl + kControlWord) && gpKyvScriptRunner)
                        gpKyvScriptRunner->QueueStream(l.W(ctl + kControlWord), clip);
                    return true;
                });
}

void KyvMovieFrames::ResetInitActions()
{
    const Loaded l(mpFile);
    ForControls(l, mRecord, 0,
                [&](u32 ctl)
                {
                    // The sign test matters: negating an id that is still positive would mark an
                    // action as run when it has not been.
                    if (l.W(ctl) == kDoInitAction && static_cast<s32>(l.W(ctl + kInitActionSprite)) < 0)
                        l.Set(ctl + kInitActionSprite, Negated(l.W(ctl + kInitActionSprite)));
                    return true;
                });
}

// Init actions -------------------------------------------------------------

void ExecuteInitActions(KyvFile* file, KyvCIH* clip, s32 id)
{
    Loaded l(file);
    if (!l.ok())
        return;
    {
        const KyvStreamImage img = l.Image();
        const s32 imp = KyvCharacterAnimation(img, l.main).IsImport(id);
        // An imported character's init actions live in the file that exports it, so the search
        // moves there by matching the import's name against that file's export names.
        if (imp >= 0)
        {
            // The imported file's movie and the export's id in it.
            const u32 im = l.At(l.main + kAnimImports) + static_cast<u32>(imp) * kImportSize;
            const u32 rec = l.W(im + kImportRecord);
            KyvFile* imported = rec ? static_cast<KyvFile*>(OSConsoleToHost(rec)) : nullptr;
            const Loaded il(imported);
            s32 exportId = -1;
            const char* name = reinterpret_cast<const char*>(l.d.data() + l.At(im + kImportName));
            const u32 n = il.W(il.main + kAnimExportCount), exports = il.At(il.main + kAnimExports);
            for (u32 i = 0; il.ok() && exports && i < n && exportId < 0; ++i)
                if (const u32 s = il.At(exports + i * kExportSize + kExportName);
                    s && std::strcmp(reinterpret_cast<const char*>(il.d.data() + s), name) == 0)
                    exportId = std::abs(static_cast<s32>(il.W(exports + i * kExportSize + kExportId)));
            // An import that cannot be resolved ends here with nothing run. Falling back to the
            // original id would search the wrong file.
            if (exportId < 0 || !il.ok())
                id = -1;
            else
            {
                // File, view and id must change together, since the steps below read records and
                // write run markers in whichever file l and file name.
                file = imported;
                l = il;
                id = exportId;
            }
        }
    }
    // One level deep: the init actions of what the character's first frame places.
    if (id >= 0)
        if (const u32 c = l.Character(static_cast<u32>(id)); c && c > l.base)
        {
            const u32 rec = c - l.base;
            const u32 kind = l.W(rec);
            if (kind == kSprite || kind == kAnimation)
                ForControls(l, rec, 0,
                            [&](u32 ctl)
                            {
                                const u32 k = l.W(ctl);
                                const s32 placed = static_cast<s32>(l.W(ctl + kPlaceCharacter));
                                // Placed characters go first, so their init actions precede that
                                // of the character holding them. Calling ExecuteInitAction, not
                                // this function, is what stops the descent at one level.
                                if ((k == kPlaceObject2 || k == kPlaceObject3) && placed != -1)
                                    ExecuteInitAction(file, clip, placed);
                                return true;
                            });
        }
    if (id != -1)
        ExecuteInitAction(file, clip, id);
}

void ExecuteInitAction(KyvFile* file, KyvCIH* clip, s32 id)
{
    const Loaded l(file);
    u32 found = 0;
    ForControls(l, l.main, 0,
                [&](u32 ctl)
                {
                    // A control that has run holds a negative id and no longer equals a positive
                    // one, so asking again for the same character finds nothing.
                    if (l.W(ctl) == kDoInitAction && static_cast<s32>(l.W(ctl + kInitActionSprite)) == id)
                    {
                        found = ctl;
                        return false;
                    }
                    return true;
                });
    if (!found)
        return;
    // Class definitions of the file run before the action itself, so a script that relies on those
    // classes finds them defined.
    ExportClassDefinitionAssets(file, clip);
    Run(l.W(found + kInitActionStream), file, clip, true);
    l.Set(found + kInitActionSprite, Negated(l.W(found + kInitActionSprite)));
}

void ExportClassDefinitionAssets(KyvFile* file, KyvCIH* clip)
{
    const Loaded l(file);
    if (!l.ok())
        return;
    const u32 n = l.W(l.main + kAnimExportCount), exports = l.At(l.main + kAnimExports);
    for (u32 i = 0; exports && i < n; ++i)
    {
        const u32 e = exports + i * kExportSize;
        const s32 id = static_cast<s32>(l.W(e + kExportId));
        // A marked export ends the whole scan instead of being skipped. Once the first class
        // export is marked, later calls stop at it, including a call made while one of the class
        // scripts below is running.
        if (id < 0)
            return;
        const u32 s = l.At(e + kExportName);
        // Exports without this text in their name are not class definitions. They are passed over
        // unmarked and do not stop the scan.
        if (!s || !std::strstr(reinterpret_cast<const char*>(l.d.data() + s), "__Packages."))
            continue;
        ForControls(l, l.main, 0,
                    [&](u32 ctl)
                    {
                        if (l.W(ctl) == kDoInitAction && static_cast<s32>(l.W(ctl + kInitActionSprite)) == id)
                        {
                            // quirk: the control's own id stays positive, so the frame pass may run it again.
                            Run(l.W(ctl + kInitActionStream), file, clip, true);
                            return false;
                        }
                        return true;
                    });
        // The mark is written even if no init control was found for the id, so the search is not
        // repeated on the next call.
        l.Set(e + kExportId, Negated(static_cast<u32>(id)));
    }
}

void ResetInitIndicators(KyvFile* file)
{
    const Loaded l(file);
    if (!l.ok())
        return;
    const u32 n = l.W(l.main + kAnimCharCount);
    for (u32 k = 0; k < n; ++k)
    {
        const u32 c = l.Character(k);
        if (!c || c <= l.base || c - l.base >= l.d.size())
            continue; // empty, or another file's character
        const u32 rec = c - l.base;
        if (l.W(rec) != kSprite && l.W(rec) != kAnimation)
            continue;
        // quirk: only the first run control of each first frame is re-armed.
        ForControls(l, rec, 0,
                    [&](u32 ctl)
                    {
                        // Returning false after the first negated control ends the walk for this
                        // character. ResetInitActions, by contrast, goes through all the controls
                        // of its frame 0.
                        if (l.W(ctl) == kDoInitAction && static_cast<s32>(l.W(ctl + kInitActionSprite)) < 0)
                        {
                            l.Set(ctl + kInitActionSprite, Negated(l.W(ctl + kInitActionSprite)));
                            return false;
                        }
                        return true;
                    });
    }
    // Export marks are cleared across the whole table, without stopping at the first. A mark left
    // behind would make ExportClassDefinitionAssets return early and skip the classes after it.
    const u32 ne = l.W(l.main + kAnimExportCount), exports = l.At(l.main + kAnimExports);
    for (u32 i = 0; exports && i < ne; ++i)
        if (static_cast<s32>(l.W(exports + i * kExportSize + kExportId)) < 0)
            l.Set(exports + i * kExportSize + kExportId, Negated(l.W(exports + i * kExportSize + kExportId)));
}

void KyvCharacterAnimationRefs(KyvFile* file, bool bAdd)
{
    const Loaded l(file);
    if (!l.ok())
        return;
    const u32 n = l.W(l.main + kAnimCharCount);
    for (u32 k = 1; k < n; ++k)
    {
        const KyvCharacter c(l.Character(k));
        if (!c.IsValid())
            continue;
        if (bAdd)
        {
            // A link already made by KyvLinkCharacterFile, perhaps to an importing file's
            // supplier, is left alone. Only characters with no file are given this one, before
            // their reference is added.
            if (!c.AnimFile())
                c.SetAnimFile(file);
            c.AddCharacterReference();
        }
        else if (c.GetType() != kAnimation)
            c.ReleaseCharacterReference();
    }
}
