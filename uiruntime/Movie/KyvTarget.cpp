/*
 * Turns requests to show a movie on a clip into running movie instances. Load records a request
 * that pairs a file with a clip, and the loader reports linked files through Notify, which queues
 * them. Update then polls the loader, empties the clips whose file is marked unloaded, attaches
 * queued files to the clips that asked for them and runs the queued actions. Requests hold bare
 * clip pointers, so a clip that goes away must cancel its request first. Code here that makes or
 * empties clips runs with its own target as gpCurrentTargetSim and puts the earlier one back
 * afterwards.
 */
#include "uiruntime/Movie/KyvTarget.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/core/ByteReader.h"
#include "platform/os/OSMemory.h"
#include "uiruntime/Display/KyvCharacterInst.h"
#include "uiruntime/Display/KyvDisplayList.h"
#include "uiruntime/KyvActionInterpreter.h"
#include "uiruntime/KyvHighwaterMemoryMetrics.h"
#include "uiruntime/KyvHostLimitsReport.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/KyvValue/KyvGC.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/Movie/KyvCharacterAnimation.h"
#include "uiruntime/Movie/KyvMovieLayout.h"
#include "uiruntime/Movie/KyvMovieValidator.h"

namespace
{
// Makes a target the simulation target while its clips change, so that their
// render items report to its own render tree.
class CurrentTarget
{
public:
    // Guards may nest: the target found is saved and put back, so a Load made for one target while
    // another is updating leaves the outer one current again.
    explicit CurrentTarget(KyvTarget* target) : mpSaved(gpCurrentTargetSim) { gpCurrentTargetSim = target; }
    ~CurrentTarget() { gpCurrentTargetSim = mpSaved; }
    CurrentTarget(const CurrentTarget&) = delete;
    CurrentTarget& operator=(const CurrentTarget&) = delete;

private:
    KyvTarget* mpSaved;
};
} // namespace

// Targets ------------------------------------------------------------------

KyvTarget::KyvTarget() : mpLoader(std::make_unique<KyvLoader>()), mpLinker(std::make_unique<KyvLinker>(this))
{
    // The loader keeps this object's address, so a target must stay where it was built; the
    // deleted copy operations hold to that. The lambda captures nothing, which lets it convert to
    // a plain function pointer, and it fetches the linker at the time of the call.
    mpLoader->pNotifyContext = this;
    mpLoader->pfnNotify = [](void* c, const KyvFilePtr& f)
    { static_cast<KyvTarget*>(c)->GetLinker()->Notify(f); };
}

KyvTarget::~KyvTarget()
{
    Shutdown();
}

void KyvTarget::Shutdown()
{
    // This target is current while its clips go.
    KyvTarget* savedSim = gpCurrentTargetSim;
    KyvTarget* savedRender = gpCurrentTargetRender;
    gpCurrentTargetSim = this;
    gpCurrentTargetRender = this;
    KyvUpdateZombieVector(true);
    // Gives back the GC root that GetAnimationAtLevel or Zombify took for a clip in the level
    // list. This must come before the list is cleared, since the walk needs the links.
    for (KyvCIH* c = LevelList().Head(); c; c = c->mpNext)
        c->decGCRoot();
    LevelList().clear(false);
    KyvDisplayLists::CleanRemList();
    mRTMgr.Render_Shutdown();
    // The linker goes first: its requests and waiting list hold file references, which are let go
    // while the loader still exists.
    mpLinker.reset();
    mpLoader.reset();
    // If this target was itself the current one, the global becomes null, so it does not go on
    // naming a target that has been shut down.
    gpCurrentTargetSim = savedSim == this ? nullptr : savedSim;
    gpCurrentTargetRender = savedRender == this ? nullptr : savedRender;
}

KyvCIH* KyvTarget::GetAnimationAtLevel(long nLevel)
{
    // The level doubles as the depth in the level list, so a number outside 0 to 31 is refused
    // before anything is looked up or made.
    if (nLevel < 0 || nLevel > 31)
        return nullptr;
    KyvDisplayListState* state = LevelList().EnsureState();
    if (!state)
        return nullptr;
    KyvCIH* at = nullptr;
    state->findInst(static_cast<int>(nLevel), nullptr, &at);
    if (at)
        return at;
    const CurrentTarget current(this);
    KyvCIH* clip = KyvCIH::Create(nullptr, KyvCharacterInst::CreateCharacterInst(KyvCharacter()));
    if (!clip)
        return nullptr;
    clip->mnLevel = static_cast<s32>(nLevel);
    state->insert(static_cast<int>(nLevel), clip);
    clip->incGCRoot(); // level roots are reachable from the target
    // The reference from Create is given up last, because it holds the clip until the list and the
    // root count have it.
    clip->Release();
    return clip;
}

KyvCIH* KyvTarget::FirstLevel() const
{
    return const_cast<KyvAnimationTarget&>(mPool).mDisplayList.Head();
}

// Tries three readings in order: a level name, a slash path, then a script variable seen from
// level 0. Looking up a name can create a level, so this is not a pure query.
KyvCIH* KyvTarget::ResolveTarget(const JxStringC& name)
{
    const char* s = name.c_str();
    if (std::strncmp(s, "_level", 6) == 0 && s[6] >= '0' && s[6] <= '9')
    {
        // The digits must run to the end of the name. "_level7" gives 7 and stops at the
        // terminator, while "_level1.menu" stops at the dot and falls through to the variable
        // lookup. "_level40" is a level name too, and gets null from the range test.
        char* end = nullptr;
        const long n = std::strtol(s + 6, &end, 10);
        if (*end == 0)
            return GetAnimationAtLevel(n);
    }
    // Tested before level 0 is asked for, so an empty name creates nothing.
    if (name.IsEmpty())
        return nullptr;
    KyvCIH* level0 = GetAnimationAtLevel(0);
    if (!level0)
        return nullptr;
    if (s[0] == '/')
    {
        // A slash path from level 0's root: "/menu/button".
        KyvCIH* clip = level0;
        // For "/menu/button" the first turn takes 4 characters and steps 5, over the slash; the
        // second takes 6 and lands on the terminator. The walk ends early with null as soon as a
        // part names no clip.
        for (const char* at = s + 1; *at && clip;)
        {
            const char* end = std::strchr(at, '/');
            const u32 n = static_cast<u32>(end ? end - at : std::strlen(at));
            // Empty parts are skipped, so "/a//b" reads as "/a/b" and "/" alone gives level 0.
            if (n > 0)
            {
                const JxStringC part(at, n);
                // A level root is made without a parent, so ".." from level 0 gives null and the
                // whole path fails.
                clip = part == ".." ? clip->GetParent() : KyvDefinedClip(clip->Lookup(&part));
            }
            at += n + (end ? 1 : 0);
        }
        return clip;
    }
    KyvValue* v = getVariable(level0, nullptr, &name, 1, 1, 0);
    // The variable may hold a value of another kind; this test is what makes the downcast below
    // valid.
    if (!v || v->GetKind() != KyvVFT_CharacterInstHandle || !v->getIsDefined())
        return nullptr;
    return static_cast<KyvCIH*>(v);
}

KyvCIH* KyvTarget::RootMovie()
{
    KyvCIH* root = FirstLevel();
    // The first root alone decides: if it shows no movie the answer is null, even when a higher
    // level shows one.
    return root && root->AnimationInst() ? root : nullptr;
}

u32 KyvTarget::FrameTimeOf(const KyvCIH* clip)
{
    const KyvCharacterAnimationInst* movie = clip ? clip->AnimationInst() : nullptr;
    if (!movie || !movie->mpFile || !movie->mpFile->GetMainCharacter())
        return 0;
    u32 ms = 0;
    // The time is read from the file's own bytes at the main character's offset, as a big-endian
    // word. A failed read gives 0, the same answer as for no movie.
    return Bytes::be32(movie->mpFile->Data(), movie->mpFile->GetMainCharacter() + KyvLayout::kAnimFrameTime,
                       ms)
               ? ms
               : 0;
}

// The result points into the caller's buffer and lives no longer than it. A clip that is no level
// root gives an empty string, which Attach takes as the sign to build a clip path.
const char* KyvTarget::LevelName(const KyvCIH* clip, char (&buf)[16])
{
    buf[0] = 0;
    if (clip && clip->IsLevelRoot())
        std::snprintf(buf, sizeof buf, "_level%ld",
                      static_cast<long>(clip->mnLevel % 1000)); // levels are 0..31
    return buf;
}

void KyvLoadAnimation(KyvTarget* target, const char* szBaseName, const char* szTarget)
{
    // Cleared before the arguments are tested, so a call with a null argument still clears it.
    gbBackgroundColorSet = false;
    if (!target || !szBaseName || !szTarget)
        return;
    JxStringC name(szBaseName);
    const u32 n = name.GetLength();
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // For "Menu.KYV" n is 8, the tail starts at index 4 and the name becomes "Menu". A name
    // shorter than four characters keeps the tail at its start, and the length test below stops it
    // from being read past its end.
    const char* tail = szBaseName + (n >= 4 ? n - 4 : 0);
    if (n >= 4 && tail[0] == '.' && lower(tail[1]) == 'k' && lower(tail[2]) == 'y' && lower(tail[3]) == 'v')
        name = JxStringC(szBaseName, n - 4);
    target->GetLinker()->Load(name, JxStringC(szTarget), nullptr);
}

// The linker ---------------------------------------------------------------

void KyvLinker::Notify(const KyvFilePtr& file)
{
    // A file is queued once however often it is reported, since one turn of Update serves the
    // requests of all clips waiting for it.
    for (const KyvFilePtr& f : mLoadedFilesWaitingForLink)
        if (f == file)
            return;
    if (!mLoadedFilesWaitingForLink.push_back(file))
        KyvReportLimitOnce(KyvLimit_LinkerList,
                           "no room in the runtime pool for a linked file; it is not attached");
}

void KyvLinker::CancelLoad(const KyvCIH* clip)
{
    // Stopping at the first match is enough, because Load cancels a clip's old request before it
    // adds a new one.
    for (std::size_t k = 0; k < mLinkerDataList.size(); ++k)
        if (mLinkerDataList[k].pTarget == clip)
        {
            mLinkerDataList.erase(k);
            return;
        }
}

bool KyvLinker::HasRequest(const KyvCIH* clip) const
{
    for (const Entry& e : mLinkerDataList)
        if (e.pTarget == clip)
            return true;
    return false;
}

u32 KyvLinker::ReleaseUnloadedLevels(KyvHandle userData)
{
    const CurrentTarget current(mpTarget);
    u32 emptied = 0;
    for (KyvCIH* root = mpTarget->FirstLevel(); root;)
    {
        // Taken before the root is touched, since Zombify can remove it from the list.
        KyvCIH* next = root->mpNext;
        KyvFile* file = root->AnimationInst() ? root->AnimationInst()->mpFile.get() : nullptr;
        // The state alone does not tell an unloaded root from one awaiting a new movie, because
        // Load sets kUnloaded for both. HasRequest tells them apart: a root being loaded again has
        // a request and keeps its movie for now.
        if (root->meState == KyvCIH::kUnloaded && !HasRequest(root) && file &&
            file->GetUserData() == userData)
        {
            const KyvFilePtr keep(file); // let go once the root is emptied
            // As when another movie comes: the movie's clip is emptied, or,
            // while script functions still name it, waits as a zombie.
            root->ClearCIH(true);
            if (root->meState == KyvCIH::kZombie)
                Zombify(root)->meState = KyvCIH::kUnloaded;
            ++emptied;
        }
        root = next;
    }
    return emptied;
}

bool KyvLinker::isFileImported(const KyvFilePtr& file) const
{
    for (const Entry& e : mLinkerDataList)
        if (e.mFile && e.mFile->isFileImported(file.get()))
            return true;
    return false;
}

void KyvLinker::Load(const JxStringC& sFilename, const JxStringC& sTarget, KyvValue* pLoader)
{
    const CurrentTarget current(mpTarget);
    KyvCIH* clip = mpTarget->ResolveTarget(sTarget);
    if (!clip)
        return;
    KyvLoader* loader = mpTarget->GetLoader();
    KyvFilePtr file;
    // An empty file name means unload: the file stays null and the code after this block works out
    // what that needs.
    if (sFilename.GetLength() != 0)
    {
        // A file that is already loaded is queued at once, so the next Update attaches it.
        if (KyvFilePtr loaded = loader->IsLoaded(sFilename))
        {
            file = loaded;
            Notify(file);
            if (pLoader)
                KyvTellClipLoader(pLoader, 1, file->GetName().c_str(), clip);
        }
        else if ((file = loader->Load(sFilename)))
        {
            file->SetMovieClipLoader(pLoader);
            if (file->GetState() == KyvFile::Unloaded)
            {
                // A file that had been marked unloaded returns to its earlier state. If that was
                // Resolved it is queued here for the next Update.
                file->setState(file->GetPrevState());
                if (file->GetState() == KyvFile::Resolved)
                    Notify(file);
            }
        }
        else if (pLoader)
            KyvTellClipLoader(pLoader, 3, sFilename.c_str(), clip); // no room for another file
    }
    clip->setIsDefined(true);
    clip->meState = KyvCIH::kUnloaded;
    // The newest request wins. Loading "a" and then "b" into one level before an Update leaves the
    // request for "b" alone. For a level being unloaded, which gets no new request, this also
    // drops a load still pending.
    CancelLoad(clip);
    if (!file && !clip->IsLevelRoot())
    {
        // Unloading a clip: a request of its own for the empty name.
        if (KyvFile* empty = KyvFile::Create(JxStringC(), nullptr))
        {
            file = KyvFilePtr(empty);
            // Unloaded is the state Update's first loop looks for, so this nameless file is what
            // makes it empty the clip.
            empty->setState(KyvFile::Unloaded);
        }
    }
    // A level root being unloaded gets no request.
    if (file && !mLinkerDataList.insert(0, Entry{file, clip, false}))
    {
        KyvReportLimitOnce(KyvLimit_LinkerList,
                           "no room in the runtime pool for a load request; it is dropped");
        // The branch for loaded files does not set the file's loader object, so the file may carry
        // one from another request. The comparison keeps this failure from being reported to that
        // one.
        if (pLoader && file->mMovieClipLoader == pLoader)
            file->NotifyMovieClipLoader(3, clip);
    }
}

KyvCIH* KyvLinker::ConvertToZombie(KyvCIH* clip)
{
    if (!clip)
        return nullptr;
    if (clip->meState != KyvCIH::kZombie)
    {
        clip->meState = KyvCIH::kUnloaded;
        return clip;
    }
    for (std::size_t k = 0; k < mLinkerDataList.size(); ++k)
        if (mLinkerDataList[k].pTarget == clip)
        {
            // Held by a copy, so the file outlives the erase of its entry.
            const KyvFilePtr file = mLinkerDataList[k].mFile;
            if (file && file->GetState() != KyvFile::Zombie)
            {
                file->setState(KyvFile::Zombie);
                mLinkerDataList.erase(k);
            }
            break;
        }
    return Zombify(clip);
}

// Returns the fresh clip, or the clip passed in when no replacement could be made. Callers that
// need a real replacement, as Attach does, must compare the two.
KyvCIH* KyvLinker::Zombify(KyvCIH* clip)
{
    // Room is tested before anything changes, so a refusal leaves the clip in its place and the
    // push further down has a slot.
    if (!gpZombieVector || gpZombieVector->IsVectorFull())
    {
        // No room to keep it: it stays the clip, emptied, and dies with its
        // last holder.
        KyvHighwaterMemoryMetricsImpl::ReportOverflow(KyvHighwaterMemoryMetrics::TYPE_ZOMBIEVECTOR,
                                                      gpZombieVector, clip);
        clip->meState = KyvCIH::kUnloaded;
        return clip;
    }
    KyvCIH* fresh = KyvCIH::Create(clip->GetParent(), KyvCharacterInst::CreateCharacterInst(KyvCharacter()));
    if (!fresh)
    {
        clip->meState = KyvCIH::kUnloaded;
        return clip;
    }
    if (KyvCIH* parent = clip->GetParent())
    {
        parent->ReplaceZombieChild(fresh, clip);
        // The parent has let the old clip go for the fresh one, so its entry in the zombie vector
        // takes a reference and a GC root of its own.
        clip->AddRef();
        clip->incGCRoot();
    }
    else
    {
        // A level root: the fresh clip takes the old one's render data and
        // place in the level list; the old one's root passes to its entry in
        // the zombie vector.
        fresh->CopyRenderDataFrom(clip);
        fresh->mnLevel = clip->mnLevel;
        KyvDisplayListState* state = mpTarget->LevelList().EnsureState();
        // The neighbour is read before the removal and marks where the fresh clip goes, which
        // keeps the level list in depth order.
        KyvCIH* prev = clip->mpPrev;
        if (state && clip->mpInList == state)
        {
            state->removeItem(clip);
            state->insert(prev, fresh);
            fresh->incGCRoot();
            clip->mnLevel = -1;
        }
        else
            clip->AddRef();
    }
    clip->setIsDefined(true);
    gpZombieVector->PushValue(clip);
    // Values that named the old clip now name the fresh one, so scripts holding the clip reach the
    // new content.
    KyvGC::ReplaceReferences(clip, fresh, nullptr, 0);
    fresh->Release(); // the reference Create (or the line above) gave
    return fresh;
}

void KyvLinker::Attach(const KyvFilePtr& file, Entry& e)
{
    KyvCIH* clip = e.pTarget;
    // Marked first: init actions run at once and may change the list.
    e.mAttachedToMovie = true;
    if (clip->AnimationInst() && clip->mnZombieCounter > 0)
    {
        // Script functions still name the movie shown: the clip becomes a
        // zombie with them (they no longer run) and a fresh clip takes its
        // place and the new movie.
        clip->ClearCIH(true);
        // Getting the same clip back means the old movie still stands under functions in use. The
        // new movie is then not attached, and as the request is already marked, Update does not
        // try it again.
        KyvCIH* fresh = clip->meState == KyvCIH::kZombie ? Zombify(clip) : clip;
        if (fresh == clip)
        {
            KyvReportLimitOnce(
                KyvLimit_ZombieRefused,
                "no room in the zombie vector: a movie whose functions are still named was not "
                "replaced");
            return;
        }
        clip = fresh;
        // The request follows to the fresh clip, so that CancelLoad and HasRequest find it by the
        // clip now in place.
        e.pTarget = fresh;
    }
    // The first movie that is not built in sets the version; later ones leave it alone while it is
    // not 0.
    if (nMovieVersion == 0 && file->GetUserData() != kKyvBuiltInMovie)
        nMovieVersion = KyvMovieVersionOf(file->Data());
    const KyvCharacter main(OSHostToConsole(file->mKyvData) + file->GetMainCharacter());
    KyvCharacterAnimationInst* movie = new KyvCharacterAnimationInst(main, file);
    if (!movie)
        return;
    // A clip that showed no movie skips this, so variables set on it before the load stay for the
    // new movie.
    if (clip->AnimationInst())
        clip->mNativeHash.ClearData(); // the old movie's variables go with it
    clip->meState = KyvCIH::kNormal;
    clip->SetCharacterInst(movie, true);
    clip->setIsDefined(true);
    // Must come before the tick, which runs frame 0 and its init actions.
    clip->ResetInitActions();
    // One tick: frame 0 runs.
    clip->tick();
    // The host hears of the load after frame 0 has run. It gets "_level3" for a level root,
    // otherwise the clip path, or an empty name if no path can be built.
    if (gKyvFuncs.pfnLoadAnimationCompleted)
    {
        char buf[16];
        JxStringC path;
        const char* name = KyvTarget::LevelName(clip, buf);
        if (!*name && KyvClipPath(clip, path, false))
            name = path.c_str();
        gKyvFuncs.pfnLoadAnimationCompleted(file->GetName().c_str(), name);
    }
}

void KyvLinker::Update()
{
    const CurrentTarget current(mpTarget);
    // Runs first, so a file linked during this call is already queued and can be attached in the
    // same Update.
    mpTarget->GetLoader()->Update();
    const std::size_t waiting = mLoadedFilesWaitingForLink.size();
    // Unloads: the clip is emptied; one still named by script functions
    // becomes a zombie and a fresh clip takes its place.
    for (std::size_t k = 0; k < mLinkerDataList.size();)
    {
        Entry& e = mLinkerDataList[k];
        if (!e.pTarget || !e.mFile || e.mFile->GetState() != KyvFile::Unloaded)
        {
            ++k;
            continue;
        }
        KyvCIH* clip = e.pTarget;
        // Reset first, because the test below reads whether ClearCIH turned the clip into a
        // zombie.
        clip->meState = KyvCIH::kNormal;
        clip->ClearCIH(false); // an empty instance at the same depth
        if (clip->meState == KyvCIH::kZombie)
            ConvertToZombie(clip); // erases the entry
        else
            mLinkerDataList.erase(k);
        k = 1; // quirk: after an erase the walk goes on from the second entry
    }
    for (std::size_t i = 0; i < mLoadedFilesWaitingForLink.size(); ++i)
    {
        // Copied, not referenced: attaching runs frame 0, which may add to this list and move its
        // storage.
        const KyvFilePtr file = mLoadedFilesWaitingForLink[i];
        const std::size_t before = mLoadedFilesWaitingForLink.size();
        bool restart = false;
        KyvCIH* attached = nullptr;
        for (std::size_t k = 0; k < mLinkerDataList.size() && !restart; ++k)
        {
            Entry& e = mLinkerDataList[k];
            if (!(e.mFile == file) || e.mAttachedToMovie)
                continue;
            attached = e.pTarget;
            Attach(file, e);
            // Attaching may have queued more files through a Load, and that also shifts the
            // request list by inserting at its front. The positions in both lists are then no
            // longer trusted and the walk starts over.
            restart = mLoadedFilesWaitingForLink.size() != before;
        }
        file->NotifyMovieClipLoader(2, attached);
        // The loop's increment wraps this back to 0. Requests already served are marked, so the
        // second walk does not attach them again.
        if (restart)
            i = static_cast<std::size_t>(-1);
    }
    if (waiting)
    {
        mLoadedFilesWaitingForLink.clear();
        // Runs after the walk, so queued frame scripts find the movies of this round in place.
        KyvRunQueuedActions();
    }
}
