// The wizard windows as the user drives them: opened by name as the menu and the side bar open
// them, dates typed, ticks toggled with the space bar, buttons clicked, the file dialogs
// answered, and what each window shows and says checked.

#include "exchangefixture.h"
#include "wizarddriving.h"

#include "base/appset.h"
#include "base/notices.h"
#include "exchange/exchangewindows.h"
#include "exchange/receiverwindow.h"
#include "exchange/senderwindow.h"
#include "forms/stdcontrols.h"
#include "shell/componentlaunch.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace exchange;
using namespace wizarddriving;

namespace {

// Adds nothing to the base fixture and exists to give the suite its name. The tests take the
// connection, the temporary folder, the recorded message boxes and the window opener from
// WizardWindowTest. As they are TEST_P bodies, they run only through the instantiation at the end
// of the file.
class WizardWindows : public WizardWindowTest {};

} // namespace

// Walks one sender window through its four pages in order. The ticks removed on the first two
// pages decide the counts in every later message, so changing a tick means reworking those numbers
// too.
TEST_P(WizardWindows, SenderFindsPacksAndSavesWhatTheUserTicked)
{
    seedDocuments(conn);
    auto *w = open<SenderWindow>("sender");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Slanje podataka"));
    EXPECT_EQ(tabs(w->pages()), (QStringList{"Odabir", "Dokumenti", "Pakiranje", "Slanje"}));
    auto *start = w->findChild<QDateEdit *>(QStringLiteral("startdate1"));
    auto *end = w->findChild<QDateEdit *>(QStringLiteral("enddate1"));
    ASSERT_TRUE(start && end);
    EXPECT_EQ(start->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    // Only digits are typed; the field supplies the dots. The range matters at both ends: ZB-1 is
    // dated 01.03. and ZB-2 31.03., so the document list below also proves that both bounds are
    // inclusive.
    typeDate(start, "01032026");
    typeDate(end, "31032026");
    EXPECT_EQ(start->text(), QStringLiteral("01.03.2026"));
    EXPECT_EQ(end->text(), QStringLiteral("31.03.2026"));
    auto *kinds = w->findChild<QTableWidget *>(QStringLiteral("grdkinds"));
    ASSERT_NE(kinds, nullptr);
    EXPECT_EQ(gridRows(kinds).size(), 7);
    EXPECT_EQ(gridRows(kinds)[6], QStringLiteral("[x] ADEVFAKT Devizne Avio fakture"));
    // With this kind out, PP-1 of 15.03. must be missing from the list although its date is in
    // range.
    toggleTick(kinds, 1); // POJPOS out
    savePicture(w, QStringLiteral("n46_sender_odabir"));
    click(w, QStringLiteral("Izdvoji dokumente"));
    EXPECT_EQ(w->pages()->currentIndex(), 1);
    auto *docs = w->findChild<QTableWidget *>(QStringLiteral("grddocs"));
    ASSERT_NE(docs, nullptr);
    // The invoices of the application's own tables are not there in this database yet.
    EXPECT_EQ(gridRows(docs), (QStringList{"[x] ZBPOS ZB-1 01.03.2026", "[x] ZBPOS ZB-2 31.03.2026", "[x] AWBPOS AW-1 15.03.2026"}));
    // Row 1 is ZB-2. ZB-1 and AW-1 stay ticked and are the 2 documents counted in both save
    // messages.
    toggleTick(docs, 1);
    savePicture(w, QStringLiteral("n46_sender_dokumenti"));
    click(w, QStringLiteral("Pripremi dokumente za slanje"));
    EXPECT_EQ(w->pages()->currentIndex(), 2);

    auto *format = w->findChild<QComboBox *>(QStringLiteral("packetformat"));
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->currentText(), QStringLiteral("Interni v1.0"));
    format->setFocus();
    QTest::keyClick(format, Qt::Key_Down);
    // The label shown and the item's data differ; the data carries the format's identifier.
    EXPECT_EQ(format->currentData().toString(), QStringLiteral("UNIPLUS_1_0"));
    savePicture(w, QStringLiteral("n46_sender_pakiranje"));
    w->pages()->setCurrentIndex(3);
    // The accounting format writes the accounting import file of the ticked invoices; the
    // shipments ticked here are kinds it does not take, and the message counts and names them.
    const QString accounting = dir.filePath(QStringLiteral("RYIF2600001.txt"));
    // The answer is set up before the click, because the dialog opens and has to be answered while
    // the click is still being handled.
    answerFileDialog(accounting);
    click(w, QStringLiteral("Snimi na disk"));
    // An assertion that stops the test, since taking the last entry of an empty list is not
    // allowed in Qt.
    ASSERT_FALSE(messages.boxes.isEmpty());
    // Taking the message out, not just reading it, empties the list again, so the next check for a
    // message can only be met by the second save.
    EXPECT_EQ(messages.boxes.takeLast(),
              QStringLiteral("Slanje podataka: Snimljena je datoteka \"%1\": faktura 0, redaka 0 (od toga knjiženja 0).\n"
                             "Dokumenata vrsta koje datoteka ne prima: 2 (ZBPOS ZB-1, AWBPOS AW-1).")
                  .arg(QFileInfo(accounting).absoluteFilePath()));
    // The file is written even when no invoice goes into it.
    EXPECT_TRUE(QFileInfo::exists(accounting));
    // Back to the first format, so that the next save through the same button writes the packet
    // and not the accounting file.
    w->pages()->setCurrentIndex(2);
    format->setFocus();
    QTest::keyClick(format, Qt::Key_Up);

    w->pages()->setCurrentIndex(3);
    savePicture(w, QStringLiteral("n46_sender_slanje"));
    const QString path = dir.filePath(QStringLiteral("paket.xml"));
    answerFileDialog(path);
    click(w, QStringLiteral("Snimi na disk"));
    ASSERT_FALSE(messages.boxes.isEmpty());
    // Each document makes three blocks, so two ticked documents give 6.
    EXPECT_EQ(messages.boxes.last(), QStringLiteral("Slanje podataka: Zapisano dokumenata: 2 (blokova: 6, zapisa: 6) u datoteku %1.").arg(path))
        << messages.boxes.last().toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("ZB-1")) << "ticked";
    EXPECT_FALSE(bytes.contains("ZB-2")) << "unticked on the second page";

    // By mail: without a mail client the packet stays in the working folder and the message says so.
    const QByteArray oldPath = qgetenv("PATH");
    // PATH points at the test folder alone, so no mail program is found there. The variable
    // belongs to the whole process, so it is put back right after the click, before any assertion
    // could end the test early.
    qputenv("PATH", dir.path().toLocal8Bit());
    click(w, QStringLiteral("Pošalji kao E-mail"));
    qputenv("PATH", oldPath);
    const QString mailed = QDir(dir.path()).absoluteFilePath(QStringLiteral("KelvadrunikData.xml"));
    ASSERT_FALSE(messages.boxes.isEmpty());
    EXPECT_TRUE(messages.boxes.last().startsWith(QStringLiteral("Slanje podataka: Program za e-poštu nije dostupan. Paket je spremljen: ") + mailed))
        << messages.boxes.last().toStdString();
    EXPECT_TRUE(QFile::exists(mailed));
}

// Makes a real packet with the sender window, empties tables the seed filled, then reads the
// packet back. Of four packed documents the kind tick removes two and the document tick one,
// leaving PP-1 to import.
TEST_P(WizardWindows, ReceiverLoadsListsAndImportsThePacket)
{
    seedDocuments(conn);
    auto *sender = open<SenderWindow>("sender");
    ASSERT_NE(sender, nullptr);
    sender->findChild<QDateEdit *>(QStringLiteral("startdate1"))->setDate(QDate(2026, 3, 1));
    sender->findChild<QDateEdit *>(QStringLiteral("enddate1"))->setDate(QDate(2026, 3, 31));
    click(sender, QStringLiteral("Izdvoji dokumente"));
    const QString path = dir.filePath(QStringLiteral("paket.xml"));
    ASSERT_TRUE(sender->writePacketTo(path));
    // Drops whatever the sender reported, so that later checks see the receiver's messages alone.
    messages.boxes.clear();
    shell::releaseHeldForm(QStringLiteral("sender"));
    // Without these deletions the row found at the end could be a seeded one and would prove
    // nothing about the import.
    ASSERT_TRUE(conn.exec(QStringLiteral("DELETE FROM pojpos_z")));
    ASSERT_TRUE(conn.exec(QStringLiteral("DELETE FROM zbpos_z")));

    auto *w = open<ReceiverWindow>("receiver");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Prijem dokumenata"));
    EXPECT_EQ(tabs(w->pages()), (QStringList{"Prijem podataka", "Odabir dokumenata", QString::fromUtf8("Učitavanje")}));
    savePicture(w, QStringLiteral("n46_receiver_prijem"));

    // A file that is no packet: the message names it, nothing is loaded.
    const QString wrong = dir.filePath(QStringLiteral("nije paket.xml"));
    QFile bad(wrong);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("<racun/>");
    bad.close();
    EXPECT_FALSE(w->loadPacket(wrong));
    ASSERT_FALSE(messages.boxes.isEmpty());
    // Taken out so that the empty list checked after the good packet shows that loading it raised
    // no message.
    EXPECT_TRUE(messages.boxes.takeLast().contains(wrong));

    answerFileDialog(path);
    click(w, QStringLiteral("Učitaj datoteku"));
    EXPECT_TRUE(messages.boxes.isEmpty()) << messages.boxes.join(u'\n').toStdString();
    // Loading fills in the period: the sender's range, which is also the span of the packed
    // documents' dates.
    EXPECT_EQ(w->findChild<QDateEdit *>(QStringLiteral("startdate1"))->text(), QStringLiteral("01.03.2026"));
    EXPECT_EQ(w->findChild<QDateEdit *>(QStringLiteral("enddate1"))->text(), QStringLiteral("31.03.2026"));
    w->pages()->setCurrentIndex(1);
    toggleTick(w->findChild<QTableWidget *>(QStringLiteral("grdkinds")), 0); // ZBPOS out
    savePicture(w, QStringLiteral("n46_receiver_odabir"));
    click(w, QStringLiteral("Izdvoji dokumente"));
    // Unlike the sender, this window does not move on after the selection, so the test turns the
    // page itself.
    EXPECT_EQ(w->pages()->currentIndex(), 1);
    w->pages()->setCurrentIndex(2);
    auto *docs = w->findChild<QTableWidget *>(QStringLiteral("grddocs"));
    ASSERT_NE(docs, nullptr);
    // Four packed documents less ZB-1 and ZB-2. The rows are indexed next, so a wrong count must
    // stop the test.
    ASSERT_EQ(docs->rowCount(), 2);
    EXPECT_TRUE(gridRows(docs)[0].endsWith(QStringLiteral("PP-1 15.03.2026")));
    toggleTick(docs, 1); // AW-1 out
    savePicture(w, QStringLiteral("n46_receiver_ucitavanje"));
    click(w, QStringLiteral("Učitaj odabrane dokumente"));
    ASSERT_FALSE(messages.boxes.isEmpty());
    EXPECT_EQ(messages.boxes.last(), QStringLiteral("Prijem dokumenata: Učitano dokumenata: 1 (blokova: 3, zapisa: 2).")) << messages.boxes.last().toStdString();
    const auto rs = conn.query(QStringLiteral("SELECT zbirpos_id FROM zbpos_z"));
    ASSERT_TRUE(rs.has_value());
    // One row means that neither ZB document came back. PP-1 is of kind POJPOS, yet the import
    // stores it in zbpos_z.
    ASSERT_EQ(rs->rows.size(), 1u);
    EXPECT_EQ(rs->rows[0][0].toText().trimmed(), QStringLiteral("PP-1"));
}

// The same window class opened under another name has three pages and packs by other rules: ticks
// on the document list do not limit what is packed.
TEST_P(WizardWindows, EarlierWindowPacksEveryListedDocumentAndSavesThePackedRows)
{
    seedDocuments(conn);
    auto *w = open<SenderWindow>("sendtopryd");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(tabs(w->pages()), (QStringList{"Odabir", "Dokumenti", "Pakiranje i slanje"}));
    typeDate(w->findChild<QDateEdit *>(QStringLiteral("startdate1")), "01032026");
    typeDate(w->findChild<QDateEdit *>(QStringLiteral("enddate1")), "31032026");
    click(w, QStringLiteral("Izdvoji dokumente"));
    EXPECT_EQ(w->pages()->currentIndex(), 0) << "the earlier window stays on its first page";
    auto *docs = w->findChild<QTableWidget *>(QStringLiteral("grddocs"));
    // No kind is unticked here, so PP-1 is listed beside ZB-1, ZB-2 and AW-1.
    ASSERT_EQ(docs->rowCount(), 4);
    EXPECT_EQ(docs->horizontalHeaderItem(3)->text(), QStringLiteral("Oznaka dokumenta"));
    toggleTick(docs, 0);
    w->pages()->setCurrentIndex(1);
    // The start value tells failures apart: -1 means the row window never opened, -2 that it
    // opened without a table.
    int shownRows = -1;
    // Registered before the click that opens the modal window. The callback must close that
    // window, or the click would not return.
    whenModal([&](QWidget *rowWindow) {
        auto *grid = rowWindow->findChild<QTableWidget *>();
        shownRows = grid ? grid->rowCount() : -2;
        savePicture(rowWindow, QStringLiteral("n46_sendtopryd_rows"));
        rowWindow->close();
    });
    click(w, QStringLiteral("Pripremi dokumente za slanje"));
    // Four documents of three rows each; had the unticked one been left out, 9 would show.
    EXPECT_EQ(shownRows, 12) << "every listed document, the unticked one too";
    w->pages()->setCurrentIndex(2);
    savePicture(w, QStringLiteral("n46_sendtopryd_pakiranje"));
    const QString path = dir.filePath(QStringLiteral("rani.xml"));
    answerFileDialog(path);
    click(w, QStringLiteral("Snimi"));
    ASSERT_FALSE(messages.boxes.isEmpty());
    // The 12 blocks saved match the 12 rows shown before.
    EXPECT_TRUE(messages.boxes.last().contains(QStringLiteral("Zapisano dokumenata: 4 (blokova: 12"))) << messages.boxes.last().toStdString();
}

// Runs every test above once for each database engine.
DBTEST_ON_BOTH_ENGINES(WizardWindows);
