#include "Platform/ScreenSampler.h"

namespace {

// No backend: nothing can be picked.
class NoScreenSampler final : public ScreenSampler {
public:
    void pick(Completion done) override { done(std::nullopt, {}); }
};

ScreenSampler* g_override = nullptr;

} // namespace

ScreenSampler& ScreenSampler::shared()
{
    if (g_override)
        return *g_override;
    static NoScreenSampler none;
    return none;
}

void ScreenSampler::setShared(ScreenSampler* sampler)
{
    g_override = sampler;
}

bool ManualScreenSampler::finish(std::optional<TvColor> color, Qt::KeyboardModifiers modifiers)
{
    if (m_waiting.empty())
        return false;
    Completion done = std::move(m_waiting.front());
    m_waiting.erase(m_waiting.begin());
    done(color, modifiers);
    return true;
}
