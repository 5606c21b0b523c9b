/*
 * Checks the string getreportfilds returns for a layout on disk: the words of its expr attributes,
 * a semicolon after each, in document order. The tests write layouts into a WorkFolder of their
 * own, and the last one installs a RecordingSink around the call to compare the notice raised for
 * a missing file.
 */
#include "printtestsupport.h"

#include "printing/reportfields.h"

#include "base/notices.h"

using namespace printing;

namespace {

class RecordingSink : public base::NoticeSink {
public:
    void showMessage(const QString &text, bool) override { messages.push_back(text); }
    void clearMessage() override {}
    void messageBox(const QString &text) override { messages.push_back(text); }
    std::vector<QString> messages;
};

const QByteArray kLayout = R"X(<report>
  <group expr="zbpos_z.uq_id"><groupheader height="5"/></group>
  <detail height="5">
    <text x="0" y="0" width="9" height="5">Naziv-teksta ne broji</text>
    <field x="0" y="0" width="9" height="5" expr="ALLTRIM(naziv)+' '+sifra"/>
    <field x="0" y="0" width="9" height="5" expr="ROUND(iznos*tecaj/100,2)"/>
  </detail>
</report>)X";

TEST(GetReportFields, TheWordsOfEveryExpression)
{
    printtest::WorkFolder work;
    const QString path = work.write(QStringLiteral("polja.rpt"), kLayout);
    // Dots, operators, commas and blanks split words. The literal ' ' is split at its blank too,
    // so it leaves its two quotes as two words: ';'; in the result.
    EXPECT_EQ(getreportfilds(work.reports() + QStringLiteral("/polja")),
              QStringLiteral("zbpos_z;uq_id;ALLTRIM;naziv;';';sifra;ROUND;iznos;tecaj;100;2;"));
    EXPECT_EQ(getreportfilds(path), getreportfilds(work.reports() + QStringLiteral("\\polja.rpt")));
}

TEST(GetReportFields, APrivateCopyIsReadFirst)
{
    printtest::WorkFolder work;
    work.write(QStringLiteral("polja.rpt"), kLayout);
    QDir(work.reports()).mkpath(QStringLiteral("PRIVATE"));
    work.write(QStringLiteral("PRIVATE/polja.rpt"),
               R"X(<report><detail height="5"><field x="0" y="0" width="9" height="5" expr="osobno.polje"/></detail></report>)X");
    EXPECT_EQ(getreportfilds(work.reports() + QStringLiteral("/polja")), QStringLiteral("osobno;polje;"));
}

TEST(GetReportFields, AMissingFileIsSaidAndGivesNothing)
{
    printtest::WorkFolder work;
    RecordingSink sink;
    QString result;
    {
        // The inner block ends the installation before the checks, and sink is declared outside it
        // so that it outlives the pointer handed over here.
        const base::ScopedNoticeSink installed(&sink);
        result = getreportfilds(work.reports() + QStringLiteral("/nema"));
    }
    EXPECT_TRUE(result.isEmpty());
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0], QStringLiteral("datoteka %1/nema.rpt ne postoji !").arg(work.reports()));
}

} // namespace
