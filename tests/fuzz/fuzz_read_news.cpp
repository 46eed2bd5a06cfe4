// The news store's files given straight to their readers: the first byte chooses a news file
// (read as a record: one that reads must read the same after it is written again), the
// category list MyNews/NewsCategory.kph (the category filter's loader) or a marks file
// MyNews/0001_Stat.kpb (the marks' loader, on a started program), the rest is the file.
#include "FuzzSupport.h"

#include "news/NewsRecord.h"
#include "news/NewsStore.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"

namespace {

// The record's fields as the editor takes them (fields 7 and 10 are not the editor's).
news::NewsFields fieldsOf(const QStringList& f)
{
    news::NewsFields n;
    n.title = f[0], n.tags = f[1], n.category = f[2], n.shortNews = f[3], n.fullNews = f[4];
    n.fileInfo = f[5], n.links = f[7], n.notes = f[8];
    return n;
}

bool operator==(const news::NewsFields& a, const news::NewsFields& b)
{
    return a.title == b.title && a.tags == b.tags && a.category == b.category && a.shortNews == b.shortNews &&
           a.fullNews == b.fullNews && a.fileInfo == b.fileInfo && a.links == b.links && a.notes == b.notes;
}

// The file's bytes read as the news loader reads them (Platform::readLines), and the record
// written back as the save writes it (Platform::writeText: the text, CR LF, in Windows-1251).
void readNews(const QByteArray& file)
{
    const news::NewsRecordRead read = news::ReadNewsRecord(rt::ReadLines(platform::fromWindows1251(file)));
    if (!read.ok) return;
    if (read.fields.size() != news::FieldCount) fuzz::fail("a record read with the wrong number of fields");
    const news::NewsFields fields = fieldsOf(read.fields);
    const QString record = news::BuildNewsRecord(fields);
    // A character the code page lacks (a byte it leaves undefined reads as U+FFFD) is stored
    // as "?", and the save tells the user so: such a record cannot come back the same.
    if (!platform::charactersOutsideWindows1251(record).isEmpty()) return;
    const QByteArray written = platform::toWindows1251(record + rt::CrLf);
    const news::NewsRecordRead again = news::ReadNewsRecord(rt::ReadLines(platform::fromWindows1251(written)));
    if (!again.ok) fuzz::fail("a record the program wrote could not be read");
    if (!(fieldsOf(again.fields) == fields)) fuzz::fail("a record came back changed after it was written and read");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const QByteArray file = fuzz::bytes(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        readNews(file);
        return 0;
    case 1: {
        fuzz::Program& p = fuzz::kept();
        p.put(QStringLiteral("MyNews/NewsCategory.kph"), file);
        p.run([&] { news::RebuildCategoryFilter(p.window()); });
        return 0;
    }
    default: {
        fuzz::Program& p = fuzz::kept();
        p.put(QStringLiteral("MyNews/0001_Stat.kpb"), file);
        p.run([&] {
            p.window().CurrentNewsName = QStringLiteral("0001");
            news::LoadNewsMarks(p.window());
        });
        return 0;
    }
    }
}
