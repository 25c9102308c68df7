// A scene-log sink for tests: keeps every format its filter is asked about and
// every line it is handed; the filter keeps a line while `keep` holds.
#pragma once

#include <string>
#include <vector>

#include "foundation/core/SceneLog.h"

namespace SceneLogTest
{

struct Recorder
{
    std::vector<std::string> asked;
    std::vector<std::string> lines;
    bool keep = true;

    explicit Recorder(bool filtered = true)
    {
        SceneLog::SetSink(&Recorder::Sink, this, filtered ? &Recorder::Filter : nullptr);
    }
    ~Recorder() { SceneLog::SetSink(nullptr, nullptr); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    static void Sink(void* self, const char* line) { static_cast<Recorder*>(self)->lines.emplace_back(line); }
    static bool Filter(void* self, const char* format)
    {
        auto* r = static_cast<Recorder*>(self);
        r->asked.emplace_back(format);
        return r->keep;
    }
};

} // namespace SceneLogTest
