// Connects the news store's controls on the main window.
#include "app/Form1.h"
#include "news/Examples.h"
#include "news/NewsInternal.h"
#include "news/NewsStore.h"

namespace news {

void wire(Form1& f)
{
    // Design: the filtered list lies hidden over the news list; the hidden buttons and lists.
    f.ListFiltrNews.setVisible(false);
    f.Text12.setText(QStringLiteral("Text12"));
    for (forms::Control* hidden :
         std::initializer_list<forms::Control*>{&f.File1, &f.ListNews, &f.ComSaveNews, &f.ComLOADnews,
                                                &f.ComLoadDirList, &f.ComDir, &f.ComNewDir, &f.Command18,
                                                &f.Command31, &f.Command19, &f.Command20, &f.Command36,
                                                &f.Command33, &f.Command7, &f.Command8, &f.Command34})
        hidden->setVisible(false);

    f.ComSaveNews.Click = [&f] { ComSaveNews(f); };
    f.ComLOADnews.Click = [&f] { ComLOADnews(f); };
    f.ComLoadDirList.Click = [&f] { ComLoadDirList(f); };
    f.ComDir.Click = [&f] { ComDir(f); };
    f.ComNewDir.Click = [&f] { ComNewDir(f); };

    f.List6.Click = [&f] { List6_Click(f); };
    f.List6.DblClick = [&f] { List6_DblClick(f); };
    f.ListFiltrNews.Click = [&f] { ListFiltrNews_Click(f); };
    f.ListFiltrNews.DblClick = [&f] { ListFiltrNews_DblClick(f); };
    f.Combo3.Click = [&f] { Combo3_Click(f); };
    f.Combo2.Click = [&f] { Combo2_Click(f); };
    f.Reactivated = [&f] { RefreshNewsList(f); };
    // A paste that would make the news larger than a news file may be stays out of the editor.
    // Its size is kept up to date with the user's typing, which is not checked.
    for (forms::TextBox* box : {&f.Text1, &f.Text8, &f.Text2, &f.Text3, &f.Text4, &f.Text5, &f.Text9}) {
        box->Pasting = [&f, box](const forms::TextBox::Insertion& in) { return detail::PasteFits(f, *box, in); };
        box->Replacing = [&f, box](int at, int removed, const QString& inserted) {
            detail::FollowEdit(f, *box, at, removed, inserted);
        };
    }

    f.PictCom1.MouseDown = [&f](int i, int, int, int, int) { PictCom1_MouseDown(f, i); };
    f.Command18.Click = [&f] { Command18_Click(f); };
    f.Command31.Click = [&f] { Command31_Click(f); };
    f.Command19.Click = [&f] { Command19_Click(f); };
    f.Command20.Click = [&f] { Command20_Click(f); };
    f.Command33.Click = [&f] { Command33_Click(f); };
    f.Command7.Click = [&f] { Command7_Click(f); };
    f.Command8.Click = [&f] { Command8_Click(f); };

    f.Command34.Click = [&f] { Command34_Click(f); };
    const std::pair<forms::MenuItem*, Example> menu[] = {
        {&f.Edit_Film, Example::Film},         {&f.Edit_Video, Example::Video},
        {&f.Edit_BigGame, Example::BigGame},   {&f.Edit_MiniGame, Example::MiniGame},
        {&f.Edit_Program, Example::Program},   {&f.Edit_music, Example::Music}};
    for (const auto& [item, example] : menu) {
        const Example which = example;
        item->Click = [&f, which] { LoadExample(f, which); };
    }
}

} // namespace news
