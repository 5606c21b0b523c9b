#include "printtestsupport.h"

#include <QImage>
#include <QProcess>

using namespace printing;
using engine::Value;

namespace {

// The fixtures of every band, every item kind and a label sheet, rendered to PDF and rasterised
// with pdftoppm, against the reviewed pictures in reference/. NCTS_PRINTTEST_UPDATE_REFERENCE=1
// writes the pictures of this run into reference/ instead, for review.
const QString kReference = QStringLiteral(NCTS_SOURCE_DIR "/tests/printing/reference");
constexpr int kDpi = 50;

class ReferenceTest : public ::testing::Test {
protected:
    ReferenceTest() : guard_(session), firm_(QStringLiteral("Ryx Špedicija d.o.o."), QStringLiteral("12345678901")) {}

    // Renders `file` from the fixtures over the selected cursor, rasterises every page and
    // compares it with reference/STEM-N.png.
    void compare(const QString &file, const QString &extension, const QString &start, int expectedPages)
    {
        work.copyFixture(file);
        work.copyFixture(QStringLiteral("logo.png"));
        ReportJob job;
        job.rptfile = QFileInfo(file).completeBaseName();
        job.extension = extension;
        job.startSelect = start;
        QString reason;
        const auto report = PreparedReport::prepare(job, &reason);
        ASSERT_TRUE(report) << reason.toStdString();
        int pages = 0;
        const auto pdf = printtest::renderPdf(*report, session, &reason, &pages);
        ASSERT_TRUE(pdf) << reason.toStdString();
        ASSERT_EQ(pages, expectedPages);
        const QString pdfPath = work.reports() + QStringLiteral("/out.pdf");
        QFile out(pdfPath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(*pdf);
        out.close();
        const QString prefix = work.reports() + QLatin1Char('/') + job.rptfile;
        QProcess tool;
        tool.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-gray"),
                                                 QStringLiteral("-png"), pdfPath, prefix});
        ASSERT_TRUE(tool.waitForFinished(60000)) << "pdftoppm (package poppler-utils) did not run";
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        const bool update = qEnvironmentVariableIntValue("NCTS_PRINTTEST_UPDATE_REFERENCE") == 1;
        for (int p = 1; p <= expectedPages; ++p) {
            const QString name = QStringLiteral("%1-%2.png").arg(job.rptfile).arg(p);
            const QImage got(prefix + QStringLiteral("-%1.png").arg(p));
            ASSERT_FALSE(got.isNull()) << name.toStdString();
            if (update) {
                QFile::remove(kReference + QLatin1Char('/') + name);
                EXPECT_TRUE(got.save(kReference + QLatin1Char('/') + name));
                continue;
            }
            const QImage want(kReference + QLatin1Char('/') + name);
            ASSERT_FALSE(want.isNull()) << "no reference picture " << name.toStdString();
            expectAlike(got.convertToFormat(QImage::Format_Grayscale8), want.convertToFormat(QImage::Format_Grayscale8), name);
        }
    }

    // Alike: same size, and at most 0.2 % of the pixels differ by more than a quarter of the scale
    // (anti-aliasing may differ by a shade; a moved or missing item changes far more).
    static void expectAlike(const QImage &got, const QImage &want, const QString &name)
    {
        ASSERT_EQ(got.size(), want.size()) << name.toStdString();
        qint64 differing = 0;
        for (int y = 0; y < got.height(); ++y) {
            const uchar *a = got.constScanLine(y);
            const uchar *b = want.constScanLine(y);
            for (int x = 0; x < got.width(); ++x)
                if (std::abs(int(a[x]) - int(b[x])) > 64) ++differing;
        }
        EXPECT_LE(differing, qint64(got.width()) * got.height() / 500) << name.toStdString() << ": " << differing << " pixels differ";
    }

    printtest::WorkFolder work;
    engine::DataSession session;
    engine::SessionGuard guard_;
    printtest::FirmScope firm_;
};

TEST_F(ReferenceTest, EveryBandAndItemKind)
{
    printtest::makeCursor(session, QStringLiteral("zaglavlje"), QStringLiteral("broj C(10), datum D"),
                          {{Value::text("P-2024/17"), Value::date(QDate(2024, 3, 5))}});
    std::vector<std::vector<Value>> rows;
    const char *kinds[] = {"Hrana", "Strojevi", "Tekstil"};
    for (int i = 1; i <= 44; ++i)
        rows.push_back({Value::text(QString::fromLatin1(kinds[(i - 1) / 15])), Value::text(QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0'))),
                        Value::text(QStringLiteral("Artikl broj %1 – čćžšđ").arg(i)), Value::number(i * 12.35, 2)});
    printtest::makeCursor(session, QStringLiteral("roba"), QStringLiteral("vrsta C(10), sifra C(5), naziv C(40), iznos N(12,2)"), rows);
    compare(QStringLiteral("bands.rpt"), QStringLiteral(".rpt"), QStringLiteral("roba"), 2);
}

TEST_F(ReferenceTest, ALabelSheet)
{
    std::vector<std::vector<Value>> rows;
    for (int i = 1; i <= 10; ++i)
        rows.push_back({Value::text(QStringLiteral("Partner %1 d.o.o.").arg(i)), Value::text(QStringLiteral("Ulica %1").arg(i * 3)),
                        Value::text("10000"), Value::text("Zagreb"), Value::text(QStringLiteral("%1").arg(11111111110LL + i))});
    printtest::makeCursor(session, QStringLiteral("partneri"), QStringLiteral("naziv C(30), adresa C(30), posta C(5), mjesto C(20), oib C(11)"), rows);
    compare(QStringLiteral("adrese.lbl"), QStringLiteral(".lbl"), QStringLiteral("partneri"), 1);
}

} // namespace
