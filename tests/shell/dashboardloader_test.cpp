/*
 * Checks how dashboard XML becomes a DashboardDef, or why it does not. A load ends as Loaded,
 * Failed with an error text, or NoDashboard without one, and the tests are split along these
 * outcomes. Within a loaded dashboard, faulty elements are dropped and leave a note, while
 * elements lacking the class they need vanish without a word. Most cases are short bodies that
 * loadInline wraps in a valid root; the full structure is read from a fixture.
 */
#include "shell/dashboardloader.h"

#include "testsupport.h"

using namespace shell;
using Status = DashboardLoad::Status;

namespace {

QStringList names(const std::vector<MenuLine> &lines)
{
    QStringList out;
    for (const MenuLine &l : lines)
        out << l.name;
    return out;
}

DashboardLoad loadInline(const char *body)
{
    // The body follows the root tag without a line break, so a body on one line is reported as
    // "redak 1".
    return loadDashboardText(QByteArray("<Dashboard class=\"genclass.dashboard\">") + body
                             + "</Dashboard>");
}

TEST(DashboardLoader, ReadsMenusSideBarAndToolbar)
{
    const DashboardLoad load = loadDashboardFile(fixturePath("dashboard.xml"));
    // The status is asserted first because the checks below index into the vectors, which a failed
    // load leaves empty.
    ASSERT_EQ(load.status, Status::Loaded) << qPrintable(load.error);
    const DashboardDef &d = load.dashboard;
    EXPECT_TRUE(d.notes.isEmpty()) << qPrintable(d.notes.join('\n'));

    ASSERT_EQ(d.menuBars.size(), 1u);
    EXPECT_EQ(d.menuBars[0].name, "glavni");
    ASSERT_EQ(d.menuBars[0].pads.size(), 2u);
    const MenuPad &file = d.menuBars[0].pads[0];
    EXPECT_EQ(file.name, "datoteka");
    // The prompt keeps its "\<" mark as written in the file; turning it into Qt's "&" is left to
    // the builder.
    EXPECT_EQ(file.prompt, "\\<Datoteka");
    EXPECT_EQ(d.menuBars[0].pads[1].prompt, "");
    EXPECT_EQ(names(file.lines),
              QStringList({"valute", "sifarnici", "crta", "izlaz", "prazna", "sklasom"}));

    const MenuLine &rates = file.lines[0];
    EXPECT_EQ(rates.id, 1);
    EXPECT_EQ(rates.prompt, "Valute");
    // The command is stored as source text with its quotes and is not checked for a known
    // procedure here.
    EXPECT_EQ(rates.command, R"(doForm("valute"))");
    // Two attributes describe the key: keyName is the upper-case name, keyLabel the text meant for
    // display.
    EXPECT_EQ(rates.keyName, "CTRL+V");
    EXPECT_EQ(rates.keyLabel, "Ctrl+V");
    EXPECT_EQ(rates.message, "Tečajna lista");
    EXPECT_EQ(rates.image, "valute.png");
    EXPECT_FALSE(rates.hasSubmenu);

    const MenuLine &lists = file.lines[1];
    EXPECT_TRUE(lists.hasSubmenu);
    EXPECT_EQ(lists.command, "") << "a line with a submenu runs no command";
    EXPECT_EQ(names(lists.lines), QStringList({"drzave", "dublje"}));
    ASSERT_EQ(lists.lines[1].lines.size(), 1u);
    EXPECT_EQ(lists.lines[1].lines[0].command, R"(doForm("mjesta"))");
    EXPECT_EQ(lists.lines[1].lines[0].keyName, "ALT+F5");

    EXPECT_EQ(file.lines[3].name, "izlaz") << "the attribute Name is not name";
    // The XML entity is resolved but the ampersand is not yet doubled; the builder does that for
    // Qt.
    EXPECT_EQ(file.lines[3].prompt, "Uvoz & izlaz");
    EXPECT_EQ(file.lines[4].command, "");

    ASSERT_EQ(d.sideBars.size(), 1u);
    EXPECT_EQ(d.sideBars[0].name, "navigator");
    ASSERT_EQ(d.sideBars[0].folders.size(), 2u);
    const SideBarFolder &docs = d.sideBars[0].folders[0];
    EXPECT_EQ(docs.name, "dokumenti");
    EXPECT_EQ(docs.prompt, "Dokumenti");
    ASSERT_EQ(docs.buttons.size(), 2u);
    EXPECT_EQ(docs.buttons[0].prompt, "Ulaz");
    EXPECT_EQ(docs.buttons[0].image, "ulaz.png");
    EXPECT_EQ(docs.buttons[0].message, "Ulazni dokumenti");
    EXPECT_EQ(docs.buttons[0].command, R"(doCompFactory("ulaz","factory","pojpos"))");
    // A missing command is an empty string, not a reason to drop the button.
    EXPECT_EQ(docs.buttons[1].command, "");
    EXPECT_EQ(d.sideBars[0].folders[1].name, "sifre");

    ASSERT_EQ(d.toolbars.size(), 1u);
    EXPECT_EQ(d.toolbars[0].name, "navtoolbar");
}

TEST(DashboardLoader, FilesThatCannotBeRead)
{
    // The loads run while the table is being filled, and errorPart is searched for anywhere in the
    // message, so the wording around it may change. Any DOCTYPE is refused, whether it declares an
    // entity inline or names an external file.
    const struct {
        const char *what;
        DashboardLoad load;
        const char *errorPart;
    } cases[] = {
        {"missing file", loadDashboardFile(fixturePath("nema.xml")), "ne postoji"},
        {"not well-formed", loadDashboardFile(fixturePath("broken.xml")),
         "broken.xml nije ispravan XML (redak 6)"},
        {"empty text", loadDashboardText(""), "nije ispravan XML"},
        {"a DOCTYPE", loadDashboardText(R"(<!DOCTYPE Dashboard [<!ENTITY e "veliko">]>
            <Dashboard class="genclass.dashboard"><Menu name="&e;"/></Dashboard>)"),
         "DOCTYPE"},
        {"an external entity", loadDashboardText(R"(<!DOCTYPE d SYSTEM "http://x/y.dtd">
            <Dashboard class="genclass.dashboard"/>)"),
         "DOCTYPE"},
        {"text directly under the root", loadInline("<Menu name=\"m\"/>tekst"),
         "neočekivani tekst \"tekst\""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.load.status, Status::Failed) << c.what;
        EXPECT_TRUE(c.load.error.contains(QString::fromUtf8(c.errorPart)))
            << c.what << ": " << qPrintable(c.load.error);
        // A failed load hands out nothing it had read so far: in the last case the menu "m" comes
        // before the stray text and is still absent.
        EXPECT_TRUE(c.load.dashboard.menuBars.empty()) << c.what;
    }
}

TEST(DashboardLoader, RootsThatAreNoDashboard)
{
    // The element name is case-sensitive but need not be exact: "DashboardMain" passes,
    // "dashboard" does not. The class is compared without regard to case, yet has to be the full
    // "genclass.dashboard", so neither "dashboard" nor "other.dashboard" is enough.
    const struct {
        const char *xml;
        Status status;
    } cases[] = {
        {R"(<Menu name="m"/>)", Status::NoDashboard},
        {R"(<Dashboard><Menu name="m"/></Dashboard>)", Status::NoDashboard},
        {R"(<Dashboard class="dashboard"><Menu name="m"/></Dashboard>)", Status::NoDashboard},
        {R"(<Dashboard class="other.dashboard"><Menu name="m"/></Dashboard>)", Status::NoDashboard},
        {R"(<dashboard class="genclass.dashboard"><Menu name="m"/></dashboard>)", Status::NoDashboard},
        {R"(<Dashboard class="GenClass.Dashboard"><Menu name="m"/></Dashboard>)", Status::Loaded},
        {R"(<DashboardMain class="genclass.dashboard"><Menu name="m"/></DashboardMain>)", Status::Loaded},
    };
    for (const auto &c : cases) {
        const DashboardLoad load = loadDashboardText(c.xml);
        EXPECT_EQ(load.status, c.status) << c.xml;
        // A root of another kind is a normal answer and not an error, so callers must look at the
        // status and not at the error text.
        EXPECT_TRUE(load.error.isEmpty()) << c.xml;
        EXPECT_EQ(load.dashboard.menuBars.size(), c.status == Status::Loaded ? 1u : 0u) << c.xml;
    }
}

TEST(DashboardLoader, AnErrorSkipsTheRestOfItsElementOnly)
{
    // What gets skipped depends on the element at fault. Stray text in a Pad ends that Pad, so x
    // stays and y after it is lost; the same text inside an Item ends just the Item, so x and y
    // both stay. A bad id drops its own Item and the next one is still read. Folder keys clash
    // without regard to case, as "a" and "A" show.
    const struct {
        const char *what;
        const char *body;
        const char *notePart;
        QStringList lines; ///< names of the lines of the first pad built
        // Zero and -1 differ: a button placed directly in a side bar leaves the side bar with no
        // folders, whereas a side bar without a name is not built.
        int folders;       ///< folders of the first side bar, -1: no side bar
    } cases[] = {
        {"menu without name", R"(<Menu><Pad name="p"/></Menu><Menu name="b"><Pad name="q"/></Menu>)",
         "Menu – nije zadan naziv (name)", {}, -1},
        {"invalid line number",
         R"(<Menu name="m"><Pad name="p"><Item id="a" name="x"/><Item id="2" name="z"/></Pad></Menu>)",
         "neispravan broj stavke (id) \"a\"", {"z"}, -1},
        {"line number zero",
         R"(<Menu name="m"><Pad name="p"><Item id="1" name="x"/><Item id="0" name="y"/></Pad></Menu>)",
         "neispravan broj stavke (id) \"0\"", {"x"}, -1},
        {"text among the lines",
         R"(<Menu name="m"><Pad name="p"><Item id="1" name="x"/>tekst<Item id="2" name="y"/></Pad></Menu>)",
         "redak 1: Pad – neočekivani tekst \"tekst\"", {"x"}, -1},
        {"text in a line with no lines",
         R"x(<Menu name="m"><Pad name="p"><Item id="1" name="x" command="f()">tekst</Item><Item id="2" name="y"/></Pad></Menu>)x",
         "Item – neočekivani tekst", {"x", "y"}, -1},
        {"folder key that is no member name",
         R"(<Navigator class="navigator" name="n"><Folder class="navigator_folder" name="1x"/><Folder class="navigator_folder" name="ok"/></Navigator>)",
         "neispravan ključ mape (name) \"1x\"", {}, 1},
        {"folder key twice",
         R"(<Navigator class="navigator" name="n"><Folder class="navigator_folder" name="a"/><Folder class="navigator_folder" name="A"/></Navigator>)",
         "mapa \"A\" već postoji", {}, 1},
        {"side bar without name", R"(<Navigator class="navigator"><Folder class="navigator_folder" name="a"/></Navigator>)",
         "Navigator – neispravan naziv (name)", {}, -1},
        {"button nested in a button",
         R"(<Navigator class="navigator" name="n"><Folder class="navigator_folder" name="a"><FolderItem class="navigator_folderitem" prompt="x"><FolderItem class="navigator_folderitem" prompt="y"/></FolderItem></Folder></Navigator>)",
         "FolderItem – gumb nije unutar mape (Folder)", {}, 1},
        {"button directly in the side bar",
         R"(<Navigator class="navigator" name="n"><FolderItem class="navigator_folderitem" prompt="y"/></Navigator>)",
         "FolderItem – gumb nije unutar mape", {}, 0},
    };
    for (const auto &c : cases) {
        const DashboardLoad load = loadInline(c.body);
        ASSERT_EQ(load.status, Status::Loaded) << c.what;
        const DashboardDef &d = load.dashboard;
        // Exactly one note is expected, so the skipped rest must not produce further notes. The
        // assert also protects the access to notes[0].
        ASSERT_EQ(d.notes.size(), 1) << c.what << ": " << qPrintable(d.notes.join(" | "));
        EXPECT_TRUE(d.notes[0].contains(QString::fromUtf8(c.notePart)))
            << c.what << ": " << qPrintable(d.notes[0]);
        // Text loaded from memory is reported under the name dashboard.xml, although no file was
        // read.
        EXPECT_TRUE(d.notes[0].startsWith("dashboard.xml, redak ")) << qPrintable(d.notes[0]);
        // An empty list can mean that there is no pad or that the pad has no lines, so the note is
        // what tells these cases apart.
        QStringList lines;
        if (!d.menuBars.empty() && !d.menuBars[0].pads.empty())
            lines = names(d.menuBars[0].pads[0].lines);
        EXPECT_EQ(lines, c.lines) << c.what;
        EXPECT_EQ(d.sideBars.empty() ? -1 : int(d.sideBars[0].folders.size()), c.folders) << c.what;
    }
}

// A missing or wrong class silences the whole element with its content: the folder "bez" takes its
// valid button with it, and the Toolbar its text and its Menu. The nested FolderItem without a
// class stays silent too, while a nested one with the class is reported in the test above.
TEST(DashboardLoader, ElementsWithoutTheirClassAddNothingAndSayNothing)
{
    const DashboardLoad load = loadInline(R"(
        <Navigator class="navigator" name="n">
          <Folder name="bez" prompt="Bez klase"><FolderItem class="navigator_folderitem" prompt="a"/></Folder>
          <Folder class="navigator_folder" name="mapa">
            <FolderItem prompt="bez klase"/>
            <FolderItem class="nepostoji" prompt="kriva klasa"/>
            <FolderItem class="navigator_folderitem" prompt="dobar"><FolderItem prompt="ugniježđen"/></FolderItem>
          </Folder>
        </Navigator>
        <Object name="bezklase"/>
        <Toolbar>sve <Menu name="x"/> bez učinka</Toolbar>)");
    ASSERT_EQ(load.status, Status::Loaded);
    EXPECT_TRUE(load.dashboard.notes.isEmpty()) << qPrintable(load.dashboard.notes.join('\n'));
    ASSERT_EQ(load.dashboard.sideBars.size(), 1u);
    // Of the two folders in the text just "mapa" is left, and of its three direct buttons just
    // "dobar".
    ASSERT_EQ(load.dashboard.sideBars[0].folders.size(), 1u);
    const SideBarFolder &folder = load.dashboard.sideBars[0].folders[0];
    EXPECT_EQ(folder.name, "mapa");
    ASSERT_EQ(folder.buttons.size(), 1u);
    EXPECT_EQ(folder.buttons[0].prompt, "dobar");
    EXPECT_TRUE(load.dashboard.toolbars.empty());
    EXPECT_TRUE(load.dashboard.menuBars.empty());
}

// The id "1.7" is cut to 1, so the third Item takes over the number of the first.
TEST(DashboardLoader, ALineNumberDefinedAgainReplacesItsLine)
{
    const DashboardLoad load = loadInline(R"x(<Menu name="m"><Pad name="p">
        <Item id="1" name="a"/><Item id="2" name="b"/><Item id="1.7" name="c" command="f()"/>
        </Pad></Menu>)x");
    ASSERT_EQ(load.status, Status::Loaded);
    const std::vector<MenuLine> &lines = load.dashboard.menuBars[0].pads[0].lines;
    // The replacement keeps the place of the line it replaces: a, b followed by c with number 1
    // gives c, b and not b, c.
    EXPECT_EQ(names(lines), QStringList({"c", "b"}));
    EXPECT_EQ(lines[0].id, 1);
    EXPECT_EQ(lines[0].command, "f()");
}

} // namespace
