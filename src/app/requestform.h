#pragma once

#include "catalogueclient.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include <chrono>
#include <functional>

class QNetworkAccessManager;

namespace elmiro {

class Texts;

// The rules of the request form, as functions of their inputs.
namespace request {

inline constexpr int kCommentLimit = 1000;
inline constexpr int kContactLimit = 200;

// A channel on the video site: its address ("youtube.com/@name", "/channel/UC…", "/c/…",
// "/user/…", with or without scheme and "www." or "m.", any letter case), a handle alone
// ("@" and 3 to 60 letters or digits of any script, ".", "_" or "-"), or a channel id
// alone ("UC" and 22 characters, case-sensitive).
bool isChannelAddress(const QString& text);

bool isKind(const QString& kind);

// Every kind but "other" is about a channel, so it needs the channel's address; "other"
// needs a comment or an address.
bool needsAddress(const QString& kind);

struct Validation {
    bool urlWrong = false;
    bool commentMissing = false;
    bool isInvalid() const { return urlWrong || commentMissing; }
};
Validation validate(const QString& kind, const QString& url, const QString& comment);

// The body sent: kind, the trimmed address, comment and contact (cut to their limits),
// and the interface language when it is one of the three.
QJsonObject body(const QString& kind, const QString& url, const QString& comment,
                 const QString& contact, const QString& language);

// The text key of the line a failure shows.
QString errorTextKey(const ApiError& error);

} // namespace request

// Sends one request to the catalogue service's write path: POST "/v1/requests" with a
// JSON body, limited in time as a whole. The answer is the response object, or the
// ApiError; it is delivered only while `context` exists.
class RequestSender : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kTimeLimit{20000};
    using Done =
        std::function<void(std::optional<QJsonValue> response, std::optional<ApiError> error)>;

    // An empty `apiUrl` is the demo catalogue: nothing is sent.
    explicit RequestSender(const QString& apiUrl, QObject* parent = nullptr);

    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }
    void sendRequest(const QJsonObject& body, QObject* context, Done done);

private:
    QString m_apiUrl;
    QNetworkAccessManager* m_manager = nullptr;
    std::chrono::milliseconds m_timeLimit = kTimeLimit;
};

// The request form of the main window: the open request (none while the dialog is
// closed), the form's fields, validation shown after the first attempt, sending and the
// outcome. QML reaches it as `RequestForm`.
class RequestForm : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(RequestForm)
    QML_SINGLETON
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY openChanged FINAL)
    Q_PROPERTY(QString channelTitle READ channelTitle NOTIFY openChanged FINAL)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY formChanged FINAL)
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY formChanged FINAL)
    Q_PROPERTY(QString comment READ comment WRITE setComment NOTIFY formChanged FINAL)
    Q_PROPERTY(QString contact READ contact WRITE setContact NOTIFY formChanged FINAL)
    Q_PROPERTY(bool sending READ isSending NOTIFY formChanged FINAL)
    Q_PROPERTY(bool tried READ tried NOTIFY formChanged FINAL)
    // The address is asked for; else the comment is, and the address is optional.
    Q_PROPERTY(bool needsAddress READ needsAddress NOTIFY formChanged FINAL)
    Q_PROPERTY(bool showUrlHint READ showUrlHint NOTIFY formChanged FINAL)
    Q_PROPERTY(bool showCommentHint READ showCommentHint NOTIFY formChanged FINAL)
    Q_PROPERTY(QString errorText READ errorText NOTIFY formChanged FINAL)
    Q_PROPERTY(bool succeeded READ succeeded NOTIFY formChanged FINAL)
    Q_PROPERTY(QString successTitle READ successTitle NOTIFY formChanged FINAL)
    Q_PROPERTY(QString successHint READ successHint NOTIFY formChanged FINAL)
    Q_PROPERTY(QString urlExample READ urlExample CONSTANT FINAL)

public:
    // No default arguments: QML must reach the window's instance through `create`.
    RequestForm(RequestSender& sender, Texts& texts, QObject* parent);
    static RequestForm* create(QQmlEngine* engine, QJSEngine*);

    bool isOpen() const { return m_open; }
    QString channelTitle() const { return m_channelTitle; }
    QString kind() const { return m_kind; }
    QString url() const { return m_url; }
    QString comment() const { return m_comment; }
    QString contact() const { return m_contact; }
    bool isSending() const { return m_sending; }
    bool tried() const { return m_tried; }
    bool needsAddress() const { return request::needsAddress(m_kind); }
    bool showUrlHint() const
    {
        return m_tried && request::validate(m_kind, m_url, m_comment).urlWrong;
    }
    bool showCommentHint() const
    {
        return m_tried && request::validate(m_kind, m_url, m_comment).commentMissing;
    }
    QString errorText() const;
    QString errorKey() const { return m_errorKey; }
    bool succeeded() const { return m_succeeded; }
    QString result() const { return m_result; }
    QString successTitle() const;
    QString successHint() const;
    // The video site's address of a channel handle, as the examples show it.
    static QString urlExample();

    void setKind(const QString& kind);
    void setUrl(const QString& url);
    void setComment(const QString& comment);
    void setContact(const QString& contact);

    // Opens the dialog on `kind` ("add" when none) with a prefilled address. Opening again
    // with the same kind and address keeps the form; anything else starts a fresh one.
    Q_INVOKABLE void openRequest(const QString& kind = {}, const QString& url = {},
                                 const QString& channelTitle = {});
    // Closes the dialog; a request under way still goes, its outcome is not shown.
    Q_INVOKABLE void closeRequest();
    Q_INVOKABLE void submit();

signals:
    void openChanged();
    void formChanged();

private:
    void reset(const QString& kind, const QString& url);

    RequestSender& m_sender;
    QPointer<Texts> m_texts;
    bool m_open = false;
    QString m_openedKind;
    QString m_openedUrl;
    QString m_channelTitle;
    QString m_kind = QStringLiteral("add");
    QString m_url;
    QString m_comment;
    QString m_contact;
    bool m_sending = false;
    bool m_tried = false;
    QString m_errorKey;
    bool m_succeeded = false;
    QString m_result;
    quint64 m_generation = 0; // a new form drops the outcome of an earlier one
};

} // namespace elmiro
