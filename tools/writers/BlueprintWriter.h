// Writer of blueprint ('BLUP') and placed-entity ('CONT') files, big-endian,
// from their layouts: text fields NUL-padded to a multiple of 4, names as name
// hashes, zeros in the words the reader does not interpret.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "foundation/core/ElfHash.h"
#include "platform/os/OSTypes.h"

namespace BlueprintWrite
{

using Image = std::vector<u8>;

inline u32 Hash(const std::string& text)
{
    return ELFHASH::BuildHash(text.c_str());
}

inline void Append(Image& out, const Image& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

inline void Word(Image& out, u32 value)
{
    out.resize(out.size() + 4);
    ::Bytes::StoreBE32(out.data() + out.size() - 4, value);
}

inline void Float(Image& out, float value)
{
    Word(out, ::Bytes::FloatToBits(value));
}

inline Image Words(std::initializer_list<u32> values)
{
    Image out;
    for (u32 v : values)
        Word(out, v);
    return out;
}

inline Image Floats(std::initializer_list<float> values)
{
    Image out;
    for (float v : values)
        Float(out, v);
    return out;
}

// A text field: the text, its NUL and NULs up to the next multiple of 4.
inline Image Text(const std::string& text)
{
    Image out(text.begin(), text.end());
    out.resize((text.size() + 1 + 3) / 4 * 4, 0);
    return out;
}

// An attribute record by hashes.
inline Image RecordOf(u32 nameHash, u32 typeHash, const Image& data)
{
    Image out;
    Word(out, nameHash);
    Word(out, static_cast<u32>(data.size()));
    Word(out, typeHash);
    Append(out, data);
    return out;
}

inline Image Record(const std::string& name, const std::string& type, const Image& data)
{
    return RecordOf(Hash(name), Hash(type), data);
}

// A count word, then the records.
inline Image Counted(const std::vector<Image>& records)
{
    Image out;
    Word(out, static_cast<u32>(records.size()));
    for (const Image& record : records)
        Append(out, record);
    return out;
}

struct ModuleRecord
{
    std::string type; // the full type name, "BlueprintModule" + the module name
    u32 instance = 1;
    std::vector<Image> attributes;
};

inline Image ModuleList(const std::vector<ModuleRecord>& modules)
{
    Image out;
    Word(out, static_cast<u32>(modules.size()));
    for (const ModuleRecord& module : modules)
    {
        Word(out, Hash(module.type));
        Word(out, 0); // size word
        Word(out, 0); // type word
        Word(out, module.instance);
        Append(out, Counted(module.attributes));
    }
    return out;
}

inline Image Identity()
{
    return Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

inline Image Blup(const std::string& name, const std::vector<Image>& blueprintRecords,
                  const std::vector<ModuleRecord>& modules, const Image& matrix = Identity())
{
    Image out = Words({0x424C5550u, 0, 0, 0, 0});
    Append(out, Text(name));
    Append(out, Words({0, 0, 0}));
    Append(out, matrix);
    Append(out, Counted(blueprintRecords));
    Append(out, ModuleList(modules));
    return out;
}

inline Image Cont(const std::string& entity, const std::string& blueprint,
                  const std::vector<Image>& entityRecords, const std::vector<ModuleRecord>& overrides,
                  const Image& matrix = Identity())
{
    Image out = Words({0x434F4E54u, 0, 0, 0, 0});
    Append(out, Text(entity));
    Append(out, Text(blueprint));
    Append(out, Words({0, 0, 0}));
    Append(out, matrix);
    Append(out, Counted(entityRecords));
    Append(out, ModuleList(overrides));
    return out;
}

} // namespace BlueprintWrite
