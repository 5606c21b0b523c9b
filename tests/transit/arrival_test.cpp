// The arrival notifications on each engine, through their browse and edit windows: the answers
// follow the selected arrival's MRN, "-> G2B" writes the stored arrival's CC007A draft (not an
// open editor's typing) and refuses one without MRN, "-> XML" writes the stored header row, and
// the edit window keeps the en-route list's rows by their country.

#include "doctestsupport.h"

#include "component/xgrdstd2.h"

#include <QFileInfo>
#include <QTabWidget>

using engine::Value;

namespace {

// Stores three arrivals and four answers, then drives the browse and edit windows by keys and
// buttons and checks what reaches the lists, the draft files, the XML file and the table. Sending
// and export act on the arrival selected in the browse list, so a test selects one first. The
// arrivals differ on purpose: the first has an MRN and a stored event, the second an MRN and no
// event, the third no MRN. Messages and drafts pile up during a test, so later checks build on the
// earlier ones.
const QString MRN1 = QStringLiteral("26HR010007000001A4");
const QString MRN2 = QStringLiteral("26HR010007000002B5");

class ArrivalNotification : public transittest::DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        // A fatal failure in the base returns only from the base, so the inserts below need this
        // check of their own.
        if (HasFatalFailure()) return;
        // Listed by MRN descending: the second arrival, the first, the one without MRN.
        run(QStringLiteral("INSERT INTO gdarr (uq_id, cguid, movrefnum, arrnotplace, prescustoffrefnum, are) VALUES "
                           "('0700000001', 'A1', ?, 'Graz', 'AT100000', ?)"),
            {Value::text(MRN1), Value::memo(QStringLiteral("<VFPData><row arectycode=\"SI\" areplace=\"Jelšane\"/></VFPData>"))});
        run(QStringLiteral("INSERT INTO gdarr (uq_id, cguid, movrefnum, arrnotplace) VALUES ('0700000002', 'A2', ?, 'Beč')"),
            {Value::text(MRN2)});
        run(QStringLiteral("INSERT INTO gdarr (uq_id, cguid, movrefnum, arrnotplace) VALUES ('0700000003', 'A3', '', 'Maribor')"));
        // Answers: two of the first MRN (of different documents), one of another MRN with the
        // first one's LRN, one without MRN.
        int key = 0;
        // The keys run from 1 to 4. CC060 has the LRN of CC028 under another MRN, so matching by
        // LRN would add it to the first arrival's answers.
        for (const auto &[doctype, lrn, mrn] : {std::tuple{"CC007", "", MRN1}, {"CC028", "LRN-1", MRN1},
                                                 {"CC060", "LRN-1", QStringLiteral("26HR999999999999Z9")}, {"CC016", "LRN-1", QString()}})
            run(QStringLiteral("INSERT INTO g2bmsg (uq_id, cguid, doctype, msgname, locrefnum, movrefnum) VALUES (?, ?, ?, 'Poruka', ?, ?)"),
                {Value::integer(++key), Value::text(QStringLiteral("G%1").arg(key)), Value::text(QString::fromLatin1(doctype)),
                 Value::text(QString::fromLatin1(lrn)), Value::text(mrn)});
    }
    // The check inside does not stop the calling test, and the result can be null, so each caller
    // asserts on it before use.
    ncts::gdarrbrwctrl *browser()
    {
        auto *b = open<ncts::gdarrbrwctrl>("gdarrfactory", QStringLiteral("viewer"));
        EXPECT_NE(b, nullptr) << reported.join(QLatin1Char('\n')).toStdString();
        return b;
    }
    /// Moves the list by the arrow keys to the arrival of `mrn`.
    static void select(ncts::gdarrbrwctrl &b, const QString &mrn)
    {
        // Moving by keys goes through the grid itself, so the answers have to follow the way they
        // do when a user moves.
        arrowTo(*b.grid1(), *b.model()->cursorOf(QStringLiteral("CA__GDARR")), "movrefnum", mrn);
    }
};

TEST_P(ArrivalNotification, TheAnswersFollowTheSelectedArrivalsMrnWhateverTheirType)
{
    ncts::gdarrbrwctrl *b = browser();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("NCTS - Obavijest o dolasku - pregled"));
    ASSERT_TRUE(b->grid1() && b->gridg2bmsg());
    EXPECT_EQ(b->grid1()->model()->rowCount(), 3);
    // Four columns of the answers: type, name, LRN and MRN.
    EXPECT_EQ(visibleColumns(*b->gridg2bmsg()), 4);
    struct Case {
        QString mrn;
        QStringList types;
    };
    // The blank arrival must show nothing although CC016 has a blank MRN too: two blanks do not
    // count as a match. Going back to the first MRN shows that an emptied list fills again.
    for (const Case &c : {Case{MRN1, {QStringLiteral("CC007"), QStringLiteral("CC028")}}, Case{MRN2, {}}, Case{QString(), {}},
                          Case{MRN1, {QStringLiteral("CC007"), QStringLiteral("CC028")}}}) {
        SCOPED_TRACE(c.mrn.toStdString());
        select(*b, c.mrn);
        QStringList types;
        engine::Cursor *answers = b->model()->cursorOf(QStringLiteral("CA__G2BMSG"));
        ASSERT_NE(answers, nullptr);
        for (int recno : answers->visibleRows())
            types << engine::rtrim(answers->valueAt(recno, answers->fieldIndex(QStringLiteral("doctype"))).toText()).trimmed();
        // Sorted because the order of the answers is not part of this check.
        types.sort();
        EXPECT_EQ(types, c.types);
        // The grid is checked apart from the cursor, as it could still show the rows of the
        // arrival before.
        EXPECT_EQ(b->gridg2bmsg()->model()->rowCount(), c.types.size());
    }
}

TEST_P(ArrivalNotification, SendingWritesTheStoredArrivalAndABlankMrnIsRefused)
{
    ncts::gdarrbrwctrl *b = browser();
    ASSERT_NE(b, nullptr);
    select(*b, MRN1);
    // An editor open on the arrival (Ctrl+I) with a change typed and not saved.
    auto *editor = editorByKey<component::editorcontroler>(*b, Qt::Key_I);
    ASSERT_NE(editor, nullptr);
    transittest::typeInto(boxIn(editor, "Ctlarrarrnotplace1"), QStringLiteral("Linz"));
    // Confirms that the typing is pending; otherwise the absence of Linz in the draft would prove
    // nothing.
    EXPECT_TRUE(editor->lupdated());

    press(b, "cmdexpg2b_ie007");
    const QString name = QStringLiteral("c0007a_") + MRN1 + QStringLiteral(".g2b");
    // The name is built from the MRN: c0007a_26HR010007000001A4.g2b. The assert also stops the
    // test before it reads a draft that does not exist.
    ASSERT_EQ(draftFiles(), QStringList{name}) << messages.join(QLatin1Char('|')).toStdString();
    const QString sent = draft(name);
    EXPECT_TRUE(sent.contains(QStringLiteral("<ns4:CC007A ")));
    EXPECT_EQ(between(sent, QStringLiteral("b2g:Description")), QStringLiteral("c0007a_") + MRN1);
    EXPECT_EQ(between(sent, QStringLiteral("DocumentReferenceNumber")), MRN1);
    EXPECT_TRUE(sent.contains(QStringLiteral("Graz")));
    EXPECT_FALSE(sent.contains(QStringLiteral("Linz")));
    // The event place comes out of the XML held in the `are` field, so the draft has to carry the
    // stored events as well as the header.
    EXPECT_TRUE(sent.contains(QStringLiteral("Jelšane")));
    // One written draft uses one interchange number; the refusal further down must leave the count
    // at 1.
    EXPECT_EQ(interchanges(), 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();

    // Without an MRN: refused with the reason, no draft, no number.
    select(*b, QString());
    press(b, "cmdexpg2b_ie007");
    EXPECT_EQ(draftFiles(), QStringList{name});
    // An exact comparison, possible because the list was found empty after the first sending.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Poruka CC007A nije izrađena: nije upisano polje \"MRN\".")});
    EXPECT_EQ(interchanges(), 1);
}

TEST_P(ArrivalNotification, AFailedDraftWriteIsToldAndLeavesNoDraft)
{
    ncts::gdarrbrwctrl *b = browser();
    ASSERT_NE(b, nullptr);
    select(*b, MRN2);
    // A text returned by the hook stands for a failed rename, and it must reach the message shown.
    customs::setDraftRenameHook([] { return QStringLiteral("disk je pun"); });
    press(b, "cmdexpg2b_ie007");
    // Reset before the first check, so a failed assert cannot leave the hook in place for later
    // tests.
    customs::setDraftRenameHook({});
    EXPECT_TRUE(draftFiles().isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().contains(QStringLiteral("disk je pun"))) << messages.front().toStdString();
}

TEST_P(ArrivalNotification, XmlExportWritesTheStoredHeaderRowWithItsSchemaAndACancelWritesNothing)
{
    ncts::gdarrbrwctrl *b = browser();
    ASSERT_NE(b, nullptr);
    select(*b, MRN1);
    QTemporaryDir out;
    const QString cancelled = out.filePath(QStringLiteral("nista.xml"));
    // An empty path plays the cancelled save; the returned text must still begin with C0007A.
    EXPECT_TRUE(exportXml(b, QString()).startsWith(QStringLiteral("C0007A")));
    EXPECT_TRUE(QDir(out.path()).isEmpty());

    const QString path = out.filePath(QStringLiteral("dolazak.xml"));
    exportXml(b, path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << messages.join(QLatin1Char('|')).toStdString();
    const QString xml = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(xml.contains(QStringLiteral("schema"))) << xml.left(400).toStdString();
    // One opening tag means one exported row, so the other two arrivals stayed out.
    EXPECT_EQ(xml.count(QStringLiteral("<movrefnum>")), 1) << xml.toStdString();
    EXPECT_TRUE(xml.contains(MRN1));
    EXPECT_FALSE(xml.contains(MRN2));
    EXPECT_FALSE(xml.contains(QStringLiteral("CC007A")));
    EXPECT_TRUE(draftFiles().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(cancelled));
}

TEST_P(ArrivalNotification, TheEnRouteListKeepsRowsByTheirCountryAndRefusesAPlaceWithoutOne)
{
    ncts::gdarrbrwctrl *b = browser();
    ASSERT_NE(b, nullptr);
    select(*b, MRN2);
    auto *editor = editorByKey<component::editorcontroler>(*b, Qt::Key_I);
    ASSERT_NE(editor, nullptr);
    auto *view = qobject_cast<ncts::gdarredtview *>(editor->view());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->pgframe1->currentWidget(), view->pgosnovno);
    EXPECT_EQ(view->pgframe1->tabText(0), QStringLiteral("Osnovni podaci"));
    EXPECT_EQ(view->pgframe1->tabText(1), QStringLiteral("Incidenti i pretovari"));
    // The search goes through the children of one page, so a block placed on the other page fails.
    for (const char *block : {"Ctlarralrinncts1", "Ctlarrmovrefnum1", "Ctlarrarrnotdate1", "Ctlarrdesttrader1", "Ctlarrseals1",
                              "Ctlsimprocflg1", "Ctlarrprescustoffrefnum1", "Ctlarrere1"})
        EXPECT_TRUE(view->pgosnovno->findChild<QWidget *>(QString::fromLatin1(block))) << block;
    for (const char *block : {"Ctlarrincident1", "Ctlarrtrsh1"})
        EXPECT_TRUE(view->pginctrsh->findChild<QWidget *>(QString::fromLatin1(block))) << block;
    // This arrival has no stored events, so all eleven rows are blank ones to type in.
    EXPECT_EQ(view->Ctlarrere->grddata->model()->rowCount(), 11);
    EXPECT_TRUE(transittest::savePicture(*editor, QStringLiteral("arrival-editor.png")));
    view->pgframe1->setCurrentWidget(view->pginctrsh);
    EXPECT_TRUE(transittest::savePicture(*editor, QStringLiteral("arrival-incidents.png")));
    // Back to the first page, because the list typed into next is on it.
    view->pgframe1->setCurrentWidget(view->pgosnovno);

    component::xgrdstd2 &list = *view->Ctlarrere->grddata;
    // The first row a country without a place, the third a place without a country.
    typeCell(list, 0, 0, QStringLiteral("SI"));
    typeCell(list, 2, 1, QStringLiteral("Rupa"));
    EXPECT_EQ(column(list, QStringLiteral("Država")).mid(0, 3), (QStringList{QStringLiteral("SI"), QString(), QString()}));
    EXPECT_EQ(column(list, QStringLiteral("Mjesto događaja")).mid(0, 3), (QStringList{QString(), QString(), QStringLiteral("Rupa")}));
    EXPECT_TRUE(editor->lupdated());
    keyAtFocus(editor, Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(messages.isEmpty());
    // The message counts rows from one: grid row 2 is reported as `red 3`.
    EXPECT_TRUE(messages.back().contains(QStringLiteral("red 3"))) << messages.back().toStdString();
    // The save is refused as a whole: the valid row with SI is not stored either.
    EXPECT_EQ(stored(QStringLiteral("SELECT are FROM gdarr WHERE uq_id = '0700000002'")), QString());

    // The place typed away, the save keeps the row with its country.
    typeCell(list, 2, 1, QString());
    keyAtFocus(editor, Qt::Key_S, Qt::ControlModifier);
    const QString kept = stored(QStringLiteral("SELECT are FROM gdarr WHERE uq_id = '0700000002'"));
    EXPECT_TRUE(kept.contains(QStringLiteral("arectycode=\"SI\""))) << kept.toStdString();
    // One row of the eleven is kept; blank rows are not written.
    EXPECT_EQ(kept.count(QStringLiteral("<row")), 1) << kept.toStdString();
    EXPECT_FALSE(editor->lupdated()) << messages.join(QLatin1Char('|')).toStdString();
}

TEST_P(ArrivalNotification, TheRevertReadsTheEnRouteListAgainSoItsUndoneRowsAreNeverSaved)
{
    ncts::gdarrbrwctrl *b = browser();
    ASSERT_NE(b, nullptr);
    select(*b, MRN1);
    auto *editor = editorByKey<component::editorcontroler>(*b, Qt::Key_I);
    ASSERT_NE(editor, nullptr);
    auto *view = qobject_cast<ncts::gdarredtview *>(editor->view());
    ASSERT_NE(view, nullptr);
    component::xgrdstd2 &list = *view->Ctlarrere->grddata;
    ASSERT_EQ(column(list, QStringLiteral("Država")).mid(0, 2), (QStringList{QStringLiteral("SI"), QString()}));

    // The stored event's country typed over and a second event typed, then Ctrl+R on a header field.
    typeCell(list, 0, 0, QStringLiteral("HR"));
    typeCell(list, 1, 0, QStringLiteral("AT"));
    typeCell(list, 1, 1, QStringLiteral("Graz"));
    ASSERT_TRUE(editor->lupdated());
    component::xtxtstd2 *place = boxIn(editor, "Ctlarrarrnotplace1");
    // Focus leaves the list on purpose: Ctrl+R pressed in a header field must restore the events
    // as well.
    place->setFocus(Qt::OtherFocusReason);
    keyAtFocus(editor, Qt::Key_R, Qt::ControlModifier);
    EXPECT_FALSE(editor->lupdated());
    EXPECT_EQ(column(list, QStringLiteral("Država")).mid(0, 2), (QStringList{QStringLiteral("SI"), QString()}));
    EXPECT_EQ(column(list, QStringLiteral("Mjesto događaja")).mid(0, 2), (QStringList{QStringLiteral("Jelšane"), QString()}));

    // A later change saved writes the events as they were stored.
    transittest::typeInto(place, QStringLiteral("Linz"));
    place->setFocus(Qt::OtherFocusReason);
    keyAtFocus(editor, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(editor->lupdated()) << messages.join(QLatin1Char('|')).toStdString();
    // Shows that the save really ran, without which the unchanged events below would prove
    // nothing.
    EXPECT_EQ(stored(QStringLiteral("SELECT arrnotplace FROM gdarr WHERE uq_id = '0700000001'")), QStringLiteral("Linz"));
    const QString kept = stored(QStringLiteral("SELECT are FROM gdarr WHERE uq_id = '0700000001'"));
    EXPECT_TRUE(kept.contains(QStringLiteral("arectycode=\"SI\""))) << kept.toStdString();
    // Had the undone rows survived the revert, this save would write HR and AT as two rows.
    EXPECT_EQ(kept.count(QStringLiteral("<row")), 1) << kept.toStdString();
}

COMPONENT_TEST_ON_BOTH_ENGINES(ArrivalNotification);

} // namespace
