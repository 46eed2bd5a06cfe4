// The constructor code of a "ВИД КОНСТРУКТОР" site: loaded into the settings panel and laid
// out as the post when the site is selected.
#include "FuzzSupport.h"

#include "news/NewsRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Program p;
    // The code is the rest of the site's first line: line ends cannot be part of it.
    QByteArray code = fuzz::bytes(data, size);
    code.replace('\r', ' ').replace('\n', ' ');
    p.put(QStringLiteral("DateKP/Baza.kpb"),
          platform::toWindows1251(QStringLiteral("fuzz.test, 2, ВИД КОНСТРУКТОР, 3, 2, 0,")) + code +
              QByteArray("\r\n+++\r\n\r\n"));
    news::NewsFields fields;
    fields.title = QStringLiteral("Название");
    fields.tags = QStringLiteral("теги");
    fields.category = QStringLiteral("Игры");
    fields.shortNews = QStringLiteral("http://img.test/1.jpg\r\nКраткая");
    fields.fullNews = QStringLiteral("Полная\r\nhttp://img.test/2.jpg");
    fields.fileInfo = QStringLiteral("Год: 2009\r\nРазмер: 1 MB");
    fields.links = QStringLiteral("http://fayloteka.com/files/1/a.rar.html\r\nhttp://other.test/b");
    fields.notes = QStringLiteral("заметка");
    p.put(QStringLiteral("MyNews/0001.txt"),
          platform::toWindows1251(news::BuildNewsRecord(fields) + QStringLiteral("\r\n")));
    if (!p.start()) return 0;
    Form1& f = p.window();
    p.run([&] {
        f.Option2.setValue(true);
        f.List1.setText(QStringLiteral("fuzz.test"));
    });
    return 0;
}
