// The network module: everything of the program that needs QtNetwork.
#include "Services/FeedFetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace {

class NetworkFeedFetch final : public FeedFetch {
public:
    // Runs while the network manager is still alive, and drops a running request without calling
    // its `done`.
    ~NetworkFeedFetch() override { abort(); }

    void get(const Request& request, Done done) override
    {
        // One request at a time: a new get cancels the running one, whose `done` is then never
        // called.
        abort();
        QNetworkRequest http{request.url};
        http.setHeader(QNetworkRequest::UserAgentHeader, request.userAgent);
        if (!request.acceptLanguage.isEmpty())
            http.setRawHeader("Accept-Language", request.acceptLanguage);
        // Redirects are followed unless they lead from https down to http.
        http.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                          QNetworkRequest::NoLessSafeRedirectPolicy);
        http.setTransferTimeout(request.timeoutMs);
        QNetworkReply* reply = m_network.get(http);
        m_reply = reply;
        const qint64 limit = request.maxBytes;
        // Stop reading a body that grows past the limit.
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                         [reply, limit](qint64 received, qint64) {
                             if (received > limit)
                                 reply->abort();
                         });
        m_finished = QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, limit, done] {
            // Cleared before `done` runs, so `done` can start another get without that call
            // aborting this finished reply.
            m_reply = nullptr;
            reply->deleteLater();
            // One byte more than the limit is asked for, to tell a body that just fits from a
            // longer one: with a limit of 1000, a size of 1001 fails.
            const QByteArray body = reply->read(limit + 1);
            done(reply->error() == QNetworkReply::NoError && body.size() <= limit, body);
        });
    }

    void abort() override
    {
        QNetworkReply* reply = m_reply;
        if (!reply)
            return;
        m_reply = nullptr;
        // QNetworkReply::abort emits finished itself, so the connection has to go first or `done`
        // would be called for a cancelled request.
        QObject::disconnect(m_finished);
        reply->abort();
        reply->deleteLater();
    }

private:
    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    QMetaObject::Connection m_finished;
};

} // namespace

extern "C" Q_DECL_EXPORT FeedFetch* tavelo_make_feed_fetch()
{
    return new NetworkFeedFetch;
}
