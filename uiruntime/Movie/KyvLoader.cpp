/*
 * Keeps the list of movie records and drives them from request to linked movie. Load lists a
 * record, Update asks the host for it, CompleteLoad checks and fixes up the answer, and a later
 * Update links it once its imports are loaded. The list holds no references: a record lives by its
 * KyvFilePtr holders and by the counts that importing images keep through ImportHost. Invalidate
 * unlists a record without destroying it, so code here must expect records that no longer have a
 * loader.
 */
#include "uiruntime/Movie/KyvLoader.h"

#include <cstring>
#include <new>

#include "foundation/core/ByteReader.h"
#include "platform/os/OSMemory.h"
#include "uiruntime/KyvHostLimitsReport.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/KyvValue/KyvValue.h"
#include "uiruntime/Movie/KyvCharacterAnimation.h"
#include "uiruntime/Movie/KyvFiltersMovie.h"
#include "uiruntime/Movie/KyvMovieLayout.h"
#include "uiruntime/Movie/KyvMovieValidator.h"

namespace
{
// One listener for the whole process, shared by all loaders.
KyvClipLoaderListener s_pfnClipLoaderListener = nullptr;
void* s_pClipLoaderContext = nullptr;
} // namespace

void KyvSetClipLoaderListener(KyvClipLoaderListener pfn, void* context)
{
    s_pfnClipLoaderListener = pfn;
    s_pClipLoaderContext = context;
}

const char* KyvClipLoaderEventName(int kind)
{
    switch (kind)
    {
    case 1:
        return "onLoadComplete";
    case 2:
        return "onLoadInit";
    case 3:
        return "onLoadError";
    default:
        return "";
    }
}

void KyvTellClipLoader(KyvValue* loader, int kind, const char* fileName, KyvCIH* target)
{
    if (!loader || !s_pfnClipLoaderListener)
        return;
    // The notice lives on this stack frame, so a listener that wants to keep it must copy it.
    const KyvClipLoaderNotice notice{loader, kind, KyvClipLoaderEventName(kind), target,
                                     fileName ? fileName : ""};
    s_pfnClipLoaderListener(s_pClipLoaderContext, notice);
}

namespace
{

// No constant file is set here: only CompleteLoad has it, during the fix-up. A record without data
// gives base 0.
KyvStreamImage ImageOf(const KyvFile& f)
{
    KyvStreamImage img;
    img.image = f.Data();
    img.base = f.mKyvData ? OSHostToConsole(f.mKyvData) : 0;
    return img;
}

KyvFile* FileAt(u32 address)
{
    return address ? static_cast<KyvFile*>(OSConsoleToHost(address)) : nullptr;
}

// Imports reach their files through the loader and hold one reference each.
KyvImportHost ImportHost(KyvLoader* loader)
{
    KyvImportHost h;
    h.context = loader;
    h.pfnLoadFile = [](void* c, const char* name) -> u32
    {
        KyvFilePtr f = static_cast<KyvLoader*>(c)->Load(JxStringC(name ? name : ""));
        if (!f)
            return 0;
        // Counted by hand because the image stores a bare console address. A new record has count
        // 1 here, goes to 2, and is back at 1 when f goes out of scope; pfnReleaseFile takes that
        // last one away.
        ++f->mnRefCount;
        return f->ConsoleAddress();
    };
    // The file address must be one that pfnLoadFile returned, not 0: it is followed without a
    // test.
    h.pfnFindExport = [](void*, u32 file, const char* name) -> u32 { return FileAt(file)->FindExport(name); };
    h.pfnReleaseFile = [](void*, u32 file)
    {
        KyvFile* f = FileAt(file);
        if (--f->mnRefCount == 0)
            KyvFile::Dispose(f);
    };
    return h;
}

// A file still waiting for its own imports does not count as loaded, so an importer is linked
// after the files it imports.
bool Loaded(const KyvFile* f)
{
    return f && (f->GetState() == KyvFile::Resolved || f->GetState() == KyvFile::Zombie);
}

} // namespace

// Files --------------------------------------------------------------------

KyvFile* KyvFile::Create(const JxStringC& name, KyvLoader* loader)
{
    void* p = KyvNonGCAllocSaveSize(sizeof(KyvFile));
    if (!p)
        return nullptr;
    // The count starts at 0. The caller has to wrap the record in a KyvFilePtr, as Load does by
    // returning it, or nothing will ever dispose of it.
    auto* f = ::new (p) KyvFile();
    f->mName = name;
    f->mpLoader = loader;
    return f;
}

void KyvFile::Dispose(KyvFile* file)
{
    file->~KyvFile();
    KyvNonGCFreeSavedSize(file);
}

KyvFile::~KyvFile()
{
    // Invalidate clears mpLoader on a listed record, so ReleaseImage may run with a null loader;
    // pfnReleaseFile does not use its context and works all the same.
    if (mpLoader)
        mpLoader->Invalidate(this);
    ReleaseImage();
    // Reaches a clip loader only if none of the final notices (2 or 3) went out before, since
    // those drop it. A load abandoned halfway thus still ends in "onLoadError".
    NotifyMovieClipLoader(3);
}

void KyvFile::ReleaseImage()
{
    const bool hasImage =
        mState == WaitingForImports || mState == Resolved || mState == Zombie || mState == Unloaded;
    if (!hasImage || !mCharacter)
        return;
    const KyvStreamImage img = ImageOf(*this);
    const u32 main = mCharacter;
    // Cleared before Unresolve: releasing imports can lead back to this file through an import
    // cycle, and the second call then returns at the test above instead of unresolving twice.
    mCharacter = 0;
    KyvCharacterAnimation(img, main).Unresolve(ImportHost(mpLoader));
    if (mUserData == kKyvBuiltInMovie)
        KyvNonGCFreeSavedSize(mKyvData); // the runtime's own copy (the preload's)
    else if (gKyvFuncs.pfnFreeAnimation)
        gKyvFuncs.pfnFreeAnimation(mUserData);
    mKyvData = nullptr;
}

u32 KyvFile::ConsoleAddress() const
{
    return OSHostToConsole(this);
}

void KyvFile::SetMovieClipLoader(KyvValue* loader)
{
    // The new reference is taken before the old one is released, so setting the same loader again
    // cannot bring its count to 0 in between.
    if (loader)
        loader->AddRef();
    if (mMovieClipLoader)
        mMovieClipLoader->Release();
    mMovieClipLoader = loader;
}

void KyvFile::NotifyMovieClipLoader(int kind, KyvCIH* target)
{
    if (!mMovieClipLoader)
        return;
    // The listeners may drop the loader: it is held for the call.
    KyvValue* loader = mMovieClipLoader;
    loader->AddRef();
    KyvTellClipLoader(loader, kind, mName.c_str(), target);
    if (kind == 2 || kind == 3)
        SetMovieClipLoader(nullptr);
    loader->Release();
}

u32 KyvFile::FindExport(const char* name) const
{
    if (!mCharacter)
        return 0;
    const KyvStreamImage img = ImageOf(*this);
    return KyvCharacterAnimation(img, mCharacter).FindExport(name);
}

u32 KyvFile::FindExport(const char* name, bool bIgnoreCase, const char** ppExportName) const
{
    // Cleared first, so the caller gets null rather than a stale pointer when the file has no
    // data.
    if (ppExportName)
        *ppExportName = nullptr;
    if (!mCharacter)
        return 0;
    const KyvStreamImage img = ImageOf(*this);
    return KyvCharacterAnimation(img, mCharacter).FindExport(name, bIgnoreCase, ppExportName);
}

bool KyvFile::isFileImported(const KyvFile* other) const
{
    if (!mCharacter || !other)
        return false;
    const std::span<u8> d = Data();
    const u32 base = OSHostToConsole(mKyvData);
    u32 n = 0, list = 0;
    (void)Bytes::be32(d, mCharacter + KyvLayout::kAnimImportCount, n);
    (void)Bytes::be32(d, mCharacter + KyvLayout::kAnimImports, list);
    // After the fix-up the table holds console addresses, and subtracting base turns them into
    // image offsets: with base 0x1000, a list at 0x1200 starts at offset 0x200. The name
    // comparison is exact, unlike findFile, which folds case and slashes.
    for (u32 i = 0; list && i < n; ++i)
    {
        u32 name = 0;
        if (!Bytes::be32(d, list - base + i * KyvLayout::kImportSize + KyvLayout::kImportFile, name) || !name)
            continue;
        if (std::strcmp(reinterpret_cast<const char*>(d.data() + (name - base)), other->mName.c_str()) == 0)
            return true;
    }
    return false;
}

// The loader ---------------------------------------------------------------

KyvLoader::~KyvLoader()
{
    // Every listed file is cancelled, then its image handed back while all
    // records still exist, so that import references between them (cycles
    // included) are released; each record then lives on only as long as a
    // holder outside the loader keeps it.
    KyvFile* files[kMaxFiles];
    u32 n = 0;
    // The extra reference keeps each record alive through all three loops below, even when
    // releasing another file's image drops its last other holder. The array suffices because Load
    // refuses to list more than kMaxFiles.
    for (KyvFile* f = mFiles; f && n < kMaxFiles; f = f->mpNext)
    {
        ++f->mnRefCount;
        files[n++] = f;
    }
    for (u32 i = 0; i < n; ++i)
        CancelPreloadedAnimation(files[i]->GetName());
    for (u32 i = 0; i < n; ++i)
        files[i]->ReleaseImage();
    for (u32 i = 0; i < n; ++i)
    {
        Invalidate(files[i]);
        files[i]->mpLoader = nullptr;
        if (--files[i]->mnRefCount == 0)
            KyvFile::Dispose(files[i]);
    }
    mFiles = nullptr;
}

// Letters a to z match their capitals and a backslash matches a slash, so "Menu\Hud" equals
// "MENU/hud". The length test lets the loop watch the end of a alone. Null matches nothing, not
// even null.
bool KyvLoader::FileNameCompare(const char* a, const char* b)
{
    if (!a || !b || std::strlen(a) != std::strlen(b))
        return false;
    const auto fold = [](char c)
    {
        if (c >= 'a' && c <= 'z')
            return static_cast<char>(c - 'a' + 'A');
        return c == '\\' ? '/' : c;
    };
    for (; *a; ++a, ++b)
        if (fold(*a) != fold(*b))
            return false;
    return true;
}

KyvFilePtr KyvLoader::findFile(const JxStringC& name) const
{
    for (KyvFile* f = mFiles; f; f = f->mpNext)
        if (FileNameCompare(f->GetName().c_str(), name.c_str()))
            return f;
    return {};
}

u32 KyvLoader::Count() const
{
    u32 n = 0;
    for (KyvFile* f = mFiles; f; f = f->mpNext)
        ++n;
    return n;
}

KyvFilePtr KyvLoader::Load(const JxStringC& name)
{
    // A listed record is shared whatever its state. One that was refused has left the list, so
    // asking for its name again starts a new load.
    if (KyvFilePtr f = findFile(name))
        return f;
    if (Count() >= kMaxFiles)
    {
        KyvReportLimitOnce(KyvLimit_FileCap, "more than %u movie files: \"%s\" is not loaded", kMaxFiles,
                           name.c_str());
        return {};
    }
    KyvFile* f = KyvFile::Create(name, this);
    if (!f)
        return {};
    // When the last holder lets go, Dispose runs the destructor, which takes the record out of
    // this list again.
    f->mpNext = mFiles;
    mFiles = f;
    return f;
}

KyvFilePtr KyvLoader::IsLoaded(const JxStringC& name) const
{
    KyvFilePtr f = findFile(name);
    return Loaded(f.get()) ? f : KyvFilePtr();
}

bool KyvLoader::AllImportsAvailable(const KyvFilePtr& file) const
{
    if (!file || !file->mCharacter)
        return false;
    const std::span<u8> d = file->Data();
    const u32 base = OSHostToConsole(file->mKyvData);
    u32 n = 0, list = 0;
    (void)Bytes::be32(d, file->mCharacter + KyvLayout::kAnimImportCount, n);
    (void)Bytes::be32(d, file->mCharacter + KyvLayout::kAnimImports, list);
    // A file without imports passes at once. An import without a name, or one whose record is not
    // listed, keeps the file waiting.
    for (u32 i = 0; list && i < n; ++i)
    {
        u32 name = 0;
        (void)Bytes::be32(d, list - base + i * KyvLayout::kImportSize + KyvLayout::kImportFile, name);
        if (!name || !IsLoaded(JxStringC(reinterpret_cast<const char*>(d.data() + (name - base)))))
            return false;
    }
    return true;
}

namespace
{
// The built-in filters movie is the program's own constant image, loaded at
// every start of the runtime: its bytes are checked once a process. Any other
// image, whatever handle it comes with, is checked at each load.
KyvMovieCheck CheckImage(std::span<const u8> image, std::span<const u8> consts, bool builtIn)
{
    // The sizes are compared before the bytes, so memcmp stays inside both buffers. The built-in
    // handle alone is not enough: other bytes under it get the full check.
    const bool filters = builtIn && image.size() == g_nFiltersKyvFileSize &&
                         consts.size() == g_nFiltersConstFileSize &&
                         std::memcmp(image.data(), g_arrFiltersKyvFile, image.size()) == 0 &&
                         std::memcmp(consts.data(), g_arrFiltersConstFile, consts.size()) == 0;
    if (!filters)
        return KyvValidateMovie(image, consts);
    static const KyvMovieCheck sFilters = KyvValidateMovie(image, consts);
    return sFilters;
}
} // namespace

// On success the image stays with the record until ReleaseImage, and the host's constants go back
// at once. On refusal the host gets both back, while built-in buffers are left to the caller.
bool KyvLoader::CompleteLoad(const KyvFilePtr& file, void* pData, u32 nDataSize, void* pConstTable,
                             u32 nConstSize, KyvHandle pUserData)
{
    // A second answer for a file that has its data is ignored.
    if (!file || !pData || file->GetMainCharacter() != 0)
        return false;
    const bool builtIn = pUserData == kKyvBuiltInMovie;
    const std::span<const u8> image(static_cast<const u8*>(pData), nDataSize);
    const std::span<const u8> consts(static_cast<const u8*>(pConstTable), pConstTable ? nConstSize : 0);
    KyvMovieCheck check;
    // The whole image must lie in console memory, because the fix-up and the import records work
    // with 32-bit console addresses.
    if (!OSIsHostInConsoleMemory(pData, nDataSize))
        check.status = KyvMovieStatus::OffsetOutside;
    else
        check = CheckImage(image, consts, builtIn);
    if (!check.ok())
    {
        // Refused: both buffers go back untouched.
        KyvReportLimitOnce(KyvLimit_MovieRefused, "movie \"%s\" refused: %s (offset %u)",
                           file->GetName().c_str(), KyvMovieStatusText(check.status), check.offset);
        if (!builtIn)
        {
            if (gKyvFuncs.pfnFreeConstantTable)
                gKyvFuncs.pfnFreeConstantTable(pConstTable);
            if (gKyvFuncs.pfnFreeAnimation)
                gKyvFuncs.pfnFreeAnimation(pUserData);
        }
        // Sent before the record is unlisted. It also drops the clip loader, so the destructor
        // will not report the same error again.
        file->NotifyMovieClipLoader(3);
        file->setState(KyvFile::Invalid);
        Invalidate(file.get());
        return false;
    }
    u32 main = 0;
    (void)Bytes::be32(consts, KyvLayout::kConstMainCharacter, main);
    KyvStreamImage img;
    img.image = {static_cast<u8*>(pData), nDataSize};
    img.base = OSHostToConsole(pData);
    img.constFile = consts;
    // Resolving may call Load for the imports and so add new records at the head of the list.
    // Until the fields below are set, GetMainCharacter() still gives 0, also to listeners hearing
    // "onLoadComplete".
    KyvCharacterAnimation(img, main).Resolve(pUserData, file->ConsoleAddress(), ImportHost(this));
    file->NotifyMovieClipLoader(1);
    file->mKyvData = static_cast<u8*>(pData);
    file->mnDataSize = nDataSize;
    file->mCharacter = main;
    file->mUserData = pUserData;
    file->setState(KyvFile::WaitingForImports);
    if (!builtIn && gKyvFuncs.pfnFreeConstantTable)
        gKyvFuncs.pfnFreeConstantTable(pConstTable);
    return true;
}

void KyvLoader::Link(KyvFile* file)
{
    const KyvStreamImage img = ImageOf(*file);
    KyvCharacterAnimation(img, file->mCharacter).Link(file->mUserData, ImportHost(this));
}

void KyvLoader::Update()
{
    // One link can complete another file's imports, so passes repeat until one links nothing. With
    // A listed before B and A importing B, the first pass links B, the second A, and the third
    // ends the loop.
    for (bool linked = true; linked;)
    {
        linked = false;
        for (KyvFile* f = mFiles; f;)
        {
            switch (f->GetState())
            {
            case KyvFile::Queued:
            {
                // The state changes before the host is called: an answer given inside the call
                // moves it on to WaitingForImports, which must not be overwritten, and the restart
                // from the head must not ask for this file twice.
                f->setState(KyvFile::WaitingForData);
                const KyvFilePtr keep(f);
                if (gKyvFuncs.pfnLoadAnimation)
                    gKyvFuncs.pfnLoadAnimation(f->GetName().c_str(), f);
                f = mFiles; // the host may have changed the list
                continue;
            }
            case KyvFile::WaitingForImports:
                if (AllImportsAvailable(f))
                {
                    // Set before Link and the notification, so both see the file as loaded.
                    f->setState(KyvFile::Resolved);
                    Link(f);
                    if (pfnNotify)
                        pfnNotify(pNotifyContext, f);
                    linked = true;
                    continue; // looked at again: now skipped
                }
                break;
            case KyvFile::WaitingForData:
            case KyvFile::Resolved:
            case KyvFile::Zombie:
            case KyvFile::Unloaded:
                break;
            default:
            {
                KyvFile* bad = f;
                Invalidate(bad);
                // Invalidate has cleared the record's mpNext, so the walk starts again from the
                // head.
                f = mFiles;
                continue;
            }
            }
            f = f->mpNext;
        }
    }
}

// Fills out newest first and returns the number written, not the number listed; the filled entries
// hold references.
int KyvLoader::GetFileVector(KyvFilePtr* out, int capacity) const
{
    int n = 0;
    for (KyvFile* f = mFiles; f && n < capacity; f = f->mpNext)
        out[n++] = f;
    return n;
}

void KyvLoader::Invalidate(KyvFile* file)
{
    // Walking the links rather than the records lets the head be removed like any other entry. A
    // file that is not listed is left as it is, and neither count nor state changes.
    for (KyvFile** link = &mFiles; *link; link = &(*link)->mpNext)
        if (*link == file)
        {
            *link = file->mpNext;
            file->mpNext = nullptr;
            // An unlisted record may outlive the loader: it forgets it.
            file->mpLoader = nullptr;
            return;
        }
}

void KyvLoader::CancelPreloadedAnimation(const JxStringC& name)
{
    KyvFile* visited[kMaxFiles];
    u32 nVisited = 0;
    KyvFilePtr f = findFile(name);
    if (f)
        Cancel(f.get(), visited, nVisited);
}

void KyvLoader::Cancel(KyvFile* file, KyvFile** visited, u32& nVisited)
{
    // An import cycle would cancel for ever: each file once.
    for (u32 i = 0; i < nVisited; ++i)
        if (visited[i] == file)
            return;
    if (nVisited < kMaxFiles)
        visited[nVisited++] = file;
    // Holds the record while its listeners run, as they may drop other references to it.
    const KyvFilePtr keep(file);
    file->NotifyMovieClipLoader(3);
    switch (file->GetState())
    {
    case KyvFile::Queued:
        Invalidate(file);
        break;
    case KyvFile::WaitingForData:
        if (file->mUserData && gKyvFuncs.pfnFreeAnimation)
            gKyvFuncs.pfnFreeAnimation(file->mUserData);
        // Without a loader, a late answer from the host is turned away by
        // KyvCompleteAnimationAsyncLoad.
        Invalidate(file);
        break;
    case KyvFile::WaitingForImports:
    case KyvFile::Resolved:
    case KyvFile::Zombie:
    {
        // A file that has its data stays listed and keeps its image; the cancel only passes on to
        // its imports.
        const std::span<u8> d = file->Data();
        const u32 base = OSHostToConsole(file->mKyvData);
        u32 n = 0, list = 0;
        (void)Bytes::be32(d, file->mCharacter + KyvLayout::kAnimImportCount, n);
        (void)Bytes::be32(d, file->mCharacter + KyvLayout::kAnimImports, list);
        for (u32 i = 0; list && i < n; ++i)
        {
            u32 rec = 0;
            (void)Bytes::be32(d, list - base + i * KyvLayout::kImportSize + KyvLayout::kImportRecord, rec);
            KyvFile* imported = FileAt(rec);
            bool listed = false;
            // The address is merely compared until it turns up in the list, so a record that is no
            // longer listed is not touched.
            for (KyvFile* g = mFiles; g; g = g->mpNext)
                listed = listed || g == imported;
            if (listed)
                Cancel(imported, visited, nVisited);
        }
        break;
    }
    default:
        break;
    }
}

bool KyvCompleteAnimationAsyncLoad(KyvFile* file, void* pData, u32 nDataSize, void* pConstTable,
                                   u32 nConstSize, KyvHandle pUserData)
{
    // mpLoader is null once a record has been cancelled, refused or outlived its loader.
    if (!file || !file->mpLoader)
        return false;
    return file->mpLoader->CompleteLoad(file, pData, nDataSize, pConstTable, nConstSize, pUserData);
}
