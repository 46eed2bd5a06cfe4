#include "platform/QtPlatform.h"

#include "runtime/Runtime.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

namespace platform {

QString QtPlatform::programFolder() { return QCoreApplication::applicationDirPath(); }

int QtPlatform::msgBox(const QString& text, int style, const QString& title)
{
    QMessageBox box;
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);   // messages may carry downloaded text
    box.setText(text);
    switch (style & 0x70) {
    case rt::vbCritical: box.setIcon(QMessageBox::Critical); break;
    case rt::vbQuestion: box.setIcon(QMessageBox::Question); break;
    case rt::vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case rt::vbInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct B { QString caption; int answer; };
    QVector<B> buttons;
    switch (style & 7) {
    case rt::vbOKCancel: buttons = {{"OK", rt::vbOK}, {"Отмена", rt::vbCancel}}; break;
    case rt::vbAbortRetryIgnore: buttons = {{"Прервать", rt::vbAbort}, {"Повтор", rt::vbRetry}, {"Пропустить", rt::vbIgnore}}; break;
    case rt::vbYesNoCancel: buttons = {{"Да", rt::vbYes}, {"Нет", rt::vbNo}, {"Отмена", rt::vbCancel}}; break;
    case rt::vbYesNo: buttons = {{"Да", rt::vbYes}, {"Нет", rt::vbNo}}; break;
    case rt::vbRetryCancel: buttons = {{"Повтор", rt::vbRetry}, {"Отмена", rt::vbCancel}}; break;
    default: buttons = {{"OK", rt::vbOK}}; break;
    }
    QVector<QPushButton*> made;
    for (const B& b : buttons) made.append(box.addButton(b.caption, QMessageBox::AcceptRole));
    const int def = (style & rt::vbDefaultButton3) ? 2 : ((style & rt::vbDefaultButton2) ? 1 : 0);
    if (def < made.size()) box.setDefaultButton(made[def]);
    box.exec();
    for (int i = 0; i < made.size(); ++i)
        if (box.clickedButton() == made[i]) return buttons[i].answer;
    // Closed by Escape or the title bar: the cancelling answer where there is one.
    for (const B& b : buttons)
        if (b.answer == rt::vbCancel || b.answer == rt::vbNo) return b.answer;
    return buttons.front().answer;
}

QString QtPlatform::inputBox(const QString& prompt, const QString& title, const QString& initial)
{
    bool ok = false;
    const QString t = QInputDialog::getText(nullptr, title, prompt, QLineEdit::Normal, initial, &ok);
    return ok ? t : QString();
}

QString QtPlatform::clipboardText() { return QGuiApplication::clipboard()->text(); }

void QtPlatform::setClipboardText(const QString& text)
{
    // The program holds CR LF line ends; the clipboard of this desktop takes them as they are.
    QGuiApplication::clipboard()->setText(text);
}

bool QtPlatform::openDocument(const QString& target)
{
    const QUrl url = target.contains(QStringLiteral("://")) ? QUrl(target) : QUrl::fromLocalFile(target);
    if (!url.isValid()) return false;
    return QDesktopServices::openUrl(url);
}

bool QtPlatform::startProgram(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

void QtPlatform::onProgramEnded()
{
    // Every window goes at once; the event loops return and main() ends.
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
}

QtHttpClient::QtHttpClient() = default;
QtHttpClient::~QtHttpClient() = default;

QString QtHttpClient::openUrl(const QString& url, Wait wait)
{
    if (reply_) return QString();   // one transfer at a time
    const QUrl address(url);
    // Web pages only: the manager would also read local files for other schemes.
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return QString();
    if (!manager_) manager_ = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(address);
    request.setTransferTimeout(TimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = manager_->get(request);
    reply_ = reply;
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec(wait == Wait::Quiet ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
    }
    reply_ = nullptr;
    // An error page's body is a page like any other; a cancelled or timed-out transfer is not.
    const QString text =
        reply->error() == QNetworkReply::OperationCanceledError ? QString() : fromWindows1251(reply->readAll());
    reply->deleteLater();
    return text;
}

void QtHttpClient::cancel()
{
    if (reply_) reply_->abort();
}

} // namespace platform
