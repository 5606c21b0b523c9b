// The wizards' long actions as the user lives them: the progress window's "Odustani" clicked in
// the middle of writing a packet or importing one, and the accounting file written from real
// invoices through the export wizard's pages.

#include "exchangefixture.h"
#include "uniplusfixture.h"
#include "wizarddriving.h"

#include "base/appset.h"
#include "exchange/exchangewindows.h"
#include "exchange/packetformat.h"
#include "exchange/receiverwindow.h"
#include "exchange/senderwindow.h"
#include "exchange/tablerows.h"
#include "shell/componentlaunch.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>

using namespace exchange;
using namespace wizarddriving;

namespace {

/// Watches every pass of the event loop while it lives; on the `clickAt`-th call of a long
/// action's progress (counted from 1) it clicks "Odustani" in the progress window with the mouse.
/// The window shows itself only when an action runs longer than 400 ms, which the small
/// fixtures never do, so it is shown as a slow action shows it before the click.
class CancelClicker {
public:
    CancelClicker(QWidget *owner, int clickAt) : owner_(owner), clickAt_(clickAt)
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start();
    }
    int calls() const { return calls_; }
    bool clicked() const { return clicked_; }

private:
    void look()
    {
        if (!owner_ || clicked_) return;
        QProgressDialog *dialog = nullptr;
        for (QProgressDialog *d : owner_->findChildren<QProgressDialog *>())
            if (!d->wasCanceled()) dialog = d;
        if (!dialog) return;
        // Each progress call sets a value and lets the loop run once: count the changes.
        const std::pair<int, int> now{dialog->value(), dialog->maximum()};
        if (dialog == last_ && now == state_) return;
        last_ = dialog;
        state_ = now;
        if (++calls_ < clickAt_) return;
        dialog->show();
        QPushButton *odustani = nullptr;
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Odustani")) odustani = b;
        ASSERT_NE(odustani, nullptr);
        QTest::mouseClick(odustani, Qt::LeftButton);
        clicked_ = true;
    }

    QPointer<QWidget> owner_;
    int clickAt_;
    int calls_ = 0;
    bool clicked_ = false;
    QPointer<QProgressDialog> last_;
    std::pair<int, int> state_{-2, -2};
    QTimer timer_;
};

QByteArray bytesOfFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList filesIn(const QString &folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

int countRows(engine::Connection &conn, const QString &sql)
{
    const auto rs = conn.query(sql);
    EXPECT_TRUE(rs.has_value()) << conn.lastError().toStdString();
    return rs && !rs->rows.empty() ? int(rs->rows[0][0].toNumber()) : -1;
}

class WizardCancel : public WizardWindowTest {
protected:
    /// The sender on March 2026 with its documents found.
    SenderWindow *senderWithDocuments()
    {
        auto *w = openWizard<SenderWindow>("sender");
        if (!w) return nullptr;
        typeDate(w->findChild<QDateEdit *>(QStringLiteral("startdate1")), "01032026");
        typeDate(w->findChild<QDateEdit *>(QStringLiteral("enddate1")), "31032026");
        click(w, QStringLiteral("Izdvoji dokumente"));
        click(w, QStringLiteral("Pripremi dokumente za slanje"));
        w->pages()->setCurrentIndex(3);
        return w;
    }
    /// The receiver with the packet at `path` loaded and its documents found, on the page that
    /// lists them.
    ReceiverWindow *receiverWithDocuments(const QString &path)
    {
        auto *w = openWizard<ReceiverWindow>("receiver");
        if (!w) return nullptr;
        answerFileDialog(path);
        click(w, QStringLiteral("Učitaj datoteku"));
        w->pages()->setCurrentIndex(1);
        click(w, QStringLiteral("Izdvoji dokumente"));
        w->pages()->setCurrentIndex(2);
        return w;
    }
};

} // namespace

// Packing calls the progress once per listed document and once when done, then the writing once
// per 64 KB: a click while packing and a click once the file is being written both leave the
// packet saved earlier byte for byte and no side file beside it.
TEST_P(WizardCancel, OdustaniWhileSavingAPacketKeepsTheOlderFileWhole)
{
    seedDocuments(conn);
    const QString path = dir.filePath(QStringLiteral("paket.xml"));
    const QByteArray older = "<?xml version=\"1.0\" encoding=\"windows-1250\"?><stariji/>";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(older);
    }
    struct Case {
        const char *when;
        int clickAt;
    };
    // Four shipments are listed: calls 1-4 pack them, 5 ends the packing, 6 writes the first chunk.
    for (const Case c : {Case{"while packing", 2}, Case{"while writing", 6}}) {
        SCOPED_TRACE(c.when);
        auto *w = senderWithDocuments();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->findChild<QTableWidget *>(QStringLiteral("grddocs"))->rowCount(), 4);
        messages.boxes.clear();
        CancelClicker clicker(w, c.clickAt);
        answerFileDialog(path);
        click(w, QStringLiteral("Snimi na disk"));
        EXPECT_TRUE(clicker.clicked()) << "progress calls seen: " << clicker.calls();
        ASSERT_FALSE(messages.boxes.isEmpty());
        EXPECT_EQ(messages.boxes.last(), QStringLiteral("Slanje podataka: Slanje je prekinuto; datoteka nije zapisana."));
        EXPECT_EQ(bytesOfFile(path), older);
        EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("paket.xml")});
        shell::releaseHeldForm(QStringLiteral("sender"));
    }
    // Without a click the same road writes the packet: the cases above cancelled a working save.
    auto *w = senderWithDocuments();
    ASSERT_NE(w, nullptr);
    answerFileDialog(path);
    click(w, QStringLiteral("Snimi na disk"));
    EXPECT_TRUE(bytesOfFile(path).contains("ZB-1"));
}

// The message after a long action (a packet saved, the accounting file saved, documents loaded)
// comes after its progress window has gone: Enter pressed where the keyboard is closes it, and
// the wizard is free again, with no modal window left over it.
TEST_P(WizardCancel, MessagesAfterLongActionsCloseWithEnter)
{
    seedDocuments(conn);
    KeyedMessages keyed;
    auto *sender = senderWithDocuments();
    ASSERT_NE(sender, nullptr);
    const QString packet = dir.filePath(QStringLiteral("paket.xml"));
    answerFileDialog(packet);
    click(sender, QStringLiteral("Snimi na disk"));
    ASSERT_EQ(keyed.boxes.size(), 1);
    EXPECT_TRUE(keyed.boxes[0].startsWith(QStringLiteral("Zapisano dokumenata: 4"))) << keyed.boxes[0].toStdString();

    sender->pages()->setCurrentIndex(2);
    auto *format = sender->findChild<QComboBox *>(QStringLiteral("packetformat"));
    ASSERT_NE(format, nullptr);
    format->setFocus();
    QTest::keyClick(format, Qt::Key_Down);
    sender->pages()->setCurrentIndex(3);
    answerFileDialog(dir.filePath(QStringLiteral("knjigovodstvo.txt")));
    click(sender, QStringLiteral("Snimi na disk"));
    ASSERT_EQ(keyed.boxes.size(), 2);
    EXPECT_TRUE(keyed.boxes[1].startsWith(QStringLiteral("Snimljena je datoteka"))) << keyed.boxes[1].toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(sender->findChildren<QProgressDialog *>().isEmpty());
    shell::releaseHeldForm(QStringLiteral("sender"));

    ASSERT_TRUE(conn.exec(QStringLiteral("DELETE FROM pojpos_z")));
    ASSERT_TRUE(conn.exec(QStringLiteral("DELETE FROM zbpos_z")));
    auto *receiver = receiverWithDocuments(packet);
    ASSERT_NE(receiver, nullptr);
    const int before = int(keyed.boxes.size());
    click(receiver, QStringLiteral("Učitaj odabrane dokumente"));
    ASSERT_EQ(keyed.boxes.size(), before + 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(receiver->findChildren<QProgressDialog *>().isEmpty());

    EXPECT_TRUE(keyed.stuck.isEmpty()) << keyed.stuck.join(u'|').toStdString();
    EXPECT_TRUE(keyed.progressBehind.isEmpty()) << keyed.progressBehind.join(u'|').toStdString();
}

// The import takes each document in its own transaction; "Odustani" clicked after the first
// leaves that one whole (header and its three consignments) and nothing of the others.
TEST_P(WizardCancel, OdustaniWhileImportingLeavesNoHalfDocument)
{
    seedDocuments(conn);
    auto *sender = senderWithDocuments();
    ASSERT_NE(sender, nullptr);
    const QString path = dir.filePath(QStringLiteral("paket.xml"));
    ASSERT_TRUE(sender->writePacketTo(path));
    shell::releaseHeldForm(QStringLiteral("sender"));
    ASSERT_TRUE(conn.exec(QStringLiteral("DELETE FROM pojpos_z")));
    ASSERT_TRUE(conn.exec(QStringLiteral("DELETE FROM zbpos_z")));
    messages.boxes.clear();

    auto *w = receiverWithDocuments(path);
    ASSERT_NE(w, nullptr);
    auto *docs = w->findChild<QTableWidget *>(QStringLiteral("grddocs"));
    ASSERT_NE(docs, nullptr);
    ASSERT_EQ(docs->rowCount(), 4);
    EXPECT_TRUE(gridRows(docs)[0].endsWith(QStringLiteral("ZB-1 01.03.2026"))) << gridRows(docs).join(u'|').toStdString();

    CancelClicker clicker(w, 2); // call 1 starts ZB-1, call 2 comes after it
    click(w, QStringLiteral("Učitaj odabrane dokumente"));
    EXPECT_TRUE(clicker.clicked());
    ASSERT_FALSE(messages.boxes.isEmpty());
    EXPECT_TRUE(messages.boxes.last().endsWith(QStringLiteral("Učitavanje je prekinuto; ostali dokumenti nisu učitani.")))
        << messages.boxes.last().toStdString();
    const auto rs = conn.query(QStringLiteral("SELECT zbirpos_id FROM zbpos_z"));
    ASSERT_TRUE(rs.has_value());
    ASSERT_EQ(rs->rows.size(), 1u);
    EXPECT_EQ(rs->rows[0][0].toText().trimmed(), QStringLiteral("ZB-1"));
    EXPECT_EQ(countRows(conn, QStringLiteral("SELECT COUNT(*) FROM pojpos_z")), 3);
    EXPECT_EQ(countRows(conn, QStringLiteral("SELECT COUNT(*) FROM pojpos_z WHERE id_pojpos IN ('P-4', 'P-5')")), 0);
}

DBTEST_ON_BOTH_ENGINES(WizardCancel);

namespace {

class WizardAccountingFile : public UniplusDbTest {
protected:
    void SetUp() override
    {
        UniplusDbTest::SetUp();
        if (HasFatalFailure()) return;
        registerExchangeWindows();
    }
    void TearDown() override
    {
        shell::releaseHeldForm(QStringLiteral("sender"));
        UniplusDbTest::TearDown();
    }
    MessageRecorder messages;
};

} // namespace

// Real invoices of January 2010 (a kuna one, an EUR one with the "HNB" list before it, a third
// unticked by the user) through the wizard's pages to the accounting file of the second format.
TEST_P(WizardAccountingFile, TickedInvoicesBecomeTheFileByTheWizardsRoad)
{
    const QString a = invoice("SPEDFAKT", QStringLiteral("123-09"), QDate(2010, 1, 15), "191", "HRK", QStringLiteral("KUPAC"));
    line(a, "PRIJEVOZ", "SK1", "", 25, 100, 25); // the service's scheme SKS in this format
    line(a, "CARINA", "SK2", "E2", 0, 50, 0);    // export, two net rows of one kind
    const QString b = invoice("SDEVFAKT", QStringLiteral("ZL-0005-09"), QDate(2010, 1, 3), "978", "EUR", QStringLiteral("INO"));
    line(b, "CARINA", "SK1", "", 25, 10, 2.5);
    line(b, "CARINA", "SK1", "", 25, 10, 2.5);
    const QString c = invoice("SPEDFAKT", QStringLiteral("124-09"), QDate(2010, 1, 20), "191", "HRK", QStringLiteral("KUPAC"));
    line(c, "CARINA", "SK1", "", 25, 999, 249.75);
    invoice("SPEDFAKT", QStringLiteral("125-09"), QDate(2010, 2, 1), "191", "HRK", QStringLiteral("KUPAC")); // after the period

    auto *w = openWizard<SenderWindow>("sender");
    ASSERT_NE(w, nullptr);
    typeDate(w->findChild<QDateEdit *>(QStringLiteral("startdate1")), "01012010");
    typeDate(w->findChild<QDateEdit *>(QStringLiteral("enddate1")), "31012010");
    click(w, QStringLiteral("Izdvoji dokumente"));
    auto *docs = w->findChild<QTableWidget *>(QStringLiteral("grddocs"));
    ASSERT_NE(docs, nullptr);
    const QStringList listed = gridRows(docs);
    ASSERT_EQ(listed.size(), 3) << listed.join(u'|').toStdString();
    int unticked = -1;
    for (int r = 0; r < listed.size(); ++r)
        if (listed[r].contains(QStringLiteral("124-09"))) unticked = r;
    ASSERT_GE(unticked, 0) << listed.join(u'|').toStdString();
    toggleTick(docs, unticked);
    click(w, QStringLiteral("Pripremi dokumente za slanje"));
    ASSERT_EQ(w->pages()->currentIndex(), 2);
    auto *format = w->findChild<QComboBox *>(QStringLiteral("packetformat"));
    ASSERT_NE(format, nullptr);
    format->setFocus();
    QTest::keyClick(format, Qt::Key_Down);
    QTest::keyClick(format, Qt::Key_Down);
    EXPECT_EQ(format->currentText(), QString::fromUtf8("UNIPLUS v1.1 - sheme iz šifarnika"));
    savePicture(w, QStringLiteral("n39r_sender_pakiranje_uniplus"));
    w->pages()->setCurrentIndex(3);

    // The save dialog proposes "RYIF" + the year's two digits + "00001" as a text file.
    QString proposed, filter;
    const QString path = dir.filePath(QStringLiteral("knjigovodstvo.txt"));
    whenModal([&](QWidget *modal) {
        if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            const QStringList chosen = dialog->selectedFiles();
            proposed = chosen.isEmpty() ? QString() : QFileInfo(chosen.first()).fileName();
            filter = dialog->selectedNameFilter();
        }
    });
    answerFileDialog(path);
    click(w, QStringLiteral("Snimi na disk"));
    EXPECT_EQ(proposed, QStringLiteral("RYIF") + QDate::currentDate().toString(QStringLiteral("yy")) + QStringLiteral("00001.txt")) << filter.toStdString();
    EXPECT_TRUE(filter.contains(QStringLiteral("*.txt"))) << filter.toStdString();

    ASSERT_FALSE(messages.boxes.isEmpty());
    EXPECT_TRUE(messages.boxes.last().startsWith(
        QStringLiteral("Slanje podataka: Snimljena je datoteka \"%1\": faktura 2,").arg(QFileInfo(path).absoluteFilePath())))
        << messages.boxes.last().toStdString();
    const auto lines = fieldsOf(bytesOf(path));
    QStringList summary;
    for (const QStringList &f : lines) {
        if (f[2] == QLatin1String("1")) {
            EXPECT_EQ(f.size(), 61);
            summary << f[0] + QLatin1Char(' ') + f[7] + QLatin1Char(' ') + f[14];
        } else {
            EXPECT_EQ(f.size(), 36);
            summary << QStringLiteral("  %1 %2 %3").arg(f[2], f[1], f[14]);
        }
    }
    // Invoice a: the service's scheme takes PRIJEVOZ (account "76 00" as 7600), SK2 the export
    // line; b at 7,3333:
    // 2 × 10,00 = 146,66 net, 2 × 2,50 = 36,66 VAT, their sum the total. The unticked 124-09 and
    // the February invoice are not in the file.
    EXPECT_EQ(summary, (QStringList{"TRA_RACSPE S9-123 175,00", "  2 P7510 50,00", "  3 P7520 50,00", "  4 P7600 100,00",
                                    "TRA_RACINO S9-ZL-   5 183,32", "  2 P7500 146,66", "  3 PO-T2300 36,66", "  4 P1200 183,32"}))
        << summary.join(u'\n').toStdString();
}

DBTEST_ON_BOTH_ENGINES(WizardAccountingFile);

// A packet's shipment whose consignment belongs to a shipment held here, taken by the receiver's
// buttons: the wizard's message names the refused document, and the local shipment gains nothing.
TEST_P(WizardCancel, APacketsItemOfALocalDocumentIsRefusedOnTheReceiversRoad)
{
    const engine::Value local = addRow(conn, QStringLiteral("zbpos_z"),
                               {{"item_id", t("ZBPOS")}, {"zbirpos_id", t("ZB-OVDJE")}, {"datum_izrade", d(2026, 3, 3)}});
    const auto row = [](const QString &inner, const char *level) {
        return PacketRow{true, QStringLiteral("ZBPOS"), QStringLiteral("0200000040"), QStringLiteral("TAMO-1"),
                         QDate(2026, 3, 5), escapeInner(inner), QString::fromLatin1(level)};
    };
    const std::vector<PacketRow> rows{
        row(QStringLiteral("<blok><curoutdoclv1><uq_id>0200000040</uq_id><item_id>ZBPOS</item_id><zbirpos_id>TAMO-1</zbirpos_id>"
                           "<datum_izrade>2026-03-05</datum_izrade></curoutdoclv1></blok>"),
            "Z"),
        row(QStringLiteral("<blok><curoutdoclv2><uq_id>0200000041</uq_id><uq_iduzbpos>%1</uq_iduzbpos>"
                           "<uq_idizbpos>%1</uq_idizbpos><id_pojpos>TUĐA</id_pojpos></curoutdoclv2></blok>")
                .arg(keyText(local)),
            "S")};
    const QString path = dir.filePath(QStringLiteral("paket.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(writePacket(rows)), writePacket(rows).size());
    file.close();
    const int consignments = countRows(conn, QStringLiteral("SELECT COUNT(*) FROM pojpos_z"));
    messages.boxes.clear();

    auto *w = receiverWithDocuments(path);
    ASSERT_NE(w, nullptr);
    auto *docs = w->findChild<QTableWidget *>(QStringLiteral("grddocs"));
    ASSERT_NE(docs, nullptr);
    ASSERT_EQ(docs->rowCount(), 1) << gridRows(docs).join(u'|').toStdString();
    click(w, QStringLiteral("Učitaj odabrane dokumente"));
    ASSERT_FALSE(messages.boxes.isEmpty());
    const QString shown = messages.boxes.last();
    for (const char *part : {"Učitano dokumenata: 0", "Nisu učitani:", "TAMO-1", "nije stavka ovog dokumenta"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(part))) << part << " in " << shown.toStdString();
    EXPECT_EQ(countRows(conn, QStringLiteral("SELECT COUNT(*) FROM pojpos_z")), consignments);
    EXPECT_EQ(countRows(conn, QStringLiteral("SELECT COUNT(*) FROM zbpos_z WHERE zbirpos_id = 'TAMO-1'")), 0);
}
