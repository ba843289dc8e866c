#include "Services/PaletteNameOrder.h"

#include "Model/NaturalOrder.h"

#include <mutex>
#include <utility>

namespace {

struct Noted {
    std::mutex lock;
    QList<PaletteStore::Entry> listing;
    std::shared_ptr<const std::vector<char>> inOrder;
};

// Never destroyed: a note may still be running on a worker as the program ends.
Noted& noted()
{
    static auto* instance = new Noted;
    return *instance;
}

} // namespace

void PaletteNameOrder::note(const QList<PaletteStore::Entry>& listing)
{
    Noted& n = noted();
    {
        const std::lock_guard guard(n.lock);
        if (n.inOrder && n.listing == listing)
            return; // listed again alike
    }
    auto inOrder = std::make_shared<std::vector<char>>(size_t(listing.size()), char(1));
    for (qsizetype i = 1; i < listing.size(); ++i)
        (*inOrder)[size_t(i)] = naturalCompare(listing[i - 1].name, listing[i].name) <= 0 ? 1 : 0;
    QList<PaletteStore::Entry> previous;
    {
        const std::lock_guard guard(n.lock);
        previous = std::exchange(n.listing, listing);
        n.inOrder = std::move(inOrder);
    }
    // The listing replaced is let go outside the lock.
}

std::shared_ptr<const std::vector<char>> PaletteNameOrder::of(const QList<PaletteStore::Entry>& listing)
{
    Noted& n = noted();
    const std::lock_guard guard(n.lock);
    // The same listing, or one listed again alike: a look at each entry costs
    // far less than collating the names.
    if (!n.inOrder || listing.isEmpty() || n.listing != listing)
        return nullptr;
    return n.inOrder;
}
