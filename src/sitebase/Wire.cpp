// The site base's events on the main window and the initial state of its controls.
#include "app/Form1.h"
#include "sitebase/SiteBase.h"
#include "web/SiteOpen.h"

namespace sitebase {

void wire(Form1& f)
{
    // Hidden columns and twins: the user sees the lists and the picture buttons instead.
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &f.List1, &f.ListBIG, &f.ListCOMMENT, &f.Check20, &f.Option10, &f.Option11, &f.Command3,
             &f.Command10, &f.Command15, &f.Command16, &f.Command21, &f.Command22, &f.Command24,
             &f.Command25, &f.Command26, &f.Command27, &f.Command28, &f.Command29, &f.Command30,
             &f.Command37, &f.Command39, &f.Command40, &f.Command41})
        c->setVisible(false);
    f.ListBAZA[0].setVisible(false);
    // Outside the site-settings mode the settings, the tools and the wide table are hidden.
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &f.Frame16, &f.Frame17, &f.Frame24, &f.Frame25, &f.ListView2, &f.List8})
        c->setVisible(false);
    f.ListNoFO.multiSelect = 1;
    f.ListView1.columnHeaders = {QStringLiteral("Сайты"), QStringLiteral("Статус")};
    f.ListView2.columnHeaders = {QStringLiteral("Сайты"), QStringLiteral("Статус"), QStringLiteral("Движок"),
                                 QStringLiteral("Шаблон")};
    // The two list modes are a group of their own on the "ШАБЛОНЫ" page; the window opens on
    // the list of all sites.
    f.Option10.setContainer(&f.Frame7);
    f.Option11.setContainer(&f.Frame7);
    f.Option10.setValue(true);

    f.Command10.Click = [&f] { Command10(f); };
    f.Command15.Click = [&f] { Command15(f); };
    f.Command16.Click = [&f] { Command16(f); };
    f.Command21.Click = [&f] { Command21(f); };
    f.Command22.Click = [&f] { Command22(f); };
    f.Command24.Click = [&f] { Command24(f); };
    f.Command25.Click = [&f] { Command25(f); };
    f.Command26.Click = [&f] { Command26(f); };
    f.Command27.Click = [&f] { Command27(f); };
    f.Command28.Click = [&f] { Command28(f); };
    f.Command29.Click = [&f] { Command29(f); };
    f.Command30.Click = [&f] { Command30(f); };
    f.Command37.Click = [&f] { Command37(f); };
    f.Command39.Click = [&f] { Command39(f); };
    f.Command40.Click = [&f] { Command40(f); };
    // Opening the site and finding its add-news path belong to the web checks.
    f.Command13.Click = [&f] { web::Command13(f); };
    f.Command3.Click = [&f] { web::Command3(f); };

    f.List1.Click = [&f] { List1_Click(f); };
    f.List7.Click = [&f] { List7_Click(f); };
    f.List8.Click = [&f] { List8_Click(f); };
    f.List7.DblClick = [&f] { List7_DblClick(f); };
    f.List8.DblClick = [&f] { List8_DblClick(f); };
    f.ListView1.ItemClick = [&f](int) { ListView1_ItemClick(f); };
    f.ListView1.DblClick = [&f] { ListView1_DblClick(f); };
    f.Option10.Click = [&f] { Option10_Click(f); };
    f.Option11.Click = [&f] { Option11_Click(f); };
    f.Check20.Click = [&f] { Check20_Click(f); };
    f.Text10.Change = [&f] { Text10_Change(f); };
    f.Text11.Change = [&f] { Text11_Change(f); };
    f.ListNoFO.LostFocus = [&f] { ListNoFO_Validate(f); };
    f.PictCom4.MouseDown = [&f](int i, int button, int, int, int) { PictCom4_MouseDown(f, i, button); };
    f.PictCom5.MouseDown = [&f](int i, int, int, int, int) { PictCom5_MouseDown(f, i); };
    f.PictCom6.MouseDown = [&f](int i, int, int, int, int) { PictCom6_MouseDown(f, i); };
}

} // namespace sitebase
