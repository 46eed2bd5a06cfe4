/*
 * Helpers for main-window tests: they start the window, write a news file into the program folder
 * copy, and list the message boxes shown.
 */
#include "AppTestSupport.h"

#include "app/Shell.h"
#include "news/NewsRecord.h"

namespace app_test {

void Window::start() { app::StartUp(f); }

void addNews(const testing_support::ProgramFolder& pf, int n, const QString& title, const QString& category)
{
    news::NewsFields fields;
    fields.title = title;
    fields.category = category;
    fields.shortNews = QStringLiteral("Краткая новость ") + title;
    fields.links = QStringLiteral("http://fayloteka.com/file/1");
    pf.writeText(QStringLiteral("MyNews/") + news::NewsFileStem(n) + QStringLiteral(".txt"),
                 news::BuildNewsRecord(fields) + QStringLiteral("\r\n"));
}

std::string boxesShown(const platform::FakePlatform& fake)
{
    std::string out;
    // Each box becomes one line of the form "title: text".
    for (const auto& b : fake.boxes) out += (b.title + QStringLiteral(": ") + b.text).toStdString() + "\n";
    return out;
}

} // namespace app_test
