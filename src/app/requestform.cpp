/*
 * Checks, sends and tracks a viewer's request about a channel. RequestForm holds the fields and
 * the state of the dialog; submit() validates them, builds the JSON body and passes it to
 * RequestSender, which answers through a callback with either a response or an error. A generation
 * counter, raised on each opening and closing, keeps a late answer from touching a form that has
 * moved on. Error and success texts are kept as keys or results and translated when read, so they
 * follow the language.
 */
#include "requestform.h"

#include "httpcatalogueclient.h"
#include "texts.h"
#include "windowsession.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>

namespace elmiro {

namespace request {

bool isChannelAddress(const QString& text)
{
    // Anchored at the start only, so what follows the channel is accepted: a path of @abc/videos
    // passes, while @ab fails for having two characters after the sign. The two patterns below
    // have no host to go by and must match the whole text.
    static const QRegularExpression address(
        QStringLiteral(
            R"(^(?:https?://)?(?:www\.|m\.)?youtube\.com/)"
            R"((?:@[^/?#\s]{3,}|channel/UC[A-Za-z0-9_-]{22}|c/[^/?#\s]+|user/[^/?#\s]+))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression handle(QStringLiteral(R"(^@[\p{L}\p{N}._-]{3,60}$)"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression channelId(QStringLiteral("^UC[A-Za-z0-9_-]{22}$"));
    const QString t = text.trimmed();
    return address.match(t).hasMatch() || handle.match(t).hasMatch() ||
           channelId.match(t).hasMatch();
}

bool isKind(const QString& kind)
{
    return kind == u"add" || kind == u"remove" || kind == u"other";
}

bool needsAddress(const QString& kind)
{
    return kind != u"other";
}

Validation validate(const QString& kind, const QString& url, const QString& comment)
{
    // At most one flag is set, depending on the kind. For "other", a two-letter comment with no
    // address is missing a comment, but any address at all makes up for it and its form is not
    // checked.
    Validation v;
    const QString address = url.trimmed();
    if (needsAddress(kind))
        v.urlWrong = address.isEmpty() || !isChannelAddress(address);
    else
        v.commentMissing = comment.trimmed().size() < 3 && address.isEmpty();
    return v;
}

QJsonObject body(const QString& kind, const QString& url, const QString& comment,
                 const QString& contact, const QString& language)
{
    // Texts are trimmed before they are cut, so blanks at the front use up none of the limit.
    QJsonObject o{
        {QStringLiteral("kind"), kind},
        {QStringLiteral("url"), url.trimmed()},
        {QStringLiteral("comment"), comment.trimmed().left(kCommentLimit)},
        {QStringLiteral("contact"), contact.trimmed().left(kContactLimit)},
    };
    // A regional code such as "en-US" is sent as "en"; for a language outside these three the
    // field is left out.
    const QString code = language.left(2);
    if (code == u"uk" || code == u"ru" || code == u"en")
        o.insert(QStringLiteral("language"), code);
    return o;
}

QString errorTextKey(const ApiError& error)
{
    if (error.code == u"too_many_requests")
        return QStringLiteral("request.tooMany");
    if (error.code == u"invalid_channel_url" || error.code == u"channel_not_found")
        return QStringLiteral("request.badUrl");
    if (error.code == u"demo")
        return QStringLiteral("request.demo");
    // The sender's own "network" and "http_error" codes end up here too, as does any code not
    // named above.
    return QStringLiteral("request.failed");
}

} // namespace request

RequestSender::RequestSender(const QString& apiUrl, QObject* parent)
    : QObject(parent)
    , m_apiUrl(apiUrl)
{
    // The path appended in sendRequest begins with a slash, so every trailing one goes first. An
    // address that is empty after this leaves m_manager null, which is what sendRequest takes as
    // the demo mode.
    while (m_apiUrl.endsWith(u'/'))
        m_apiUrl.chop(1);
    if (!m_apiUrl.isEmpty())
        m_manager = new QNetworkAccessManager(this);
}

void RequestSender::sendRequest(const QJsonObject& body, QObject* context, Done done)
{
    QPointer<QObject> guard(context);
    auto deliver = [guard, hasContext = context != nullptr, done = std::move(done)](
                       std::optional<QJsonValue> response, std::optional<ApiError> error) {
        // A null context means the caller wants the answer regardless; a context that was given
        // and has since been destroyed drops it, since the callback may use that object.
        if (hasContext && !guard)
            return;
        done(std::move(response), std::move(error));
    };
    // The answer is queued so that, as with a real request, the callback runs after sendRequest
    // has returned and callers see one order of events.
    if (!m_manager) {
        // Nothing is sent from the demo catalogue.
        QMetaObject::invokeMethod(
            this,
            [deliver] {
                deliver(std::nullopt, ApiError{0, QStringLiteral("demo"),
                                               QStringLiteral("Демонстраційний режим"), true});
            },
            Qt::QueuedConnection);
        return;
    }

    QNetworkRequest request(
        QUrl::fromEncoded((m_apiUrl + QStringLiteral("/v1/requests")).toUtf8()));
    request.setRawHeader("accept", "application/json");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    // As for every catalogue request, a redirect may only stay on the service's origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    QNetworkReply* reply =
        m_manager->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));

    // Shared by the handlers below. It is set before abort(), because aborting also brings on
    // finished, and a reply cut off midway may already carry a status of 200 that would pass for
    // success.
    auto cutShort = std::make_shared<bool>(false); // out of time or over the size limit
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [reply, cutShort] {
        *cutShort = true;
        reply->abort();
    });
    timer->start(m_timeLimit);
    // The answer is read against the catalogue's size limit: Qt holds no more than one
    // byte over it, and an answer that goes over (or announces that it will) fails as an
    // unreachable service would, at once.
    constexpr qint64 limit = HttpCatalogueClient::kBodyLimit;
    // The extra byte is what makes an overflow visible: with a limit of 10 the buffer holds 11,
    // and 11 > 10 cuts the reply, whereas a buffer of 10 would just fill up and wait.
    reply->setReadBufferSize(limit + 1);
    const auto cutIfTooLong = [reply, cutShort] {
        if (HttpCatalogueClient::announcesTooLong(*reply) || reply->bytesAvailable() > limit) {
            *cutShort = true;
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, cutIfTooLong);
    connect(reply, &QNetworkReply::readyRead, reply, cutIfTooLong);

    connect(reply, &QNetworkReply::finished, this, [reply, cutShort, deliver] {
        reply->deleteLater();
        const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const int status = statusAttr.isValid() ? statusAttr.toInt() : 0;
        // A refused redirect can still have a 3xx status, so it is told apart by its error and
        // reported like a lost connection.
        const bool refusedRedirect = reply->error() == QNetworkReply::InsecureRedirectError ||
                                     reply->error() == QNetworkReply::TooManyRedirectsError;
        if (*cutShort || status == 0 || refusedRedirect) {
            deliver(std::nullopt, ApiError{0, QStringLiteral("network"),
                                           QStringLiteral("Немає з'єднання із сервером"), true});
            return;
        }
        const QByteArray bytes = reply->readAll();
        const QJsonValue json = readJsonBody(bytes);
        if (status < 200 || status > 299) {
            deliver(std::nullopt, errorFromResponse(status, bytes));
            return;
        }
        // A success status without a usable body is turned into an error, because submit()
        // dereferences the response whenever no error is given.
        if (json.isNull() || json.isUndefined()) {
            deliver(std::nullopt, ApiError{status, QStringLiteral("http_error"),
                                           QStringLiteral("HTTP %1").arg(status), true});
            return;
        }
        deliver(json, std::nullopt);
    });
}

RequestForm::RequestForm(RequestSender& sender, Texts& texts, QObject* parent)
    : QObject(parent)
    , m_sender(sender)
    , m_texts(&texts)
{
    connect(&texts, &Texts::languageChanged, this, &RequestForm::formChanged);
}

RequestForm* RequestForm::create(QQmlEngine* engine, QJSEngine*)
{
    return sessionService<RequestForm>(engine);
}

QString RequestForm::urlExample()
{
    return QStringLiteral("https://www.youtube.com/@channel");
}

QString RequestForm::errorText() const
{
    return m_errorKey.isEmpty() || !m_texts ? QString() : m_texts->translate(m_errorKey);
}

QString RequestForm::successTitle() const
{
    if (!m_texts)
        return {};
    return m_texts->translate(m_result == u"exists" ? QStringLiteral("request.exists")
                                                    : QStringLiteral("request.thanks"));
}

QString RequestForm::successHint() const
{
    if (!m_texts)
        return {};
    // "exists" is tested before the kind, so the hint always agrees with the title chosen in
    // successTitle().
    if (m_result == u"exists")
        return m_texts->translate(QStringLiteral("request.existsHint"));
    if (m_kind == u"remove")
        return m_texts->translate(QStringLiteral("request.thanksRemove"));
    return m_texts->translate(QStringLiteral("request.thanksHint"));
}

void RequestForm::setKind(const QString& kind)
{
    if (!request::isKind(kind) || kind == m_kind)
        return;
    m_kind = kind;
    emit formChanged();
}

void RequestForm::setUrl(const QString& url)
{
    if (url == m_url)
        return;
    m_url = url;
    emit formChanged();
}

void RequestForm::setComment(const QString& comment)
{
    const QString cut = comment.left(request::kCommentLimit);
    // Text past the limit is announced even when the kept part is unchanged, so the field
    // takes the cut text back and never shows more than is sent.
    if (cut == m_comment && cut.size() == comment.size())
        return;
    m_comment = cut;
    emit formChanged();
}

void RequestForm::setContact(const QString& contact)
{
    const QString cut = contact.left(request::kContactLimit);
    if (cut == m_contact)
        return;
    m_contact = cut;
    emit formChanged();
}

void RequestForm::reset(const QString& kind, const QString& url)
{
    // Raising the generation disowns any request still under way, which is why m_sending can be
    // cleared at once. No signal is sent from here; the caller announces the change when its own
    // fields are set, and must pass a valid kind.
    ++m_generation;
    m_kind = kind;
    m_url = url;
    m_comment.clear();
    m_contact.clear();
    m_sending = false;
    m_tried = false;
    m_errorKey.clear();
    m_succeeded = false;
    m_result.clear();
}

void RequestForm::openRequest(const QString& kind, const QString& url, const QString& channelTitle)
{
    const QString k = request::isKind(kind) ? kind : QStringLiteral("add");
    // Compared with what the dialog was opened with, not with the current fields. If it was opened
    // for "add" and the viewer switched to "remove", another call for "add" with the same address
    // leaves the typed text alone.
    if (m_open && k == m_openedKind && url == m_openedUrl)
        return;
    m_openedKind = k;
    m_openedUrl = url;
    m_channelTitle = channelTitle;
    reset(k, url);
    m_open = true;
    emit openChanged();
    emit formChanged();
}

void RequestForm::closeRequest()
{
    if (!m_open)
        return;
    m_open = false;
    ++m_generation; // whatever is under way no longer shows
    m_sending = false;
    emit openChanged();
    emit formChanged();
}

void RequestForm::submit()
{
    // One request at a time, and none after a success until the form is opened anew. A failed one
    // leaves the fields as they were and can be sent again.
    if (!m_open || m_sending || m_succeeded)
        return;
    m_tried = true;
    if (request::validate(m_kind, m_url, m_comment).isInvalid()) {
        emit formChanged();
        return;
    }
    m_sending = true;
    m_errorKey.clear();
    emit formChanged();
    // Copied now to compare when the answer comes: sent at generation 4 and closed at 5, the form
    // ignores the answer, even if it has been reopened by then.
    const quint64 generation = m_generation;
    const QString language = m_texts ? m_texts->language() : QString();
    m_sender.sendRequest(
        request::body(m_kind, m_url, m_comment, m_contact, language), this,
        [this, generation](std::optional<QJsonValue> response, std::optional<ApiError> error) {
            if (generation != m_generation)
                return;
            m_sending = false;
            if (error) {
                m_errorKey = request::errorTextKey(*error);
            } else {
                m_succeeded = true;
                // A response that is not an object, or has no "result", leaves this empty and is
                // shown as the ordinary thanks.
                m_result = response->toObject().value(QLatin1StringView("result")).toString();
            }
            emit formChanged();
        });
}

} // namespace elmiro
