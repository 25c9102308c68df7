// Movie files and the loader that drives them through their load states.
//
// A KyvFile is one movie file, shared by counted references (KyvSharedPtr):
// the clips it is loaded for, the files that import it and its instances. The
// loader lists the records (newest first, without references) and moves each
// along Queued -> WaitingForData (the host is asked) -> WaitingForImports
// (the host's data was validated and fixed up) -> Resolved (linked). A pair
// the validator refuses goes back to the host untouched, the file's clip
// loader hears "onLoadError" and the record becomes Invalid and leaves the
// list. When the last reference goes the image is unresolved and handed back.
// Records come from the non-collected pool, so each has a console address
// that images may hold. Everything runs on the runtime's thread.
#pragma once

#include <span>

#include "platform/os/OSTypes.h"
#include "uiruntime/KyvUserFunctions.h"
#include "uiruntime/String/JxStringC.h"

class KyvLoader;
class KyvCIH;
class KyvValue;

// A counted reference to a record whose first field is its count and whose
// Dispose(T*) destroys it at 0.
template <class T> class KyvSharedPtr
{
public:
    KyvSharedPtr() = default;
    KyvSharedPtr(T* p) : m_p(p) { Acquire(); }
    KyvSharedPtr(const KyvSharedPtr& o) : m_p(o.m_p) { Acquire(); }
    KyvSharedPtr& operator=(const KyvSharedPtr& o)
    {
        T* old = m_p;
        m_p = o.m_p;
        Acquire();
        Drop(old);
        return *this;
    }
    ~KyvSharedPtr() { Drop(m_p); }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    bool operator==(const KyvSharedPtr& o) const { return m_p == o.m_p; }

private:
    void Acquire()
    {
        if (m_p)
            ++m_p->mnRefCount;
    }
    static void Drop(T* p)
    {
        if (p && --p->mnRefCount == 0)
            T::Dispose(p);
    }
    T* m_p = nullptr;
};

// The user data of the runtime's own built-in movie: its memory is not the
// host's, and it never sets the script version.
inline constexpr KyvHandle kKyvBuiltInMovie = 0x12345679u;

class KyvFile
{
public:
    enum State : u32
    {
        Invalid = 0,
        Queued = 1,
        WaitingForData = 2,
        WaitingForImports = 3,
        Resolved = 4,
        Zombie = 5,
        Unloaded = 6,
    };

    static KyvFile* Create(const JxStringC& name, KyvLoader* loader);
    static void Dispose(KyvFile* file);

    State GetState() const { return mState; }
    State GetPrevState() const { return mPrevState; }
    void setState(State s)
    {
        mPrevState = mState;
        mState = s;
    }
    const JxStringC& GetName() const { return mName; }
    // Image offset of the main character, 0 before the data came.
    u32 GetMainCharacter() const { return mCharacter; }
    std::span<u8> Data() const { return {mKyvData, mnDataSize}; }
    KyvHandle GetUserData() const { return mUserData; }
    // The clip loader to notify (the listener side comes with the clip
    // loader class); one reference is held.
    void SetMovieClipLoader(KyvValue* loader);
    // 1 "onLoadComplete", 2 "onLoadInit", 3 "onLoadError" to the clip
    // loader's listeners (target: the clip, when known here); after 2 and 3
    // the file drops its clip loader.
    void NotifyMovieClipLoader(int kind, KyvCIH* target = nullptr);
    // The character an export names exactly, or 0 (a console address).
    u32 FindExport(const char* name) const;
    u32 FindExport(const char* name, bool bIgnoreCase, const char** ppExportName) const;
    // True when one of this file's imports names other's file exactly.
    bool isFileImported(const KyvFile* other) const;
    u32 ConsoleAddress() const;
    // Unresolves the image and hands it back to the host (once).
    void ReleaseImage();

    u32 mnRefCount = 0;
    JxStringC mName;
    State mState = Queued;
    State mPrevState = Queued;
    u8* mKyvData = nullptr;
    u32 mnDataSize = 0;
    u32 mCharacter = 0;
    KyvHandle mUserData = 0;
    KyvValue* mMovieClipLoader = nullptr;
    KyvLoader* mpLoader = nullptr;
    KyvFile* mpNext = nullptr;

private:
    ~KyvFile();
};

using KyvFilePtr = KyvSharedPtr<KyvFile>;

// The listener side of the clip loader class, which the UI layer installs: the
// runtime hands it every notice. event is the listener function's name;
// target the clip the load is for, or null where the runtime does not know it
// (the clip loader keeps its own loads in progress); fileName the movie's
// base name.
struct KyvClipLoaderNotice
{
    KyvValue* loader;
    int kind; // 1, 2, 3
    const char* event;
    KyvCIH* target;
    const char* fileName;
};
using KyvClipLoaderListener = void (*)(void* context, const KyvClipLoaderNotice& notice);
// Installs the listener side (null: notices go nowhere).
void KyvSetClipLoaderListener(KyvClipLoaderListener pfn, void* context);
// "onLoadComplete", "onLoadInit", "onLoadError", or "" for another kind.
const char* KyvClipLoaderEventName(int kind);
void KyvTellClipLoader(KyvValue* loader, int kind, const char* fileName, KyvCIH* target);

class KyvLoader
{
public:
    // Live records the loader keeps at once; a load beyond is refused.
    static constexpr u32 kMaxFiles = 128;

    KyvLoader() = default;
    ~KyvLoader();
    KyvLoader(const KyvLoader&) = delete;
    KyvLoader& operator=(const KyvLoader&) = delete;

    KyvFilePtr findFile(const JxStringC& name) const;
    static bool FileNameCompare(const char* a, const char* b);
    // The record of name, queued when new; null when kMaxFiles are listed.
    KyvFilePtr Load(const JxStringC& name);
    KyvFilePtr IsLoaded(const JxStringC& name) const;
    bool AllImportsAvailable(const KyvFilePtr& file) const;
    // The host's data for a file: validated first; false when refused.
    bool CompleteLoad(const KyvFilePtr& file, void* pData, u32 nDataSize, void* pConstTable, u32 nConstSize,
                      KyvHandle pUserData);
    void Update();
    int GetFileVector(KyvFilePtr* out, int capacity) const;
    void Invalidate(KyvFile* file);
    void CancelPreloadedAnimation(const JxStringC& name);
    u32 Count() const;

    // Files linked by an update, for the linker (read and cleared by it).
    void (*pfnNotify)(void* context, const KyvFilePtr& file) = nullptr;
    void* pNotifyContext = nullptr;

private:
    void Cancel(KyvFile* file, KyvFile** visited, u32& nVisited);
    void Link(KyvFile* file);

    KyvFile* mFiles = nullptr;
};

// The host's answer to pfnLoadAnimation: hands a movie image and its constant
// file (with their sizes) to the file's loader.
bool KyvCompleteAnimationAsyncLoad(KyvFile* file, void* pData, u32 nDataSize, void* pConstTable,
                                   u32 nConstSize, KyvHandle pUserData);
