#pragma once
// The platform of the running program: Qt message boxes, the system clipboard, the desktop's
// default handlers and the real clock.
#include "platform/Platform.h"

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform {

// HTTP GET through Qt Network; a fetch waits in a local event loop until the answer is there,
// the time-out passes or cancel() is called.
class QtHttpClient : public HttpClient {
public:
    QtHttpClient();
    ~QtHttpClient() override;
    QString openUrl(const QString& url, Wait wait = Wait::Quiet) override;
    bool stillExecuting() const override { return reply_ != nullptr; }
    void cancel() override;

private:
    std::unique_ptr<QNetworkAccessManager> manager_;
    QNetworkReply* reply_ = nullptr;
};

class QtPlatform : public Platform {
public:
    QString programFolder() override;
    int msgBox(const QString& text, int style, const QString& title) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& initial) override;
    QString clipboardText() override;
    void setClipboardText(const QString& text) override;
    bool openDocument(const QString& target) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
    QDate today() override { return QDate::currentDate(); }
    QDateTime now() override { return QDateTime::currentDateTime(); }
    HttpClient& http() override { return http_; }

protected:
    void onProgramEnded() override;

private:
    QtHttpClient http_;
};

} // namespace platform
