#include "uiruntime/Movie/KyvTarget.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/core/ByteReader.h"
#include "platform/os/OSMemory.h"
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

// The movie instance a clip shows holds one reference on every character of
// its file (id 0, the main character, aside) and owns the characters it finds
// unowned.
void CharacterRefs(KyvFile* file, int delta)
{
    if (!file || !file->GetMainCharacter())
        return;
    const KyvStreamImage img{file->Data(), OSHostToConsole(file->mKyvData), {}};
    const KyvCharacterAnimation anim(img, file->GetMainCharacter());
    for (u32 k = 1; k < anim.CharacterCount(); ++k)
    {
        const u32 c = anim.CharacterAt(k);
        if (!c || !OSIsConsoleRange(c, 16))
            continue;
        u8* rec = static_cast<u8*>(OSConsoleToHost(c));
        if (delta < 0 && Bytes::LoadBE32(rec) == KyvLayout::kAnimation)
            continue;
        if (delta > 0 && Bytes::LoadBE32(rec + KyvLayout::kCharAnimFile) == 0)
            Bytes::StoreBE32(rec + KyvLayout::kCharAnimFile, file->ConsoleAddress());
        const u16 count = Bytes::LoadBE16(rec + KyvLayout::kCharData);
        if (delta > 0 || count > 0)
            Bytes::StoreBE16(rec + KyvLayout::kCharData, static_cast<u16>(count + delta));
    }
}

} // namespace

void KyvClipEndInstance(KyvClip* clip, bool bDetachHandle)
{
    if (!clip || !clip->mInstanceFile)
        return;
    if (bDetachHandle)
        KyvCIH::Detach(clip); // the movie's variables go with its instance
    CharacterRefs(clip->mInstanceFile.get(), -1);
    ResetInitIndicators(clip->mInstanceFile.get());
    clip->mDisplayList = KyvDisplayList();
    clip->mpFile = nullptr;
    clip->mCharacter = 0;
    clip->mInstanceFile = KyvFilePtr();
}

namespace
{
void DestroyInstance(KyvClip* clip)
{
    KyvClipEndInstance(clip, clip->mnLevel >= 0);
}
} // namespace

// Targets ------------------------------------------------------------------

KyvTarget::KyvTarget() : mpLoader(std::make_unique<KyvLoader>()), mpLinker(std::make_unique<KyvLinker>(this))
{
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
    KyvUpdateZombieVector(true);
    for (auto& level : mLevels)
        DestroyInstance(level.second.get());
    mpLinker.reset();
    mpLoader.reset();
    mLevels.clear();
}

KyvClip* KyvTarget::GetAnimationAtLevel(long nLevel)
{
    if (nLevel < 0 || nLevel > 31)
        return nullptr;
    auto it = mLevels.begin();
    while (it != mLevels.end() && it->first < nLevel)
        ++it;
    if (it != mLevels.end() && it->first == nLevel)
        return it->second.get();
    KyvClip* clip = mLevels.insert(it, {nLevel, std::make_unique<KyvClip>()})->second.get();
    clip->mnLevel = static_cast<s32>(nLevel);
    return clip;
}

KyvClip* KyvTarget::ResolveTarget(const JxStringC& name)
{
    const char* s = name.c_str();
    if (std::strncmp(s, "_level", 6) == 0 && s[6] >= '0' && s[6] <= '9')
    {
        char* end = nullptr;
        const long n = std::strtol(s + 6, &end, 10);
        if (*end == 0)
            return GetAnimationAtLevel(n);
    }
    if (name.IsEmpty())
        return nullptr;
    KyvCIH* level0 = KyvCIH::Of(GetAnimationAtLevel(0));
    if (!level0)
        return nullptr;
    KyvValue* v = getVariable(level0, nullptr, &name, 1, 1, 0);
    if (!v || v->GetKind() != KyvVFT_CharacterInstHandle || !v->getIsDefined())
        return nullptr;
    return KyvCIH::ClipFor(static_cast<KyvCIH*>(v));
}

KyvCIH* KyvTarget::ReplaceLevelHandle(KyvClip* clip)
{
    KyvCIH* old = clip ? clip->mpHandle : nullptr;
    if (!old)
        return nullptr;
    // The clip's reference and root on the old handle pass to the zombie
    // vector; the clip takes a fresh handle.
    clip->mpHandle = nullptr;
    old->mpClip = nullptr;
    KyvCIH* fresh = KyvCIH::Of(clip);
    if (fresh)
        fresh->CopyRenderDataFrom(old);
    return fresh;
}

KyvClip* KyvTarget::RootMovie() const
{
    if (mLevels.empty())
        return nullptr;
    KyvClip* root = mLevels.front().second.get();
    return root->mInstanceFile ? root : nullptr;
}

u32 KyvTarget::FrameTimeOf(const KyvClip* clip)
{
    u32 ms = 0;
    if (!clip || !clip->mInstanceFile || !clip->mInstanceFile->GetMainCharacter())
        return 0;
    return Bytes::be32(clip->mInstanceFile->Data(),
                       clip->mInstanceFile->GetMainCharacter() + KyvLayout::kAnimFrameTime, ms)
               ? ms
               : 0;
}

const char* KyvTarget::LevelName(const KyvClip* clip, const KyvTarget* target, char (&buf)[16])
{
    buf[0] = 0;
    for (const auto& level : target->mLevels)
        if (level.second.get() == clip)
            std::snprintf(buf, sizeof buf, "_level%ld", level.first);
    return buf;
}

void KyvLoadAnimation(KyvTarget* target, const char* szBaseName, const char* szTarget)
{
    gbBackgroundColorSet = false;
    if (!target || !szBaseName || !szTarget)
        return;
    JxStringC name(szBaseName);
    const u32 n = name.GetLength();
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const char* tail = szBaseName + (n >= 4 ? n - 4 : 0);
    if (n >= 4 && tail[0] == '.' && lower(tail[1]) == 'k' && lower(tail[2]) == 'y' && lower(tail[3]) == 'v')
        name = JxStringC(szBaseName, n - 4);
    target->GetLinker()->Load(name, JxStringC(szTarget), nullptr);
}

// The linker ---------------------------------------------------------------

void KyvLinker::Notify(const KyvFilePtr& file)
{
    for (const KyvFilePtr& f : mLoadedFilesWaitingForLink)
        if (f == file)
            return;
    if (!mLoadedFilesWaitingForLink.push_back(file))
        KyvReportLimitOnce(KyvLimit_LinkerList,
                           "no room in the runtime pool for a linked file; it is not attached");
}

void KyvLinker::CancelLoad(KyvClip* clip)
{
    for (std::size_t k = 0; k < mLinkerDataList.size(); ++k)
        if (mLinkerDataList[k].pTarget == clip)
        {
            mLinkerDataList.erase(k);
            return;
        }
}

bool KyvLinker::HasRequest(const KyvClip* clip) const
{
    for (const Entry& e : mLinkerDataList)
        if (e.pTarget == clip)
            return true;
    return false;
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
    KyvClip* clip = mpTarget->ResolveTarget(sTarget);
    if (!clip)
        return;
    KyvLoader* loader = mpTarget->GetLoader();
    KyvFilePtr file;
    if (sFilename.GetLength() != 0)
    {
        if (KyvFilePtr loaded = loader->IsLoaded(sFilename))
        {
            file = loaded;
            Notify(file);
            if (pLoader)
                KyvTellClipLoader(pLoader, 1, file->GetName().c_str(), KyvCIH::Of(clip));
        }
        else if ((file = loader->Load(sFilename)))
        {
            file->SetMovieClipLoader(pLoader);
            if (file->GetState() == KyvFile::Unloaded)
            {
                file->setState(file->GetPrevState());
                if (file->GetState() == KyvFile::Resolved)
                    Notify(file);
            }
        }
        else if (pLoader)
            KyvTellClipLoader(pLoader, 3, sFilename.c_str(), KyvCIH::Of(clip)); // no room for another file
    }
    clip->mbUnloaded = true;
    CancelLoad(clip);
    if (!file && clip->mnLevel < 0)
    {
        // Unloading a clip: a request of its own for the empty name.
        if (KyvFile* empty = KyvFile::Create(JxStringC(), nullptr))
        {
            file = KyvFilePtr(empty);
            empty->setState(KyvFile::Unloaded);
        }
    }
    // A level root being unloaded gets no request.
    if (file && !mLinkerDataList.insert(0, Entry{file, clip, false}))
    {
        KyvReportLimitOnce(KyvLimit_LinkerList,
                           "no room in the runtime pool for a load request; it is dropped");
        if (pLoader && file->mMovieClipLoader == pLoader)
            file->NotifyMovieClipLoader(3, KyvCIH::Of(clip));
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
    KyvClip* thin = clip->mpClip;
    for (std::size_t k = 0; k < mLinkerDataList.size(); ++k)
        if (mLinkerDataList[k].pTarget == thin)
        {
            const KyvFilePtr file = mLinkerDataList[k].mFile;
            if (file && file->GetState() != KyvFile::Zombie)
            {
                file->setState(KyvFile::Zombie);
                mLinkerDataList.erase(k);
            }
            break;
        }
    if (!gpZombieVector || gpZombieVector->IsVectorFull())
    {
        // No room to keep it: it stays the clip, emptied, and dies with its
        // last holder.
        KyvHighwaterMemoryMetricsImpl::ReportOverflow(KyvHighwaterMemoryMetrics::TYPE_ZOMBIEVECTOR,
                                                      gpZombieVector, clip);
        clip->meState = KyvCIH::kUnloaded;
        return clip;
    }
    KyvCIH* fresh = nullptr;
    if (KyvCIH* parent = clip->GetParent())
    {
        fresh = KyvCIH::Create(parent, clip->mnDepth, clip->meType);
        if (!fresh)
        {
            clip->meState = KyvCIH::kUnloaded;
            return clip;
        }
        parent->ReplaceZombieChild(fresh, clip);
        clip->AddRef();
        clip->incGCRoot();
    }
    else
    {
        // A level root: the clip keeps its place in the level list under a
        // fresh handle; its reference and root pass to the old one's entry.
        fresh = mpTarget->ReplaceLevelHandle(thin);
        if (!fresh)
        {
            clip->meState = KyvCIH::kUnloaded;
            return clip;
        }
        fresh->AddRef(); // the caller's, as for a child
    }
    clip->setIsDefined(true);
    gpZombieVector->PushValue(clip);
    KyvGC::ReplaceReferences(clip, fresh, nullptr, 0);
    fresh->Release(); // the reference Create (or the line above) gave
    return fresh;
}

void KyvLinker::Attach(const KyvFilePtr& file, Entry& e)
{
    KyvClip* clip = e.pTarget;
    // Marked first: init actions run at once and may change the list.
    e.mAttachedToMovie = true;
    if (nMovieVersion == 0 && file->GetUserData() != kKyvBuiltInMovie)
        nMovieVersion = KyvMovieVersionOf(file->Data());
    DestroyInstance(clip);
    clip->mInstanceFile = file;
    CharacterRefs(file.get(), 1);
    clip->mpFile = file.get();
    clip->mCharacter = file->GetMainCharacter();
    clip->mbUnloaded = false;
    clip->mnFrame = -1;
    // One tick: frame 0 runs.
    KyvMovieFrames movie(file.get(), file->GetMainCharacter());
    movie.doFrameControls(&clip->mDisplayList, clip, 0);
    movie.queueFrameActions(clip, 0);
    clip->mnFrame = 0;
    if (gKyvFuncs.pfnLoadAnimationCompleted)
    {
        char buf[16];
        JxStringC path;
        const char* name = KyvTarget::LevelName(clip, mpTarget, buf);
        if (!*name && KyvClipPath(KyvCIH::Of(clip), path, false))
            name = path.c_str();
        gKyvFuncs.pfnLoadAnimationCompleted(file->GetName().c_str(), name);
    }
}

void KyvLinker::Update()
{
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
        KyvClip* clip = e.pTarget;
        clip->mbUnloaded = false;
        KyvCIH* handle = KyvCIH::Of(clip);
        if (handle)
        {
            handle->meState = KyvCIH::kNormal;
            handle->ClearCIH(false);
        }
        if (handle && handle->meState == KyvCIH::kZombie)
            ConvertToZombie(handle); // erases the entry
        else
        {
            KyvClipEndInstance(clip, false); // an empty instance at the same depth
            mLinkerDataList.erase(k);
        }
        k = 1; // quirk: after an erase the walk goes on from the second entry
    }
    for (std::size_t i = 0; i < mLoadedFilesWaitingForLink.size(); ++i)
    {
        const KyvFilePtr file = mLoadedFilesWaitingForLink[i];
        const std::size_t before = mLoadedFilesWaitingForLink.size();
        bool restart = false;
        KyvClip* attached = nullptr;
        for (std::size_t k = 0; k < mLinkerDataList.size() && !restart; ++k)
        {
            Entry& e = mLinkerDataList[k];
            if (!(e.mFile == file) || e.mAttachedToMovie)
                continue;
            attached = e.pTarget;
            Attach(file, e);
            restart = mLoadedFilesWaitingForLink.size() != before;
        }
        file->NotifyMovieClipLoader(2, attached ? KyvCIH::Of(attached) : nullptr);
        if (restart)
            i = static_cast<std::size_t>(-1);
    }
    if (waiting)
    {
        mLoadedFilesWaitingForLink.clear();
        KyvRunQueuedActions();
    }
}
