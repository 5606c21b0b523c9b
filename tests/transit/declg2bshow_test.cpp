// "G2B" in the declarations' browse window on each engine: the error viewer "Pogreške na
// dokumentu" lists the functional errors of the answer selected in the answers grid, with the
// pointers in words and the reason of the current row below; the viewer is kept and reused for
// the next answer, Esc closes it, and an answer that is no readable CC906A lists nothing. The
// unloading remarks' browser opens the same viewer on the answer selected beside its remarks.

#include "doctestsupport.h"

#include "transit/declbrowser.h"

#include "component/xedtstd2.h"
#include "component/xgrdstd2.h"
#include "customs/g2bfactory.h"
#include "customs/g2bviewer.h"

#include <QAbstractButton>
#include <QDate>
#include <QPointer>

using engine::Value;

namespace {

// Both numbers go into the declaration head and into each answer, and the MRN also into one
// unloading remark. The GUIDs differ ("H1" against "G1" to "G5"), so these references are the
// values the rows have in common.
const QString kLrn = QStringLiteral("6958306241122DS0000001");
const QString kMrn = QStringLiteral("22HR010007000001A4");

// Wraps a message in the B2G envelope. The message goes in as nested XML without escaping, so it
// must be well-formed by itself, or empty. The DocType stays CC906A-MSG.NCTS whatever the message
// is.
QString document(const QString &message)
{
    return QStringLiteral("<b2g:B2GDocument xmlns:b2g=\"http://www.carina.hr/b2g/v1.0.0#\"><b2g:RequestHeader><b2g:DocUuid>U</b2g:DocUuid>"
                          "</b2g:RequestHeader><b2g:Content><b2g:DocType>CC906A-MSG.NCTS</b2g:DocType><b2g:Data>%1</b2g:Data>"
                          "</b2g:Content></b2g:B2GDocument>")
        .arg(message);
}

// One FunctionalError of a built rejection. `type` and `reason` are read as Latin-1 and are not
// copied, so pass string literals; `pointer` is a QString because the overlong one is put together
// at run time.
struct Error {
    const char *type;
    QString pointer;
    const char *reason;
};

// Builds a rejection with one FunctionalError per entry, in the order given, which is also the
// order the tests expect in the list. `p` is the namespace prefix of the message's elements;
// changing it changes the spelling but not the namespace, so a reader that looks for the literal
// text "CC906A:" would miss the errors.
QString cc906(std::initializer_list<Error> errors, const QString &p = QStringLiteral("CC906A"))
{
    QString body;
    // The four-argument `arg` replaces all the markers in one pass, so a percent sign in a pointer
    // or reason is not taken for a marker. Nothing is escaped: the texts must hold no "<" or "&".
    for (const Error &e : errors)
        body += QStringLiteral("<%1:FunctionalError><ct:ErrorType>%2</ct:ErrorType><ct:ErrorPointer>%3</ct:ErrorPointer>"
                               "<ct:ErrorReason>%4</ct:ErrorReason></%1:FunctionalError>")
                    .arg(p, QString::fromLatin1(e.type), e.pointer, QString::fromLatin1(e.reason));
    return document(QStringLiteral("<%1:CC906A xmlns:%1=\"http://ncts.carina.hr/CC906A\" xmlns:ct=\"http://ncts.carina.hr/ct\">"
                                   "<%1:TechnicalHeader><ct:MessageType>CC906A</ct:MessageType></%1:TechnicalHeader>%2</%1:CC906A>")
                        .arg(p, body));
}

/// A pointer whose words run past the list's 80 characters.
const QString kLongPointer = QStringLiteral("GDS(7).") + QString(90, QLatin1Char('Z'));

// Fixture that stores one declaration, its rules and five answers, then drives a browser by keys.
// A test opens a browser, which sets `selecting`, moves to an answer with `selectAnswer`, and
// shows it, which sets `viewer`; only then can `errors`, `shown` and `reason` be read.
class AnswerViewer : public transittest::DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so it is checked here
        // before the database is used.
        if (HasFatalFailure()) return;
        customs::registerG2bComponents();
        run(QStringLiteral("INSERT INTO gdhead (uq_id, cguid, locrefnum, movrefnum, decldate, consignorname) VALUES (?, ?, ?, ?, ?, ?)"),
            {Value::text(QStringLiteral("0700000001")), Value::text(QStringLiteral("H1")), Value::text(kLrn), Value::text(kMrn),
             Value::date(QDate(2022, 12, 12)), Value::text(QStringLiteral("Podravka d.d."))});
        int key = 1;
        // The codes are upper case and at most ten characters, while answer 1 asks for
        // "c0012345xyz" and "r105". The first finds its rule only when cut to ten characters and
        // compared without case: C0012345XY. `origdesc` holds "English" in each row, so a reason
        // taken from the wrong column would show.
        for (const auto &[code, text] : {std::pair{"R105", "Broj stavki ne odgovara stavkama"},
                                         std::pair{"C0012345XY", "Opis robe je obavezan"}, std::pair{"R200", "Pošiljatelj nije upisan"}})
            run(QStringLiteral("INSERT INTO ntarules (uq_id, crule, domdesc, origdesc) VALUES (?, ?, ?, 'English')"),
                {Value::integer(key++), Value::text(QString::fromLatin1(code)), Value::memo(QString::fromUtf8(text))});
        // Three cases in one answer: a code that is too long and in lower case, a code only in
        // lower case, and X999, which has no rule. The third also carries the overlong pointer.
        answer(1, QStringLiteral("CC906"),
               cc906({{"12", QStringLiteral("GDS(123).GooDesGDS23"), "c0012345xyz"},
                      {"15", QStringLiteral("HEA.TotNumOfIte"), "r105"},
                      {"90", kLongPointer, "X999"}}));
        // The second rejection under other prefixes.
        answer(2, QStringLiteral("CC906"), cc906({{"13", QStringLiteral("CO2(1).Nam"), "R200"}}, QStringLiteral("n1")));
        // Holds a FunctionalError element inside a CC028A, so the list must stay empty because of
        // the message type and not for want of such an element.
        answer(3, QStringLiteral("CC028"), document(QStringLiteral("<a:CC028A xmlns:a=\"urn:a\"><a:FunctionalError/></a:CC028A>")));
        answer(4, QStringLiteral("CC906"), QString());
        // The last 12 characters are "B2GDocument>", so the envelope's closing tag is broken while
        // the error before it is still complete. A reader that kept what it had parsed up to the
        // break would list one row.
        answer(5, QStringLiteral("CC906"), cc906({{"12", QStringLiteral("HEA.X"), "R105"}}).chopped(12));
    }
    void TearDown() override
    {
        // `viewer` is a QPointer and turns null when the window is destroyed, so a test may have
        // closed it already. `browser` is a plain pointer and must still be alive here.
        if (viewer) viewer->close();
        if (browser) browser->close();
        // Gives up the pointer without deleting the object, so the holder's destructor does not
        // delete the browser again if closing it has scheduled its deletion.
        browserHolder_.release();
        // Deferred deletions are carried out here, before the base class takes down what the
        // windows may still use.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DocTest::TearDown();
    }
    void answer(int key, const QString &doctype, const QString &g2bdata)
    {
        run(QStringLiteral("INSERT INTO g2bmsg (uq_id, cguid, doctype, msgname, locrefnum, movrefnum, g2bdata) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {Value::integer(key), Value::text(QStringLiteral("G%1").arg(key)), Value::text(doctype),
             Value::text(QStringLiteral("Poruka %1").arg(key)), Value::text(kLrn), Value::text(kMrn), Value::memo(g2bdata)});
    }
    void open()
    {
        // Named like the base class's `open`, which it hides; a test that wants the base template
        // has to write `DocTest::open`.
        browserHolder_ = build(QStringLiteral("viewer"));
        browser = qobject_cast<ncts::browsercontroler *>(browserHolder_.get());
        ASSERT_NE(browser, nullptr) << reported.join(QLatin1Char('\n')).toStdString();
        selecting = browser;
        browser->show();
        QApplication::processEvents();
    }
    /// Moves the answers grid of the browser in use by keys to the answer `key`.
    void selectAnswer(int key)
    {
        auto *answers = selecting->findChild<component::xgrdstd2 *>(QStringLiteral("gridg2bmsg"));
        ASSERT_NE(answers, nullptr);
        answers->setFocus();
        const engine::Cursor *c = selecting->model()->cursorOf(QStringLiteral("CA__G2BMSG"));
        ASSERT_NE(c, nullptr);
        // Goes to the top first, so the search below works from any starting row. With five
        // answers four steps are enough.
        for (int i = 0; i < 5; ++i) {
            transittest::key(answers, Qt::Key_Up);
            QApplication::processEvents();
        }
        auto current = [c] { return int(c->value(QStringLiteral("uq_id")).value_or(Value()).toNumber()); };
        // Stops as soon as the cursor stands on the key. The bound ends the loop for a key that is
        // not in the list, and the assertion below then reports it.
        for (int i = 0; i < 6 && current() != key; ++i) {
            transittest::key(answers, Qt::Key_Down);
            QApplication::processEvents();
        }
        ASSERT_EQ(current(), key);
    }
    /// Presses "G2B" and takes the viewer it shows.
    void pressG2b()
    {
        // Uses `browser`, so it works only after the fixture's `open`. The unloading test leaves
        // `browser` null and sends the task itself.
        auto *button = browser->findChild<QAbstractButton *>(QStringLiteral("cmdg2bmsgview"));
        ASSERT_NE(button, nullptr);
        button->setFocus();
        transittest::key(button, Qt::Key_Space);
        QApplication::processEvents();
        takeViewer();
    }
    /// The answer viewer shown.
    void takeViewer()
    {
        // Cleared first, so that a viewer from an earlier press is not taken for the result of
        // this one. Hidden viewers are passed over in the search.
        viewer = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *v = qobject_cast<customs::g2bmsgviewcontroler *>(w); v && v->isVisible()) viewer = v;
        ASSERT_TRUE(viewer) << "no viewer shown; " << reported.join(QLatin1Char('\n')).toStdString();
    }
    component::xgrdstd2 *errors() const { return viewer && viewer->errorview() ? viewer->errorview()->grid1 : nullptr; }
    // Needs a viewer that is already shown; unlike `errors`, it does not check for null.
    QString reason() const { return viewer->errorview()->flderrorreason->toPlainText(); }
    /// The rows of the error list as shown: type, then place.
    QStringList shown() const
    {
        QStringList out;
        component::xgrdstd2 *g = errors();
        // An empty result means no rows, but also no grid, so it says something about the answer
        // only after `takeViewer` has succeeded.
        if (!g || !g->model()) return out;
        for (int r = 0; r < g->model()->rowCount(); ++r)
            out << g->model()->index(r, 0).data().toString().trimmed() + QLatin1Char('|') + g->model()->index(r, 1).data().toString().trimmed();
        return out;
    }

    // Owns the browser from `open` until TearDown releases it; `browser` is the same object under
    // its own type.
    std::unique_ptr<QObject> browserHolder_;
    ncts::browsercontroler *browser = nullptr;
    /// The browser whose answers `selectAnswer` moves in.
    QPointer<ncts::answerbrowser> selecting;
    QPointer<customs::g2bmsgviewcontroler> viewer;
};

TEST_P(AnswerViewer, ListsTheSelectedAnswersErrorsInWordsAndTheReasonFollowsTheRow)
{
    open();
    selectAnswer(1);
    pressG2b();
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Pogreške na dokumentu"));
    component::xgrdstd2 *grid = errors();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Vrsta"));
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Mjesto pogreške"));
    // The limit counts the translated text: "STAVKA7 => " takes 11 characters, so 69 of the 90
    // letters Z remain.
    const QString cut = (QStringLiteral("STAVKA7 => ") + QString(90, QLatin1Char('Z'))).left(80);
    // The group code before the point becomes a word that keeps its number, and the point becomes
    // an arrow: GDS(123).GooDesGDS23 turns into STAVKA123 => GooDesGDS23.
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("12|STAVKA123 => GooDesGDS23"), QStringLiteral("15|ZAGLAVLJE => TotNumOfIte"),
                                    QStringLiteral("90|") + cut}));
    // The reason of the first row, its code given in lower case and longer than ten characters.
    EXPECT_EQ(reason(), QStringLiteral("Opis robe je obavezan"));
    grid->setFocus();
    transittest::key(grid, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(reason(), QStringLiteral("Broj stavki ne odgovara stavkama"));
    transittest::key(grid, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(reason(), QString()) << "a code the rules do not hold";
    // Going back up from the row without a rule shows that the reason is filled again and does not
    // stay empty.
    transittest::key(grid, Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(reason(), QStringLiteral("Broj stavki ne odgovara stavkama"));
    // The parameter, the engine's name, is part of the file name, so the two runs do not overwrite
    // each other's picture.
    EXPECT_TRUE(transittest::savePicture(*viewer, QStringLiteral("g2b-errors-%1.png").arg(QString::fromStdString(GetParam()))));

    // The next answer goes to the viewer that is open and lists only its own errors.
    QPointer<customs::g2bmsgviewcontroler> first = viewer;
    selectAnswer(2);
    pressG2b();
    EXPECT_EQ(viewer.data(), first.data()) << "the viewer is reused";
    EXPECT_EQ(shown(), QStringList{QStringLiteral("13|POŠILJATELJ1) => Nam")});
    EXPECT_EQ(reason(), QStringLiteral("Pošiljatelj nije upisan"));

    // Esc closes it; the next "G2B" makes a new one.
    errors()->setFocus();
    transittest::key(errors(), Qt::Key_Escape);
    QApplication::processEvents();
    // `processEvents` alone need not carry out deferred deletions, so they are sent explicitly;
    // `first` can turn null only once the viewer is really destroyed.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first) << "Esc closed and released the viewer";
    selectAnswer(1);
    pressG2b();
    EXPECT_EQ(shown().size(), 3);
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
}

TEST_P(AnswerViewer, AnAnswerThatIsNoReadableRejectionListsNothing)
{
    open();
    const struct {
        int key;
        const char *what;
    } cases[] = {{3, "another answer type"}, {4, "no stored document"}, {5, "a document that is not well-formed"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A rejection first, so an empty list is the answer's own.
        selectAnswer(1);
        pressG2b();
        // The viewer stays open through all the cases, so these three rows and their reason are
        // what the next answer has to clear.
        ASSERT_EQ(shown().size(), 3);
        selectAnswer(c.key);
        pressG2b();
        EXPECT_TRUE(shown().isEmpty()) << shown().join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(reason(), QString());
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
}

TEST_P(AnswerViewer, TheUnloadingRemarksBrowserShowsTheAnswerSelectedBesideTheRemarksAndNoneWithoutMrn)
{
    run(QStringLiteral("INSERT INTO gdunlhead (uq_id, cguid, movrefnum, unlrem) VALUES ('0700000001', 'U1', ?, 'Sve u redu')"),
        {Value::text(kMrn)});
    // An empty MRN matches none of the stored answers, which gives the remarks an empty answers
    // grid.
    run(QStringLiteral("INSERT INTO gdunlhead (uq_id, cguid, movrefnum, unlrem) VALUES ('0700000002', 'U2', '', 'Bez MRN-a')"));
    auto *unloading = DocTest::open<ncts::gdunlbrwctrl>("gdunlfactory", QStringLiteral("viewer"));
    ASSERT_NE(unloading, nullptr) << reported.join(QLatin1Char('\n')).toStdString();
    selecting = unloading;
    component::xgrdstd2 *remarks = unloading->grid1();
    ASSERT_NE(remarks, nullptr);
    const engine::Cursor *heads = unloading->model()->cursorOf(QStringLiteral("CA__GDUNLHEAD"));
    ASSERT_NE(heads, nullptr);
    // Moves the remarks list by keys to the remarks of `mrn`.
    auto selectRemarks = [&](const QString &mrn) {
        remarks->setFocus();
        for (int i = 0; i < 3 && transittest::text(*heads, "movrefnum") != mrn; ++i) {
            transittest::key(remarks, Qt::Key_Down);
            QApplication::processEvents();
        }
        for (int i = 0; i < 3 && transittest::text(*heads, "movrefnum") != mrn; ++i) {
            transittest::key(remarks, Qt::Key_Up);
            QApplication::processEvents();
        }
        ASSERT_EQ(transittest::text(*heads, "movrefnum"), mrn);
    };
    // No control of this browser sends the task: it is reached as the component's task only.
    auto showAnswer = [&] {
        unloading->exectask(QStringLiteral("G2BMSGSHOW"));
        QApplication::processEvents();
        takeViewer();
    };

    selectRemarks(kMrn);
    // All five answers carry this MRN, including those that are no readable rejection; the grid
    // does not filter by type.
    ASSERT_EQ(unloading->gridg2bmsg()->model()->rowCount(), 5);
    selectAnswer(1);
    showAnswer();
    // The assertion in `takeViewer` returns only from that method, so the test checks again before
    // it uses the pointer.
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Pogreške na dokumentu"));
    EXPECT_EQ(shown().size(), 3);
    // `value(1)` gives an empty string when the row is missing, so a short list fails the
    // comparison and does not read past the end.
    EXPECT_EQ(shown().value(1), QStringLiteral("15|ZAGLAVLJE => TotNumOfIte"));
    EXPECT_EQ(reason(), QStringLiteral("Opis robe je obavezan"));
    QPointer<customs::g2bmsgviewcontroler> first = viewer;
    selectAnswer(2);
    showAnswer();
    EXPECT_EQ(viewer.data(), first.data()) << "the viewer is reused";
    EXPECT_EQ(shown(), QStringList{QStringLiteral("13|POŠILJATELJ1) => Nam")});

    // Remarks without MRN have no answers: the viewer then lists nothing.
    selectRemarks(QString());
    EXPECT_EQ(unloading->gridg2bmsg()->model()->rowCount(), 0);
    // The viewer still shows answer 2 at this point, so the task must clear it even though no
    // answer is selected.
    showAnswer();
    EXPECT_EQ(viewer.data(), first.data());
    EXPECT_TRUE(shown().isEmpty()) << shown().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(reason(), QString());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
}

// Parameterised tests run only once they are instantiated; this runs each test above once per
// engine.
COMPONENT_TEST_ON_BOTH_ENGINES(AnswerViewer);

} // namespace
