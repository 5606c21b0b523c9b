// Numbers typed wider than their fields in the edit windows of the arrival notifications and of
// the unloading remarks, on each engine: a number with more places before the comma than its
// field holds is refused by its box (red, the save refused naming the field, the typing kept), a
// decimal past the field's decimals is held back as it is typed; nothing is stored cut or rounded,
// and a number within the width is stored as typed. The flags of both documents are check boxes,
// which take no typing.

#include "doctestsupport.h"

#include "component/xchkstd2.h"
#include "component/xgrdstd2.h"

#include <QRegularExpression>

using engine::Value;

namespace {

class DocumentWidths : public transittest::DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        if (HasFatalFailure()) return;
        run(QStringLiteral("INSERT INTO gdarr (uq_id, cguid, movrefnum, arrnotplace, sealsnum) VALUES "
                           "('0700000001', 'A1', '26HR010007000001A4', 'Graz', 2)"));
        run(QStringLiteral("INSERT INTO gdunlhead (uq_id, cguid, movrefnum, totalnumitems, totalgrossmass, sealsnum) VALUES "
                           "('0700000001', 'U1', '26HR010007000001A4', 1, 10, 2)"));
        run(QStringLiteral("INSERT INTO gdunlitem (uq_id, cguid, puq_id, pcguid, itemnum, goodsdesc, grossmass, packagesnum) "
                           "VALUES ('0700000011', 'I1', '0700000001', 'U1', '1', 'Juhe', 10, 3)"));
    }
    /// The editor of the stored document, opened by Ctrl+I in its browser's list.
    component::editorcontroler *edit(const char *factory)
    {
        auto *b = open<ncts::docbrwctrl>(factory, QStringLiteral("viewer"));
        EXPECT_NE(b, nullptr) << reported.join(QLatin1Char('\n')).toStdString();
        if (!b) return nullptr;
        b->grid1()->setFocus(Qt::OtherFocusReason);
        keyAtFocus(b, Qt::Key_I, Qt::ControlModifier);
        auto *e = openedEditor<component::editorcontroler>();
        EXPECT_NE(e, nullptr) << reported.join(QLatin1Char('\n')).toStdString();
        return e;
    }
    /// The stored number, as the test writes it (full stop, no trailing zeros).
    QString storedText(const QString &sql)
    {
        const auto r = rows(sql);
        return r.empty() ? QStringLiteral("<none>") : QString::number(r.front().front().toNumber(), 'f', 3).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    }

    struct Case {
        const char *select; ///< reads the column back
        const char *block;
        const char *member;
        const char *typed;
        const char *field;  ///< the field the refusal names; null where the number is taken
        const char *stored; ///< the column as stored afterwards, as text
        const char *shown = nullptr; ///< what the box shows when it held keys back; else what was typed
    };
    /// Types a case into its box and saves with Ctrl+S: a refused number leaves the stored
    /// value, the box red and the window changed; a number within its width is stored as typed.
    /// An item's save leaves the window changed (the remarks are saved with it): `item`.
    void typeAndSave(component::editorcontroler &e, const Case &c, bool item = false)
    {
        const QString select = QString::fromLatin1(c.select);
        SCOPED_TRACE(std::string(c.block) + " " + c.typed);
        messages.clear();
        component::xtxtstd2 *box = boxIn(&e, c.block, c.member);
        ASSERT_NE(box, nullptr);
        transittest::typeInto(box, QString::fromLatin1(c.typed));
        const QString shown = QString::fromLatin1(c.shown ? c.shown : c.typed);
        EXPECT_EQ(box->text().trimmed(), shown);
        const bool refused = c.field != nullptr;
        EXPECT_EQ(box->valueisvalid, !refused);
        EXPECT_EQ(box->palette().color(QPalette::Text) == component::statecolour::toColor(component::statecolour::Red), refused);
        keyAtFocus(&e, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(storedText(select), QString::fromLatin1(c.stored));
        EXPECT_EQ(e.lupdated(), refused || item);
        if (refused) {
            ASSERT_FALSE(messages.isEmpty());
            EXPECT_TRUE(messages.join(QLatin1Char('|')).contains(QString::fromLatin1(c.field)))
                << messages.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(box->text().trimmed(), shown) << "the typing is kept";
        } else {
            EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
        }
    }
};

TEST_P(DocumentWidths, TheArrivalRefusesASealsNumberWiderThanFourPlaces)
{
    component::editorcontroler *e = edit("gdarrfactory");
    ASSERT_NE(e, nullptr);
    // The flags are check boxes.
    EXPECT_NE(e->findChild<component::xchkstd2 *>(QStringLiteral("Ctlsimprocflg1")), nullptr);
    for (const Case &c : {Case{"SELECT sealsnum FROM gdarr", "Ctlarrseals1", "fldsealsnum", "12345", "SEALSNUM", "2"},
                          Case{"SELECT sealsnum FROM gdarr", "Ctlarrseals1", "fldsealsnum", "9999", nullptr, "9999"}})
        typeAndSave(*e, c);
}

TEST_P(DocumentWidths, TheUnloadingRemarksRefuseHeaderNumbersWiderThanTheirFields)
{
    component::editorcontroler *e = edit("gdunlfactory");
    ASSERT_NE(e, nullptr);
    const Case cases[] = {
        {"SELECT totalnumitems FROM gdunlhead", "Ctlunltotalnumitems1", "fldvalue", "123456", "TOTALNUMITEMS", "1"},
        {"SELECT totalnumitems FROM gdunlhead", "Ctlunltotalnumitems1", "fldvalue", "99999", nullptr, "99999"},
        // Eight places before the comma and three after it.
        {"SELECT totalgrossmass FROM gdunlhead", "Ctlunltotalgrossmass1", "fldvalue", "123456789", "TOTALGROSSMASS", "10"},
        {"SELECT totalgrossmass FROM gdunlhead", "Ctlunltotalgrossmass1", "fldvalue", "12345678,125", nullptr, "12345678.125"},
        // A fourth decimal is held back as typed, not rounded away unseen.
        {"SELECT totalgrossmass FROM gdunlhead", "Ctlunltotalgrossmass1", "fldvalue", "1,2345", nullptr, "1.234", "1,234"},
        {"SELECT sealsnum FROM gdunlhead", "Ctlunlseals1", "fldsealsnum", "10000", "SEALSNUM", "2"},
        {"SELECT sealsnum FROM gdunlhead", "Ctlunlseals1", "fldsealsnum", "7", nullptr, "7"},
        // A whole number takes no decimals: the 5 after the comma is held back, not made 15.
        {"SELECT sealsnum FROM gdunlhead", "Ctlunlseals1", "fldsealsnum", "1,5", nullptr, "1", "1,"},
    };
    for (const Case &c : cases) typeAndSave(*e, c);
}

TEST_P(DocumentWidths, TheUnloadingItemRefusesNumbersWiderThanTheirFields)
{
    auto *e = qobject_cast<ncts::gdunledtctrl *>(edit("gdunlfactory"));
    ASSERT_NE(e, nullptr);
    // The item opened by Ctrl+I in the item list; each save by Ctrl+S is the item's.
    ncts::gdunlheadedtview *v = e->headerview();
    v->pgframe1->setCurrentWidget(v->pgitem);
    v->view->pgframe1->setCurrentIndex(0);
    v->view->browser->grid1->setFocus(Qt::OtherFocusReason);
    keyAtFocus(e, Qt::Key_I, Qt::ControlModifier);
    ASSERT_EQ(v->view->pgframe1->currentIndex(), 1);
    const Case cases[] = {
        {"SELECT packagesnum FROM gdunlitem", "Ctlunlitempackages1", "fldnum", "123456", "PACKAGESNUM", "3"},
        {"SELECT packagesnum FROM gdunlitem", "Ctlunlitempackages1", "fldnum", "99999", nullptr, "99999"},
        {"SELECT grossmass FROM gdunlitem", "Ctlunlitemgrossmass1", "fldvalue", "123456789,5", "GROSSMASS", "10"},
        {"SELECT grossmass FROM gdunlitem", "Ctlunlitemgrossmass1", "fldvalue", "2,5005", nullptr, "2.5", "2,500"},
    };
    for (const Case &c : cases) typeAndSave(*e, c, true);
}

COMPONENT_TEST_ON_BOTH_ENGINES(DocumentWidths);

} // namespace
