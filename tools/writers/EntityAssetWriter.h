// The writer of "Entity" assets (one placed object each) from a readable text,
// for tests, fuzz corpora and sample discs.
//
// The text, one statement a line ('#' starts a comment; a token with blanks is
// written in double quotes):
//     type HybridRender                  the hybrid type name
//     name Board01                       the entity name (none without the line)
//     translation 1 2 3                  the placement's translation (identity axes)
//     matrix m00 m01 ... m33             or the whole placement, 16 floats by rows
//     attribute KEY KIND VALUE...        a seed attribute of the object, or of the
//                                        plugin of the last plugin line
//     plugin PluginRender [INDEX]        a plugin record (occurrence index, default 0)
//     reference Camera01                 a reference to an entity by name
// KIND is word (an integer, decimal or 0x hexadecimal), float, words (four
// integers: a resource identifier), vector (four floats), text (a string) or
// bytes (hexadecimal bytes, written as they are: any size, for damaged values).
//
// The image: the header, the matrix, the object's attributes, the plugin
// records, the reference records, the fix-up table (the entity name's word
// first, then every text attribute's in order) and last the texts (the name
// first), padded to a multiple of 4 bytes.
#pragma once

#include <string>
#include <vector>

#include "platform/os/OSTypes.h"

namespace EntityAssetWriter
{

struct Attribute
{
    std::string mKey;
    std::vector<u8> mValue; // as stored; empty for a text
    bool mText = false;
    std::string mTextValue;
};

struct Plugin
{
    std::string mType;
    u32 mIndex = 0;
    std::vector<Attribute> mAttributes;
};

struct Object
{
    std::string mType;
    std::string mName; // empty: no name
    f32 mMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::vector<Attribute> mAttributes;
    std::vector<Plugin> mPlugins;
    std::vector<std::string> mReferences;
};

// Helpers for building objects in code.
Attribute Word(const std::string& key, u32 value);
Attribute Float(const std::string& key, f32 value);
Attribute Words(const std::string& key, u32 a, u32 b, u32 c, u32 d);
Attribute Vector(const std::string& key, f32 x, f32 y, f32 z, f32 w);
Attribute Text(const std::string& key, const std::string& text);
Attribute Raw(const std::string& key, const std::vector<u8>& bytes);

[[nodiscard]] std::vector<u8> Write(const Object& object);

// False, with the line and what is wrong in error, for a text it cannot read.
[[nodiscard]] bool Parse(const std::string& text, Object& object, std::string& error);
[[nodiscard]] bool FromText(const std::string& text, std::vector<u8>& image, std::string& error);

} // namespace EntityAssetWriter
