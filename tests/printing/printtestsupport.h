#pragma once

// Shared pieces of the printing tests: a working folder with its own reports/, a fixture cursor,
// reading a rendered PDF back, the dialog answerer that records questions, and the capture
// queues of the private print server that scripts/test starts.

#include "printing/preparedreport.h"

#include "engine/cursor.h"
#include "engine/datasession.h"
#include "shell/app.h"
#include "shell/context.h"
#include "shell/dialoganswerer.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPdfDocument>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

/// Readable test failures for Qt texts.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << "{\"" << l.join("\", \"").toStdString() << "\"}"; }

namespace printtest {

/// The folder of the printing tests' fixtures in the source tree.
inline QString fixtureDir() { return QStringLiteral(NCTS_SOURCE_DIR "/tests/printing/fixtures"); }

/// A fresh working folder with an empty reports/ folder, current while the object lives (the
/// report folder is the working folder's reports/ unless a setting names another).
class WorkFolder {
public:
    WorkFolder() : previous_(QDir::currentPath())
    {
        EXPECT_TRUE(dir_.isValid());
        QDir(dir_.path()).mkpath(QStringLiteral("reports"));
        QDir::setCurrent(dir_.path());
    }
    ~WorkFolder() { QDir::setCurrent(previous_); }
    QString reports() const { return dir_.path() + QStringLiteral("/reports"); }
    /// Writes a layout file into reports/ and returns its path.
    QString write(const QString &name, const QByteArray &text) const
    {
        const QString path = reports() + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        return path;
    }
    /// Copies a fixture file into reports/.
    QString copyFixture(const QString &name) const
    {
        const QString path = reports() + QLatin1Char('/') + name;
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(fixtureDir() + QLatin1Char('/') + name, path)) << name.toStdString();
        return path;
    }

private:
    QTemporaryDir dir_;
    QString previous_;
};

/// Opens a cursor in `session` with rows of values.
inline engine::Cursor *makeCursor(engine::DataSession &session, const QString &alias, const QString &fields,
                                  const std::vector<std::vector<engine::Value>> &rows)
{
    QString error;
    engine::Cursor *c = session.create(alias, fields, &error);
    EXPECT_NE(c, nullptr) << error.toStdString();
    if (!c) return nullptr;
    for (const auto &row : rows) {
        EXPECT_TRUE(c->append());
        for (int f = 0; f < int(row.size()); ++f) EXPECT_TRUE(c->replace(f, row[std::size_t(f)]));
    }
    c->goTop();
    return c;
}

/// Opens a PDF held in memory; the buffer must outlive the document's use.
inline void openPdf(const QByteArray &pdf, QBuffer &buffer, QPdfDocument &doc)
{
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    doc.load(&buffer);
    EXPECT_EQ(doc.error(), QPdfDocument::Error::None);
}

/// The text of each page of a PDF.
inline std::vector<QString> pdfPages(const QByteArray &pdf)
{
    std::vector<QString> out;
    QBuffer buffer;
    QPdfDocument doc;
    openPdf(pdf, buffer, doc);
    for (int p = 0; p < doc.pageCount(); ++p) out.push_back(doc.getAllText(p).text());
    return out;
}

/// Every page of a PDF rendered at `dpi`, in gray.
inline std::vector<QImage> pdfPictures(const QByteArray &pdf, int dpi)
{
    std::vector<QImage> out;
    QBuffer buffer;
    QPdfDocument doc;
    openPdf(pdf, buffer, doc);
    for (int p = 0; p < doc.pageCount(); ++p) {
        const QSizeF points = doc.pagePointSize(p);
        const QImage page = doc.render(p, (points * dpi / 72.0).toSize());
        // The rendering is transparent where nothing is drawn: on white paper, as printed.
        QImage paper(page.size(), QImage::Format_RGB32);
        paper.fill(Qt::white);
        QPainter(&paper).drawImage(0, 0, page);
        out.push_back(paper.convertToFormat(QImage::Format_Grayscale8));
    }
    return out;
}

/// The share of a gray picture's pixels that are darker than mid-gray.
inline double darkShare(const QImage &gray)
{
    qint64 dark = 0;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar *line = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x)
            if (line[x] < 128) ++dark;
    }
    return gray.isNull() ? 0.0 : double(dark) / (double(gray.width()) * gray.height());
}

/// A page's text without its blanks and line breaks (the PDF's text comes back in pieces).
inline QString flat(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

/// Renders a prepared report into a PDF in memory (A4 unless the header says otherwise).
inline std::optional<QByteArray> renderPdf(const printing::PreparedReport &report, engine::DataSession &session,
                                           QString *reason = nullptr, int *pages = nullptr)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setPageLayout(report.pageLayout());
        if (!report.render(session, writer, reason, pages)) return std::nullopt;
    }
    // NCTS_PRINTTEST_DUMP=folder keeps each rendered PDF for a look at it.
    if (const QString dump = qEnvironmentVariable("NCTS_PRINTTEST_DUMP"); !dump.isEmpty()) {
        static int n = 0;
        QFile f(QStringLiteral("%1/render-%2.pdf").arg(dump).arg(++n, 3, 10, QLatin1Char('0')));
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    }
    return bytes;
}

/// Records every question and notice of the shell's message boxes and answers with `answer`.
class Answerer {
public:
    explicit Answerer(int answer = 6) : answer_(answer)
    {
        previous_ = shell::setDialogAnswerer([this](const shell::DialogRequest &r) {
            asked.push_back(r.message);
            return answer_;
        });
    }
    ~Answerer() { shell::setDialogAnswerer(previous_); }
    void setAnswer(int a) { answer_ = a; }
    std::vector<QString> asked;

private:
    int answer_;
    shell::DialogAnswerer previous_;
};

/// A job the private print server's capture backend delivered: the document and its options.
struct CapturedJob {
    QByteArray document;
    QString options; ///< "title=…", "copies=…", "options=…" lines
    QString copies() const
    {
        for (const QString &l : options.split(QLatin1Char('\n')))
            if (l.startsWith(QLatin1String("copies="))) return l.mid(7);
        return QString();
    }
};

/// The capture folder of the print server; fails the test when scripts/test did not start one.
inline QString captureRoot()
{
    const QString root = qEnvironmentVariable("NCTS_TEST_PRINT_CAPTURE");
    EXPECT_FALSE(root.isEmpty()) << "no private print server: run the tests through scripts/test";
    return root;
}

/// Waits (up to 30 s, or `timeoutMs`) for the job titled `title` on `queue`.
inline std::optional<CapturedJob> waitForJob(const QString &queue, const QString &title, int timeoutMs = 30000)
{
    const QString root = captureRoot();
    if (root.isEmpty()) return std::nullopt;
    const QDir dir(root + QLatin1Char('/') + queue);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        for (const QString &name : dir.entryList({QStringLiteral("job-*.options")}, QDir::Files)) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QString options = QString::fromUtf8(f.readAll());
            if (!options.startsWith(QStringLiteral("title=") + title + QLatin1Char('\n'))) continue;
            QFile doc(dir.filePath(QString(name).replace(QStringLiteral(".options"), QStringLiteral(".pdf"))));
            if (!doc.open(QIODevice::ReadOnly)) continue;
            return CapturedJob{doc.readAll(), options};
        }
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    return std::nullopt;
}

/// While it lives, closes every preview window ("Pregled dokumenta") as soon as it is shown and
/// counts them, so a preview that holds the print until it is closed can be tested.
class PreviewCloser {
public:
    PreviewCloser()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowTitle() == QLatin1String("Pregled dokumenta")) {
                    titles << w->windowTitle();
                    w->close();
                }
        });
        timer_.start(20);
    }
    int count() const { return int(titles.size()); }
    QStringList titles;

private:
    QTimer timer_;
};

} // namespace printtest

namespace printtest {

/// The firm's row for letterheads, set without a database.
class FirmFixture : public shell::Company {
public:
    FirmFixture(const QString &naziv, const QString &oib)
    {
        members_.set(QStringLiteral("naziv"), engine::Value::text(naziv));
        members_.set(QStringLiteral("oib"), engine::Value::text(oib));
    }
};

/// Installs a firm as `oapp.company` while it lives.
class FirmScope {
public:
    FirmScope(const QString &naziv, const QString &oib) : previous_(shell::oapp().company)
    {
        shell::oapp().company = std::make_shared<FirmFixture>(naziv, oib);
    }
    ~FirmScope() { shell::oapp().company = previous_; }

private:
    std::shared_ptr<shell::Company> previous_;
};

} // namespace printtest
