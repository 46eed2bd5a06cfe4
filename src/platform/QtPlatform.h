#pragma once
// The platform of the running program: Qt message boxes, the system clipboard, the desktop's
// default handlers and the real clock.
#include "platform/Platform.h"

namespace platform {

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

protected:
    void onProgramEnded() override;
};

} // namespace platform
