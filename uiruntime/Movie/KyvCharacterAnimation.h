// Fix-up, link and unresolve of a validated movie image, in place.
//
// KyvCharacterAnimation is a view of the main character record of an image in
// console memory; KyvMovie a view of one sprite (or the main character's own
// movie). Resolve turns every stored offset into a console address, every
// constant item into a value, every shape into a renderable and every sound
// into a host handle; Link maps character ids to addresses once the imported
// files are present; Unresolve is the exact inverse, so the buffer holds the
// file's bytes again. Only an image KyvValidateMovie accepted may be given:
// the walks still stop at the image's end, but they trust its structure.
#pragma once

#include <span>

#include "platform/os/OSTypes.h"
#include "uiruntime/KyvUserFunctions.h"
#include "uiruntime/Movie/KyvActionStream.h"

class KyvNativeHash;

// What fix-up and link need of the loader: the record of an imported file by
// base name, and the character an imported file exports by name. Both answer
// console addresses (0 = none).
struct KyvImportHost
{
    void* context = nullptr;
    u32 (*pfnLoadFile)(void* context, const char* fileName) = nullptr;
    u32 (*pfnFindExport)(void* context, u32 file, const char* exportName) = nullptr;
    void (*pfnReleaseFile)(void* context, u32 file) = nullptr;
};

class KyvMovie
{
public:
    KyvMovie(const KyvStreamImage& img, u32 record) : m_Img(img), m_Record(record) {}
    void resolve(long* constantIndex);
    void unresolve(long* constantIndex);
    // The frame a label names (the later of two frames with one label), or -1.
    s32 labelToFrame(const char* label) const;
    KyvNativeHash* Labels() const;

private:
    const KyvStreamImage& m_Img;
    u32 m_Record;
};

class KyvCharacterAnimation
{
public:
    // mainOffset: the image offset of the main character.
    KyvCharacterAnimation(const KyvStreamImage& img, u32 mainOffset) : m_Img(img), m_Main(mainOffset) {}

    // file: console address of the owning file record (0 = none yet).
    void Resolve(KyvHandle pUserData, u32 file, const KyvImportHost& imports);
    void Link(KyvHandle pUserData, const KyvImportHost& imports);
    void Unresolve(const KyvImportHost& imports);

    // Index of the import whose id is id, or -1.
    s32 IsImport(s32 id) const;
    // Id of the character at a console address, or -1.
    s32 UnmapCharacter(u32 address) const;
    // Console address of the character with id, 0 for an empty slot.
    u32 CharacterAt(u32 id) const;
    u32 CharacterCount() const;
    // The character an export names exactly (first in table order), or 0.
    u32 FindExport(const char* name) const;
    // The same by a name compared without regard to case, with the export's
    // own name (null when none matched).
    u32 FindExport(const char* name, bool bIgnoreCase, const char** ppExportName) const;

private:
    void FixupCharacter(u32 k, u32 rec, KyvHandle pUserData, u32 file, long* counter);
    void UnresolveCharacter(u32 k, u32 rec, long* counter);

    const KyvStreamImage& m_Img;
    u32 m_Main;
};
