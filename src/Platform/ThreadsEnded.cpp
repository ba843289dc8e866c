#include "Platform/ThreadsEnded.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include <dirent.h>

namespace {

// A thread asleep (in a wait of its own) is not on its way out; one that
// runs, or whose state can no longer be read because it is gone, is.
bool asleep(long id)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%ld/stat", id);
    FILE* file = std::fopen(path, "re");
    if (!file)
        return true;
    char line[512] = {};
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    // "id (name) state ...": the name may hold spaces and parentheses.
    const char* close = read ? std::strrchr(line, ')') : nullptr;
    return !close || (close[1] == ' ' && close[2] == 'S');
}

} // namespace

ThreadsEnded::ThreadsEnded()
    : m_before(threads())
{
}

ThreadsEnded::~ThreadsEnded()
{
    waitForOthers(m_before, 2000);
}

std::vector<long> ThreadsEnded::threads()
{
    std::vector<long> found;
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return found;
    while (const dirent* entry = ::readdir(tasks)) {
        const char* name = entry->d_name;
        const char* last = name + std::strlen(name);
        long id = 0;
        const auto [end, error] = std::from_chars(name, last, id);
        if (error == std::errc() && end == last && end != name)
            found.push_back(id);
    }
    ::closedir(tasks);
    std::sort(found.begin(), found.end());
    return found;
}

bool ThreadsEnded::waitForOthers(const std::vector<long>& before, int limitMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    // A thread on its way out may wait a moment on a lock: it counts as
    // settled only when seen asleep several times running.
    int settled = 0;
    for (;;) {
        const std::vector<long> now = threads();
        const bool quiet = std::all_of(now.begin(), now.end(), [&before](long id) {
            return std::binary_search(before.begin(), before.end(), id) || asleep(id);
        });
        settled = quiet ? settled + 1 : 0;
        if (settled >= 5)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
}
