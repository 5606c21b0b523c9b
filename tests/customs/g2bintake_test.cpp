// The intake of the G2B documents folder: a fixture plays the G2B client in a folder of the
// test's own (drafts moved into sent/, answers written by hand into inbox/), and each pass runs
// through the data component the program makes, on both engines.

#include "../component/componenttestsupport.h"

#include "customs/g2bfactory.h"
#include "customs/g2bintake.h"

#include "base/notices.h"
#include "shell/app.h"
#include "shell/componentlaunch.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <memory>

using engine::Value;

namespace {

// manyAnswers() builds the same number for i = 41: "6958306241126DS" and 41 padded to seven
// digits. TwoProcessesOverOneFolderStoreEachDocumentOnce depends on that match with the fixture's
// declaration, so the two must change together.
const QString kLrn = QStringLiteral("6958306241126DS0000041");
const QString kMrn = QStringLiteral("26HR010007000001A4");
const QString kSentId = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");
const QString kAmendId = QStringLiteral("1A2B3C4D-0000-4000-8000-000000000013");

QString b2gOpen(const QString &prefix = QStringLiteral("b2g"), const QString &ns = QStringLiteral("http://www.carina.hr/b2g/v1.0.0#"))
{
    // Leaves the root element open, and the caller has to close it under the same prefix.
    // sentDoc() and ackDoc() write "b2g:" literally and so need the default prefix.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><%1:B2GDocument xmlns:%1=\"%2\">").arg(prefix, ns);
}

/// A sent envelope as the writer makes it: request header, and the message under "ns4:".
QString sentDoc(const QString &traderMsgId, const QString &type, const QString &msgId, const QString &lrn, const QString &mrn)
{
    // An empty number leaves its element out altogether instead of writing an empty one. The tests
    // use this for a CC015B with an LRN alone and a CC013B with an MRN alone.
    QString business;
    if (!lrn.isEmpty()) business += QStringLiteral("<ReferenceNumber>%1</ReferenceNumber>").arg(lrn);
    if (!mrn.isEmpty()) business += QStringLiteral("<DocumentReferenceNumber>%1</DocumentReferenceNumber>").arg(mrn);
    // Two ids serve two kinds of answer. The envelope's TraderMsgId is what an acknowledgement or
    // a CC917A refers to, and the message's own MessageIdentification is what a CC906A refers to.
    // The arg() call applies to the second literal alone, as b2gOpen() has filled its own markers
    // already.
    return b2gOpen()
           + QStringLiteral("<b2g:RequestHeader><b2g:TraderId>69583062411</b2g:TraderId><b2g:TraderMsgId>%1</b2g:TraderMsgId>"
                            "</b2g:RequestHeader><b2g:Content><b2g:DocType>%2-MSG.NCTS</b2g:DocType><b2g:Data encoding=\"EMBEDDED\">"
                            "<ns4:%2 xmlns=\"urn:m\" xmlns:ct=\"urn:ct\" xmlns:ns4=\"urn:m\"><TechnicalHeader>"
                            "<ct:MessageSender>69583062411</ct:MessageSender><ct:MessageRecipient>NTA.HR</ct:MessageRecipient>"
                            "<ct:DateOfPreparation>2026-03-05</ct:DateOfPreparation><ct:TimeOfPreparation>14:07:09</ct:TimeOfPreparation>"
                            "<ct:TestIndicator>1</ct:TestIndicator><ct:MessageIdentification>%3</ct:MessageIdentification>"
                            "<ct:MessageType>%2</ct:MessageType></TechnicalHeader><BusinessHeader>%4</BusinessHeader></ns4:%2>"
                            "</b2g:Data></b2g:Content></b2g:B2GDocument>")
                 .arg(traderMsgId, type, msgId, business);
}

QString ackDoc(const QString &traderMsgId, const QString &docUuid)
{
    // An acknowledgement has no Content and so no document type. The tests therefore find its row
    // by a blank doctype, and its TraderMsgId is its one link to the sent document.
    return b2gOpen()
           + QStringLiteral("<b2g:RequestHeader><b2g:TraderId>69583062411</b2g:TraderId><b2g:TraderMsgId>%1</b2g:TraderMsgId>"
                            "</b2g:RequestHeader><b2g:ResponseHeader><b2g:DocUuid>%2</b2g:DocUuid>"
                            "<b2g:ReceiveTimestamp>2026-03-05T14:08:10Z</b2g:ReceiveTimestamp></b2g:ResponseHeader></b2g:B2GDocument>")
                 .arg(traderMsgId, docUuid);
}

/// A customs document: request header with its DocUuid, and `message` inside the data element.
QString customsDoc(const QString &docUuid, const QString &docType, const QString &message,
                   const QString &prefix = QStringLiteral("b2g"), const QString &ns = QStringLiteral("http://www.carina.hr/b2g/v1.0.0#"))
{
    // The DocUuid stands in the request header here, where an acknowledgement has it in the
    // response header. An empty `docUuid` still writes the element, with nothing in it.
    return b2gOpen(prefix, ns)
           + QStringLiteral("<%1:RequestHeader><%1:TraderId>NTA.HR</%1:TraderId><%1:DocUuid>%2</%1:DocUuid></%1:RequestHeader>"
                            "<%1:Content><%1:DocType>%3</%1:DocType><%1:Data>%4</%1:Data></%1:Content></%1:B2GDocument>")
                 .arg(prefix, docUuid, docType, message);
}

QString cc028(const QString &lrn, const QString &mrn, const QString &t = QStringLiteral("ns1"), const QString &ctPrefix = QStringLiteral("ct"),
              const QString &ns = QStringLiteral("urn:cc028a"))
{
    // The message prefix, the common prefix and the message namespace can all be changed while the
    // values stay the same, which G2bDocument's first test needs. TestIndicator is "true" here and
    // "1" in sentDoc(), and both must be read as a logical true.
    return QStringLiteral("<%1:CC028A xmlns:%1=\"%3\" xmlns:%2=\"urn:ct\"><%1:TechnicalHeader><%2:MessageSender>NTA.HR</%2:MessageSender>"
                          "<%2:DateOfPreparation>2026-03-05</%2:DateOfPreparation><%2:TestIndicator>true</%2:TestIndicator>"
                          "<%2:MessageIdentification>9001</%2:MessageIdentification><%2:MessageType>CC028A</%2:MessageType>"
                          "</%1:TechnicalHeader><%1:BusinessHeader><%1:ReferenceNumber>%4</%1:ReferenceNumber>"
                          "<%1:DocumentReferenceNumber>%5</%1:DocumentReferenceNumber></%1:BusinessHeader></%1:CC028A>")
        .arg(t, ctPrefix, ns, lrn, mrn);
}

QString cc906(const QString &origMsgId)
{
    // There is neither an LRN nor an MRN here. The link to the declaration runs through
    // OriginalMessageIdentification alone, so with "41" the row must take its LRN from the sent
    // CC015B whose message id is 41.
    return QStringLiteral("<e:CC906A xmlns:e=\"urn:cc906a\"><e:TechnicalHeader><e:MessageSender>NTA.HR</e:MessageSender>"
                          "<e:MessageIdentification>9002</e:MessageIdentification><e:MessageType>CC906A</e:MessageType>"
                          "</e:TechnicalHeader><e:OriginalMessageIdentification>%1</e:OriginalMessageIdentification></e:CC906A>")
        .arg(origMsgId);
}

QString cc917(const QString &traderMsgId, const QString &docUuid)
{
    // The refused document's header is repeated inside the message, with the same element names as
    // the envelope's own. The ids to keep are these inner ones: a stored CC917A is expected with
    // "U-REF-013", not with the envelope's "U-917".
    return QStringLiteral("<ns5:CC917A xmlns:ns5=\"urn:cc917a\"><ns5:B2GDocumentInfo><ns5:RequestHeader><ns5:TraderId>69583062411</ns5:TraderId>"
                          "<ns5:TraderMsgId>%1</ns5:TraderMsgId><ns5:DocUuid>%2</ns5:DocUuid></ns5:RequestHeader></ns5:B2GDocumentInfo>"
                          "</ns5:CC917A>")
        .arg(traderMsgId, docUuid);
}

QString businessAnswer(const QString &type, const QString &lrn, const QString &mrn)
{
    // An empty `lrn` leaves the element out, so the LRN has to come from a row stored earlier. The
    // MRN is written in either case.
    QString business;
    if (!lrn.isEmpty()) business += QStringLiteral("<a:ReferenceNumber>%1</a:ReferenceNumber>").arg(lrn);
    business += QStringLiteral("<a:DocumentReferenceNumber>%1</a:DocumentReferenceNumber>").arg(mrn);
    return QStringLiteral("<a:%1 xmlns:a=\"urn:a\" xmlns:ct=\"urn:ct\"><a:TechnicalHeader><ct:MessageIdentification>9003</ct:MessageIdentification>"
                          "<ct:MessageType>%1</ct:MessageType></a:TechnicalHeader><a:BusinessHeader>%2</a:BusinessHeader></a:%1>")
        .arg(type, business);
}

QString dm101(const QString &mrn)
{
    // The MRN stands directly below the message element here, without a BusinessHeader or a
    // TechnicalHeader around it, so a reader that looks for it in the header alone would miss it.
    return QStringLiteral("<d:DM101A xmlns:d=\"urn:dm\"><d:DocumentReferenceNumber>%1</d:DocumentReferenceNumber>"
                          "<d:Pdf>JVBERi0xLjQKJcfsj6IKMSAwIG9iago8PD4+CmVuZG9iagp0cmFpbGVyCjw8Pj4KJSVFT0YK</d:Pdf></d:DM101A>")
        .arg(mrn);
}

// Collects messages and message boxes in one list, in the order they come. clearMessage() removes
// nothing, so a test can count how often a text was shown over several passes.
class Notices : public base::NoticeSink {
public:
    void showMessage(const QString &text, bool) override { log << text; }
    void clearMessage() override {}
    void messageBox(const QString &text) override { log << text; }
    QStringList log;
};

// Gives each test a folder with drafts, sent and inbox, a database with one declaration that has
// no MRN yet, and a log of the notices. Tests write files, run pass() or passWith(), and then
// compare the returned counts with the rows, the file records and the notices. The folder setting,
// the hooks and the slice size lie outside the fixture, so TearDown() has to put them back.
class G2bIntakeTest : public comptest::ComponentDbTest {
protected:
    void SetUp() override
    {
        ComponentDbTest::SetUp();
        // A failed ASSERT in the base SetUp() returns from that function alone. Without this check
        // the set-up would go on without a usable database.
        if (HasFatalFailure()) return;
        customs::registerG2bComponents();
        // The slash at the end is needed: write() and snapshot() append names such as
        // "inbox/a_ack.b2g" to it directly.
        root = dir_.filePath(QStringLiteral("G2B documents")) + QLatin1Char('/');
        for (const char *sub : {"drafts", "sent", "inbox"}) ASSERT_TRUE(QDir().mkpath(root + QLatin1String(sub)));
        // The configuration is shared by the whole process, so the old path is kept for
        // TearDown(). pass() names no folder itself, so the test's folder has to be set here.
        savedPath_ = shell::oapp().config.g2b.datapath;
        shell::oapp().config.g2b.datapath = root;
        sink_ = std::make_unique<base::ScopedNoticeSink>(&notices);
        // The codes are matched by their number: a CC015 row gets the name of IE015, and a DM101
        // row that of IE101. IE013 and IE045 are left out, so CC013 and CC045 rows are expected
        // with a blank name.
        int key = 1;
        for (const auto &[code, name] : {std::pair{"IE015", "Tranzitna deklaracija"}, std::pair{"IE028", "Dodijeljen MRN"},
                                         std::pair{"IE906", "Poruka o pogrešci"}, std::pair{"IE917", "Odbijena poruka"},
                                         std::pair{"IE055", "Jamstvo nije valjano"}, std::pair{"IE101", "Prateći dokument"}})
            run(QStringLiteral("INSERT INTO g2bmsgcodes (uq_id, sifra, naziv) VALUES (?, ?, ?)"),
                {Value::integer(key++), Value::text(QLatin1String(code)), Value::text(QString::fromUtf8(name))});
        // The blank MRN lets a test see that a CC028A fills it in. The place is there to show that
        // the write leaves the other fields of the declaration alone.
        run(QStringLiteral("INSERT INTO gdhead (uq_id, cguid, locrefnum, movrefnum, declplace) VALUES ('0700000001', 'G1', ?, '', 'Zagreb')"),
            {Value::text(kLrn)});
    }
    void TearDown() override
    {
        // Some hooks hold references to local variables of their test, and one test does not take
        // its hook away itself. A hook left in place would be called in the next test with
        // references to variables that are gone.
        customs::setG2bStoreHook({});
        customs::setG2bFileHook({});
        customs::setG2bSliceDocuments(0);
        sink_.reset();
        shell::oapp().config.g2b.datapath = savedPath_;
        ComponentDbTest::TearDown();
    }

    void write(const QString &relative, const QByteArray &bytes)
    {
        // Opening for writing empties an existing file, which the test of the half-written file
        // relies on to replace it. A failed ASSERT leaves this helper only, not the test that
        // called it. The file is closed when `f` goes out of scope.
        QFile f(root + relative);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << relative.toStdString();
        f.write(bytes);
    }
    void write(const QString &relative, const QString &text) { write(relative, text.toUtf8()); }

    /// One pass as the program's data component runs it.
    customs::G2bPassCounts pass()
    {
        // Each pass gets a new component, so what a second pass knows cannot come from the first
        // one's object. It is looked up by name, as the program does it, and destroyed when the
        // function returns.
        std::unique_ptr<QObject> component(shell::doCompFactory(QStringLiteral("data"), QStringLiteral("factory"), QStringLiteral("g2bmsg")));
        auto *data = dynamic_cast<customs::g2bmsg_datacontroler *>(component.get());
        // An EXPECT and a plain return, because GoogleTest's ASSERT macros cannot be used in a
        // function that returns a value.
        EXPECT_NE(data, nullptr);
        if (!data) return {};
        data->exectask(QStringLiteral("G2BTODB"));
        return data->lastPass();
    }
    customs::G2bPassCounts passWith(qint64 sizeLimit, bool startup = false)
    {
        // Goes past the component to set what pass() offers no way to set: the size limit and the
        // start-up flag. It uses the fixture's connection, so the results can be read back in the
        // same way.
        customs::G2bPassOptions o;
        o.folder = root;
        o.sizeLimit = sizeLimit;
        o.startup = startup;
        return customs::G2bIntake(conn()).run(o);
    }

    /// The stored rows, oldest first: doctype | LRN | MRN | name | status | XML kept | path.
    QStringList table()
    {
        QStringList out;
        // Character columns can come back filled with blanks, hence the rtrim() on each. The
        // stored XML is cut down to "xml" or "-", and the path to its file name, because the
        // test's folder differs from run to run.
        for (const auto &r : rows(QStringLiteral("SELECT doctype, locrefnum, movrefnum, msgname, g2bstatus, g2bdata, g2bclientpath "
                                                  "FROM g2bmsg ORDER BY uq_id")))
            out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                       .arg(engine::rtrim(r[0].toText()), engine::rtrim(r[1].toText()), engine::rtrim(r[2].toText()),
                            engine::rtrim(r[3].toText()), engine::rtrim(r[4].toText()),
                            r[5].toText().startsWith(QLatin1String("<")) ? QStringLiteral("xml") : QStringLiteral("-"),
                            QFileInfo(engine::rtrim(r[6].toText())).fileName());
        return out;
    }
    QString declarationMrn()
    {
        const auto r = rows(QStringLiteral("SELECT movrefnum FROM gdhead WHERE uq_id = '0700000001'"));
        // "?" tells a missing declaration apart from one whose MRN is still blank.
        return r.empty() ? QStringLiteral("?") : engine::rtrim(r.front().front().toText());
    }
    /// Every file of the folder with the hash of its content.
    QMap<QString, QByteArray> snapshot()
    {
        // The keys hold folder and name, so a moved, renamed or deleted file changes the map, and
        // the hash shows changed content. QMap keeps its keys sorted, so the order of listing has
        // no effect on the comparison. Drafts are covered too.
        QMap<QString, QByteArray> out;
        for (const char *sub : {"drafts", "sent", "inbox"})
            for (const QFileInfo &fi : QDir(root + QLatin1String(sub)).entryInfoList(QDir::Files)) {
                QFile f(fi.filePath());
                if (f.open(QIODevice::ReadOnly))
                    out.insert(QLatin1String(sub) + QLatin1Char('/') + fi.fileName(), QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256));
            }
        return out;
    }

    /// The client's work after "-> G2B": the declaration sent, its amendment sent later, and
    /// the customs' answers. The file names list answers before the documents they answer.
    void clientPlays()
    {
        // A draft is not sent yet and must not be taken in. Neither its LRN nor its file may show
        // up in the rows or in the count of listed files.
        write(QStringLiteral("drafts/c0015b_next.g2b"), sentDoc(QStringLiteral("DDDDDDDD-0000-4000-8000-000000000000"), QStringLiteral("CC015B"),
                                                                 QStringLiteral("50"), QStringLiteral("DRAFTLRN"), QString()));
        // The sent CC013B comes before the CC015B in name order, so its row is the first one. Some
        // endings here are in upper case, ".G2B" and ".B2G", and these files must be found like
        // the others.
        write(QStringLiteral("sent/z_c0015b.g2b"), sentDoc(kSentId, QStringLiteral("CC015B"), QStringLiteral("41"), kLrn, QString()));
        write(QStringLiteral("sent/z_c0013b.G2B"), sentDoc(kAmendId, QStringLiteral("CC013B"), QStringLiteral("42"), QString(), kMrn));
        write(QStringLiteral("inbox/a_ack.b2g"), ackDoc(kSentId, QStringLiteral("U-ACK-1")));
        write(QStringLiteral("inbox/b_cc906.b2g"), customsDoc(QStringLiteral("U-906"), QStringLiteral("CC906A-MSG.NCTS"), cc906(QStringLiteral("41"))));
        // This answer has an LRN of its own, while the sent CC013B with the same MRN has none. The
        // row must keep OWNLRN and not be blanked by the link.
        write(QStringLiteral("inbox/c_cc055.b2g"), customsDoc(QStringLiteral("U-055"), QStringLiteral("CC055A-MSG.NCTS"),
                                                               businessAnswer(QStringLiteral("CC055A"), QStringLiteral("OWNLRN"), kMrn)));
        write(QStringLiteral("inbox/d_cc028.B2G"), customsDoc(QStringLiteral("U-028"), QStringLiteral("CC028A-MSG.NCTS"), cc028(kLrn, kMrn)));
        // Without an LRN, this answer has to take it from the CC028A row with the same MRN. That
        // row exists by then because "d_" is taken in before "e_".
        write(QStringLiteral("inbox/e_cc045.b2g"), customsDoc(QStringLiteral("U-045"), QStringLiteral("CC045A-MSG.NCTS"),
                                                               businessAnswer(QStringLiteral("CC045A"), QString(), kMrn)));
        // This refuses the amendment, so it has to get its MRN from the sent CC013B by kAmendId.
        // That document has no LRN, which is why the CC917 row is expected without one.
        write(QStringLiteral("inbox/f_cc917.b2g"), customsDoc(QStringLiteral("U-917"), QStringLiteral("CC917A-MSG.NCTS"),
                                                               cc917(kAmendId, QStringLiteral("U-REF-013"))));
        write(QStringLiteral("inbox/g_dm101.b2g"), customsDoc(QStringLiteral("U-101"), QStringLiteral("DM101A-MSG.NCTS"), dm101(kMrn)));
        // Bad files.
        write(QStringLiteral("inbox/x_root.b2g"), QStringLiteral("<?xml version=\"1.0\"?><Other><RequestHeader/></Other>"));
        // The root and the request header both stay open, as in a file cut off while being
        // written.
        write(QStringLiteral("inbox/x_broken.b2g"), b2gOpen() + QStringLiteral("<b2g:RequestHeader>"));
        // Fully expanded, c would be 8 x 8 x 10 = 640 characters. The expected notice names the
        // DTD as the reason, so the file has to be refused for having one, whatever the size of
        // its entities.
        write(QStringLiteral("inbox/x_bomb.b2g"),
              QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE b2g:B2GDocument [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
                             "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]><b2g:B2GDocument xmlns:b2g=\"urn:b\"><b2g:RequestHeader>"
                             "<b2g:DocUuid>&c;</b2g:DocUuid></b2g:RequestHeader></b2g:B2GDocument>"));
        // The content is a readable acknowledgement, so the ending of the name is the one thing
        // that keeps this file out.
        write(QStringLiteral("inbox/notes.txt"), ackDoc(QStringLiteral("T-1"), QStringLiteral("U-TXT")));
    }

    /// `n` sent declarations, each with its acknowledgement and its CC028A: 3 n documents.
    void manyAnswers(int n)
    {
        // The numbers are padded with zeros so that name order is number order. For i = 41 the
        // files are s0041, a0041 and m0041, and the LRN is the one of the fixture's declaration.
        for (int i = 0; i < n; ++i) {
            const QString id = QStringLiteral("%1-0000-4000-8000-000000000000").arg(i, 8, 10, QLatin1Char('0'));
            const QString lrn = QStringLiteral("6958306241126DS%1").arg(i, 7, 10, QLatin1Char('0'));
            const QString mrn = QStringLiteral("26HR01000700%1").arg(i, 6, 10, QLatin1Char('0'));
            const QString n4 = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
            write(QStringLiteral("sent/s%1.g2b").arg(n4), sentDoc(id, QStringLiteral("CC015B"), QString::number(i), lrn, QString()));
            write(QStringLiteral("inbox/a%1.b2g").arg(n4), ackDoc(id, QStringLiteral("UA") + n4));
            write(QStringLiteral("inbox/m%1.b2g").arg(n4), customsDoc(QStringLiteral("UM") + n4, QStringLiteral("CC028A-MSG.NCTS"), cc028(lrn, mrn)));
        }
    }
    qint64 storedRows() { return rows(QStringLiteral("SELECT COUNT(*) AS n FROM g2bmsg")).front().front().toInteger(); }
    /// Keys stored more than once: "id|type" of each.
    QStringList twins()
    {
        QStringList out;
        // COALESCE makes a NULL and an empty text the same key, so that two rows differing in that
        // alone still count as twins.
        for (const auto &r : rows(QStringLiteral("SELECT COALESCE(tradermsgid, '') AS t, COALESCE(docuuid, '') AS d, COALESCE(doctype, '') AS y, "
                                                  "COUNT(*) AS n FROM g2bmsg GROUP BY COALESCE(tradermsgid, ''), COALESCE(docuuid, ''), "
                                                  "COALESCE(doctype, '') HAVING COUNT(*) > 1")))
            out << engine::rtrim(r[0].toText()) + QLatin1Char('|') + engine::rtrim(r[1].toText()) + QLatin1Char('|') + engine::rtrim(r[2].toText());
        return out;
    }

    QString root;
    Notices notices;

private:
    QString savedPath_;
    // Holds a pointer to `notices`. It is declared after it and so destroyed before it, and
    // TearDown() drops it earlier still.
    std::unique_ptr<base::ScopedNoticeSink> sink_;
};

TEST_P(G2bIntakeTest, APassStoresEveryDocumentLinkedOnceAndLeavesTheFolderAsItWas)
{
    clientPlays();
    // Taken after the files are written and before the first pass, so the comparison further down
    // covers all the passes between.
    const auto before = snapshot();
    const auto first = pass();
    // Two sent documents and seven answers make nine, and the three x_ files are the bad ones. The
    // draft and notes.txt appear in neither count.
    EXPECT_EQ(first.stored, 9);
    EXPECT_EQ(first.bad, 3);
    EXPECT_EQ(first.failed, 0);
    // Sent documents first, then the answers in file-name order: the acknowledgement and the
    // CC906A find the sent CC015B although their names come first; the CC055A keeps its own LRN
    // against the sent CC013B that has none; the CC045A takes the LRN of the CC028A row.
    EXPECT_EQ(table().join(QLatin1Char('\n')).toStdString(), QStringList({
                           "CC013||" + kMrn + "||ZAPRIMLJEN|-|",
                           "CC015|" + kLrn + "||Tranzitna deklaracija|ZAPRIMLJEN|-|",
                           "|" + kLrn + "||||xml|a_ack.b2g",
                           "CC906|" + kLrn + "||Poruka o pogrešci||xml|b_cc906.b2g",
                           "CC055|OWNLRN|" + kMrn + "|Jamstvo nije valjano||xml|c_cc055.b2g",
                           "CC028|" + kLrn + "|" + kMrn + "|Dodijeljen MRN||xml|d_cc028.B2G",
                           "CC045|" + kLrn + "|" + kMrn + "|||xml|e_cc045.b2g",
                           "CC917||" + kMrn + "|Odbijena poruka||xml|f_cc917.b2g",
                           "DM101||" + kMrn + "|Prateći dokument||xml|g_dm101.b2g",
                       }).join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(declarationMrn().toStdString(), kMrn.toStdString());
    // The acknowledgement's type may be stored as NULL or as an empty text, and the condition
    // finds it either way.
    const auto ack = rows(QStringLiteral("SELECT tradermsgid, docuuid, rcvtstmp FROM g2bmsg WHERE COALESCE(doctype, '') = ''"));
    ASSERT_EQ(ack.size(), 1u);
    EXPECT_EQ(engine::rtrim(ack[0][1].toText()), "U-ACK-1");
    // The file says 14:08:10Z, and the same clock time is expected back. A conversion to local
    // time would change the hour on a machine outside UTC.
    EXPECT_EQ(ack[0][2].toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")), "05.03.2026 14:08:10") << "stored as written";
    const auto sent = rows(QStringLiteral("SELECT testind, dateofprep FROM g2bmsg WHERE doctype = 'CC015'"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0][0].toBool());
    EXPECT_EQ(sent[0][1].toDate(), QDate(2026, 3, 5));
    const auto refused = rows(QStringLiteral("SELECT tradermsgid, docuuid FROM g2bmsg WHERE doctype = 'CC917'"));
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(engine::rtrim(refused[0][0].toText()), kAmendId);
    EXPECT_EQ(engine::rtrim(refused[0][1].toText()), "U-REF-013");

    // Sorted, so that the comparison checks the texts and not the order in which the bad files
    // were met.
    QStringList badNotices = notices.log.filter(QStringLiteral("nije preuzet"));
    badNotices.sort();
    EXPECT_EQ(badNotices.join(QLatin1Char('\n')).toStdString(), "G2B: inbox/x_bomb.b2g nije preuzet: sadrži DTD\n"
                                                                 "G2B: inbox/x_broken.b2g nije preuzet: nije ispravan XML\n"
                                                                 "G2B: inbox/x_root.b2g nije preuzet: nije B2G dokument");

    const auto second = pass();
    // 2 sent files, 7 answers and 3 bad files are listed, yet none is opened: their records from
    // the first pass are enough, for the bad ones too.
    EXPECT_EQ(second.listed, 12);
    EXPECT_EQ(second.read, 0);
    EXPECT_EQ(second.parsed, 0);
    EXPECT_EQ(second.stored, 0);
    EXPECT_EQ(table().size(), 9);
    EXPECT_EQ(notices.log.filter(QStringLiteral("nije preuzet")).size(), 3) << "each bad file is reported once";
    EXPECT_EQ(snapshot(), before) << "no file is moved, renamed, changed or deleted";

    // A start-up pass reads the bad files again, and says nothing new about them.
    const auto startup = passWith(customs::kDefaultG2bSizeLimit, true);
    EXPECT_EQ(startup.parsed, 3);
    EXPECT_EQ(startup.stored, 0);
    EXPECT_EQ(notices.log.filter(QStringLiteral("nije preuzet")).size(), 3);
}

TEST_P(G2bIntakeTest, AMissingFolderStoresNothing)
{
    // The whole folder goes, not just its content. A missing folder must give an empty pass
    // without an error notice.
    QDir(root).removeRecursively();
    const auto counts = pass();
    EXPECT_EQ(counts.listed, 0);
    EXPECT_TRUE(table().isEmpty());
    EXPECT_TRUE(notices.log.isEmpty());
}

TEST_P(G2bIntakeTest, AFailedStoreIsRolledBackAloneReportedAndTakenInByTheNextPass)
{
    clientPlays();
    // A text returned by this hook makes the store of that file fail with it as the reason, and an
    // empty one lets the store go on.
    customs::setG2bStoreHook([](const QString &name) { return name == QLatin1String("b_cc906.b2g") ? QStringLiteral("disk pun") : QString(); });
    const auto first = pass();
    EXPECT_EQ(first.failed, 1);
    EXPECT_EQ(first.stored, 8);
    EXPECT_EQ(notices.log.filter(QStringLiteral("b_cc906.b2g: disk pun")).size(), 1) << notices.log.join('\n').toStdString();
    // The missing record is what brings the file back: the next pass finds it unknown and tries
    // again. A record kept from the failed store would make the failure final.
    EXPECT_TRUE(rows(QStringLiteral("SELECT uq_id FROM g2bfiles WHERE filename = 'b_cc906.b2g'")).empty()) << "no file record";
    EXPECT_TRUE(rows(QStringLiteral("SELECT uq_id FROM g2bmsg WHERE doctype = 'CC906'")).empty());

    customs::setG2bStoreHook({});
    const auto second = pass();
    EXPECT_EQ(second.stored, 1);
    // The eight stored files and the three bad ones have their records, so one file is left to
    // parse.
    EXPECT_EQ(second.parsed, 1) << "only the one that failed";
    EXPECT_EQ(rows(QStringLiteral("SELECT locrefnum FROM g2bmsg WHERE doctype = 'CC906'")).size(), 1u);
}

// A failure after the bad files and the CC028A of the same slice: what went before it is
// written and reported once, not once for the slice given up and again for the slice taken anew.
TEST_P(G2bIntakeTest, AStoreFailingLateInAPassLeavesWhatWentBeforeWrittenAndReportedOnce)
{
    clientPlays();
    // "y_" sorts after the "x_" files, so this store fails when the rest of the inbox has been
    // dealt with. The file answers message 41 like b_cc906.b2g but has its own DocUuid, so it is
    // no duplicate and becomes the tenth row once the store succeeds.
    write(QStringLiteral("inbox/y_late.b2g"), customsDoc(QStringLiteral("U-LATE"), QStringLiteral("CC906A-MSG.NCTS"), cc906(QStringLiteral("41"))));
    customs::setG2bStoreHook([](const QString &name) { return name == QLatin1String("y_late.b2g") ? QStringLiteral("disk pun") : QString(); });
    const auto first = pass();
    EXPECT_EQ(first.failed, 1);
    EXPECT_EQ(first.stored, 9);
    EXPECT_EQ(first.bad, 3);
    // The declaration's MRN is written once and counted once, even though the work around the
    // failing store has to be taken anew.
    EXPECT_EQ(first.mrnWrites, 1);
    EXPECT_EQ(declarationMrn().toStdString(), kMrn.toStdString());
    EXPECT_EQ(storedRows(), 9);
    EXPECT_TRUE(twins().isEmpty()) << twins().join(' ').toStdString();
    for (const char *file : {"x_bomb.b2g", "x_broken.b2g", "x_root.b2g", "y_late.b2g: disk pun"})
        EXPECT_EQ(notices.log.filter(QLatin1String(file)).size(), 1) << file << "\n" << notices.log.join('\n').toStdString();
    // Nine stored and three bad files make twelve records. The listing has thirteen files, and the
    // one without a record is y_late.b2g.
    EXPECT_EQ(rows(QStringLiteral("SELECT uq_id FROM g2bfiles")).size(), 12u) << "every file but the failed one has its record";

    customs::setG2bStoreHook({});
    const auto second = pass();
    EXPECT_EQ(second.parsed, 1) << "only the one that failed";
    EXPECT_EQ(second.stored, 1);
    EXPECT_EQ(storedRows(), 10);
    EXPECT_EQ(notices.log.filter(QStringLiteral("nije preuzet")).size(), 3);
}

TEST_P(G2bIntakeTest, APassCutOffGoesOnAtTheNextStoringEachDocumentOnce)
{
    clientPlays();
    int seen = 0;
    // The hook is asked for each file and ends the pass by returning false. It allows four: both
    // sent documents, a_ack.b2g and b_cc906.b2g.
    customs::setG2bFileHook([&seen](const QString &) { return ++seen <= 4; });
    const auto first = passWith(customs::kDefaultG2bSizeLimit);
    EXPECT_EQ(first.stored, 4);
    customs::setG2bFileHook({});
    const auto second = passWith(customs::kDefaultG2bSizeLimit);
    EXPECT_EQ(second.stored, 5);
    // Files c_ to g_ are the five documents left to store, and the three x_ files make eight. The
    // four stored before the cut already have records and are not parsed again.
    EXPECT_EQ(second.parsed, 8) << "only what the first did not reach";
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) AS n FROM g2bmsg")).front().front().toInteger(), 9);
}

TEST_P(G2bIntakeTest, AFolderOfThousandsOfFilesIsTakenInSentFirstThenEachFolderInFileNameOrder)
{
    // Enough files that the folders are listed in several parts at once (whose orders are
    // merged), written in an order that is not the names'.
    manyAnswers(800);
    QStringList taken;
    // The hook sees the names in the order in which the pass takes the files, and returning true
    // lets each one through.
    customs::setG2bFileHook([&taken](const QString &name) {
        taken << name;
        return true;
    });
    const auto first = pass();
    // The hook refers to `taken`. If it stayed, a later pass could add names to the list that is
    // compared below.
    customs::setG2bFileHook({});
    EXPECT_EQ(first.listed, 2400);
    EXPECT_EQ(first.stored, 2400);
    QStringList sent, inbox;
    for (int i = 0; i < 800; ++i) {
        const QString n4 = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
        sent << QStringLiteral("s%1.g2b").arg(n4);
        inbox << QStringLiteral("a%1.b2g").arg(n4) << QStringLiteral("m%1.b2g").arg(n4);
    }
    // The loop adds a0000, m0000, a0001 and so on, but in name order all the "a" files come before
    // the "m" files.
    inbox.sort();
    ASSERT_EQ(taken.size(), 2400);
    EXPECT_EQ(taken.mid(0, 800).join(QLatin1Char(' ')).toStdString(), sent.join(QLatin1Char(' ')).toStdString());
    EXPECT_EQ(taken.mid(800).join(QLatin1Char(' ')).toStdString(), inbox.join(QLatin1Char(' ')).toStdString());

    const auto second = pass();
    EXPECT_EQ(second.listed, 2400);
    // No file is read, so sizes and times from the merged listing must belong to the right names.
    // One mixed up entry would make its file look changed.
    EXPECT_EQ(second.read, 0) << "every file known, with the size and time the listing read";
}

TEST_P(G2bIntakeTest, AnAnswerTooLargeIsTakenInAndWritesItsMrnOnceTheLimitIsRaised)
{
    write(QStringLiteral("inbox/cc028.b2g"), customsDoc(QStringLiteral("U-028"), QStringLiteral("CC028A-MSG.NCTS"), cc028(kLrn, kMrn)));
    // At 100 bytes even this short answer is over the limit. It counts as bad without being read,
    // so its MRN cannot reach the declaration yet.
    const auto small = passWith(100);
    EXPECT_EQ(small.bad, 1);
    EXPECT_EQ(small.read, 0) << "a file over the limit is not read";
    EXPECT_EQ(declarationMrn().toStdString(), "");
    EXPECT_EQ(notices.log.filter(QStringLiteral("veći od 100 bajtova")).size(), 1);
    EXPECT_EQ(passWith(100).parsed, 0) << "marked under the same limit: left alone";
    // The file has not changed, but it was refused under a lower limit than this one. The pass
    // must therefore take it up again instead of trusting the recorded refusal.
    const auto raised = passWith(customs::kDefaultG2bSizeLimit);
    EXPECT_EQ(raised.stored, 1);
    EXPECT_EQ(declarationMrn().toStdString(), kMrn.toStdString());
}

TEST_P(G2bIntakeTest, AFileHalfWrittenWhenFirstSeenIsTakenInOnceComplete)
{
    const QByteArray whole = customsDoc(QStringLiteral("U-028"), QStringLiteral("CC028A-MSG.NCTS"), cc028(kLrn, kMrn)).toUtf8();
    // Half of the XML is not well-formed, so the file is recorded as bad with its size at this
    // moment.
    write(QStringLiteral("inbox/cc028.b2g"), whole.left(whole.size() / 2));
    EXPECT_EQ(passWith(customs::kDefaultG2bSizeLimit).bad, 1);
    // The complete file has another size than the recorded one. It is noticed even if the two
    // writes fall within the same tick of the file system's clock.
    write(QStringLiteral("inbox/cc028.b2g"), whole);
    EXPECT_EQ(passWith(customs::kDefaultG2bSizeLimit).stored, 1);
    EXPECT_EQ(declarationMrn().toStdString(), kMrn.toStdString());
    // The one record of the file is updated, not joined by a second one, and the old reason is
    // emptied.
    const auto rec = rows(QStringLiteral("SELECT outcome, reason FROM g2bfiles WHERE filename = 'cc028.b2g'"));
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(engine::rtrim(rec[0][0].toText()), "STORED");
    EXPECT_EQ(engine::rtrim(rec[0][1].toText()), "");
}

// A file whose time changed but not its content (copied back, touched): read and hashed again,
// not taken in twice, and a bad one not reported again; once its new time is recorded, left alone.
TEST_P(G2bIntakeTest, AFileTouchedButNotChangedIsReadAgainAndNotTakenInTwice)
{
    clientPlays();
    pass();
    // An hour ahead differs from the recorded time however coarsely the file system keeps it.
    const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(3600);
    for (const char *file : {"inbox/d_cc028.B2G", "inbox/x_broken.b2g"}) {
        QFile f(root + QLatin1String(file));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << file;
        ASSERT_TRUE(f.setFileTime(later, QFileDevice::FileModificationTime)) << file;
    }
    const auto touched = pass();
    // A new time alone makes a file worth reading, and its hash then tells whether the content is
    // known. Both files are read, but the stored answer stops at the hash, so parsing is left for
    // the bad one.
    EXPECT_EQ(touched.read, 2);
    EXPECT_EQ(touched.parsed, 1) << "the bad file only: the answer's content is known";
    EXPECT_EQ(touched.stored, 0);
    // A file whose own content was recorded before is not a duplicate. That count is for documents
    // whose row was already there when the file was first taken in.
    EXPECT_EQ(touched.duplicates, 0);
    EXPECT_EQ(storedRows(), 9);
    EXPECT_EQ(notices.log.filter(QStringLiteral("x_broken.b2g")).size(), 1) << "reported once";
    const auto next = pass();
    // The pass before must have recorded the new times, or both files would be read again on every
    // pass.
    EXPECT_EQ(next.read, 0);
    EXPECT_EQ(next.parsed, 0);
}

TEST_P(G2bIntakeTest, AnMrnChangedByHandIsSetBackWhileTheAnswerLiesInTheInbox)
{
    write(QStringLiteral("inbox/cc028.b2g"), customsDoc(QStringLiteral("U-028"), QStringLiteral("CC028A-MSG.NCTS"), cc028(kLrn, kMrn)));
    // One without TraderMsgId and DocUuid is not stored, yet writes its MRN from the file.
    pass();
    EXPECT_EQ(declarationMrn().toStdString(), kMrn.toStdString());
    // There is one declaration, so no WHERE is needed. The place is changed as well, to show that
    // setting the MRN back leaves the user's other edits alone.
    run(QStringLiteral("UPDATE gdhead SET movrefnum = 'HANDMADE', declplace = 'Rijeka'"));
    const auto again = pass();
    // The MRN is written again without opening the file, so it comes from what the database kept
    // of the answer. The file still has to be there: once it is removed below, the changed MRN
    // stays.
    EXPECT_EQ(again.read, 0);
    EXPECT_EQ(again.mrnWrites, 1);
    EXPECT_EQ(declarationMrn().toStdString(), kMrn.toStdString());
    EXPECT_EQ(engine::rtrim(rows(QStringLiteral("SELECT declplace FROM gdhead")).front().front().toText()), "Rijeka") << "only the MRN changes";
    QFile::remove(root + QStringLiteral("inbox/cc028.b2g"));
    run(QStringLiteral("UPDATE gdhead SET movrefnum = 'HANDMADE'"));
    pass();
    EXPECT_EQ(declarationMrn().toStdString(), "HANDMADE") << "the answer's file is gone";

    // An empty DocUuid and no TraderMsgId leave nothing to key a row by. The declaration gets this
    // answer's MRN all the same, while the count below stays at the one row of the first answer,
    // whose file is already gone.
    write(QStringLiteral("inbox/noid.b2g"), customsDoc(QString(), QStringLiteral("CC028A-MSG.NCTS"), cc028(kLrn, QStringLiteral("26HR0100070000099"))));
    pass();
    EXPECT_EQ(declarationMrn().toStdString(), "26HR0100070000099");
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) AS n FROM g2bmsg")).front().front().toInteger(), 1);
}

TEST_P(G2bIntakeTest, ADocumentAnotherWorkstationStoredCountsAsStored)
{
    write(QStringLiteral("sent/c0015b.g2b"), sentDoc(kSentId, QStringLiteral("CC015B"), QStringLiteral("41"), kLrn, QString()));
    // The row has the key the file would get, TraderMsgId and type CC015, but there is no file
    // record. That is how things look after another workstation has stored the document from a
    // folder of its own.
    run(QStringLiteral("INSERT INTO g2bmsg (uq_id, tradermsgid, docuuid, doctype) VALUES (900, ?, '', 'CC015')"), {Value::text(kSentId)});
    const auto counts = pass();
    EXPECT_EQ(counts.stored, 0);
    EXPECT_EQ(counts.duplicates, 1);
    // The outcome is recorded, so this file too can be passed over without reading it next time.
    EXPECT_EQ(engine::rtrim(rows(QStringLiteral("SELECT outcome FROM g2bfiles")).front().front().toText()), "DUPLICATE");
}

TEST_P(G2bIntakeTest, TheDatabaseKeepsOneRowPerTraderMessageIdOrElseDocumentIdWithItsType)
{
    // Rows inserted in this order, as other workstations' intakes would: whether the database
    // takes each.
    struct Case {
        const char *traderMsgId;
        const char *docUuid;
        const char *docType;
        bool taken;
        const char *why;
    };
    // The order matters, since each row is tried against those accepted before it. "U-ACK-2" is
    // refused although its document id is new, because with a TraderMsgId present that id and the
    // type make the key. The T-2 row is taken for the same reason, although U-1 with CC028 exists
    // already.
    const std::vector<Case> cases{
        {"T-1", "", "CC015", true, "a sent document"},
        {"T-1", "", "CC015", false, "the same sent document again"},
        {"T-1", "U-ACK", "", true, "its acknowledgement: blank type"},
        {"T-1", "U-ACK-2", "", false, "a second acknowledgement of one message"},
        {"T-1", "U-917", "CC917", true, "a CC917A of that message"},
        {"", "U-1", "CC028", true, "a customs document by its id"},
        {"", "U-1", "CC028", false, "the same customs document again"},
        {"", "U-1", "CC906", true, "another type under that id"},
        {"T-2", "U-1", "CC028", true, "keyed by its trader's message id, not the document id"},
        {"", "", "CC028", true, "no id: no key"},
        {"", "", "CC028", true, "no id again"},
    };
    // Every attempt gets a new uq_id, so a refusal cannot come from the primary number and must
    // come from the document's key.
    int key = 1000;
    for (const Case &c : cases)
        EXPECT_EQ(conn().exec(QStringLiteral("INSERT INTO g2bmsg (uq_id, tradermsgid, docuuid, doctype) VALUES (?, ?, ?, ?)"),
                              {Value::integer(++key), Value::text(QLatin1String(c.traderMsgId)), Value::text(QLatin1String(c.docUuid)),
                               Value::text(QLatin1String(c.docType))}),
                  c.taken)
            << c.why;
}

TEST_P(G2bIntakeTest, ATickDuringAPassStartsNoSecondPass)
{
    clientPlays();
    customs::G2bPassCounts inner;
    // The second pass is started from within the first, at its third file, with the two sent
    // documents already handled. It has to return at once as skipped: a real pass would call this
    // hook again for the same file.
    customs::setG2bFileHook([&](const QString &name) {
        if (name == QLatin1String("a_ack.b2g")) inner = pass();
        return true;
    });
    const auto outer = pass();
    EXPECT_TRUE(inner.skipped);
    EXPECT_EQ(inner.stored, 0);
    EXPECT_EQ(outer.stored, 9);
}

TEST_P(G2bIntakeTest, TheWindowsEventsRunBetweenSlicesWithNoTransactionOfThePassOpen)
{
    clientPlays();
    // With two documents to a slice, nine documents need several commits, and the events can run
    // between them.
    customs::setG2bSliceDocuments(2);
    // A user's event: what it finds of the pass, a save of its own on the run's connection,
    // and, once, a tick of the checker.
    struct Seen {
        qint64 stored;
        int depth;
    };
    std::vector<Seen> seen;
    customs::G2bPassCounts tick;
    bool ticked = false;
    QTimer user;
    // An interval of 0 makes the timer fire whenever events are processed, so it gets a turn each
    // time the pass lets them run.
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, [&] {
        // Events before or after the pass prove nothing about it and are not recorded.
        if (!customs::G2bIntake::running()) return;
        seen.push_back({storedRows(), conn().transactionDepth()});
        // This save runs on the connection the pass uses. Inside an open transaction of the pass
        // it would be undone with that transaction, which the check of the last place at the end
        // would show.
        run(QStringLiteral("UPDATE gdhead SET declplace = ?"), {Value::text(QStringLiteral("Split %1").arg(seen.size()))});
        if (!ticked && seen.back().stored > 0) {
            // Set before the call, so that an event running during pass() cannot start yet another
            // tick.
            ticked = true;
            tick = pass();
        }
    });
    user.start();
    const auto counts = pass();
    user.stop();

    EXPECT_EQ(counts.stored, 9);
    EXPECT_EQ(storedRows(), 9);
    EXPECT_TRUE(tick.skipped) << "a tick during the pass starts no second pass";
    // A set, so that several events in the same gap between two slices count once. 0 and 9 are
    // left out because they do not show a pass under way with part of its documents committed.
    QSet<qint64> between;
    for (const Seen &s : seen) {
        EXPECT_EQ(s.depth, 0) << "the pass holds no transaction open between its slices";
        if (s.stored > 0 && s.stored < 9) between << s.stored;
    }
    EXPECT_GE(between.size(), 2) << "events ran between several slices, each of which had committed its documents";
    const QString place = engine::rtrim(rows(QStringLiteral("SELECT declplace FROM gdhead")).front().front().toText());
    // Each save carries its own number, and the last must still stand. This also shows that the
    // pass, which writes the MRN into the same row, does not put an older place back.
    EXPECT_EQ(place, QStringLiteral("Split %1").arg(seen.size())) << "the user's last save stands";
    EXPECT_EQ(declarationMrn().toStdString(), kMrn.toStdString());
}

TEST_P(G2bIntakeTest, APassCutOffByTheEndOfTheEventLoopIsFinishedByTheEndPass)
{
    // 30 documents in slices of 3 leave plenty to do when the program ends after the first 6 or
    // more.
    manyAnswers(10);
    customs::setG2bSliceDocuments(3);
    customs::G2bPassCounts tick;
    qint64 storedAtTheEnd = -1;
    // The checker's tick inside the event loop; the user ends the program while it runs.
    QTimer::singleShot(0, [&] { tick = pass(); });
    QTimer user;
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, [&] {
        // Six rows show that at least two slices were committed. The timer is stopped first, so
        // the end is asked for once.
        if (customs::G2bIntake::running() && storedRows() >= 6) {
            storedAtTheEnd = storedRows();
            user.stop();
            QCoreApplication::exit(0);
        }
    });
    user.start();
    QCoreApplication::exec();
    // -1 would mean that the user's event never came during the pass, and then nothing below would
    // have been tested.
    ASSERT_GE(storedAtTheEnd, 6);
    EXPECT_LT(storedRows(), 30) << "the pass was cut off";
    // The open pass still counts as running, although the component that began it was destroyed
    // when its pass() returned. The next pass must finish it and not skip itself because of it.
    EXPECT_TRUE(customs::G2bIntake::running()) << "the cut-off pass stays open after its component went";
    EXPECT_LT(tick.stored, 30);

    // The end pass: what the cut-off pass left, then a pass of its own, which finds nothing new.
    const auto last = pass();
    EXPECT_FALSE(customs::G2bIntake::running());
    // The counts are those of the new pass alone. What it finished for the cut-off pass shows in
    // the rows, which go up to 30.
    EXPECT_EQ(last.stored, 0);
    EXPECT_EQ(last.read, 0);
    EXPECT_EQ(storedRows(), 30);
    EXPECT_TRUE(twins().isEmpty()) << twins().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) AS n FROM g2bfiles WHERE outcome = 'STORED'")).front().front().toInteger(), 30);
}

TEST_P(G2bIntakeTest, TwoProcessesOverOneFolderStoreEachDocumentOnce)
{
    if (isSqlite()) GTEST_SKIP() << "a SQLite database serves one workstation; several share PostgreSQL";
    manyAnswers(60);
    const auto schema = rows(QStringLiteral("SELECT current_schema() AS s"));
    ASSERT_FALSE(schema.empty());
    // The other processes open connections of their own and would not see the test's schema. Its
    // name is therefore put into the connection text, so that they work on the same tables as this
    // test.
    const QString source = QString::fromUtf8(qgetenv("NCTS_TEST_ODBC"))
                           + QStringLiteral("ConnSettings={SET search_path TO %1};").arg(engine::rtrim(schema.front().front().toText()));
    // The gate lies beside the documents folder and not in it, so it cannot be listed as a
    // document.
    const QString gate = dir_.filePath(QStringLiteral("go"));
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < 2; ++i) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("NCTS_G2B_SOURCE"), source);
        env.insert(QStringLiteral("NCTS_G2B_FOLDER"), root);
        env.insert(QStringLiteral("NCTS_G2B_GATE"), gate);
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        // The program starts itself again with a filter for one test. That test is marked as
        // disabled so that an ordinary run leaves it out, hence the flag that allows such tests.
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=G2bIntakeProcess.DISABLED_OnePass")});
        ASSERT_TRUE(p->waitForStarted(30000));
        processes.push_back(std::move(p));
    }
    // Both wait at the gate, so that their passes run at the same time.
    QThread::msleep(1500);
    {
        // The processes look only for the file's existence, so it can stay empty.
        QFile f(gate);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList outputs;
    for (auto &p : processes) {
        // Twice as long as a process waits at the gate, which leaves time for the pass itself.
        ASSERT_TRUE(p->waitForFinished(120000));
        outputs << QString::fromUtf8(p->readAll());
        EXPECT_EQ(p->exitCode(), 0) << outputs.back().toStdString();
    }
    EXPECT_TRUE(twins().isEmpty()) << twins().join(QLatin1Char(',')).toStdString();
    // 60 sent documents with two answers each make 180 rows. More would mean a document stored by
    // both processes, fewer one that each left to the other.
    EXPECT_EQ(storedRows(), 180) << outputs.join(QLatin1Char('\n')).toStdString();
    // What one process left to the other (a file record the other wrote first) is settled by the
    // next pass, which stores nothing more.
    const auto next = pass();
    EXPECT_EQ(next.stored, 0);
    EXPECT_EQ(storedRows(), 180);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) AS n FROM g2bfiles")).front().front().toInteger(), 180);
    // The 42nd has i = 41: its LRN is the one of the fixture's declaration, and its MRN is
    // "26HR01000700" with "000041" added.
    EXPECT_EQ(declarationMrn().toStdString(), "26HR01000700000041") << "the declaration of the 42nd answer got its MRN";
    for (const QString &o : outputs)
        for (const QString &line : o.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("stored "))) std::printf("one process: %s\n", qPrintable(line));
}

// A TEST_P body runs only for the parameters it is instantiated with, so without this line none of
// the fixture's tests would run.
COMPONENT_TEST_ON_BOTH_ENGINES(G2bIntakeTest);

/// One process of the test above: waits at the gate, then makes one pass over the folder on
/// a connection of its own. It runs only when that test starts it.
TEST(G2bIntakeProcess, DISABLED_OnePass)
{
    // The variable is missing when somebody runs the disabled tests by hand, and the test then
    // stops here with a hint.
    const QString source = qEnvironmentVariable("NCTS_G2B_SOURCE");
    ASSERT_FALSE(source.isEmpty()) << "started by TwoProcessesOverOneFolderStoreEachDocumentOnce";
    engine::Connection conn;
    ASSERT_TRUE(conn.openOdbc(source)) << conn.lastError().toStdString();
    QElapsedTimer waited;
    // The wait ends after a minute even without a gate, so that a process whose parent has died
    // does not stay forever.
    waited.start();
    while (!QFileInfo::exists(qEnvironmentVariable("NCTS_G2B_GATE")) && waited.elapsed() < 60000) QThread::msleep(5);
    customs::G2bPassOptions o;
    o.folder = qEnvironmentVariable("NCTS_G2B_FOLDER");
    const auto counts = customs::G2bIntake(conn).run(o);
    // The parent picks out the lines that begin with "stored " to print them, so the start of this
    // text must stay as it is.
    std::printf("stored %d duplicates %d failed %d\n", counts.stored, counts.duplicates, counts.failed);
    std::fflush(stdout);
    EXPECT_FALSE(counts.connectionLost);
    EXPECT_EQ(counts.failed, 0) << "a document the other process took in first is no failure";
    // How the documents are split between the processes differs from run to run. The sum does not:
    // what one process did not store itself it must have met as already stored.
    EXPECT_EQ(counts.stored + counts.duplicates, 180);
}

/// A CC028A read under other prefixes and other namespaces gives the same values.
TEST(G2bDocument, ACc028aReadsTheSameUnderOtherPrefixesAndNamespaces)
{
    // The limit is 1 << 20, or 1048576 bytes, far above these texts, so size plays no part in the
    // result.
    const auto read = [](const QString &text) { return customs::readG2bDocument(text.toUtf8(), customs::G2bFolder::Inbox, 1 << 20); };
    const auto plain = read(customsDoc(QStringLiteral("U1"), QStringLiteral("CC028A-MSG.NCTS"), cc028(kLrn, kMrn)));
    ASSERT_FALSE(plain.isBad()) << plain.badReason.toStdString();
    EXPECT_EQ(plain.text("movrefnum"), kMrn);
    EXPECT_EQ(plain.text("msgid"), "9001");
    EXPECT_TRUE(plain.values.value("testind").toBool());
    // The first text changes all three prefixes and keeps the namespaces, the second keeps the
    // prefixes and changes the message's and the envelope's namespaces. A failure therefore shows
    // which of the two the reader depends on.
    const QStringList others{
        customsDoc(QStringLiteral("U1"), QStringLiteral("CC028A-MSG.NCTS"), cc028(kLrn, kMrn, QStringLiteral("x"), QStringLiteral("t")),
                   QStringLiteral("q")),
        customsDoc(QStringLiteral("U1"), QStringLiteral("CC028A-MSG.NCTS"), cc028(kLrn, kMrn, QStringLiteral("ns1"), QStringLiteral("ct"),
                                                                                  QStringLiteral("urn:other")),
                   QStringLiteral("b2g"), QStringLiteral("http://elsewhere.example/b2g")),
    };
    for (const QString &o : others) {
        auto doc = read(o);
        ASSERT_FALSE(doc.isBad()) << doc.badReason.toStdString();
        // g2bdata holds the XML as it was read, which differs with the prefixes and namespaces. It
        // is taken out on both sides, and everything else must be equal.
        doc.values.remove(QStringLiteral("g2bdata"));
        auto expected = plain.values;
        expected.remove(QStringLiteral("g2bdata"));
        EXPECT_EQ(doc.values, expected) << o.toStdString();
    }
}

TEST(G2bDocument, TextsBecomeValuesByTheirTypeLetter)
{
    struct Case {
        const char *text;
        char letter;
        Value expected;
    };
    // For L, "1" and "true" in either case are true and anything else tried here is false, "yes"
    // included. A date not written as year-month-day gives a blank date, not an error. For T the
    // clock time is kept as written despite the Z, and for C the blanks around the text stay.
    const std::vector<Case> cases{
        {"1", 'L', Value::logical(true)},
        {"TRUE", 'L', Value::logical(true)},
        {"true", 'L', Value::logical(true)},
        {"0", 'L', Value::logical(false)},
        {"yes", 'L', Value::logical(false)},
        {"2026-03-05", 'D', Value::date(QDate(2026, 3, 5))},
        {"05.03.2026", 'D', Value::blank(engine::Type::Date)},
        {"2026-03-05T23:59:01Z", 'T', Value::dateTime(QDateTime(QDate(2026, 3, 5), QTime(23, 59, 1)))},
        {" Tekst ", 'C', Value::text(QStringLiteral(" Tekst "))},
    };
    for (const Case &c : cases)
        EXPECT_EQ(customs::g2bTextToValue(QString::fromLatin1(c.text), QLatin1Char(c.letter)), c.expected) << c.text << " " << c.letter;
}

} // namespace
