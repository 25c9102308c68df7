// The run-time side of a character definition: a view of one character record
// of a fixed-up movie image in console memory, by its console address.
//
// Records belong to images the movie validator accepted, so their structure
// is trusted; the view still refuses an address outside console memory (it is
// then invalid and every read answers 0). The reference count is the high
// half of the data word: it saturates at 65535 (such a character is never
// released), and a release at 0 or at the saturation changes nothing. Its
// last release drops the file link.
#pragma once

#include "platform/os/OSTypes.h"
#include "uiruntime/Render/KyvMatrix.h"

class KyvFile;

enum KyvCharacterType : u32
{
    KyvCharacterType_Shape = 1,
    KyvCharacterType_Text = 2,
    KyvCharacterType_Font = 3,
    KyvCharacterType_Button = 4,
    KyvCharacterType_Sprite = 5,
    KyvCharacterType_Sound = 6,
    KyvCharacterType_Bitmap = 7,
    KyvCharacterType_Morph = 8,
    KyvCharacterType_Animation = 9,
    KyvCharacterType_StaticText = 10,
    KyvCharacterType_None = 11,
    KyvCharacterType_Video = 12,
    KyvCharacterType_Level = 15,
    KyvCharacterType_CustomControl = 16,
    KyvCharacterType_Max = 17,
};

class KyvCharacter
{
public:
    KyvCharacter() = default;
    explicit KyvCharacter(u32 address);

    bool IsValid() const { return m_Address != 0; }
    u32 Address() const { return m_Address; }
    bool operator==(const KyvCharacter& o) const { return m_Address == o.m_Address; }

    u32 GetType() const { return W(0); }
    // The root animation whose table holds this character (a console address).
    u32 ParentAnim() const { return W(4); }
    u16 RefCount() const;
    u16 Flags() const;
    void SetFlags(u16 flags) const;
    // The owning movie file (null for none).
    KyvFile* AnimFile() const;
    void SetAnimFile(const KyvFile* file) const;

    void SetupCharacter() const;
    void AddCharacterReference() const;
    void ReleaseCharacterReference() const;
    void ReleaseAnimationFile() const;

    // The character with an id in the same root animation's table (invalid for
    // an empty slot or an id outside the table).
    KyvCharacter Sibling(s32 id) const;
    static KyvCharacter InTable(u32 animation, s32 id);
    // Characters in the root animation's table.
    u32 TableSize() const;

    // Shapes and static texts: the bounds; other kinds none (false).
    bool GetBounds(KyvRect& out) const;
    // Shapes: the renderable's console address (0 for none) and the texture id.
    u32 ShapeRenderable() const { return W(32); }
    u16 TextureId() const;
    bool NotLoaded() const;

    // Raw fields (offsets from the record start).
    u32 W(u32 offset) const;
    // Writes a field of the (fixed-up) record in place.
    void SetW(u32 offset, u32 value) const;
    s32 S(u32 offset) const { return static_cast<s32>(W(offset)); }
    float F(u32 offset) const;
    s16 H(u32 offset) const;
    KyvMatrix Matrix(u32 offset) const;
    // A stored float colour transform (four multipliers, four addends).
    KyvCXForm FloatCXForm(u32 offset) const;
    const char* Text(u32 offset) const; // an address field naming a terminated string, or null
    // The bytes [offset, offset + length) of the record's memory, checked
    // once, for reading a run of fields; null when any lies outside.
    const u8* Run(u32 offset, u32 length) const;

    // Grows out by the bounds of a shape or static text under matrix.
    void GetBoundingRect(const KyvMatrix* matrix, KyvRect& out) const;
    // Loads and binds the textures of the root animation's bitmaps on the first
    // use of a shape that needs them.
    void LoadResourcesFromCharacter() const;

private:
    u32 m_Address = 0;
};
