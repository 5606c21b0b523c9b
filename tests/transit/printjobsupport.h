#pragma once

// What the transit print tests share: the print forms and layouts loaded as the installation's
// rows give them, the print chooser's rows and ticks, the jobs of a capture queue of the private
// print server that scripts/test starts, and a printed PDF's texts read back with Qt PDF.

#include "../printing/printtestsupport.h"

#include "printing/choosecontroler.h"

#include "component/paramobject.h"
#include "engine/cursor.h"
#include "engine/datasession.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace printjobs {

/// The layouts of the source tree, where the print rows' stems name them.
inline const QString kReports = QStringLiteral(NCTS_SOURCE_DIR "/reports/");

/// The rows of data/demo/transit_prints.rows: a form and its layout for each of the declaration's
/// two prints, the unloading remarks', the arrival's and the accompanying document.
inline constexpr int kPrintRows = 10;

/// Inserts the print forms and layouts of data/demo/transit_prints.rows through `run`, each
/// layout's file taken from the source tree's reports/; the number of rows inserted.
inline int loadPrintForms(const std::function<void(const QString &, const std::vector<engine::Value> &)> &run)
{
    QFile file(QStringLiteral(NCTS_DATA_DIR "/demo/transit_prints.rows"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    std::vector<std::pair<QString, std::map<QString, QString>>> sections;
    for (const QString &raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('['))) {
            sections.emplace_back(line.mid(1, line.size() - 2), std::map<QString, QString>{});
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        EXPECT_GT(eq, 0) << line.toStdString();
        if (eq <= 0 || sections.empty()) continue;
        sections.back().second[line.left(eq).trimmed()] = line.mid(eq + 1).trimmed();
    }
    int key = 1;
    for (const auto &[name, fields] : sections) {
        QStringList names{QStringLiteral("uq_id")}, marks{QStringLiteral("?")};
        std::vector<engine::Value> values{engine::Value::integer(key++)};
        for (const auto &[f, v] : fields) {
            names << f;
            marks << QStringLiteral("?");
            if (f == QLatin1String("rptfile"))
                values.push_back(engine::Value::text(kReports + v));
            else
                values.push_back(f == QLatin1String("br_prim") ? engine::Value::number(v.toInt(), 0) : engine::Value::text(v));
        }
        run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(name, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            values);
    }
    return int(sections.size());
}

/// The chooser's rows as "form|title|printer|file".
inline QStringList listed(printing::choosecontroler &c)
{
    QStringList out;
    engine::Cursor *list = c.datasession().cursor(printing::choosecontroler::listAlias());
    if (!list) return out;
    for (int r : list->visibleRows()) {
        QStringList cells;
        for (const char *f : {"id_obr", "naziv", "id_prn", "rptfile"})
            cells << engine::rtrim(list->valueAt(r, list->fieldIndex(QLatin1String(f))).toText());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

/// Ticks only `form` in the chooser.
inline void only(printing::choosecontroler &c, const QString &form)
{
    engine::Cursor *list = c.datasession().cursor(printing::choosecontroler::listAlias());
    ASSERT_NE(list, nullptr);
    for (int r : list->visibleRows()) {
        const bool it = engine::rtrim(list->valueAt(r, list->fieldIndex(QStringLiteral("id_obr"))).toText()) == form;
        list->replaceAt(r, list->fieldIndex(QStringLiteral("recsel")), engine::Value::logical(it));
    }
}

/// The printer component of class T the chooser made for its last job.
template <class T>
T *printerOf(printing::choosecontroler &c)
{
    for (int i = 0; i < c.linkedobjects().size(); ++i)
        if (auto *p = qobject_cast<T *>(c.linkedobjects().at(i).object.data())) return p;
    return nullptr;
}

/// A page's text without blanks and line breaks (the PDF's text comes back in pieces).
inline QString flat(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

/// The texts of a PDF's pages.
inline std::vector<QString> pdfTexts(const QByteArray &pdf) { return printtest::pdfPages(pdf); }

/// The pages of a PDF as gray pictures, about 300 pixels wide for an A4 page.
inline std::vector<QImage> pdfPictures(const QByteArray &pdf) { return printtest::pdfPictures(pdf, 36); }

using printtest::darkShare;

/// The capture folder of a queue of the private print server.
inline QDir queueDir(const QString &queue)
{
    return QDir(qEnvironmentVariable("NCTS_TEST_PRINT_CAPTURE") + QLatin1Char('/') + queue);
}

/// The jobs lying in a capture queue now.
inline QSet<QString> jobsNow(const QString &queue)
{
    const QStringList names = queueDir(queue).entryList({QStringLiteral("job-*.options")}, QDir::Files);
    return QSet<QString>(names.begin(), names.end());
}

/// The jobs of a queue whose title begins with `title`.
inline int jobsTitled(const QString &queue, const QString &title)
{
    const QDir dir = queueDir(queue);
    int n = 0;
    for (const QString &name : dir.entryList({QStringLiteral("job-*.options")}, QDir::Files)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly) && f.readAll().startsWith(QStringLiteral("title=").append(title).toUtf8())) ++n;
    }
    return n;
}

/// A job the print server delivered: its document and its options ("title=", "copies=" lines).
struct Job {
    QByteArray document;
    QString options;
};

/// Waits (up to 30 s) for a job on `queue` titled `title` that was not there in `before` and,
/// where `mine` is given, whose document it accepts (tests that run at the same time print the
/// same layout on the same queue).
inline std::optional<Job> newJob(const QString &queue, const QSet<QString> &before, const QString &title,
                                 const std::function<bool(const QByteArray &)> &mine = {})
{
    EXPECT_FALSE(qEnvironmentVariable("NCTS_TEST_PRINT_CAPTURE").isEmpty()) << "no private print server: run the tests through scripts/test";
    if (qEnvironmentVariable("NCTS_TEST_PRINT_CAPTURE").isEmpty()) return std::nullopt;
    const QDir dir = queueDir(queue);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30000) {
        for (const QString &name : dir.entryList({QStringLiteral("job-*.options")}, QDir::Files)) {
            if (before.contains(name)) continue;
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QString options = QString::fromUtf8(f.readAll());
            if (!options.startsWith(QStringLiteral("title=") + title + QLatin1Char('\n'))) continue;
            QFile doc(dir.filePath(QString(name).replace(QStringLiteral(".options"), QStringLiteral(".pdf"))));
            if (!doc.open(QIODevice::ReadOnly)) continue;
            const QByteArray document = doc.readAll();
            if (mine && !mine(document)) continue;
            return Job{document, options};
        }
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    return std::nullopt;
}

} // namespace printjobs
