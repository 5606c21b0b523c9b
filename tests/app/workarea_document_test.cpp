// A document with a header and its lines opened through the document host, once per engine:
// its forms in the work area, its bound edit box, check box and drop-down list saved and
// reverted by keys, the one keyboard rule, and a line's save that joins its header.

#include "workareatestsupport.h"

#include "forms/standardform.h"
#include "shell/classregistry.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>

namespace {

using engine::Value;

std::string str(const QString &s) { return s.toStdString(); }

class WorkAreaDocumentTest : public WorkAreaTest {
protected:
    void SetUp() override
    {
        WorkAreaTest::SetUp();
        if (HasFatalFailure()) return;
        // These documents have no print manager, whatever print roads other tests registered.
        previousOpener_ = forms::StandardForm::printManagerOpener();
        forms::StandardForm::setPrintManagerOpener({});
        forms::registerDocument(QStringLiteral("wdokument"), [this] {
            auto *made = new hosted::Document;
            doc = made;
            return made;
        }, hosted::builder(&header, &lineIznos));
        head = put("wdoc_head", QStringLiteral("INSERT INTO wdoc_head (uq_id, broj, opis, napomena, placeno, ukupno) VALUES (?, 'D-1', 'prvi', 'stara', 0, 10)"));
        put("wdoc_line", QStringLiteral("INSERT INTO wdoc_line (uq_id, id_parent, opis, iznos) VALUES (?, %1, 'L1', 10)").arg(head));
    }
    void TearDown() override
    {
        conn.setStatementHook({});
        forms::StandardForm::setPrintManagerOpener(previousOpener_);
        WorkAreaTest::TearDown();
        shell::ClassRegistry::remove(QString::fromLatin1(shell::kFormModule), QStringLiteral("wdokument"));
        forms::registerLookupWindow(QStringLiteral("wdokument"), {});
    }
    forms::StandardForm::PrintManagerOpener previousOpener_;
    qint64 put(const char *table, const QString &sql)
    {
        const auto key = conn.nextKey(QString::fromLatin1(table), QStringLiteral("uq_id"));
        EXPECT_TRUE(key) << str(conn.lastError());
        run(sql, {Value::integer(key.value_or(0))});
        return key.value_or(0);
    }
    /// Opens the document as its menu line would.
    void open()
    {
        ASSERT_TRUE(commands.run(R"(doForm("wdokument"))"));
        QApplication::processEvents();
        ASSERT_TRUE(doc);
    }
    forms::StandardFormWidget *window(const char *member) const
    {
        forms::StandardForm *form = doc ? doc->member(QString::fromLatin1(member)) : nullptr;
        return form ? dynamic_cast<forms::StandardFormWidget *>(form->view()) : nullptr;
    }
    forms::xgrdstd *grid(const char *member) const { return window(member)->findChild<forms::xgrdstd *>(); }
    /// Ctrl+I on the header list: the entry form shows the header.
    void editHeader()
    {
        focus(grid("frmBrowse"));
        key(grid("frmBrowse"), Qt::Key_I, Qt::ControlModifier);
        ASSERT_TRUE(window("frmData")->isVisible());
    }

    QPointer<hosted::Document> doc;
    hosted::HeaderControls header;
    forms::DataEntryBox *lineIznos = nullptr;
    qint64 head = 0;
};

TEST_P(WorkAreaDocumentTest, TheHostPutsTheDocumentsFormsIntoTheWorkAreaAndTheShutdownRuleCountsThem)
{
    open();
    ASSERT_FALSE(HasFatalFailure());
    QStringList lists = shownDocuments();
    lists.sort();
    EXPECT_EQ(lists, (QStringList{"Dokument - pregled", "Stavke - pregled"}));
    EXPECT_EQ(main->openWindowCount(), 2) << "both lists are document windows the rule counts";
    for (QWidget *top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->isVisible() && top != main.get()) << "no form of the document is a window of its own";
    EXPECT_EQ(grid("frmBrowse1")->model()->rowCount(), 1) << "the header's line";

    editHeader();
    QStringList shown = shownDocuments();
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"Dokument - pregled", "Dokument - unos/izmjena", "Stavke - pregled"}));
    EXPECT_EQ(main->mdiArea()->activeSubWindow()->widget(), window("frmData")) << "the form shown is the active window";
    EXPECT_EQ(str(header.opis->text().trimmed()), "prvi");

    // Typing marks the form; the toolbar reaches the focused form of the document.
    retype(header.opis, QStringLiteral("drugi"));
    EXPECT_TRUE(shownDocuments().contains(QStringLiteral("* Dokument - unos/izmjena")));
    for (QAction *action : toolbar->actions())
        if (action->objectName() == QLatin1String("cmdSave")) QTest::mouseClick(toolbar->widgetForAction(action), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(column(QStringLiteral("SELECT opis FROM wdoc_head")), "drugi");

    // Esc on the list ends the document: its windows leave the work area.
    focus(grid("frmBrowse"));
    key(grid("frmBrowse"), Qt::Key_Escape);
    for (int i = 0; i < 3; ++i) QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(doc.isNull());
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(main->openWindowCount(), 0);
}

TEST_P(WorkAreaDocumentTest, BoundEditBoxCheckBoxAndDropDownListSaveAndRevertByKeys)
{
    open();
    ASSERT_FALSE(HasFatalFailure());
    editHeader();
    EXPECT_EQ(str(header.napomena->toPlainText()), "stara");
    EXPECT_FALSE(header.placeno->isChecked());
    EXPECT_EQ(header.vrsta->currentIndex(), -1) << "no kind stored yet";

    // Notes over two lines, saved by Ctrl+W with the focus still in the edit box.
    focus(header.napomena);
    header.napomena->selectAll();
    type(header.napomena, QStringLiteral("Prvi red"));
    key(header.napomena, Qt::Key_Return);
    type(header.napomena, QStringLiteral("drugi red"));
    EXPECT_EQ(header.napomena->textColour(), QColor(0, 0, 255)) << "changed: blue";
    EXPECT_TRUE(window("frmData")->form().lupdated()) << "the form holds the change";
    key(header.napomena, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(column(QStringLiteral("SELECT napomena FROM wdoc_head")), "Prvi red\ndrugi red");
    EXPECT_EQ(header.napomena->textColour(), QColor(0, 0, 0));
    EXPECT_FALSE(window("frmData")->form().lupdated());

    // The check box by Space, the list by the arrow keys; both saved by Ctrl+W where they stand.
    focus(header.placeno);
    key(header.placeno, Qt::Key_Space);
    EXPECT_TRUE(header.placeno->isChecked());
    EXPECT_EQ(header.placeno->textColour(), QColor(0, 0, 255));
    key(header.placeno, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(column(QStringLiteral("SELECT placeno FROM wdoc_head")), ".T.");
    EXPECT_EQ(header.placeno->textColour(), QColor(0, 0, 0));
    focus(header.vrsta);
    key(header.vrsta, Qt::Key_Down);
    key(header.vrsta, Qt::Key_Down);
    EXPECT_EQ(str(header.vrsta->currentText()), "Ponuda");
    EXPECT_TRUE(window("frmData")->form().lupdated());
    key(header.vrsta, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(column(QStringLiteral("SELECT vrsta FROM wdoc_head")), "P") << "the code is stored, the text shown";

    // Changes in all three, then Esc: everything shows what is stored, nothing is written.
    key(header.vrsta, Qt::Key_Up);
    focus(header.placeno);
    key(header.placeno, Qt::Key_Space);
    focus(header.napomena);
    type(header.napomena, QStringLiteral(" i treći"));
    escDiscarding(header.napomena);
    EXPECT_EQ(str(header.napomena->toPlainText()), "Prvi red\ndrugi red");
    EXPECT_TRUE(header.placeno->isChecked());
    EXPECT_EQ(str(header.vrsta->currentText()), "Ponuda");
    for (QWidget *w : std::initializer_list<QWidget *>{header.napomena, header.placeno, header.vrsta})
        EXPECT_EQ(w->palette().color(QPalette::WindowText), QColor(0, 0, 0)) << w->metaObject()->className();
    EXPECT_FALSE(window("frmData")->form().lupdated());
    EXPECT_EQ(column(QStringLiteral("SELECT vrsta || '/' || placeno FROM wdoc_head")), "P/1");
}

TEST_P(WorkAreaDocumentTest, AWindowKeyReachesTheFocusedFormWhateverControlHasItAndAPopupKeepsItsOwn)
{
    // The main window has shortcuts of its own on window keys: they do not take them from a form.
    int taken = 0;
    QMenu *menu = main->menuBar()->addMenu(QStringLiteral("Test"));
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_N)})
        QObject::connect(menu->addAction(QStringLiteral("x"), keys), &QAction::triggered, [&taken] { ++taken; });
    open();
    ASSERT_FALSE(HasFatalFailure());
    editHeader();

    // F2 in the edit box is the form's print key.
    focus(header.napomena);
    key(header.napomena, Qt::Key_F2);
    EXPECT_EQ(str(doc->messages.join(QLatin1Char('|'))), "Ispis još nije dostupan.");

    // An open drop-down keeps Esc: it closes; the form keeps its change. Then Esc reverts.
    focus(header.opis);
    type(header.opis, QStringLiteral("x"));
    focus(header.vrsta);
    header.vrsta->showPopup();
    QApplication::processEvents();
    ASSERT_TRUE(QApplication::activePopupWidget());
    key(QApplication::activePopupWidget(), Qt::Key_Escape);
    EXPECT_FALSE(QApplication::activePopupWidget());
    EXPECT_TRUE(window("frmData")->form().lupdated()) << "the pop-up's Esc reverted nothing";
    escDiscarding(header.vrsta);
    EXPECT_FALSE(window("frmData")->form().lupdated());
    EXPECT_EQ(str(header.opis->text().trimmed()), "prvi");

    // Ctrl+N in the line list adds a line there; the entry form of the lines takes the typing.
    focus(grid("frmBrowse1"));
    key(grid("frmBrowse1"), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(window("frmdata1")->isVisible());
    EXPECT_EQ(grid("frmBrowse1")->model()->rowCount(), 2);
    EXPECT_EQ(taken, 0) << "no shortcut of the main window took a key";
}

TEST_P(WorkAreaDocumentTest, ALineSaveJoinsItsHeaderToOneTransactionAndAConflictOnTheHeaderRollsBackBoth)
{
    open();
    ASSERT_FALSE(HasFatalFailure());
    auto addLine = [&](const char *amount) {
        focus(grid("frmBrowse1"));
        key(grid("frmBrowse1"), Qt::Key_N, Qt::ControlModifier);
        retype(lineIznos, QString::fromLatin1(amount));
    };

    addLine("5");
    key(lineIznos, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(column(QStringLiteral("SELECT CAST(iznos AS INTEGER) FROM wdoc_line ORDER BY uq_id")), "10 5");
    EXPECT_EQ(column(QStringLiteral("SELECT CAST(ukupno AS INTEGER) FROM wdoc_head")), "15") << "the header went with the line";
    EXPECT_FALSE(doc->session().cursor(QStringLiteral("wdoc_head"))->hasPendingChanges());

    // The header's write fails: the line is not stored either.
    conn.setStatementHook([](const QString &sql, const std::vector<Value> &) { return !sql.startsWith(QLatin1String("UPDATE wdoc_head")); });
    addLine("7");
    key(lineIznos, Qt::Key_W, Qt::ControlModifier);
    conn.setStatementHook({});
    EXPECT_EQ(column(QStringLiteral("SELECT CAST(iznos AS INTEGER) FROM wdoc_line ORDER BY uq_id")), "10 5");
    EXPECT_EQ(column(QStringLiteral("SELECT CAST(ukupno AS INTEGER) FROM wdoc_head")), "15");
    EXPECT_EQ(str(lineIznos->text().trimmed()), "7") << "the typing is kept";
    EXPECT_TRUE(window("frmdata1")->form().lupdated());
    EXPECT_EQ(doc->session().cursor(QStringLiteral("wdoc_head"))->value(QStringLiteral("ukupno"))->toNumber(), 15.0)
        << "the header is as it was when it joined, so a retry adds the line once";

    // A retry goes through; then another workstation changes the header's total.
    key(lineIznos, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(column(QStringLiteral("SELECT CAST(ukupno AS INTEGER) FROM wdoc_head")), "22");
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE wdoc_head SET ukupno = 99")));
    messages.clear();
    addLine("3");
    key(lineIznos, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(messages.size(), 1) << "the refused save is told";
    EXPECT_EQ(column(QStringLiteral("SELECT CAST(iznos AS INTEGER) FROM wdoc_line ORDER BY uq_id")), "10 5 7") << "the line went back with its header";
    EXPECT_EQ(column(QStringLiteral("SELECT CAST(ukupno AS INTEGER) FROM wdoc_head")), "99") << "the other workstation's total stays";
    EXPECT_EQ(str(lineIznos->text().trimmed()), "3");
    EXPECT_TRUE(window("frmdata1")->form().lupdated());
    EXPECT_EQ(doc->messages, QStringList()) << "the formset told nothing else";
}

DBTEST_ON_BOTH_ENGINES(WorkAreaDocumentTest);

} // namespace
