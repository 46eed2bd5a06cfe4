#include "news/NewsInternal.h"

#include "app/Options.h"
#include "news/NewsRecord.h"
#include "platform/Platform.h"
#include "runtime/Log.h"
#include "runtime/Runtime.h"

#include <algorithm>

namespace news::detail {

QString newsFolder(const Form1& f) { return f.sAdress + QStringLiteral("MyNews"); }

QString newsPath(const Form1& f, const QString& fileName)
{
    return f.sAdress + QStringLiteral("MyNews/") + fileName;
}

QString categoryFilePath(const Form1& f) { return newsPath(f, QStringLiteral("NewsCategory.kph")); }

QString marksPath(const Form1& f, const QString& stem)
{
    return newsPath(f, stem + QStringLiteral("_Stat.kpb"));
}

QString DraftRecord(const Form1& f, const forms::TextBox* box, const QString& boxText)
{
    auto text = [box, &boxText](const forms::TextBox& b) -> const QString& {
        return &b == box ? boxText : b.text();
    };
    NewsFields fields;
    fields.title = text(f.Text1);
    fields.tags = text(f.Text8);
    fields.category = f.Combo2.text();
    fields.shortNews = text(f.Text2);
    fields.fullNews = text(f.Text3);
    fields.fileInfo = text(f.Text4);
    fields.links = text(f.Text5);
    fields.notes = text(f.Text9);
    return BuildNewsRecord(fields);
}

qint64 NewsFileSize(const QString& record) { return platform::windows1251Size(record) + rt::CrLf.size(); }

namespace {

// What a news file of that size would be, and why it cannot be.
QString wouldTake(qint64 size)
{
    return QStringLiteral("занял бы ") + MegabytesText(size) + QStringLiteral(", а файл новости не может быть больше ") +
           QString::number(platform::Platform::MaxReadBytes >> 20) +
           QStringLiteral(" МБ, иначе программа не сможет его открыть.");
}

} // namespace

QString TooLargeMessage(qint64 size, const QString& lead, const QString& path)
{
    if (size <= platform::Platform::MaxReadBytes) return QString();
    const QString nl = rt::CrLf;
    const QString file = QStringLiteral("её файл") + (path.isEmpty() ? QStringLiteral(" ") : nl + nl + path + nl + nl);
    return lead + QStringLiteral(": ") + file + wouldTake(size);
}

bool PasteFits(Form1& f, const forms::TextBox& box, const QString& inserted)
{
    // Only what the editor may still take counts: the box's text with the selection replaced.
    const QString& now = box.text();
    const int start = std::clamp(box.selStart(), 0, int(now.size()));
    const int end = std::clamp(start + box.selLength(), start, int(now.size()));
    const qint64 size = NewsFileSize(DraftRecord(f, &box, now.left(start) + inserted + now.mid(end)));
    if (size <= platform::Platform::MaxReadBytes) return true;
    qCWarning(rt::lcFiles).noquote() << "a paste of" << inserted.size() << "characters is refused - the news file would take"
                                     << size << "bytes";
    f.platform().msgBox(QStringLiteral("Текст не вставлен: с ним файл новости ") + wouldTake(size),
                        rt::vbOKOnly + rt::vbExclamation, f.caption());
    return false;
}

QString MegabytesText(qint64 bytes)
{
    // Rounded up: a size shown is never less than the size.
    constexpr qint64 MiB = 1 << 20;
    const qint64 tenths = (bytes * 10 + MiB - 1) / MiB;
    const QString whole = QString::number(tenths / 10);
    return (tenths % 10 ? whole + u',' + QString::number(tenths % 10) : whole) + QStringLiteral(" МБ");
}

QString HeadCategory(Form1& f, const QString& fileName)
{
    auto& p = f.platform();
    const QString path = newsPath(f, fileName);
    if (p.fileStamp(path).size > platform::Platform::MaxReadBytes) rt::raise(rt::ErrOutOfMemory, path);
    // The category lies near the start: longer heads are read only while it is still to come.
    // The last head holds any file of the largest size whole.
    for (const qint64 head : {qint64(4096), qint64(65536), qint64(1024 * 1024), platform::Platform::MaxReadBytes + 1}) {
        const QString text = p.readTextHead(path, head);
        const bool whole = text.size() < head;
        QStringList lines = rt::ReadLines(text);
        if (!whole && !lines.isEmpty()) lines.removeLast();   // may be cut short
        const std::optional<QString> category = CategoryFromHead(lines, whole);
        if (category) return category->isEmpty() ? QStringLiteral("-") : *category;
    }
    return QStringLiteral("-");
}

QString FileCategory(Form1& f, const QString& fileName)
{
    try {
        return HeadCategory(f, fileName);
    } catch (const rt::RuntimeError&) {
        return QStringLiteral("-");   // unreadable: no category
    }
}

forms::ListBox& column(Form1& f, int index)
{
    if (!f.ListBAZA.exists(index)) f.ListBAZA.load(index);
    return f.ListBAZA[index];
}

void categoryFileDamaged(Form1& f) { app::ShowFileDamaged(f, QStringLiteral("...\\MyNews\\NewsCategory.kph")); }

int rowForNewFile(const Form1& f, const QString& fileName)
{
    const QStringList& names = f.File1.items();
    return int(std::count_if(names.begin(), names.end(), [&](const QString& n) {
        return QString::compare(n, fileName, Qt::CaseSensitive) < 0;
    }));
}

void setEnabled(std::initializer_list<forms::Control*> controls, bool on)
{
    for (forms::Control* c : controls) c->setEnabled(on);
}

void showPicture(const forms::ControlArray<forms::PictureBox>& bar, int index, const forms::Picture& face)
{
    if (bar.exists(index)) bar[index].setPicture(face);
}

void setPictureButton(const forms::ControlArray<forms::PictureBox>& bar, int index,
                      const forms::Picture& face, bool enabled)
{
    if (!bar.exists(index)) return;
    bar[index].setEnabled(enabled);
    bar[index].setPicture(face);
}

} // namespace news::detail
