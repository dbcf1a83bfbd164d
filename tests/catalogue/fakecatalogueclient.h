/*
 * A catalogue client for tests that sends nothing: each request is noted in calls with its name
 * and JSON arguments, and its callback waits until the test answers it by index through succeed()
 * or failCall(). The overrides only pack their arguments and pass them to record(), which wraps
 * the typed callback in one common signature so that requests with different results fit in one
 * list. Answered calls stay in the list, so indexes keep counting up over a whole test.
 */
#pragma once

#include "catalogueclient.h"

#include <QJsonArray>
#include <QPointer>

#include <any>

namespace elmiro {

// A client whose requests wait until the test answers them, one by one.
class FakeCatalogueClient : public CatalogueClient {
public:
    struct Call {
        QString op;
        QJsonValue args;
        // Takes the value as std::any because the list mixes result types; the real type is known
        // only inside the lambda made by record().
        std::function<void(const std::any&, const std::optional<ApiError>&)> answer;
        bool answered = false;
    };
    QList<Call> calls;
    bool demo = false;
    // Where background work goes; this client itself when not set.
    FakeCatalogueClient* backgroundLane = nullptr;

    bool isDemo() const override { return demo; }
    // The lane is not owned, so the test must keep it alive while it is set. Calls made through it
    // land in its own list, not in this one.
    CatalogueClient& background() override { return backgroundLane ? *backgroundLane : *this; }
    int open() const
    {
        int n = 0;
        for (const Call& c : calls)
            n += c.answered ? 0 : 1;
        return n;
    }
    // T must be the exact result type of the request, such as std::optional<Video> for getVideo.
    // std::any_cast does not convert and throws std::bad_any_cast on another type.
    template <class T> void succeed(int index, T value)
    {
        Call& c = calls[index];
        Q_ASSERT(!c.answered);
        // Marked before the callback runs, so code reached from the callback no longer finds this
        // call counted in open().
        c.answered = true;
        c.answer(std::any(std::move(value)), std::nullopt);
    }
    void failCall(int index, ApiError error = ApiError::network())
    {
        Call& c = calls[index];
        Q_ASSERT(!c.answered);
        c.answered = true;
        // The empty std::any is not read, because the lambda in record() looks at the error first.
        c.answer(std::any(), error);
    }

    void listVideos(const VideoQuery& q, QObject* ctx, CatalogueCallback<VideoPage> done) override
    {
        record("listVideos", q.toJson(), ctx, std::move(done));
    }
    void getVideo(const QString& id, QObject* ctx,
                  CatalogueCallback<std::optional<Video>> done) override
    {
        record("getVideo", id, ctx, std::move(done));
    }
    void getVideoStats(const QString& id, QObject* ctx,
                       CatalogueCallback<std::optional<VideoStats>> done) override
    {
        record("getVideoStats", id, ctx, std::move(done));
    }
    void listComments(const QString& id, const QString& token, QObject* ctx,
                      CatalogueCallback<CommentPage> done) override
    {
        record("listComments", QJsonArray{id, token}, ctx, std::move(done));
    }
    void getVideosByIds(const QStringList& ids, QObject* ctx,
                        CatalogueCallback<QList<Video>> done) override
    {
        record("getVideosByIds", QJsonArray::fromStringList(ids), ctx, std::move(done));
    }
    void listChannels(QObject* ctx, CatalogueCallback<QList<Channel>> done) override
    {
        // No arguments, so args is a null JSON value.
        record("listChannels", {}, ctx, std::move(done));
    }
    void getChannel(const QString& id, QObject* ctx,
                    CatalogueCallback<std::optional<Channel>> done) override
    {
        record("getChannel", id, ctx, std::move(done));
    }
    void listCategories(QObject* ctx, CatalogueCallback<QList<Category>> done) override
    {
        record("listCategories", {}, ctx, std::move(done));
    }
    void listTags(const QString& kind, QObject* ctx, CatalogueCallback<QList<Tag>> done) override
    {
        record("listTags", kind, ctx, std::move(done));
    }
    void listCollections(bool home, QObject* ctx,
                         CatalogueCallback<QList<Collection>> done) override
    {
        record("listCollections", home, ctx, std::move(done));
    }
    void getCollection(const QString& slug, QObject* ctx,
                       CatalogueCallback<std::optional<CollectionWithVideos>> done) override
    {
        record("getCollection", slug, ctx, std::move(done));
    }
    void listChannelPlaylists(const QString& id, QObject* ctx,
                              CatalogueCallback<QList<Playlist>> done) override
    {
        record("listChannelPlaylists", id, ctx, std::move(done));
    }
    void getPlaylist(const QString& id, QObject* ctx,
                     CatalogueCallback<std::optional<PlaylistWithVideos>> done) override
    {
        record("getPlaylist", id, ctx, std::move(done));
    }
    void randomVideo(const VideoQuery& q, const QStringList& exclude, QObject* ctx,
                     CatalogueCallback<std::optional<Video>> done) override
    {
        // Two arguments become an array: the query object at index 0 and the excluded ids at index
        // 1. Tests read them by these positions.
        record("randomVideo", QJsonArray{q.toJson(), QJsonArray::fromStringList(exclude)}, ctx,
               std::move(done));
    }

private:
    template <class T>
    void record(const char* op, const QJsonValue& args, QObject* ctx, CatalogueCallback<T> done)
    {
        // QPointer turns null when the context object is destroyed, so a late answer is dropped
        // instead of reaching a dead receiver. A request made with a null context is recorded too,
        // but its callback does not run.
        QPointer<QObject> context(ctx);
        calls.append({QString::fromLatin1(op), args,
                      [context, done](const std::any& value, const std::optional<ApiError>& e) {
                          if (!context)
                              return;
                          done(e ? CatalogueResult<T>::failure(*e)
                                 : CatalogueResult<T>::success(std::any_cast<T>(value)));
                      }});
    }
};

} // namespace elmiro
