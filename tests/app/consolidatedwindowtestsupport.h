#pragma once
// The consolidated-shipment windows in the main window's work area, once per engine, driven by
// keys as the window system delivers them: the fixture that opens one by its command and reaches
// its member forms, boxes and grids, the stored transport and consignments, and prints its
// layouts over the window's data session.

#include "workareatestsupport.h"

#include "demodata.h"
#include "printtestsupport.h"

#include "engine/cursor.h"
#include "forms/dataformset.h"
#include "forms/gridmemo.h"
#include "forms/standardformwidget.h"
#include "shipments/singleconsignmentformset.h"

#include <QPushButton>
#include <QTabWidget>

#include <vector>

/// A consolidated-shipment window opened by its command in the work area, over the demo code
/// lists, shipments and the demo rows of `rows_`.
class ConsolidatedWindowFixture : public CodeListDemoTest {
protected:
    using Value = engine::Value;
    static std::string str(const QString &s) { return s.toStdString(); }

    ConsolidatedWindowFixture(const char *formName, const char *linkField, std::vector<const char *> rows)
        : formName_(formName), linkField_(QString::fromLatin1(linkField)), rows_(std::move(rows))
    {
    }
    void SetUp() override
    {
        CodeListDemoTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(demoRowsInserted(rows_));
        shipments::registerShipmentWindows();
    }
    void TearDown() override
    {
        conn.setStatementHook({});
        forms::StandardForm::setPrintManagerOpener({});
        CodeListDemoTest::TearDown();
    }

    void open()
    {
        ASSERT_TRUE(commands.run(QStringLiteral("doForm(\"%1\")").arg(QString::fromLatin1(formName_))));
        QApplication::processEvents();
        for (QMdiSubWindow *sub : main->mdiArea()->subWindowList())
            if (auto *w = qobject_cast<forms::StandardFormWidget *>(sub->widget()))
                if (auto *form = qobject_cast<forms::DataFormsetForm *>(&w->form())) doc = &form->owner();
        ASSERT_TRUE(doc) << "no consolidated window in the work area";
        ASSERT_TRUE(window("frmBrowse")->isVisible());
        focus(grid("frmBrowse"));
    }
    forms::StandardFormWidget *window(const char *member) const
    {
        forms::StandardForm *form = doc ? doc->member(QString::fromLatin1(member)) : nullptr;
        return form ? dynamic_cast<forms::StandardFormWidget *>(form->view()) : nullptr;
    }
    forms::xgrdstd *grid(const char *member) const
    {
        return window(member)->findChild<forms::xgrdstd *>(QStringLiteral("browsegrid"));
    }
    forms::DataEntryBox *box(const char *member, const char *field) const
    {
        auto *b = window(member)->findChild<forms::DataEntryBox *>(QString::fromLatin1(field));
        if (!b) ADD_FAILURE() << "no box " << field << " on " << member;
        return b;
    }
    std::string shown(const char *member, const char *field) const { return str(box(member, field)->text().trimmed()); }
    /// Types a value into a box and leaves it with Tab, so that it is validated.
    void enter(const char *member, const char *field, const QString &text)
    {
        retype(box(member, field), text);
        if (text.isEmpty()) key(box(member, field), Qt::Key_Backspace);
        key(box(member, field), Qt::Key_Tab);
    }
    void click(const char *member, const char *button)
    {
        auto *b = window(member)->findChild<QPushButton *>(QString::fromLatin1(button));
        ASSERT_TRUE(b) << button;
        b->click();
        QApplication::processEvents();
    }
    engine::Cursor *cursor(const char *alias) const { return doc->session().cursor(QString::fromLatin1(alias)); }
    /// The first column of a query's rows by the transport's key, trimmed, joined by blanks.
    std::string byKey(const QString &sql, const Value &key)
    {
        const auto rows = conn.query(sql, {key});
        EXPECT_TRUE(rows) << str(conn.lastError());
        QStringList out;
        if (rows)
            for (const auto &row : rows->rows) out << engine::rtrim(engine::valueText(row.front()));
        return str(out.join(QLatin1Char(' ')));
    }
    std::string header(const char *field, const Value &key)
    {
        return byKey(QStringLiteral("SELECT %1 FROM zbpos_z WHERE uq_id = ?").arg(QString::fromLatin1(field)), key);
    }
    std::string ids(const Value &key)
    {
        return byKey(QStringLiteral("SELECT id_pojpos FROM pojpos_z WHERE %1 = ? ORDER BY id_pojpos").arg(linkField_), key);
    }
    Value transportKey() const { return *cursor("zbpos_z")->value(QStringLiteral("uq_id")); }
    /// Adds a consignment on the consignment list by Ctrl+N, types its gross and saves it by Ctrl+W.
    void addConsignment(const QString &gross)
    {
        key(grid("frmBrowse1"), Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(window("frmdata1")->isVisible());
        window("frmdata1")->findChild<QTabWidget *>(QStringLiteral("pages"))->setCurrentIndex(0);
        enter("frmdata1", "brutto", gross);
        key(box("frmdata1", "brutto"), Qt::Key_W, Qt::ControlModifier);
    }

    /// The number a new consignment is given, over a table of positions for every transport:
    /// a position of 17 characters numbers its consignments whole ("…/ 1", "…/ 2"); one of 18 to
    /// 20 gives no number and says so, and nothing is stored under a cut number.
    void expectConsignmentNumbersNeverCut()
    {
        NoticeLog notices;
        struct Sink {
            base::NoticeSink *previous;
            ~Sink() { base::setNoticeSink(previous); }
        } sink{base::setNoticeSink(&notices)};
        const char *const positions[] = {"OBB-2022-1201-ZG1", "OBB-2022-1201-ZG-1", "OBB-2022-1201-ZG-10", "OBB-2022-1201-ZG-100"};
        for (const char *p : positions) {
            const QString position = QString::fromLatin1(p);
            SCOPED_TRACE(p);
            notices.log.clear();
            run(QStringLiteral("UPDATE zbpos_z SET pozicija = ?"), {Value::text(position)});
            run(QStringLiteral("DELETE FROM pojpos_z WHERE id_pojpos LIKE ?"), {Value::text(position.left(16) + QLatin1Char('%'))});
            open();
            if (HasFatalFailure()) return;
            const Value transport = transportKey();
            const bool fits = position.size() <= 17;
            for (int n = 1; n <= (fits ? 2 : 1); ++n) {
                key(grid("frmBrowse1"), Qt::Key_N, Qt::ControlModifier);
                ASSERT_TRUE(window("frmdata1")->isVisible());
                const QString whole = position + QStringLiteral("/%1").arg(n, 2);
                if (fits) {
                    EXPECT_EQ(str(box("frmdata1", "id_pojpos")->text()), str(whole));
                    window("frmdata1")->findChild<QTabWidget *>(QStringLiteral("pages"))->setCurrentIndex(0);
                    enter("frmdata1", "brutto", QStringLiteral("10"));
                    key(box("frmdata1", "brutto"), Qt::Key_W, Qt::ControlModifier);
                    EXPECT_EQ(notices.shown(), QStringList());
                } else {
                    EXPECT_EQ(str(box("frmdata1", "id_pojpos")->text().trimmed()), "");
                    EXPECT_EQ(notices.shown(),
                              QStringList{QStringLiteral("msg:Broj pošiljke %1 ne stane u polje: skratite poziciju prijevoza.").arg(whole)});
                    key(box("frmdata1", "id_pojpos"), Qt::Key_Escape);
                }
            }
            const auto stored = conn.query(QStringLiteral("SELECT id_pojpos FROM pojpos_z WHERE %1 = ? AND id_pojpos LIKE ? ORDER BY id_pojpos")
                                               .arg(linkField_),
                                           {transport, Value::text(position.left(16) + QLatin1Char('%'))});
            ASSERT_TRUE(stored) << str(conn.lastError());
            QStringList ids;
            for (const auto &row : stored->rows) ids << engine::rtrim(row.front().toText());
            const QStringList expected = fits ? QStringList{position + QStringLiteral("/ 1"), position + QStringLiteral("/ 2")} : QStringList();
            EXPECT_EQ(ids, expected) << "never a cut number";
            key(grid("frmBrowse"), Qt::Key_Escape); // the window closes
            for (int i = 0; i < 3; ++i) QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
            ASSERT_FALSE(doc) << "closed";
        }
    }

    /// Prints a layout of reports/ over the window's data session, leaves its first page as a
    /// picture and returns its text.
    QString printed(const char *stem, const QString &startSelect)
    {
        const PrintedPage page =
            printPage(QStringLiteral(NCTS_DATA_DIR "/../reports"), QString::fromLatin1(stem), startSelect, QString(), doc->session(),
                      QStringLiteral(NCTS_TEST_OUTPUT_DIR "/%1-%2.png").arg(QString::fromLatin1(stem), QString::fromStdString(GetParam())));
        EXPECT_TRUE(page.error.isEmpty()) << str(page.error);
        EXPECT_EQ(page.pages, 1) << stem;
        return page.text;
    }

    QPointer<forms::xfrmsetdatastd> doc;
    const char *formName_;
    QString linkField_; ///< the consignments' link to their transport
    std::vector<const char *> rows_;
};
