// The G2B intake over a documents folder of 10,000 documents (sent declarations, their
// acknowledgements, CC028A and CC906A answers) on SQLite: the first pass, which parses and stores
// every document, beside `xmllint --noout` over the same files (goal <= 3), taken whole and as
// the window takes it, in slices between its events (committed one by one); and a pass over the
// folder once known, which reads no file, beside the first pass (goal <= 0.05). The ratios are
// printed at the end.

#include "customs/g2bintake.h"
#include "engine/connection.h"
#include "engine/schema.h"

#include "benchpairs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

// Writes a temporary folder of generated documents and times customs::G2bIntake over it, against
// xmllint and against its own first pass. Folder makes the files, and Bench joins them with a
// migrated SQLite database and offers the operations to be timed. The database carries the state
// from one pass to the next: forget empties it before a first pass, and a full pass fills it
// before a known one. Each pass checks its counts and aborts on a mismatch, so no ratio comes from
// incomplete work.
constexpr int kDocuments = 10000;

// The two-argument arg fills both places in one step, so a percent sign inside the header is not
// taken for a place to fill. Either part may be empty; the acknowledgements have no content.
QString envelope(const QString &header, const QString &content)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><b2g:B2GDocument xmlns:b2g=\"http://www.carina.hr/b2g/v1.0.0#\">%1%2"
                          "</b2g:B2GDocument>")
        .arg(header, content);
}

// The type fills the document type, the message element's name and the message type. msgId is used
// both as the message's own identification and as the original one. An empty lrn or mrn leaves its
// element present but empty.
QString message(const QString &type, const QString &lrn, const QString &mrn, const QString &msgId)
{
    return QStringLiteral("<b2g:Content><b2g:DocType>%1-MSG.NCTS</b2g:DocType><b2g:Data><m:%1 xmlns:m=\"urn:m\" xmlns:ct=\"urn:ct\">"
                          "<m:TechnicalHeader><ct:MessageSender>69583062411</ct:MessageSender><ct:DateOfPreparation>2026-03-05"
                          "</ct:DateOfPreparation><ct:TimeOfPreparation>14:07:09</ct:TimeOfPreparation><ct:MessageIdentification>%4"
                          "</ct:MessageIdentification><ct:MessageType>%1</ct:MessageType><ct:OriginalMessageIdentification>%4"
                          "</ct:OriginalMessageIdentification></m:TechnicalHeader><m:BusinessHeader><m:ReferenceNumber>%2"
                          "</m:ReferenceNumber><m:DocumentReferenceNumber>%3</m:DocumentReferenceNumber></m:BusinessHeader></m:%1>"
                          "</b2g:Data></b2g:Content>")
        .arg(type, lrn, mrn, msgId);
}

class Folder {
public:
    Folder()
    {
        QDir(dir_.path()).mkpath(QStringLiteral("sent"));
        QDir(dir_.path()).mkpath(QStringLiteral("inbox"));
        // Each round writes four files, so 2,500 rounds give the 10,000 documents that firstPass
        // expects. kDocuments must stay divisible by four, or the count of stored documents cannot
        // match.
        for (int i = 0; i < kDocuments / 4; ++i) {
            // The id is shared by the declaration and its acknowledgement; for i = 7 it begins
            // with 00000007. The CC028A answer repeats the declaration's lrn instead and adds an
            // mrn, while the CC906A answer carries neither.
            const QString id = QStringLiteral("%1-0000-4000-8000-000000000000").arg(i, 8, 10, QLatin1Char('0'));
            const QString lrn = QStringLiteral("6958306241126DS%1").arg(i, 7, 10, QLatin1Char('0'));
            const QString mrn = QStringLiteral("26HR01000700%1").arg(i, 6, 10, QLatin1Char('0'));
            write(QStringLiteral("sent/c0015b_%1.g2b").arg(i),
                  envelope(QStringLiteral("<b2g:RequestHeader><b2g:TraderMsgId>%1</b2g:TraderMsgId></b2g:RequestHeader>").arg(id),
                           message(QStringLiteral("CC015B"), lrn, QString(), QString::number(i))));
            write(QStringLiteral("inbox/a%1.b2g").arg(i),
                  envelope(QStringLiteral("<b2g:RequestHeader><b2g:TraderMsgId>%1</b2g:TraderMsgId></b2g:RequestHeader>"
                                          "<b2g:ResponseHeader><b2g:DocUuid>A%2</b2g:DocUuid></b2g:ResponseHeader>")
                               .arg(id)
                               .arg(i),
                           QString()));
            write(QStringLiteral("inbox/m%1.b2g").arg(i),
                  envelope(QStringLiteral("<b2g:RequestHeader><b2g:DocUuid>M%1</b2g:DocUuid></b2g:RequestHeader>").arg(i),
                           message(QStringLiteral("CC028A"), lrn, mrn, QString::number(i))));
            write(QStringLiteral("inbox/e%1.b2g").arg(i),
                  envelope(QStringLiteral("<b2g:RequestHeader><b2g:DocUuid>E%1</b2g:DocUuid></b2g:RequestHeader>").arg(i),
                           message(QStringLiteral("CC906A"), QString(), QString(), QString::number(i))));
        }
    }
    QString path() const { return dir_.path() + QLatin1Char('/'); }
    QStringList files() const { return files_; }

private:
    void write(const QString &name, const QString &text)
    {
        QFile f(dir_.filePath(name));
        if (!f.open(QIODevice::WriteOnly)) std::abort();
        f.write(text.toUtf8());
        // Keeps the full path for xmllint's argument list. The file is closed when f goes out of
        // scope, before anything reads it.
        files_ << f.fileName();
    }
    QTemporaryDir dir_;
    QStringList files_;
};

// Members are destroyed in reverse order, so the connection goes before the temporary directory
// that holds its database file.
struct Bench {
    Folder folder;
    QTemporaryDir dbDir;
    engine::Connection conn;

    Bench()
    {
        QString error;
        engine::Schema schema;
        if (!conn.openNative(dbDir.filePath(QStringLiteral("bench.sqlite"))) || !schema.loadFolder(QStringLiteral(NCTS_DATA_DIR "/schema"), &error)
            || !schema.migrate(conn, &error)) {
            std::fprintf(stderr, "bench: %s %s\n", qPrintable(error), qPrintable(conn.lastError()));
            std::abort();
        }
    }
    // Both tables are emptied so that the next pass has to store every document again. The files
    // themselves stay as they are.
    void forget()
    {
        if (!conn.exec(QStringLiteral("DELETE FROM g2bmsg")) || !conn.exec(QStringLiteral("DELETE FROM g2bfiles"))) std::abort();
    }
    customs::G2bPassCounts pass()
    {
        customs::G2bPassOptions o;
        o.folder = folder.path();
        // A new intake object is made for each pass, so what a later pass knows about the folder
        // comes from the database and not from memory.
        return customs::G2bIntake(conn).run(o);
    }
    /// A pass as the window takes it: in slices, each committed before the window's next events.
    customs::G2bPassCounts slicedPass()
    {
        customs::G2bPassOptions o;
        o.folder = folder.path();
        customs::G2bIntake intake(conn);
        // The loop body is empty because slice does the work and returns true while there is more
        // to do. If begin fails, the counts fall short and firstPass aborts.
        if (intake.begin(o))
            while (intake.slice(customs::kG2bSliceMs, customs::kG2bSliceDocuments)) {
            }
        return intake.counts();
    }
    void firstPass(bool sliced = false)
    {
        const auto c = sliced ? slicedPass() : pass();
        if (c.stored != kDocuments) {
            std::fprintf(stderr, "bench: the first pass stored %d of %d\n", c.stored, kDocuments);
            std::abort();
        }
    }
    // Needs a database that already knows the whole folder. Reading or storing even one file would
    // mean timing something else, so it aborts.
    void knownPass()
    {
        const auto c = pass();
        if (c.read != 0 || c.stored != 0) {
            std::fprintf(stderr, "bench: a known pass read %d files\n", c.read);
            std::abort();
        }
    }
    void xmllint()
    {
        QProcess p;
        // All file names go to a single xmllint process, so the baseline pays for one process
        // start and not for 10,000.
        p.start(QStringLiteral("xmllint"), QStringList{QStringLiteral("--noout")} + folder.files());
        // The -1 waits without a time limit. A program that cannot be started ends up here as
        // well, since waitForFinished then returns false.
        if (!p.waitForFinished(-1) || p.exitCode() != 0) {
            std::fprintf(stderr, "bench: xmllint failed\n");
            std::abort();
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The callbacks below hold this local by reference, so it must live until the benchmarks have
    // run.
    Bench bench;
    benchpairs::registerPair(
        "G2bIntake/first_pass_vs_xmllint", "first pass / xmllint --noout (10,000 documents)", 3.0, [&] { bench.xmllint(); },
        [&] { bench.firstPass(); }, {}, [&] { bench.forget(); });
    benchpairs::registerPair(
        "G2bIntake/sliced_first_pass_vs_xmllint", "first pass in the window's slices / xmllint --noout (10,000 documents)", 3.0,
        [&] { bench.xmllint(); }, [&] { bench.firstPass(true); }, {}, [&] { bench.forget(); });
    // The baseline side forgets everything before each first pass. The other side runs an untimed
    // pass beforehand, so the folder is known whichever side ran last.
    benchpairs::registerPair(
        "G2bIntake/known_pass_vs_first_pass", "known pass / first pass (10,000 documents)", 0.05, [&] { bench.firstPass(); },
        [&] { bench.knownPass(); }, [&] { bench.forget(); },
        [&] {
            // Checks listed and not stored: if the baseline has just filled the database, this
            // pass rightly stores nothing but still lists all 10,000 documents.
            if (bench.pass().listed != kDocuments) std::abort();
        });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchpairs::printFigures();
    return 0;
}
