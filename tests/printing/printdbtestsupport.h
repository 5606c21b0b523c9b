#pragma once

// The printing tests that run once per engine: the run's database with the print tables and the
// fixture document table `dokumenti`, the workstation and user of the run, a working folder with
// its own reports/, and the questions of the message boxes recorded.

#include "printtestsupport.h"

#include "../component/componenttestsupport.h"

#include "printing/currentprinter.h"
#include "printing/pdfviewprint.h"
#include "printing/printroads.h"

#include <QApplication>
#include <QDir>
#include <QPdfWriter>
#include <QPainter>
#include <QSet>

namespace printdb {

/// The fixture documents that the printer components print.
inline const char *kDocumentTables = R"(
TABLE dokumenti
uq_id I NOT NULL
cguid C(32)
broj C(10)
partner C(40)
iznos N(12,2)
KEY uq_id
)";

inline const QString kWorkstation = QStringLiteral("RADNA-1");
inline const QString kUser = QStringLiteral("DEMO");

class PrintDbTest : public comptest::ComponentDbTest {
protected:
    void SetUp() override
    {
        ComponentDbTest::SetUp();
        if (HasFatalFailure()) return;
        engine::Schema schema;
        QString error;
        ASSERT_TRUE(schema.loadFolder(appSchemaFolder(), &error)) << error.toStdString();
        ASSERT_TRUE(schema.addChangeText(comptest::kFixtureVersion, QString::fromUtf8(comptest::kFixtureTables), &error));
        ASSERT_TRUE(schema.addChangeText(comptest::kFixtureVersion + 1, QString::fromUtf8(kDocumentTables), &error))
            << error.toStdString();
        ASSERT_TRUE(schema.migrate(conn(), &error)) << error.toStdString();
        conn().reloadCatalogue();
        previousMachine_ = shell::oapp().clocalmachineid;
        previousUser_ = shell::oapp().ccurrentuserid;
        shell::oapp().clocalmachineid = kWorkstation;
        shell::oapp().ccurrentuserid = kUser;
        printing::setCurrentPrinter(QString());
        printing::pdfviewprint::setNoticeMilliseconds(50);
        printing::registerPrintRoads();
    }
    void TearDown() override
    {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell::oapp().clocalmachineid = previousMachine_;
        shell::oapp().ccurrentuserid = previousUser_;
        ComponentDbTest::TearDown();
    }

    /// A name unique to this test and engine, for layout files whose jobs the capture queues
    /// tell apart by title (the tests run side by side).
    QString unique(const QString &stem) const
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        const QByteArray test = QByteArray(info->test_suite_name()) + '.' + info->name();
        const QString tag = QString::number(qHash(test), 16).right(8);
        return (stem + QLatin1Char('_') + tag).toLower();
    }

    int nextKey(const QString &table)
    {
        const auto key = conn().nextKey(table, QStringLiteral("uq_id"));
        EXPECT_TRUE(key) << conn().lastError().toStdString();
        return key ? int(*key) : 0;
    }
    void addForm(const QString &id, const QString &naziv, int copies = 1, const QString &dataenv = QString())
    {
        run(QStringLiteral("INSERT INTO obrasci (uq_id, id_obr, naziv, br_prim, dataenv) VALUES (?, ?, ?, ?, ?)"),
            {engine::Value::integer(nextKey(QStringLiteral("obrasci"))), engine::Value::text(id), engine::Value::text(naziv),
             engine::Value::number(copies, 0), engine::Value::memo(dataenv)});
    }
    void addLayout(const QString &form, const QString &layout, const QString &tip, const QString &rptfile,
                   const QString &data = QString())
    {
        run(QStringLiteral("INSERT INTO obl_obr (uq_id, id_obr, id_obl, tip, rptfile, obr_data) VALUES (?, ?, ?, ?, ?, ?)"),
            {engine::Value::integer(nextKey(QStringLiteral("obl_obr"))), engine::Value::text(form), engine::Value::text(layout),
             engine::Value::text(tip), engine::Value::text(rptfile), engine::Value::memo(data)});
    }
    void addSettings(const QString &owner, const QString &type, const QString &form, const QString &layout,
                     const QString &printer)
    {
        run(QStringLiteral("INSERT INTO prn_path (uq_id, owner_id, owner_type, id_obr, id_obl, id_prn) VALUES (?, ?, ?, ?, ?, ?)"),
            {engine::Value::integer(nextKey(QStringLiteral("prn_path"))), engine::Value::text(owner), engine::Value::text(type),
             engine::Value::text(form), engine::Value::text(layout), engine::Value::text(printer)});
    }
    int addDocument(const QString &broj, const QString &partner, double iznos)
    {
        const int key = nextKey(QStringLiteral("dokumenti"));
        run(QStringLiteral("INSERT INTO dokumenti (uq_id, cguid, broj, partner, iznos) VALUES (?, ?, ?, ?, ?)"),
            {engine::Value::integer(key), engine::Value::text(QStringLiteral("D%1").arg(key)), engine::Value::text(broj),
             engine::Value::text(partner), engine::Value::number(iznos, 2)});
        return key;
    }
    /// The stored settings rows as "owner|type|form|layout|printer", in stored order.
    QStringList storedSettings()
    {
        QStringList out;
        for (const auto &r : rows(QStringLiteral("SELECT owner_id, owner_type, id_obr, id_obl, id_prn FROM prn_path ORDER BY uq_id"))) {
            QStringList cells;
            for (const engine::Value &v : r) cells << engine::rtrim(v.toText());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    /// A report of one line per row of the driving cursor (`first` and `second` its fields),
    /// with `marker` in its header so a captured page tells which layout printed it.
    QString writeReport(const QString &stem, const QString &marker, const QString &first, const QString &second)
    {
        work.write(stem + QStringLiteral(".rpt"),
                   QStringLiteral(R"(<report>
  <header><environment>PAPERSIZE=9
COPIES=1</environment></header>
  <pageheader height="10"><text x="0" y="0" width="150" height="8">%1</text></pageheader>
  <detail height="7">
    <field x="0" y="0" width="60" height="6" expr="%2"/>
    <field x="70" y="0" width="90" height="6" expr="%3"/>
  </detail>
</report>)")
                       .arg(marker, first, second)
                       .toUtf8());
        return stem;
    }

    printtest::WorkFolder work;
    printtest::Answerer answers;

private:
    QString previousMachine_;
    QString previousUser_;
};

/// A PDF of `pages` A5 pages, page n saying "PDF stranica n".
inline QByteArray pdfOfPages(int pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A5));
    writer.setResolution(150);
    QPainter painter(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(24);
    painter.setFont(font);
    for (int p = 1; p <= pages; ++p) {
        if (p > 1) writer.newPage();
        painter.drawText(QRectF(50, 50, 700, 200), QStringLiteral("PDF stranica %1").arg(p));
    }
    painter.end();
    return bytes;
}

/// The 8-character ".pdf" files of the system's temporary folder (the printer components' own).
inline QSet<QString> temporaryPdfs()
{
    QSet<QString> out;
    for (const QString &name : QDir(QDir::tempPath()).entryList({QStringLiteral("????????.pdf")}, QDir::Files)) out << name;
    return out;
}

} // namespace printdb
