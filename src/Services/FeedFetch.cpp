/*
 * Asks the network module for a new fetcher and takes ownership of it, or returns null when the
 * entry point is not found.
 */
#include "Services/FeedFetch.h"

#include "Platform/Modules.h"

std::unique_ptr<FeedFetch> FeedFetch::make()
{
    const auto make = reinterpret_cast<TaveloMakeFeedFetch>(
        Modules::entry(QStringLiteral("network"), "tavelo_make_feed_fetch"));
    return std::unique_ptr<FeedFetch>(make ? make() : nullptr);
}
