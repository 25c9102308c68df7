/*
 * Reads effect definitions from text, line by line, into the records that VRANERS keeps. Both
 * loaders are state machines: a known chunk header moves one level down, a closing line moves back
 * up, and member lines inside a chunk go with the current record to its token table. A record's
 * child array is allocated at its header from a count taken ahead in the text, so pointers to
 * children stay valid while they are filled. The top record is built and attached only after
 * reading ends, because attaching matches records by the name hashes that building makes.
 */
#include <strings.h>

#include "effects/Vraners/Vraner.h"

// The text forms: lines of tokens in chunks ("< KIND name = "value" >", then
// a line "{", member lines "KEY = value ...", nested chunks, and a line "}").
namespace
{

// In a header line argument 0 is the "<", so the kind is argument 1. Letter case is ignored.
bool IsKind(const cTarskArgsParser& p, const char* kind)
{
    return p.IsChunkHeader() && strcasecmp(p.mpArgs[1], kind) == 0;
}

// The argument count is tested before the first argument is read, so a line without tokens is not
// a close. Only the first character counts.
bool IsClose(const cTarskArgsParser& p)
{
    return !p.IsChunkHeader() && p.mArgCount > 0 && p.mpArgs[0][0] == '}';
}

// The chunks of a kind inside the chunk whose header line ends at position.
u32 Count(const char* text, u32 position, u32 size, const char* kind)
{
    // A parser of its own, so that looking ahead leaves the caller's current line untouched.
    cTarskArgsParser counter;
    return counter.GetChunkCount(text, position, size, kind);
}

// The next line into the parser; false when the text is over (its end, or a
// zero byte where a line starts).
bool NextLine(cTarskArgsParser& parser, const char* text, u32 size, u32& position)
{
    // The range test comes before the read, since position may equal size after the last line.
    if (text == nullptr || position >= size || text[position] == 0)
        return false;
    position = parser.BuildArgs(text, position, size);
    return true;
}

} // namespace

// Reads from aPosition and leaves it behind the last line used, so a caller can go on from there.
// Returns the attached material, or null when no chunk was found or it could not be allocated.
cVraner* VRANERS::VranerTextLoad(const char* apText, u32 aSize, u32& aPosition)
{
    enum class eIn
    {
        OUTSIDE,
        MATERIAL,
        PASS,
        UV,
        PASS_WAVE,
        UV_WAVE
    };
    // An opening "{" is neither a header nor a close, so inside a chunk it reaches the MemberBuild
    // branch like a member line.
    cTarskArgsParser parser;
    eIn in = eIn::OUTSIDE;
    cVraner* material = nullptr;
    cVranerPass* pass = nullptr;
    cVranerUV* uv = nullptr;
    cParticleWaveForm* wave = nullptr;
    u32 passIndex = 0;
    u32 uvIndex = 0;
    bool finished = false;
    while (!finished && NextLine(parser, apText, aSize, aPosition))
    {
        switch (in)
        {
        // A closing line at this level belongs to no chunk opened here and ends the reading.
        case eIn::OUTSIDE:
            if (IsKind(parser, "VRANER"))
            {
                // An earlier chunk of the text is given up for the later one.
                VranerDestroy(material);
                // The header is already consumed, so the count covers the chunk's inside and the
                // passes can be allocated in one go.
                material = VranerCreate(Count(apText, aPosition, aSize, "VRANER_PASS"));
                passIndex = 0;
                in = eIn::MATERIAL;
                finished = material == nullptr;
            }
            else if (IsClose(parser))
                finished = true;
            break;
        case eIn::MATERIAL:
            if (IsKind(parser, "VRANER_PASS"))
            {
                // With no record to fill, the state still changes, so that the chunk's lines are
                // consumed up to its own closing line.
                pass = passIndex < material->mPassCount ? &material->mpPasses[passIndex] : nullptr;
                if (pass != nullptr && !pass->UVsAlloc(Count(apText, aPosition, aSize, "VRANER_UV")))
                    pass = nullptr;
                uvIndex = 0;
                in = eIn::PASS;
            }
            else if (IsClose(parser))
            {
                material->Build();
                in = eIn::OUTSIDE;
            }
            else if (!parser.IsChunkHeader())
                GetpVranerTokenTable()->MemberBuild(parser, material);
            break;
        case eIn::PASS:
            if (IsKind(parser, "VRANER_UV"))
            {
                // The index is checked against the allocated count, so a chunk beyond it gets a
                // null record instead of a neighbour's memory.
                uv = pass != nullptr && uvIndex < pass->mUVCount ? &pass->mpUVs[uvIndex] : nullptr;
                in = eIn::UV;
            }
            else if (IsKind(parser, "WAVEFORM") &&
                     gVranerWaveFormTargetTokenTable.IsStringInTable(parser.mpArgs[4]))
            {
                // Argument 4 is the header's value, after "<", the kind, the name and "="; it
                // selects which of the pass's waveforms is meant. A second chunk for the same
                // target replaces the first.
                wave = pass != nullptr
                           ? pass->WaveFormAdd(gVranerWaveFormTargetTokenTable.GetKey(parser.mpArgs[4]))
                           : nullptr;
                in = eIn::PASS_WAVE;
            }
            else if (IsClose(parser))
            {
                if (pass != nullptr)
                    pass->Build();
                // Counted even when the pass was null, so that later chunks still land on their
                // own entries.
                ++passIndex;
                in = eIn::MATERIAL;
            }
            else
                GetpVranerPassTokenTable()->MemberBuild(parser, pass);
            break;
        case eIn::UV:
            if (IsKind(parser, "WAVEFORM"))
            {
                wave = uv != nullptr ? uv->WaveFormAdd() : nullptr;
                in = eIn::UV_WAVE;
            }
            else if (IsClose(parser))
            {
                ++uvIndex;
                in = eIn::PASS;
            }
            else
                GetpVranerUVTokenTable()->MemberBuild(parser, uv);
            break;
        case eIn::PASS_WAVE:
        case eIn::UV_WAVE:
            // Both wave states share the token table and differ only in the level they return to.
            if (IsClose(parser))
                in = in == eIn::PASS_WAVE ? eIn::PASS : eIn::UV;
            else
                GetpWaveFormTokenTable()->MemberBuild(parser, wave);
            break;
        }
    }
    if (material == nullptr)
        return nullptr;
    // Needed for a text that ends before the closing line, where the name hash was not made yet.
    material->Build();
    // A text that ends inside a pass never closed it: every pass is built
    // (again: building is idempotent), so that none asks for more textures
    // than its arrays hold.
    for (u32 p = 0; p < material->mPassCount; ++p)
        material->mpPasses[p].Build();
    // Runs backwards because removal shifts the later passes down: taking pass 1 of 3 moves pass 2
    // to index 1, which has already been looked at.
    for (u32 p = material->mPassCount; p-- > 0;)
        if ((material->mpPasses[p].mFlags & cVranerPass::FLAG_DISABLED) != 0)
            material->PassRemove(&material->mpPasses[p]);
    // Attached only after the removals, since the handle arrays made here are as long as the
    // texture count of the remaining passes.
    VranerAttach(material);
    return material;
}

void VRANERS::VranerUnLoad(cVraner* apVraner)
{
    VranerDestroy(apVraner);
}

// Same scheme as the material loader, one level less deep, but it always starts at the beginning
// of the text.
cVranerBindGroup* VRANERS::BindGroupTextLoad(const char* apText, u32 aSize)
{
    enum class eIn
    {
        OUTSIDE,
        GROUP,
        BINDING,
        STATE
    };
    cTarskArgsParser parser;
    eIn in = eIn::OUTSIDE;
    cVranerBindGroup* group = nullptr;
    cVranerBinding* binding = nullptr;
    cVranerState* state = nullptr;
    u32 bindingIndex = 0;
    u32 stateIndex = 0;
    u32 position = 0;
    bool finished = false;
    while (!finished && NextLine(parser, apText, aSize, position))
    {
        switch (in)
        {
        case eIn::OUTSIDE:
            if (IsKind(parser, "VRANER_BINDGROUP"))
            {
                // An earlier chunk of the text is given up for the later one.
                BindGroupDestroy(group);
                group = BindGroupCreate();
                // A group without its bindings is of no use: it is destroyed, and the null pointer
                // ends the loop and becomes the result.
                if (group != nullptr &&
                    !group->BindingsAlloc(Count(apText, position, aSize, "VRANER_BINDING")))
                {
                    BindGroupDestroy(group);
                    group = nullptr;
                }
                bindingIndex = 0;
                in = eIn::GROUP;
                finished = group == nullptr;
            }
            else if (IsClose(parser))
                finished = true;
            break;
        case eIn::GROUP:
            if (IsKind(parser, "VRANER_BINDING"))
            {
                binding = bindingIndex < group->mBindingCount ? &group->mpBindings[bindingIndex] : nullptr;
                // When the states cannot be allocated, the binding keeps its initial values and
                // its lines are read without a record.
                if (binding != nullptr &&
                    !binding->StatesAlloc(Count(apText, position, aSize, "VRANER_STATE")))
                    binding = nullptr;
                stateIndex = 0;
                in = eIn::BINDING;
            }
            else if (IsClose(parser))
                in = eIn::OUTSIDE;
            else if (!parser.IsChunkHeader())
                GetpVranerBindGroupTokenTable()->MemberBuild(parser, group);
            break;
        case eIn::BINDING:
            if (IsKind(parser, "VRANER_STATE"))
            {
                state = binding != nullptr && stateIndex < binding->mStateCount
                            ? &binding->mpStates[stateIndex]
                            : nullptr;
                in = eIn::STATE;
            }
            else if (IsClose(parser))
            {
                // Makes the variable name's hash; the states were built at their own closing
                // lines.
                if (binding != nullptr)
                    binding->Build();
                ++bindingIndex;
                in = eIn::GROUP;
            }
            else
                GetpVranerBindingTokenTable()->MemberBuild(parser, binding);
            break;
        case eIn::STATE:
            if (IsClose(parser))
            {
                if (state != nullptr)
                    state->Build();
                ++stateIndex;
                in = eIn::BINDING;
            }
            else
                GetpVranerStateTokenTable()->MemberBuild(parser, state);
            break;
        }
    }
    if (group == nullptr)
        return nullptr;
    // Called once here and not at the closing line, because it also registers an instance template
    // with the renderer. It must precede the attach, which compares the base texture hash.
    group->Build();
    BindGroupAttach(group);
    return group;
}

void VRANERS::BindGroupUnLoad(cVranerBindGroup* apGroup)
{
    BindGroupDestroy(apGroup);
}
