// Every way out leaves the same files: Выход answered "Да", the title bar's close, the end of the
// session (SIGTERM, the session manager) and a checkpoint of the session, each after the same
// session of the user's, write the data folders byte for byte alike. The real window's version
// of this is in tests/session/every_end_test.cpp; this one runs more sessions, quickly.
#include "AppTestSupport.h"

#include "app/Modes.h"
#include "app/Shell.h"
#include "platform/Platform.h"
#include "programs/ProgramsPanel.h"
#include "runtime/Runtime.h"

#include <QDirIterator>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

using app_test::Window;

// Two news, the program started on them (the last one loaded), nothing typed yet.
struct Session : Window {
    Session()
    {
        app_test::addNews(pf, 1, QStringLiteral("Новость 1"), QStringLiteral("Игры"));
        app_test::addNews(pf, 2, QStringLiteral("Новость 2"), QStringLiteral("Видео"));
        start();
    }
    // Every file of the program's data folders and its bytes.
    std::map<QString, QByteArray> data() const
    {
        std::map<QString, QByteArray> all;
        for (const char* folder : {"DateKP", "MyNews", "Pict"}) {
            QDirIterator it(pf.path(QString::fromLatin1(folder)), QDir::Files | QDir::Hidden,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                all[path.mid(pf.path().size())] = pf.readBytes(path.mid(pf.path().size() + 1));
            }
        }
        return all;
    }
};

struct Scripted {
    const char* name;
    std::function<void(Session&)> act;
};

void editor(Session& s) { app::PictCom_MouseDown(s.f, 1); }
void type(Session& s, const QString& title) { s.f.Text1.setText(title); }
// ПРОГРАММЫ, "Редактировать" on, one slot's box ticked over (its shown flag).
void slotTicked(Session& s, int slot)
{
    app::PictCom_MouseDown(s.f, 3);
    programs::PictCom7_MouseDown(s.f, 0);
    ASSERT_EQ(s.f.Check21.value(), 1);
    s.f.CheckProg[slot].setValue(s.f.CheckProg[slot].value() == 1 ? 0 : 1);
}

const Scripted Sessions[] = {
    {"nothing done", [](Session&) {}},
    {"a typed news", [](Session& s) { editor(s); type(s, QStringLiteral("Набранный заголовок")); }},
    // The switch to ПРОГРАММЫ saves the news: its file holds what the editor shows at the end.
    {"a typed news, then a slot ticked in the programs panel's edit mode",
     [](Session& s) {
         editor(s);
         type(s, QStringLiteral("Набранный заголовок"));
         slotTicked(s, 0);
     }},
    {"two slots ticked in edit mode, nothing typed",
     [](Session& s) {
         slotTicked(s, 1);
         s.f.CheckProg[40].setValue(s.f.CheckProg[40].value() == 1 ? 0 : 1);
     }},
    // A new news in another category: a row more in the category list.
    {"a new news in its category, typed",
     [](Session& s) {
         s.f.Command18.press();
         s.f.Combo2.setText(QStringLiteral("Музыка"));
         type(s, QStringLiteral("Новая"));
     }},
    // The news saved by ШАБЛОНЫ, a site's refused hosts changed and saved with the floppy, then
    // the news typed on in the editor, unsaved.
    {"a site's refused hosts saved, the news typed after",
     [](Session& s) {
         editor(s);
         type(s, QStringLiteral("Первое"));
         app::PictCom_MouseDown(s.f, 2);
         s.f.Check20.setValue(1);
         s.f.Option10.setValue(true);
         s.f.List7.setText(QStringLiteral("relizy-portal.online"));
         for (int i = 0; i < s.f.ListNoFO.listCount(); ++i) s.f.ListNoFO.setSelected(i, i == 1);
         s.f.Command26.press();
         editor(s);
         type(s, QStringLiteral("Второе"));
     }},
};

struct End {
    const char* name;
    std::function<void(Session&)> act;
};

const End Ends[] = {
    {"Выход, Да",
     [](Session& s) {
         s.fake().answers = {rt::vbYes};
         EXPECT_THROW(app::PictCom_MouseDown(s.f, 7), platform::ProgramEnded);
         EXPECT_EQ(s.fake().exitStatus(), 0);
     }},
    {"the title bar's close",
     [](Session& s) {
         int cancel = 0;
         app::Form_QueryUnload(s.f, cancel, 0);
         ASSERT_EQ(cancel, 0) << app_test::boxesShown(s.fake());
         EXPECT_THROW(app::Form_Unload(s.f), platform::ProgramEnded);
         EXPECT_EQ(s.fake().exitStatus(), 0);
     }},
    {"the session's end",
     [](Session& s) {
         EXPECT_THROW(app::EndWithSession(s.f), platform::ProgramEnded);
         EXPECT_EQ(s.fake().exitStatus(), 0);
     }},
    {"a checkpoint", [](Session& s) { app::SaveForSession(s.f); }},
};

TEST(EveryEnd, LeavesTheFilesEveryOtherEndLeaves)
{
    for (const Scripted& scripted : Sessions) {
        SCOPED_TRACE(scripted.name);
        std::map<QString, QByteArray> first;
        for (const End& end : Ends) {
            SCOPED_TRACE(end.name);
            Session s;
            scripted.act(s);
            ASSERT_TRUE(s.fake().boxes.isEmpty()) << app_test::boxesShown(s.fake());
            end.act(s);
            const std::map<QString, QByteArray> left = s.data();
            if (&end == &Ends[0]) {
                first = left;
                continue;
            }
            for (const auto& [file, bytes] : first) {
                const auto it = left.find(file);
                EXPECT_TRUE(it != left.end() && it->second == bytes)
                    << file.toStdString() << " differs from what " << Ends[0].name << " left:\n"
                    << (it == left.end() ? QByteArray("(none)") : it->second).toStdString() << "\n---\n"
                    << bytes.toStdString();
            }
            for (const auto& [file, bytes] : left)
                EXPECT_TRUE(first.count(file)) << file.toStdString() << " is left only by " << end.name;
        }
    }
}

} // namespace
