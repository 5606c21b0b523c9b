// A newcomer works the currency list "Valute" in the main window, once per engine, with the
// field dictionary the installation ships: by mouse clicks alone and by keys alone, the table
// checked after each step; the rows the list refuses, each with its message and the typing
// kept; the captions and widths of its columns; F7 and its search dialog; the close box of a
// window with changes. Pictures of each step are left in the build folder.

#include "workareatestsupport.h"

#include "demodata.h"

#include "forms/dataentrybox.h"
#include "forms/searchdialog.h"

#include <QFile>
#include <QHeaderView>
#include <QScreen>

namespace {

// Gives UTF-8, the form in which the expected texts with letters such as š and č stand in this
// source.
std::string str(const QString &s) { return s.toStdString(); }

// Adds the shipped field dictionary to the base fixture's database before each test, and gives the
// tests their eyes: table() reads what is stored, text() what a box shows, lastMessage() what the
// program last said. Comparing the first two tells typing that is only on screen from a saved row.
class FirstUseTest : public WorkAreaTest {
protected:
    void SetUp() override
    {
        WorkAreaTest::SetUp();
        // A fatal failure in the base SetUp does not stop this one by itself, and the inserts
        // below need its connection.
        if (HasFatalFailure()) return;
        // The field dictionary rows of the installation's own data.
        QFile file(QStringLiteral(NCTS_DATA_DIR "/") + ncts::kDemoRowsFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString error;
        const auto rows = ncts::parseDemoRows(QString::fromUtf8(file.readAll()), &error);
        ASSERT_TRUE(rows) << error.toStdString();
        for (const ncts::DemoRow &row : *rows) {
            // Rows of other tables are skipped, so nothing else in that file can change the row
            // counts the tests rely on.
            if (row.table != QLatin1String("datadictionary")) continue;
            QStringList names{QStringLiteral("uq_id")}, marks{QStringLiteral("?")};
            // Names, marks and values grow in step, so the nth question mark belongs to the nth
            // name. A dictionary row with two fields a and b becomes (uq_id,a,b) VALUES (?,?,?),
            // with a fresh key as the first value.
            std::vector<engine::Value> values{engine::Value::integer(*conn.nextKey(QStringLiteral("datadictionary"), QStringLiteral("uq_id")))};
            for (const auto &[name, value] : row.fields) {
                names << name;
                marks << QStringLiteral("?");
                values.push_back(engine::Value::text(value));
            }
            run(QStringLiteral("INSERT INTO datadictionary (%1) VALUES (%2)").arg(names.join(','), marks.join(',')), values);
        }
        // One fixed size for each run, since the column widths and the pictures depend on it.
        main->resize(1100, 720);
    }

    /// The currencies as the table holds them: "code letters name" per row, in code order.
    std::string table()
    {
        // Sorting by code makes the text independent of the order in which rows were added and of
        // the order the list shows them in.
        const auto rows = conn.query(QStringLiteral("SELECT sifra, tekst, imeval FROM valuta ORDER BY sifra"));
        EXPECT_TRUE(rows) << conn.lastError().toStdString();
        QStringList out;
        if (rows)
            for (const auto &row : rows->rows) {
                QStringList cells;
                // Trailing blanks are cut, so a value padded to the width of its field compares
                // equal to one that is not.
                for (const auto &v : row) cells << engine::rtrim(engine::valueText(v));
                out << cells.join(QLatin1Char(' '));
            }
        return str(out.join(QStringLiteral(" | ")));
    }
    /// Clicks a control with the mouse, as the user puts the caret into a box.
    static void click(QWidget *w)
    {
        // Qt gives the keyboard focus only within the active window, so the window is activated
        // before the click that should move the caret.
        QApplication::setActiveWindow(w->window());
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        QApplication::processEvents();
    }
    static std::string text(forms::DataEntryBox *box) { return str(box->text().trimmed()); }
    std::string lastMessage() const { return messages.isEmpty() ? std::string("<none>") : str(messages.last()); }
    /// Leaves a picture of the main window (the whole screen under a window manager).
    void picture(const char *name)
    {
        QApplication::processEvents();
        const QString file = QStringLiteral(NCTS_TEST_OUTPUT_DIR "/firstuse_%1_%2.png")
                                 .arg(QString::fromLatin1(name), QString::fromStdString(GetParam()));
        // Grabbing the main window paints only that widget and its children, so a separate dialog
        // would be left out. Under xcb the whole screen is taken and shows such dialogs too.
        QPixmap shot = QGuiApplication::platformName() == QLatin1String("xcb")
                           ? QGuiApplication::primaryScreen()->grabWindow(0)
                           : main->grab();
        EXPECT_TRUE(shot.save(file)) << file.toStdString();
    }
};

TEST_P(FirstUseTest, TheToolbarSaysWhatEachButtonDoesAndItsKey)
{
    const std::vector<std::pair<const char *, const char *>> tips = {
        {"cmdNew", "Novi zapis (Ctrl+N)"}, {"cmdedit", "Izmjena (Ctrl+I)"}, {"cmdSave", "Spremi (Ctrl+W)"},
        {"cmdUndo", "Odustani (Esc)"},     {"cmdDelete", "Obriši (Ctrl+B)"}, {"cmdFind", "Traži (F7)"},
        {"cmdfirst", "Prvi"},              {"cmdBack", "Prethodni"},         {"cmdNext", "Sljedeći"},
        {"cmdLast", "Zadnji"},
    };
    for (const auto &[member, tip] : tips) {
        // The actions are found by object name, so the spelling with its mixed case has to match
        // exactly.
        QAction *action = toolbar->findChild<QAction *>(QString::fromLatin1(member));
        ASSERT_NE(action, nullptr) << member;
        EXPECT_EQ(str(action->toolTip()), tip) << member;
        // The tip the user sees belongs to the button the toolbar made for the action, so both are
        // checked.
        EXPECT_EQ(str(toolbar->widgetForAction(action)->toolTip()), tip) << member << ": the button shows it";
    }
}

// The typing goes to whatever has the focus, not to a named box. If a click failed to move the
// caret, the text would land in the wrong field and the stored row would show it.
TEST_P(FirstUseTest, TheMouseAloneAddsSavesMovesAndDeletesACurrency)
{
    forms::LookupFormsetWindow *list = openList();
    ASSERT_NE(list, nullptr);
    forms::xgrdstd *grid = list->browsegrid();
    const std::string before = "036 AUD Australski dolar | 191 HRK Hrvatska kuna | 840 USD Američki dolar | 978 EUR Euro";
    // Stops the test at once if the starting rows differ, because every later expectation builds
    // on these four.
    ASSERT_EQ(table(), before);

    clickToolbar("cmdNew");
    click(list->entryBox("sifra"));
    type(focused(), QStringLiteral("756"));
    click(list->entryBox("tekst"));
    type(focused(), QStringLiteral("CHF"));
    click(list->entryBox("imeval"));
    type(focused(), QStringLiteral("Švicarski franak"));
    // The new row lives only in the form until Save, so the table must still read as it did at the
    // start.
    EXPECT_EQ(table(), before) << "nothing is stored before the save";
    EXPECT_EQ(str(list->entryBox("sifra")->text()), "756");
    picture("mouse_new");
    clickToolbar("cmdSave");
    EXPECT_TRUE(messages.isEmpty()) << lastMessage();
    // 756 sorts between 191 and 840, so the new row appears in the middle here although the list
    // shows it last.
    EXPECT_EQ(table(), "036 AUD Australski dolar | 191 HRK Hrvatska kuna | 756 CHF Švicarski franak | 840 USD Američki "
                       "dolar | 978 EUR Euro");
    EXPECT_EQ(grid->model()->rowCount(), 5);

    // The moves: the entry form shows the row the list stands on.
    clickToolbar("cmdfirst");
    // The list is not in code order: it runs HRK, EUR, USD, AUD, CHF. First and Next therefore
    // give HRK and EUR, Last gives the row just added, and Back from there gives AUD.
    EXPECT_EQ(text(list->entryBox("tekst")), "HRK");
    clickToolbar("cmdNext");
    EXPECT_EQ(text(list->entryBox("tekst")), "EUR");
    clickToolbar("cmdLast");
    EXPECT_EQ(text(list->entryBox("tekst")), "CHF");
    clickToolbar("cmdBack");
    EXPECT_EQ(text(list->entryBox("tekst")), "AUD");

    // Editing by mouse: a click into the name, the new name, Save.
    click(list->entryBox("imeval"));
    // With the old name selected, the typing replaces it. Otherwise the new text would be added to
    // the old.
    list->entryBox("imeval")->selectAll();
    type(focused(), QStringLiteral("Australski dolar (AUD)"));
    clickToolbar("cmdSave");
    EXPECT_EQ(column(QStringLiteral("SELECT imeval FROM valuta WHERE tekst = 'AUD'")), "Australski dolar (AUD)");

    // Delete, confirmed: the row the list stands on goes.
    clickToolbar("cmdDelete");
    // The question is recorded like any other message. The list still stands on AUD after the
    // edit, so that is the row that goes, and five rows become four.
    EXPECT_EQ(lastMessage(), "Želite obrisati podatak ?");
    EXPECT_EQ(table(), "191 HRK Hrvatska kuna | 756 CHF Švicarski franak | 840 USD Američki dolar | 978 EUR Euro");
    EXPECT_EQ(grid->model()->rowCount(), 4);
    picture("mouse_deleted");
}

// The same work as by mouse, but each step also proves where the focus went, since a user without
// a mouse depends on it.
TEST_P(FirstUseTest, TheKeysAloneAddSaveMoveAndDeleteACurrencyWithEnterGoingFromFieldToField)
{
    forms::LookupFormsetWindow *list = openList();
    ASSERT_NE(list, nullptr);
    forms::xgrdstd *grid = list->browsegrid();
    focus(grid);

    key(grid, Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(focused(), list->entryBox("sifra"));
    // Enter goes on to the next field, as Tab does.
    const std::vector<std::pair<const char *, const char *>> fields = {
        {"sifra", "756"}, {"tekst", "CHF"}, {"imeval", "Švicarski franak"}, {"kozn", "SFR"}};
    // Each round first checks that the caret is in the expected box, which proves the Enter of the
    // round before. Four fields take three Enters. None follows the last, so the caret stays in
    // "kozn" for the Ctrl+W below.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        ASSERT_EQ(focused(), list->entryBox(QString::fromLatin1(fields[i].first))) << fields[i].first;
        type(focused(), QString::fromUtf8(fields[i].second));
        if (i + 1 < fields.size()) key(focused(), Qt::Key_Return);
    }
    // Still the four starting rows, so moving on by Enter has not stored the half-typed one.
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM valuta")), "4") << "Enter saves nothing";
    picture("keys_new");
    key(focused(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(messages.isEmpty()) << lastMessage();
    EXPECT_EQ(table(), "036 AUD Australski dolar | 191 HRK Hrvatska kuna | 756 CHF Švicarski franak | 840 USD Američki "
                       "dolar | 978 EUR Euro");
    // table() does not read this column, so it needs a query of its own.
    EXPECT_EQ(column(QStringLiteral("SELECT kozn FROM valuta WHERE tekst = 'CHF'")), "SFR");

    // Back to the list by keys, then Up and Down move in it.
    for (int i = 0; i < 8 && focused() != grid; ++i) key(focused(), Qt::Key_Tab, Qt::ShiftModifier);
    // The loop above gives up after eight steps, so a tab order that never reaches the list ends
    // in this failure and not in an endless loop.
    ASSERT_EQ(focused(), grid) << "Shift+Tab reaches the list";
    key(grid, Qt::Key_Up);
    // After the save the list stands on CHF, its last row, so one Up gives AUD and two more pass
    // USD to reach EUR.
    EXPECT_EQ(text(list->entryBox("tekst")), "AUD");
    key(grid, Qt::Key_Up);
    key(grid, Qt::Key_Up);
    EXPECT_EQ(text(list->entryBox("tekst")), "EUR");

    // Ctrl+I, a new name, Ctrl+W; then Ctrl+B deletes after the question.
    key(grid, Qt::Key_I, Qt::ControlModifier);
    forms::DataEntryBox *name = list->entryBox("imeval");
    // Either box may have the caret after Ctrl+I. The next step addresses the name box directly,
    // so it does not depend on which one it was.
    ASSERT_TRUE(name->hasFocus() || list->entryBox("sifra")->hasFocus());
    retype(name, QStringLiteral("Euro (EU)"));
    key(name, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(column(QStringLiteral("SELECT imeval FROM valuta WHERE tekst = 'EUR'")), "Euro (EU)");
    focus(grid);
    key(grid, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(lastMessage(), "Želite obrisati podatak ?");
    // The list stayed on EUR through the edit and its save, so Ctrl+B takes that row and the other
    // four remain.
    EXPECT_EQ(table(), "036 AUD Australski dolar | 191 HRK Hrvatska kuna | 756 CHF Švicarski franak | 840 USD Američki "
                       "dolar");
}

// Runs the five refusals one after another in the same window. Each round must therefore end with
// the typing discarded, or the next Ctrl+N would start on a window that still has changes.
TEST_P(FirstUseTest, ARowWithoutACodeWithACodeTakenOrWithLettersInTheNumericCodeIsRefusedAndTheTypingStays)
{
    forms::LookupFormsetWindow *list = openList();
    ASSERT_NE(list, nullptr);
    forms::xgrdstd *grid = list->browsegrid();
    const std::string before = table();
    // One refused row: the texts typed into the two code boxes, the message expected and what the
    // numeric box then shows. An empty text means the box is left alone.
    struct Case {
        const char *what, *sifra, *tekst, *message;
        const char *shown; ///< what the numeric code's box shows after the typing
    };
    // Each row breaks one rule. 191 is the kuna's numeric code, while 999 is free, so the third
    // row can fail only on its letters "HRK". The letters ABC never get into the numeric box,
    // which stays empty, so that row gets the same message as one with nothing typed.
    const std::vector<Case> cases = {
        {"nothing typed", "", "", "Podaci nisu spremljeni: polje \"Sifra\" mora biti upisano.", ""},
        {"the numeric code of the kuna again", "191", "XKN", "Podaci nisu spremljeni: zapis s istim ključem već postoji.", "191"},
        {"the letter code of the kuna again", "999", "HRK", "Podaci nisu spremljeni: zapis s istim ključem već postoji.", "999"},
        {"letters in the numeric code", "ABC", "ABC", "Podaci nisu spremljeni: polje \"Sifra\" mora biti upisano.", ""},
        {"no letter code", "999", "", "Podaci nisu spremljeni: polje \"Tekst\" mora biti upisano.", "999"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied in each round, so that a message left from the last case cannot pass for this
        // one's.
        messages.clear();
        focus(grid);
        key(grid, Qt::Key_N, Qt::ControlModifier);
        // Looks at the first character: an empty text ends there at once, and the box is not
        // touched.
        if (*c.sifra) type(list->entryBox("sifra"), QString::fromLatin1(c.sifra));
        if (*c.tekst) type(list->entryBox("tekst"), QString::fromLatin1(c.tekst));
        type(list->entryBox("imeval"), QStringLiteral("Probna valuta"));
        key(focused(), Qt::Key_W, Qt::ControlModifier);
        ASSERT_FALSE(messages.isEmpty()) << "the save says why it is refused";
        // Only the part before the first blank line is compared. Whatever the message says after
        // it does not matter here.
        EXPECT_EQ(str(messages.last().section(QStringLiteral("\n\n"), 0, 0)), c.message);
        EXPECT_EQ(table(), before) << "nothing stored";
        EXPECT_EQ(text(list->entryBox("sifra")), c.shown);
        EXPECT_EQ(text(list->entryBox("tekst")), c.tekst);
        EXPECT_EQ(text(list->entryBox("imeval")), "Probna valuta") << "the typing stays";
        // The form still counts as changed after the refusal, so the user can correct the row or
        // drop it.
        EXPECT_TRUE(list->memberWindow("frmData")->form().lupdated()) << "the row waits for a mend or Esc";
        if (std::string(c.what) == "nothing typed") picture("refused_empty");
        escDiscarding(list->entryBox("imeval"));
        EXPECT_FALSE(list->memberWindow("frmData")->form().lupdated());
    }
    // After five refusals the list is back at its four rows, with no empty or half-typed row left
    // in it.
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(table(), before);
}

TEST_P(FirstUseTest, TheListShowsTheCaptionsAndItsColumnsFollowTheValuesAndTheWindow)
{
    forms::LookupFormsetWindow *list = openList();
    ASSERT_NE(list, nullptr);
    forms::xgrdstd *grid = list->browsegrid();
    QStringList headers;
    for (const char *field : {"sifra", "tekst", "imeval", "kozn"})
        headers << grid->model()->headerData(columnOf(grid, field), Qt::Horizontal).toString();
    // The columns are looked up by field, so this checks which caption belongs to which field and
    // not the order on the screen.
    EXPECT_EQ(str(headers.join(QLatin1Char('|'))), "Šifra|Oznaka|Naziv valute|Kom. oznaka");
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        const QString caption = grid->model()->headerData(c, Qt::Horizontal).toString();
        if (grid->isColumnHidden(c)) {
            // The two key columns have no caption of their own and go by their field names, which
            // is why they must not be seen.
            EXPECT_TRUE(caption == QLatin1String("uq_id") || caption == QLatin1String("cguid")) << "only the keys are hidden: " << str(caption);
            continue;
        }
        // Measured in the header's own font, which can differ from that of the cells. The section
        // has to be wider than the bare text, not just equal to it.
        EXPECT_GT(grid->horizontalHeader()->sectionSize(c), grid->horizontalHeader()->fontMetrics().horizontalAdvance(caption))
            << "header " << str(caption) << " shows whole";
    }

    // A name longer than any the list opened with shows whole after its save.
    const QString longName = QStringLiteral("Dolar Istočnokaripskih Dr");
    retype(list->entryBox("imeval"), longName);
    key(list->entryBox("imeval"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(messages.isEmpty()) << lastMessage();
    const int imeval = columnOf(grid, "imeval");
    // Here the cells' font counts, as it is a value and not a caption that has to fit.
    EXPECT_GE(grid->columnWidth(imeval), grid->fontMetrics().horizontalAdvance(longName)) << "not cut";

    // The window grows: the last column takes the width the others leave.
    QWidget *frame = list->parentWidget();
    frame->resize(frame->width() + 300, frame->height());
    QApplication::processEvents();
    QHeaderView *header = grid->horizontalHeader();
    // Turns the last position on the screen into the column's own number, which the two calls
    // below expect. The two differ once columns have been moved.
    const int last = header->logicalIndex(header->count() - 1);
    // The left edge plus the width must meet the right edge of the view. In a view 700 wide, a
    // last column starting at 400 must be 300 wide: less leaves a gap, more runs out of sight.
    EXPECT_EQ(header->sectionViewportPosition(last) + header->sectionSize(last), header->viewport()->width());
    picture("columns");
}

TEST_P(FirstUseTest, F7OpensTheSearchForTypingAndEscClosesOnlyIt)
{
    forms::LookupFormsetWindow *list = openList();
    ASSERT_NE(list, nullptr);
    forms::xgrdstd *grid = list->browsegrid();
    focus(grid);
    // Starts on row 0 in the column of letter codes, so that the later move to row 2 can only come
    // from the search.
    grid->setCurrentIndex(grid->model()->index(0, columnOf(grid, "tekst")));
    key(grid, Qt::Key_F7);
    forms::xfrmsrch *dialog = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<forms::xfrmsrch *>(w); d && d->isVisible()) dialog = d;
    // The key press has returned while the dialog is still open, so the test can go on to type
    // into it. Hidden dialogs of the same class were passed over in the loop.
    ASSERT_NE(dialog, nullptr) << "F7 opens the search dialog";
    // Under a window manager the activation it asks for comes a moment later.
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog, 3000)) << "the search dialog is the active window";
    // Activation and focus come by events and not at once. The wait ends as soon as the focus is
    // inside the dialog, or after three seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return focused() && focused()->window() == dialog; }, 3000));
    EXPECT_EQ(str(dialog->windowTitle()), "Traženje");
    ASSERT_NE(qobject_cast<QLineEdit *>(focused()), nullptr);
    EXPECT_EQ(focused()->window(), dialog) << "its box has the focus";

    type(focused(), QStringLiteral("US"));
    // Rows count from 0, so HRK is 0, EUR 1 and USD 2. Two letters are enough to move the list,
    // with no Enter.
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_EQ(text(list->entryBox("tekst")), "USD");
    picture("search");
    // Becomes null if closing deletes the dialog, so the check after Esc never touches a dead
    // object. Hidden or deleted both count as closed.
    QPointer<forms::xfrmsrch> alive(dialog);
    key(focused(), Qt::Key_Escape);
    // Deletions put off with deleteLater() are carried out here, so that the pointer above tells
    // the final state.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!alive || !alive->isVisible()) << "Esc closes the dialog";
    EXPECT_TRUE(shownDocuments().contains(QStringLiteral("Valute"))) << "and only the dialog";
    EXPECT_EQ(text(list->entryBox("tekst")), "USD") << "the list stays on the row found";
}

TEST_P(FirstUseTest, TheCloseBoxOfAWindowWithChangesSaysWhyItStaysOpen)
{
    forms::LookupFormsetWindow *list = openList();
    ASSERT_NE(list, nullptr);
    auto *frame = qobject_cast<QMdiSubWindow *>(list->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->windowIcon().isNull()) << "the program's picture in the title bar";
    // Icons have no comparison of their own. Equal cache keys mean that both windows show the same
    // icon data.
    EXPECT_EQ(frame->windowIcon().cacheKey(), main->windowIcon().cacheKey());

    retype(list->entryBox("imeval"), QStringLiteral("Kuna"));
    frame->close();
    QApplication::processEvents();
    EXPECT_EQ(lastMessage(), "Podaci su promijenjeni i nisu spremljeni. Spremite ih (Ctrl+W) ili odustanite (Esc).");
    // The star in front of the title marks unsaved changes, so this proves both that the window
    // stayed and that the edit was kept.
    EXPECT_TRUE(shownDocuments().contains(QStringLiteral("* Valute"))) << "the window stays";
    picture("closebox");

    escDiscarding(list->entryBox("imeval"));
    messages.clear();
    QPointer<QMdiSubWindow> gone(frame);
    frame->close();
    // Deleting one object can put off the deletion of another, so the queue is emptied several
    // times before the work area is looked at.
    for (int i = 0; i < 3; ++i) QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(messages.isEmpty()) << lastMessage();
    EXPECT_FALSE(shownDocuments().contains(QStringLiteral("Valute")));
    // The edit to "Kuna" was dropped by Esc and never saved, so the stored name is the old one.
    EXPECT_EQ(column(QStringLiteral("SELECT imeval FROM valuta WHERE tekst = 'HRK'")), "Hrvatska kuna");
}

DBTEST_ON_BOTH_ENGINES(FirstUseTest);

} // namespace
