#pragma once
// Reading back what the private print server (scripts/test starts it) received: the documents of
// a capture queue with a title, and the text of a PDF's first page.

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

/// The documents the capture queue `queue` of the private print server received titled `title`,
/// oldest first; waits (up to 30 s) until there are `count`.
inline std::vector<std::pair<QByteArray, QString>> jobsTitled(const QString &queue, const QString &title, int count)
{
    const QString root = qEnvironmentVariable("NCTS_TEST_PRINT_CAPTURE");
    EXPECT_FALSE(root.isEmpty()) << "no private print server: run the tests through scripts/test";
    std::vector<std::pair<QByteArray, QString>> out;
    QElapsedTimer t;
    t.start();
    do {
        out.clear();
        QDir dir(root + QLatin1Char('/') + queue);
        QStringList names = dir.entryList({QStringLiteral("job-*.options")}, QDir::Files);
        std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
            return a.section(QLatin1Char('-'), 1).section(QLatin1Char('.'), 0, 0).toInt()
                 < b.section(QLatin1Char('-'), 1).section(QLatin1Char('.'), 0, 0).toInt();
        });
        for (const QString &name : names) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QString options = QString::fromUtf8(f.readAll());
            if (!options.startsWith(QStringLiteral("title=") + title + QLatin1Char('\n'))) continue;
            QFile doc(dir.filePath(QString(name).replace(QStringLiteral(".options"), QStringLiteral(".pdf"))));
            if (doc.open(QIODevice::ReadOnly)) out.emplace_back(doc.readAll(), options);
        }
        if (int(out.size()) >= count) break;
        QCoreApplication::processEvents();
        QThread::msleep(50);
    } while (t.elapsed() < 30000);
    return out;
}

/// The text of a PDF's first page, without blanks.
inline QString firstPageText(const QByteArray &pdf)
{
    QByteArray bytes = pdf;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument doc;
    doc.load(&buffer);
    return doc.pageCount() > 0 ? doc.getAllText(0).text().remove(QRegularExpression(QStringLiteral("\\s"))) : QString();
}

/// The first page's text (without blanks) of the first document of the capture queue titled
/// `title` whose first page contains `text`: tests that print at the same time tell their
/// documents apart by what they print. Waits up to 30 s; empty when none came.
inline QString pageContaining(const QString &queue, const QString &title, const QString &text)
{
    QElapsedTimer t;
    t.start();
    do {
        for (const auto &job : jobsTitled(queue, title, 0)) {
            const QString page = firstPageText(job.first);
            if (page.contains(text)) return page;
        }
        QCoreApplication::processEvents();
        QThread::msleep(50);
    } while (t.elapsed() < 30000);
    return {};
}
