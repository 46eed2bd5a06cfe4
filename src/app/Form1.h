#pragma once
// The main window: every control and window-level value the program's procedures share.
// Procedures live in the subsystem folders as free functions taking the window
// (sitebase::Command15(f), post::ComVID1(f) ...); each subsystem wires the events of its own
// controls in its wire function, which the window's constructor calls.
//
// Each subsystem keeps its members in its own section below.
#include "forms/Form.h"

#include <QString>
#include <QStringList>

namespace platform { class Platform; }

class Form3;
class Form5;
class Form6;

class Form1 : public forms::Form {
public:
    explicit Form1(platform::Platform& platform);
    ~Form1() override;

    // The dialogs, loaded on first use (each opening after an unload loads them afresh).
    Form3& form3();
    Form5& form5();
    Form6& form6();
    forms::FormSlot<Form3> Form3Slot;
    forms::FormSlot<Form5> Form5Slot;
    forms::FormSlot<Form6> Form6Slot;

    using TextBox = forms::TextBox;
    using Label = forms::Label;
    using ListBox = forms::ListBox;
    using ComboBox = forms::ComboBox;
    using CheckBox = forms::CheckBox;
    using OptionButton = forms::OptionButton;
    using CommandButton = forms::CommandButton;
    using PictureBox = forms::PictureBox;
    using Frame = forms::Frame;
    using Timer = forms::Timer;
    using MenuItem = forms::MenuItem;
    template <class T> using Array = forms::ControlArray<T>;

    // ==== app: start-up, options, modes, menus, the news being edited ====================
    QString sAdress;                       // program folder with a trailing separator
    QString sCheckedFolder, sCheckedFile;  // the item under test at start-up
    int vHoverCode = -1;
    int CleanupBoxNumber = 2;
    int vTextActive = 0;
    // The news being edited.
    TextBox Text1{*this, "Text1"};         // title
    TextBox Text8{*this, "Text8"};         // tags
    ComboBox Combo2{*this, "Combo2"};      // category
    TextBox Text2{*this, "Text2"};         // short news
    TextBox Text3{*this, "Text3"};         // full news
    TextBox Text4{*this, "Text4"};         // file information
    TextBox Text5{*this, "Text5"};         // links, one per line
    TextBox Text9{*this, "Text9"};         // notes
    TextBox Text6{*this, "Text6"};         // the current site's name
    CommandButton Command1{*this, "Command1"};   // exit
    CommandButton Command2{*this, "Command2"};   // minimise
    MenuItem mnuFile{*this, "mnuFile", nullptr, QStringLiteral("Файл")};
    MenuItem File_Exit{*this, "File_Exit", &mnuFile, QStringLiteral("Выход")};
    MenuItem mnuVid{*this, "mnuVid", nullptr, QStringLiteral("Вид")};
    MenuItem Vid_Min{*this, "Vid_Min", &mnuVid, QStringLiteral("Свернуть окно")};
    // ==== end app ========================================================================

    // ==== sitebase: site table, site lists, site settings =================================
    ListBox List1{*this, "List1"};         // site names, one row per site
    Array<ListBox> ListBAZA{*this, "ListBAZA"};  // the site table's columns 1 … 14
    ListBox ListBIG{*this, "ListBIG"};     // view settings
    ListBox ListCOMMENT{*this, "ListCOMMENT"};   // notes
    int CurrentSiteIndex = -1;
    QString LastSelectedSite;
    QString sLastPost;
    // ==== end sitebase ===================================================================

    // ==== post: post core and the views ===================================================
    TextBox Text7{*this, "Text7"};         // the finished post
    ListBox ListHK{*this, "ListHK"};       // section marks, in pairs
    Label Label1{*this, "Label1"};         // the view's description
    QString sSeparator;
    // ==== end post =======================================================================

    // ==== news: news store, categories, examples ==========================================
    int CurrentNewsNumber = 0;
    QString CurrentNewsName;
    int LastLoadedRow = -1;
    forms::FileList File1{*this, "File1"};  // news file names, row for row with List6
    ListBox List6{*this, "List6"};         // the news list
    // ==== end news =======================================================================

    // ==== texttools: BB-code tools, clean-up, hot keys ====================================
    // ==== end texttools ==================================================================

    // ==== web: fetches, probes, link check, update check ==================================
    // ==== end web ========================================================================

    // ==== programs: programs panel ========================================================
    // ==== end programs ===================================================================

    // ==== ui: layout and picture buttons ==================================================
    // ==== end ui =========================================================================
};
