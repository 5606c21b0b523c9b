// Sending and exporting a declaration from its browse window on each engine, through the
// window's own buttons and the "export" data component, into a temporary G2B documents folder:
// the message follows the declaration as read now (not the list's stale row), a resend
// replaces the draft, the reason dialog cancels or sends, failures are told and leave no
// draft, refusals take no interchange number, and "-> XML" writes the plain message.

#include "transittestsupport.h"
#include "../base/modalanswer.h"

#include "transit/declbrowser.h"
#include "transit/gdcancellreason.h"

#include "customs/draftfile.h"
#include "customs/g2bfactory.h"
#include "component/xgrdstd2.h"
#include "shell/componentlaunch.h"
#include "engine/connection.h"
#include "shell/app.h"
#include "shell/db.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using engine::Value;

namespace {

const QString LRN = QStringLiteral("6958306241126DS-000001"); // a "-" is fit for a file name
const QString MRN = QStringLiteral("26HR010007000001A4");

class DeclarationSending : public transittest::TransitTest {
protected:
    void SetUp() override
    {
        TransitTest::SetUp();
        if (HasFatalFailure()) return;
        savedG2b_ = shell::oapp().config.g2b;
        ASSERT_TRUE(QDir(g2b_.path()).mkdir(QStringLiteral("drafts")));
        drafts = g2b_.filePath(QStringLiteral("drafts"));
        shell::G2bConfig &c = shell::oapp().config.g2b;
        c.datapath = g2b_.path() + QLatin1Char('/');
        c.TraderAppId = QStringLiteral("G2B klijent,v 0.0.23,APIS IT d.o.o.");
        c.namespaceBase = QStringLiteral("http://www.apis-it.hr");
        c.b2gNamespaceBase = QStringLiteral("http://www.carina.hr");
        const auto sealed = base::sealSecret(QStringLiteral("K9x2"));
        ASSERT_TRUE(sealed.has_value());
        run(QStringLiteral("INSERT INTO gdhead (uq_id, cguid, locrefnum, movrefnum, typeofdecl, decldate, declplace, "
                           "depcustoffrefnum, guatype, guarefnum, guaacccode, principalname, principaltin) VALUES "
                           "('0700000001', 'H1', ?, '', 'T1', ?, 'Zagreb', 'HR010007', '1', '09HR00000000000A1', ?, "
                           "'Demo Špedicija d.o.o.', 'HR69583062411')"),
            {Value::text(LRN), Value::date(QDate(2026, 3, 2)), Value::text(*sealed)});
        run(QStringLiteral("INSERT INTO gditem (uq_id, cguid, puq_id, pcguid, itemnum, goodsdesc, containers) VALUES "
                           "('0700000011', 'I1', '0700000001', 'H1', '1', 'Vino', 'A;B')"));
    }
    void TearDown() override
    {
        customs::setDraftRenameHook({});
        if (browser) browser->close();
        viewer_.release();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell::oapp().config.g2b = savedG2b_;
        TransitTest::TearDown();
    }
    void open()
    {
        viewer_ = build(QStringLiteral("viewer"));
        browser = qobject_cast<ncts::browsercontroler *>(viewer_.get());
        ASSERT_NE(browser, nullptr) << reported.join(QLatin1Char('\n')).toStdString();
        browser->show();
        QApplication::processEvents();
    }
    /// Presses a button of the window's command bar.
    void press(const char *name)
    {
        auto *button = browser->findChild<QAbstractButton *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
        QApplication::processEvents();
    }
    QStringList draftFiles() const { return QDir(drafts).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    QString draft(const QString &name) const
    {
        QFile f(QDir(drafts).filePath(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    qint64 interchanges()
    {
        const auto r = rows(QStringLiteral("SELECT value FROM dbcounters WHERE counterid = 'G2BICR'"));
        return r.empty() ? 0 : qint64(r.front().front().toNumber());
    }

    std::unique_ptr<QObject> viewer_;
    ncts::browsercontroler *browser = nullptr;
    QString drafts;

private:
    QTemporaryDir g2b_;
    shell::G2bConfig savedG2b_;
};

TEST_P(DeclarationSending, SendsTheDeclarationThenItsAmendmentOnceAnMrnIsStoredAndAResendReplacesIt)
{
    open();
    press("cmdexpg2b");
    ASSERT_EQ(draftFiles(), QStringList{QStringLiteral("c0015b_") + LRN + QStringLiteral(".g2b")}) << messages.join(QLatin1Char('|')).toStdString();
    const QString first = draft(draftFiles().front());
    EXPECT_TRUE(first.contains(QStringLiteral("<ns4:CC015B ")));
    EXPECT_EQ(between(first, QStringLiteral("b2g:Description")), QStringLiteral("c0015b_") + LRN);
    EXPECT_EQ(between(first, QStringLiteral("ct:AccessCode")), QStringLiteral("K9x2"));
    EXPECT_EQ(between(first, QStringLiteral("b2g:TraderMsgId")).size(), 36);

    // Another workstation's intake stores the MRN over a connection of its own; this list is
    // not reloaded.
    {
        const auto db = shell::oapp().db;
        ASSERT_TRUE(db);
        engine::Connection other;
        QString odbc;
        if (!isSqlite()) {
            // The test database's connection text with this test's own schema.
            const auto schema = rows(QStringLiteral("SELECT current_schema() AS s"));
            ASSERT_FALSE(schema.empty());
            odbc = QString::fromUtf8(qgetenv("NCTS_TEST_ODBC"))
                   + QStringLiteral("ConnSettings={SET search_path TO %1};").arg(engine::rtrim(schema.front().front().toText()));
        }
        ASSERT_TRUE(isSqlite() ? other.openNative(db->datasource) : other.openOdbc(odbc)) << other.lastError().toStdString();
        ASSERT_TRUE(other.exec(QStringLiteral("UPDATE gdhead SET movrefnum = ? WHERE uq_id = '0700000001'"), {Value::text(MRN)}))
            << other.lastError().toStdString();
        other.close();
    }
    press("cmdexpg2b");
    const QString amendment = QStringLiteral("c0013b_") + MRN + QStringLiteral(".g2b");
    ASSERT_TRUE(draftFiles().contains(amendment)) << draftFiles().join(QLatin1Char(',')).toStdString();
    const QString second = draft(amendment);
    EXPECT_TRUE(second.contains(QStringLiteral("<ns4:CC013B ")));
    EXPECT_EQ(between(second, QStringLiteral("DocumentReferenceNumber")), MRN);
    EXPECT_FALSE(second.contains(QStringLiteral("ct:Containers")));
    // The list's row now shows the MRN the read found.
    EXPECT_EQ(transittest::text(*browser->model()->cursorOf(QStringLiteral("CA__GDHEAD")), "movrefnum"), MRN);

    press("cmdexpg2b");
    const QString third = draft(amendment);
    EXPECT_EQ(draftFiles().size(), 2);
    EXPECT_NE(between(third, QStringLiteral("b2g:TraderMsgId")), between(second, QStringLiteral("b2g:TraderMsgId")));
    EXPECT_EQ(between(third, QStringLiteral("ct:InterchangeControlReference")).toLongLong(),
              between(second, QStringLiteral("ct:InterchangeControlReference")).toLongLong() + 1);
    EXPECT_EQ(interchanges(), 3);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
}

TEST_P(DeclarationSending, TheClientSendsTheDraftAndAnIntakePassBringsTheMrnAndTheAnswers)
{
    open();
    press("cmdexpg2b");
    const QString name = QStringLiteral("c0015b_") + LRN + QStringLiteral(".g2b");
    ASSERT_EQ(draftFiles(), QStringList{name});
    const QString sent = draft(name);
    const QString traderMsgId = between(sent, QStringLiteral("b2g:TraderMsgId"));

    // The client: the draft moves into sent/, the acknowledgement and the CC028A arrive.
    const QString root = shell::oapp().config.g2b.datapath;
    ASSERT_TRUE(QDir(root).mkdir(QStringLiteral("sent")) && QDir(root).mkdir(QStringLiteral("inbox")));
    ASSERT_TRUE(QFile::rename(QDir(drafts).filePath(name), root + QStringLiteral("sent/") + name));
    const auto put = [&root](const QString &file, const QString &text) {
        QFile f(root + QStringLiteral("inbox/") + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    };
    put(QStringLiteral("ack.b2g"),
        QStringLiteral("<b2g:B2GDocument xmlns:b2g=\"http://www.carina.hr/b2g/v1.0.0#\"><b2g:RequestHeader><b2g:TraderMsgId>%1</b2g:TraderMsgId>"
                       "</b2g:RequestHeader><b2g:ResponseHeader><b2g:DocUuid>U-ACK</b2g:DocUuid></b2g:ResponseHeader></b2g:B2GDocument>")
            .arg(traderMsgId));
    put(QStringLiteral("cc028a.b2g"),
        QStringLiteral("<b2g:B2GDocument xmlns:b2g=\"http://www.carina.hr/b2g/v1.0.0#\"><b2g:RequestHeader><b2g:DocUuid>U-028</b2g:DocUuid>"
                       "</b2g:RequestHeader><b2g:Content><b2g:DocType>CC028A-MSG.NCTS</b2g:DocType><b2g:Data><a:CC028A xmlns:a=\"urn:a\" "
                       "xmlns:ct=\"urn:ct\"><a:TechnicalHeader><ct:MessageType>CC028A</ct:MessageType></a:TechnicalHeader><a:BusinessHeader>"
                       "<a:ReferenceNumber>%1</a:ReferenceNumber><a:DocumentReferenceNumber>%2</a:DocumentReferenceNumber></a:BusinessHeader>"
                       "</a:CC028A></b2g:Data></b2g:Content></b2g:B2GDocument>")
            .arg(LRN, MRN));

    // A tick: a pass of the intake's data component, as the checker runs it.
    customs::registerG2bComponents();
    {
        std::unique_ptr<QObject> data(shell::doCompFactory(QStringLiteral("data"), QStringLiteral("factory"), QStringLiteral("g2bmsg")));
        auto *intake = dynamic_cast<shell::DataController *>(data.get());
        ASSERT_NE(intake, nullptr);
        EXPECT_TRUE(intake->exectask(QStringLiteral("G2BTODB")));
    }
    EXPECT_EQ(engine::rtrim(rows(QStringLiteral("SELECT movrefnum FROM gdhead WHERE uq_id = '0700000001'")).front().front().toText()), MRN);

    press("cmdreload");
    auto *answers = browser->gridg2bmsg();
    ASSERT_NE(answers, nullptr);
    QStringList kinds;
    for (int r = 0; r < answers->model()->rowCount(); ++r)
        for (int c = 0; c < answers->model()->columnCount(); ++c)
            if (!answers->isColumnHidden(c) && QStringList({QStringLiteral("Vrsta"), QStringLiteral("doctype")}).contains(answers->model()->headerData(c, Qt::Horizontal).toString()))
                kinds << answers->model()->index(r, c).data().toString().trimmed();
    kinds.sort();
    EXPECT_EQ(kinds, (QStringList{QString(), QStringLiteral("CC015"), QStringLiteral("CC028")})) << "the acknowledgement has no type";

    press("cmdexpg2b");
    EXPECT_TRUE(draftFiles().contains(QStringLiteral("c0013b_") + MRN + QStringLiteral(".g2b"))) << draftFiles().join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
}

TEST_P(DeclarationSending, TheCancellationAsksForItsReasonAndEscWritesNothing)
{
    run(QStringLiteral("UPDATE gdhead SET movrefnum = ? WHERE uq_id = '0700000001'"), {Value::text(MRN)});
    open();
    // Esc closes the dialog: no message, no number, no file.
    bool asked = false;
    whenModal([&](QWidget *w) {
        asked = qobject_cast<ncts::gdcancellreason *>(w) != nullptr;
        transittest::key(w, Qt::Key_Escape);
    });
    press("cmdexpg2b_ie014");
    EXPECT_TRUE(asked);
    EXPECT_TRUE(draftFiles().isEmpty());
    EXPECT_EQ(interchanges(), 0);

    // "Snimi" with nothing typed is refused and the dialog stays; then the reason is sent.
    bool pictured = false;
    whenModal([&](QWidget *w) {
        auto *d = qobject_cast<ncts::gdcancellreason *>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Opis razloga  poništenja"));
        d->Xcmdstd21->click();
        EXPECT_TRUE(d->isVisible());
        d->edreason->setFocus();
        d->edreason->setPlainText(QStringLiteral("Pogrešan \"broj\" & <greška>"));
        pictured = transittest::savePicture(*d, QStringLiteral("transit-cancellreason-%1.png").arg(QString::fromStdString(GetParam())));
        d->Xcmdstd21->click();
    });
    press("cmdexpg2b_ie014");
    EXPECT_TRUE(pictured);
    EXPECT_EQ(messages, QStringList{ncts::gdcancellreason::emptyreason()});
    const QString name = QStringLiteral("c0014a_") + MRN + QStringLiteral(".g2b");
    ASSERT_EQ(draftFiles(), QStringList{name});
    const QString text = draft(name);
    EXPECT_EQ(between(text, QStringLiteral("CancellationReason")), QStringLiteral("Pogrešan &quot;broj&quot; &amp; &lt;greška&gt;"));
    EXPECT_EQ(between(text, QStringLiteral("DocumentReferenceNumber")), MRN);
    EXPECT_EQ(interchanges(), 1);
}

TEST_P(DeclarationSending, RefusalsAreToldAndTakeNoNumber)
{
    open();
    struct Case {
        const char *name;
        std::function<void()> change;
        const char *button;
        QString says;
    } cases[] = {
        {"no MRN to cancel", [] {}, "cmdexpg2b_ie014", QStringLiteral("Poruka CC014A nije izrađena: nije upisano polje \"MRN\".")},
        {"a slash in the LRN", [this] { run(QStringLiteral("UPDATE gdhead SET locrefnum = 'HR/../../x'")); }, "cmdexpg2b",
         QStringLiteral("Poruka CC015B nije izrađena: polje \"LRN\" sadrži \"/\", što ne smije biti u nazivu datoteke.")},
        {"no LRN", [this] { run(QStringLiteral("UPDATE gdhead SET locrefnum = ''")); }, "cmdexpg2b",
         QStringLiteral("Poruka CC015B nije izrađena: nije upisano polje \"LRN\".")},
        {"no namespace", [] { shell::oapp().config.g2b.namespaceBase.clear(); }, "cmdexpg2b",
         QStringLiteral("Poruka CC015B nije izrađena: nije postavljena postavka \"G2B/namespaceBase\".")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        messages.clear();
        press(c.button);
        EXPECT_EQ(messages, QStringList{c.says});
        EXPECT_TRUE(draftFiles().isEmpty());
        EXPECT_EQ(interchanges(), 0);
    }
    
}

TEST_P(DeclarationSending, AFailedWriteIsToldAndLeavesNoDraft)
{
    open();
    customs::setDraftRenameHook([] { return QStringLiteral("disk je pun"); });
    press("cmdexpg2b");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(QDir(drafts).filePath(QStringLiteral("c0015b_") + LRN + QStringLiteral(".g2b")))))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("disk je pun."))) << messages[0].toStdString();
    EXPECT_TRUE(draftFiles().isEmpty()) << draftFiles().join(QLatin1Char(',')).toStdString();
    customs::setDraftRenameHook({});

    // The drafts folder is gone: said with its path, and not made again.
    ASSERT_TRUE(QDir(drafts).removeRecursively());
    messages.clear();
    press("cmdexpg2b");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("ne postoji"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(drafts))) << messages[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(drafts));
}

TEST_P(DeclarationSending, ExportWritesThePlainDeclarationWithoutTheAccessCodeWhereTheDialogSays)
{
    open();
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("izvoz.xml"));
    whenModal([&](QWidget *w) {
        auto *d = qobject_cast<QFileDialog *>(w);
        ASSERT_NE(d, nullptr);
        chooseInFileDialog(d, path);
    });
    press("cmdexpxml");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << messages.join(QLatin1Char('|')).toStdString();
    const QString xml = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CC015B xmlns=\"http://www.apis-it.hr/b21/ncts/ed/2009/cc015b\"")));
    EXPECT_EQ(between(xml, QStringLiteral("ReferenceNumber")), LRN);
    EXPECT_EQ(between(xml, QStringLiteral("ct:GuaranteeReferenceNumber")), QStringLiteral("09HR00000000000A1"));
    EXPECT_FALSE(xml.contains(QStringLiteral("AccessCode")));
    EXPECT_FALSE(xml.contains(QStringLiteral("K9x2")));
    EXPECT_FALSE(xml.contains(QStringLiteral("b2g:")));
    EXPECT_TRUE(draftFiles().isEmpty());

    // A cancelled dialog writes nothing.
    const QString other = out.filePath(QStringLiteral("drugi.xml"));
    whenModal([&](QWidget *w) {
        if (auto *d = qobject_cast<QFileDialog *>(w)) {
            d->selectFile(other);
            d->reject();
        }
    });
    press("cmdexpxml");
    EXPECT_FALSE(QFileInfo::exists(other));
}

COMPONENT_TEST_ON_BOTH_ENGINES(DeclarationSending);

} // namespace
