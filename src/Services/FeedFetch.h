#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

// One GET of a small document over HTTP(S), for the update check. Made by the
// network module (Platform/Modules.h), so the network stack and its Kerberos
// and proxy libraries are loaded at the first check, not at every start.
class FeedFetch {
public:
    struct Request {
        QUrl url;
        QString userAgent;
        QByteArray acceptLanguage;
        qint64 maxBytes = 0; // a longer body is refused
        int timeoutMs = 30'000;
    };
    // `ok` is false for any failure: the network, the server's answer, a body
    // longer than maxBytes.
    using Done = std::function<void(bool ok, const QByteArray& body)>;

    virtual ~FeedFetch() = default;
    // One request at a time (a new one ends the last); `done` runs later on
    // the calling thread's event loop, never from inside get().
    virtual void get(const Request& request, Done done) = 0;
    // Ends a running request; its `done` is not called.
    virtual void abort() = 0;

    // The network module's fetcher; nullptr when the module cannot be opened.
    static std::unique_ptr<FeedFetch> make();
};

// The module's entry point: a new fetcher, owned by the caller.
extern "C" {
using TaveloMakeFeedFetch = FeedFetch* (*)();
}
