#include "news/NewsInternal.h"

#include "app/FileMessages.h"
#include "news/NewsRecord.h"
#include "news/NewsSize.h"
#include "platform/Platform.h"
#include "runtime/Log.h"
#include "runtime/Runtime.h"

#include <algorithm>
#include <array>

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

QString DraftRecord(const Form1& f)
{
    NewsFields fields;
    fields.title = f.Text1.text();
    fields.tags = f.Text8.text();
    fields.category = f.Combo2.text();
    fields.shortNews = f.Text2.text();
    fields.fullNews = f.Text3.text();
    fields.fileInfo = f.Text4.text();
    fields.links = f.Text5.text();
    fields.notes = f.Text9.text();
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

namespace {

// The editor's boxes a news file holds, in the order Form1::CountedDraft keeps them.
std::array<const forms::TextBox*, 7> draftBoxes(const Form1& f)
{
    return {&f.Text1, &f.Text8, &f.Text2, &f.Text3, &f.Text4, &f.Text5, &f.Text9};
}

// The bytes a box's text takes in the news file, counted whole: a text that lies whole at once,
// one typed into piece by piece (not put together for it).
qint64 storedBytes(const forms::TextBox& box)
{
    QStringView first;
    int runs = 0;
    StoredFieldCount field;
    box.forEachRun([&](QStringView run) {
        if (++runs == 1) {
            first = run;
            return;
        }
        if (runs == 2) field.take(first);
        field.take(run);
    });
    return runs > 1 ? field.bytes() : StoredFieldBytes(first);
}

} // namespace

qint64 DraftFileBytes(Form1& f)
{
    qint64 bytes = StoredFieldBytes(f.Combo2.text()) + 2 * StoredFieldBytes(u"-");
    const auto boxes = draftBoxes(f);
    for (size_t k = 0; k < boxes.size(); ++k) {
        Form1::CountedText& counted = f.CountedDraft[k];
        if (counted.revision != boxes[k]->revision()) counted = {boxes[k]->revision(), storedBytes(*boxes[k])};
        bytes += counted.bytes;
    }
    return NewsFileBytes(bytes);
}

void FollowEdit(Form1& f, const forms::TextBox& box, int at, int removed, const QString& inserted)
{
    const auto boxes = draftBoxes(f);
    const auto k = size_t(std::find(boxes.begin(), boxes.end(), &box) - boxes.begin());
    if (k == boxes.size()) return;
    Form1::CountedText& counted = f.CountedDraft[k];
    // A count behind the text stays behind: the next look counts the box whole.
    if (counted.revision != box.revision()) return;
    counted = {box.revision() + 1, counted.bytes + BoxFieldChange(box, at, removed, inserted)};
}

qint64 BoxFieldChange(const forms::TextBox& box, qsizetype at, qsizetype removed, QStringView inserted)
{
    const qsizetype length = box.length();
    at = std::clamp<qsizetype>(at, 0, length);
    removed = std::clamp<qsizetype>(removed, 0, length - at);
    const qsizetype after = at + removed;
    // What the change's count reads of the text around it: back over the "+" before it to the
    // character that ends them and the one before that (a CR LF), on over a LF and the "+"
    // after it to the character that ends them.
    qsizetype from = at - 1;
    while (from >= 0 && box.charAt(int(from)) == u'+') --from;
    from = std::max<qsizetype>(0, from - 1);
    qsizetype to = after;
    if (to < length && box.charAt(int(to)) == u'\n') ++to;
    while (to < length && box.charAt(int(to)) == u'+') ++to;
    to = std::min(length, to + 1);
    const QString around = box.span(int(from), int(to - from));
    return StoredFieldChange(around, {}, at - from, removed, inserted);
}

qint64 DraftFileBytesWith(Form1& f, const forms::TextBox& box, const forms::TextBox::Insertion& in)
{
    // The news as it is, and what the insertion changes: a move takes its text out of where
    // it was (a box of the news, or another that does not count), a drop inserts beside the
    // selection, a paste in place of it.
    qint64 size = DraftFileBytes(f);
    if (in.movedFrom == &box) {
        const QStringView now = box.text();
        const qsizetype from = std::clamp<qsizetype>(in.movedStart, 0, now.size());
        const qsizetype length = std::clamp<qsizetype>(in.movedLength, 0, now.size() - from);
        size += StoredFieldChange(now, {}, from, length, {});
        // The drop's place in the text without the moved part (a place within it falls to its start).
        const qsizetype at = in.start <= from ? in.start : std::max(from, in.start - length);
        size += StoredFieldChange(now.first(from), now.sliced(from + length), at, 0, in.text);
    } else {
        const auto boxes = draftBoxes(f);
        if (std::find(boxes.begin(), boxes.end(), in.movedFrom) != boxes.end())
            size += BoxFieldChange(*in.movedFrom, in.movedStart, in.movedLength, {});
        size += BoxFieldChange(box, in.start, in.replaced, in.text);
    }
    return size;
}

bool PasteFits(Form1& f, const forms::TextBox& box, const forms::TextBox::Insertion& in)
{
    const qint64 size = DraftFileBytesWith(f, box, in);
    if (size <= platform::Platform::MaxReadBytes) return true;
    qCWarning(rt::lcFiles).noquote() << "a paste of" << in.text.size() << "characters is refused - the news file would take"
                                     << size << "bytes";
    auto tell = [&f, message = QStringLiteral("Текст не вставлен: с ним файл новости ") + wouldTake(size)] {
        f.platform().msgBox(message, rt::vbOKOnly + rt::vbExclamation, f.caption());
    };
    if (in.tellLater) in.tellLater(tell);
    else tell();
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

void categoryFileDamaged(Form1& f) { app::ShowFileDamaged(f, ShownCategoryFile); }

void rebuildWithNoneCurrent(Form1& f)
{
    try {
        RebuildCategoryFilter(f);
    } catch (const platform::EndCalledOff&) {
        f.List6.setListIndex(-1);
        DisableNewsButtons(f);
        throw;
    }
}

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
