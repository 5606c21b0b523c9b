#include "g2bintake.h"

#include "base/notices.h"
#include "engine/guid.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <QElapsedTimer>

#include <libxml/parser.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace customs {

using engine::Value;

namespace {

std::function<QString(const QString &)> &storeHook()
{
    static std::function<QString(const QString &)> hook;
    return hook;
}

std::function<bool(const QString &)> &fileHook()
{
    static std::function<bool(const QString &)> hook;
    return hook;
}

bool passRunning = false;

/// Documents written between two commits of a pass taken whole (a sliced pass commits each
/// slice): every commit writes the index pages it touched again, so fewer commits cost less.
constexpr int kBatch = 1000;

const QString kStored = QStringLiteral("STORED");
const QString kDuplicate = QStringLiteral("DUPLICATE");
const QString kBad = QStringLiteral("BAD");

QString folderName(G2bFolder f) { return f == G2bFolder::Sent ? QStringLiteral("sent") : QStringLiteral("inbox"); }

QString trimmed(const Value &v) { return engine::rtrim(v.toText()); }

/// The ordinary files of `dir` whose extension is `ext` in any letter case, in file-name order,
/// each with what the listing read of it (size and time are not asked for again).
QFileInfoList listFiles(const QString &dir, const QString &ext)
{
    QFileInfoList out;
    const QDir d(dir);
    if (!d.exists()) return out;
    // Each name is taken once: sorting by QFileInfo::fileName would make it anew at every comparison.
    std::vector<std::pair<QString, QFileInfo>> named;
    const QString dotted = QLatin1Char('.') + ext;
    for (const QFileInfo &fi : d.entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort)) {
        QString name = fi.fileName();
        if (name.endsWith(dotted, Qt::CaseInsensitive) && fi.isFile()) named.emplace_back(std::move(name), fi);
    }
    std::sort(named.begin(), named.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    out.reserve(qsizetype(named.size()));
    for (auto &n : named) out << std::move(n.second);
    return out;
}

/// Runs one write in a savepoint of its own: a failure rolls back that write alone and leaves the
/// pass's batch usable (PostgreSQL refuses every statement of a transaction after a failed one).
bool inSavepoint(engine::Connection &conn, const std::function<bool()> &work)
{
    if (!conn.begin()) return false;
    if (work() && conn.commit()) return true;
    conn.rollback();
    return false;
}

/// The file's modification time as milliseconds since 1970 (UTC), as its record keeps it.
QString modificationTime(const QFileInfo &fi) { return QString::number(fi.lastModified().toMSecsSinceEpoch()); }

} // namespace

struct G2bIntake::FileRecord {
    qint64 id = 0;
    qint64 size = -1;
    QString hash;
    QString mtime;
    QString outcome;
    QString reason;
    qint64 rowId = 0;
    qint64 sizeLimit = 0;
};

/// A file of the pass that has to be looked at (a file whose record says it is taken in
/// unchanged, or marked bad unchanged, is no job).
struct G2bIntake::Job {
    G2bFolder folder = G2bFolder::Sent;
    QString dir;
    QString name;
    QString path;
    qint64 size = 0;    ///< as the listing saw it
    QString mtime;
    bool hasRecord = false;
    FileRecord known;
    bool taken = false; ///< the record says stored or duplicate
};

/// The worker of a pass: reads, hashes and parses the jobs' files in order, a bounded number
/// ahead of the documents taken in. It touches no connection and no cursor.
struct G2bIntake::Reader {
    struct Result {
        bool opened = false;  ///< the file could be read (or was not to be read: too large)
        qint64 size = 0;
        QString hash;
        bool unchanged = false; ///< taken in before with this content: only its time is new
        bool parsed = false;
        G2bDocument doc;
    };

    Reader(const std::vector<Job> &jobs, qint64 sizeLimit) : jobs_(jobs), sizeLimit_(sizeLimit), results_(jobs.size())
    {
        thread_ = std::thread([this] { work(); });
    }
    ~Reader()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            cancel_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    /// The result of job `i`, waiting for it up to `waitMs` (negative: as long as it takes);
    /// nothing when it is not ready by then. Each result is taken once, in order.
    std::optional<Result> take(std::size_t i, int waitMs)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        const auto ready = [&] { return results_[i].has_value(); };
        if (waitMs < 0) changed_.wait(lock, ready);
        else if (!changed_.wait_for(lock, std::chrono::milliseconds(waitMs), ready)) return std::nullopt;
        std::optional<Result> out = std::move(results_[i]);
        results_[i].reset();
        taken_ = i + 1;
        lock.unlock();
        changed_.notify_all();
        return out;
    }

private:
    static constexpr std::size_t kAhead = 64;

    void work()
    {
        for (std::size_t i = 0; i < jobs_.size(); ++i) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [&] { return cancel_ || i < taken_ + kAhead; });
                if (cancel_) return;
            }
            Result r = read(jobs_[i]);
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                results_[i] = std::move(r);
            }
            changed_.notify_all();
        }
    }

    Result read(const Job &job) const
    {
        Result r;
        if (job.size > sizeLimit_) {
            r.opened = true;
            r.size = job.size;
            r.doc.badReason = QStringLiteral("veći od %1 bajtova").arg(sizeLimit_);
            return r;
        }
        QFile file(job.path);
        if (!file.open(QIODevice::ReadOnly)) return r; // it may be being written: the next pass sees it
        const QByteArray bytes = file.readAll();
        r.opened = true;
        r.size = bytes.size();
        r.hash = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        if (job.taken && job.known.size == r.size && job.known.hash == r.hash) {
            r.unchanged = true;
            return r;
        }
        r.doc = readG2bDocument(bytes, job.folder, sizeLimit_);
        r.parsed = true;
        return r;
    }

    const std::vector<Job> &jobs_;
    const qint64 sizeLimit_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::optional<Result>> results_;
    std::size_t taken_ = 0;
    bool cancel_ = false;
    std::thread thread_;
};

struct G2bIntake::Context {
    G2bPassOptions options;
    G2bPassCounts counts;
    QHash<QString, FileRecord> records; ///< by folder + "/" + name
    QHash<QString, QString> codeNames;  ///< `naziv` by `sifra`, first row of each code
    QSet<QString> mrnsWritten;          ///< LRNs whose MRN this pass has set already
    std::vector<Job> jobs;
    std::size_t next = 0;               ///< the next job to take in
    std::unique_ptr<Reader> reader;     ///< made after `jobs` is complete; ends before it
    int toRead = 0;
    int done = 0;
    bool stop = false;
};

G2bIntake::G2bIntake(engine::Connection &conn) : conn_(conn) {}

G2bIntake::~G2bIntake()
{
    if (ctx_) end();
}

bool G2bIntake::running() { return passRunning; }

G2bPassCounts G2bIntake::counts() const { return ctx_ ? ctx_->counts : final_; }

void G2bIntake::end()
{
    if (!ctx_) return;
    ctx_->reader.reset();
    final_ = ctx_->counts;
    ctx_.reset();
    passRunning = false;
}

G2bPassCounts G2bIntake::run(const G2bPassOptions &options)
{
    if (begin(options))
        while (slice(-1, kBatch)) {
        }
    return counts();
}

bool G2bIntake::begin(const G2bPassOptions &options)
{
    if (ctx_) end();
    final_ = {};
    if (passRunning) {
        final_.skipped = true;
        return false;
    }
    passRunning = true;
    ctx_ = std::make_unique<Context>();
    Context &ctx = *ctx_;
    ctx.options = options;

    const QString root = QDir::fromNativeSeparators(options.folder);
    const QString sentDir = QDir(root).filePath(QStringLiteral("sent"));
    const QString inboxDir = QDir(root).filePath(QStringLiteral("inbox"));
    const QFileInfoList sent = listFiles(sentDir, QStringLiteral("g2b"));
    const QFileInfoList inbox = listFiles(inboxDir, QStringLiteral("b2g"));
    ctx.counts.listed = int(sent.size() + inbox.size());
    if (ctx.counts.listed == 0) {
        end();
        return false;
    }

    const auto files = conn_.query(QStringLiteral("SELECT uq_id, folder, filename, filesize, filehash, filemtime, outcome, reason, "
                                                  "g2bmsg_id, sizelimit FROM g2bfiles"));
    if (!files) {
        failed(ctx, conn_.lastError());
        end();
        return false;
    }
    for (const auto &r : files->rows) {
        FileRecord f;
        f.id = r[0].toInteger();
        f.size = r[3].toInteger();
        f.hash = trimmed(r[4]);
        f.mtime = trimmed(r[5]);
        f.outcome = trimmed(r[6]);
        f.reason = trimmed(r[7]);
        f.rowId = r[8].toInteger();
        f.sizeLimit = r[9].toInteger();
        ctx.records.insert(trimmed(r[1]) + QLatin1Char('/') + trimmed(r[2]), f);
    }
    const auto codes = conn_.query(QStringLiteral("SELECT sifra, naziv FROM g2bmsgcodes ORDER BY uq_id"));
    if (!codes) {
        failed(ctx, conn_.lastError());
        end();
        return false;
    }
    for (const auto &r : codes->rows) {
        const QString code = trimmed(r[0]);
        if (!ctx.codeNames.contains(code)) ctx.codeNames.insert(code, trimmed(r[1]));
    }

    // The files to look at: new ones, changed ones, and those marked bad under another limit
    // (or all marked bad, at start-up). How many are new is shown for a long pass.
    for (const auto &[folder, dir, names] : {std::tuple{G2bFolder::Sent, sentDir, sent}, std::tuple{G2bFolder::Inbox, inboxDir, inbox}}) {
        for (const QFileInfo &fi : names) {
            Job job;
            job.folder = folder;
            job.dir = dir;
            job.name = fi.fileName();
            job.path = fi.filePath();
            job.size = fi.size();
            job.mtime = modificationTime(fi);
            const auto known = ctx.records.constFind(folderName(folder) + QLatin1Char('/') + job.name);
            job.hasRecord = known != ctx.records.constEnd();
            if (job.hasRecord) {
                job.known = *known;
                job.taken = known->outcome == kStored || known->outcome == kDuplicate;
                const bool same = known->size == job.size && known->mtime == job.mtime;
                if (job.taken && same) continue;
                if (known->outcome == kBad && same && known->sizeLimit == options.sizeLimit && !options.startup) continue;
            } else {
                ++ctx.toRead;
            }
            ctx.jobs.push_back(std::move(job));
        }
    }
    if (!ctx.jobs.empty()) {
        xmlInitParser(); // once on this thread before the worker parses
        ctx.reader = std::make_unique<Reader>(ctx.jobs, options.sizeLimit);
    }
    return true;
}

bool G2bIntake::slice(int budgetMs, int maxDocuments)
{
    if (!ctx_) return false;
    Context &ctx = *ctx_;
    // A transaction of someone else (a save that waits for an answer of its user) is left
    // alone: the pass would write into it.
    if (conn_.transactionDepth() > 0) return true;
    QElapsedTimer clock;
    clock.start();
    // The documents of a slice are written together: each in a savepoint of its own (a failure
    // rolls back that document alone), the slice committed as a whole, so that a pass does not
    // wait for the disk once per document. A pass cut off loses at most its open slice, whose
    // rows and file records go together, and the next pass takes that in again.
    if (ctx.next < ctx.jobs.size() && !ctx.stop) {
        if (!conn_.begin()) {
            failed(ctx, conn_.lastError());
            end();
            return false;
        }
        int taken = 0;
        while (ctx.next < ctx.jobs.size() && !ctx.stop && taken < maxDocuments) {
            const qint64 left = budgetMs < 0 ? -1 : budgetMs - clock.elapsed();
            if (budgetMs >= 0 && left <= 0 && taken > 0) break;
            if (takeNext(ctx, budgetMs < 0 ? -1 : int(std::max<qint64>(left, 1))) == Step::NotReady) break;
            ++taken;
        }
        if (conn_.transactionDepth() > 0 && !conn_.commit()) {
            failed(ctx, conn_.lastError());
            end();
            return false;
        }
        if (ctx.next < ctx.jobs.size() && !ctx.stop) return true;
    }
    if (!ctx.stop) repairMrns(ctx);
    end();
    return false;
}

G2bIntake::Step G2bIntake::takeNext(Context &ctx, int waitMs)
{
    const Job &job = ctx.jobs[ctx.next];
    const QString &name = job.name;
    const G2bFolder folder = job.folder;
    auto result = ctx.reader->take(ctx.next, waitMs);
    if (!result) return Step::NotReady;
    ++ctx.next;
    if (fileHook() && !fileHook()(name)) {
        ctx.stop = true;
        return Step::Done;
    }
    if (!result->opened) return Step::Done;
    if (!result->hash.isEmpty()) ++ctx.counts.read;
    const qint64 size = result->size;
    const QString &hash = result->hash;
    const QString &mtime = job.mtime;
    const FileRecord *known = job.hasRecord ? &job.known : nullptr;
    if (result->unchanged) {
        // Touched, not changed: only the time is new.
        const qint64 id = known->id;
        QString why;
        if (!inSavepoint(conn_, [&] {
                const bool ok = conn_.exec(QStringLiteral("UPDATE g2bfiles SET filemtime = ? WHERE uq_id = ?"), {Value::text(mtime), Value::integer(id)});
                why = conn_.lastError();
                return ok;
            }))
            failed(ctx, why);
        return Step::Done;
    }

    G2bDocument &doc = result->doc;
    if (result->parsed) ++ctx.counts.parsed;
    ++ctx.done;
    if (ctx.toRead > 50 && ctx.done % 50 == 0)
        base::showMessage(QStringLiteral("G2B: %1 od %2 dokumenata").arg(ctx.done).arg(ctx.toRead));

    if (doc.isBad()) {
        const bool told = known && known->outcome == kBad && known->reason == doc.badReason;
        QString why;
        if (!inSavepoint(conn_, [&] {
                const bool ok = writeRecord(ctx, folder, name, size, hash, mtime, kBad, doc.badReason, 0);
                why = conn_.lastError();
                return ok;
            })) {
            failed(ctx, why);
            return Step::Done;
        }
        ++ctx.counts.bad;
        if (!told) base::showMessage(QStringLiteral("G2B: %1/%2 nije preuzet: %3").arg(folderName(folder), name, doc.badReason));
        return Step::Done;
    }
    if (folder == G2bFolder::Inbox) {
        doc.values.insert(QStringLiteral("g2bclientpath"), Value::text(QDir(job.dir).filePath(name)));
        link(doc);
    }
    if (!doc.docType.isEmpty()) {
        const QString code = QStringLiteral("IE") + doc.docType.mid(2, 3);
        if (const auto it = ctx.codeNames.constFind(code); it != ctx.codeNames.constEnd())
            doc.values.insert(QStringLiteral("msgname"), Value::text(*it));
    }
    if (doc.messageType == QLatin1String("CC028A")) {
        const QString lrn = doc.text(QStringLiteral("locrefnum"));
        const QString mrn = doc.text(QStringLiteral("movrefnum"));
        if (!lrn.isEmpty() && !mrn.isEmpty()) writeMrn(ctx, lrn, mrn);
        if (ctx.stop) return Step::Done;
    }
    // A document without either id is not stored (and so read again at every pass: a CC028A
    // among them keeps its MRN in the declaration).
    if (doc.text(QStringLiteral("tradermsgid")).isEmpty() && doc.text(QStringLiteral("docuuid")).isEmpty()) return Step::Done;
    // The ids and the type that key a row are written as texts, blank ones too, so that the
    // database's unique indexes see every stored document (a NULL would escape them).
    for (const char *column : {"tradermsgid", "docuuid", "doctype"})
        if (!doc.values.contains(QLatin1String(column))) doc.values.insert(QLatin1String(column), Value::text(QStringLiteral("")));
    store(ctx, doc, folder, name, size, hash, mtime);
    return Step::Done;
}

bool G2bIntake::store(Context &ctx, const G2bDocument &doc, G2bFolder folder, const QString &name, qint64 size,
                      const QString &hash, const QString &mtime)
{
    const QString traderMsgId = doc.text(QStringLiteral("tradermsgid"));
    const QString keyColumn = traderMsgId.isEmpty() ? QStringLiteral("docuuid") : QStringLiteral("tradermsgid");
    const Value keyValue = Value::text(traderMsgId.isEmpty() ? doc.text(QStringLiteral("docuuid")) : traderMsgId);
    const Value docType = Value::text(doc.text(QStringLiteral("doctype")));
    const QString findSql = QStringLiteral("SELECT uq_id FROM g2bmsg WHERE %1 = ? AND COALESCE(doctype, '') = ? ORDER BY uq_id")
                                .arg(keyColumn);
    const auto newKey = conn_.nextKey(QStringLiteral("g2bmsg"), QStringLiteral("uq_id"));
    if (!newKey) {
        failed(ctx, conn_.lastError());
        return false;
    }

    QString refusal; // why the insert of the first attempt was refused
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!conn_.begin()) {
            failed(ctx, conn_.lastError());
            return false;
        }
        QString error;
        bool duplicate = false;
        qint64 rowId = 0;
        const auto found = conn_.query(findSql, {keyValue, docType});
        if (!found) error = conn_.lastError();
        else if (!found->rows.empty()) {
            duplicate = true;
            rowId = found->rows.front().front().toInteger();
        } else if (attempt == 0) {
            rowId = *newKey;
            QStringList columns{QStringLiteral("uq_id"), QStringLiteral("cguid")};
            std::vector<Value> params{Value::integer(rowId),
                                      Value::text(engine::getGUIDString().mid(1, 36).remove(QLatin1Char('-')))};
            for (auto it = doc.values.constBegin(); it != doc.values.constEnd(); ++it) {
                columns << it.key();
                params.push_back(*it);
            }
            QStringList marks;
            for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
            if (!conn_.exec(QStringLiteral("INSERT INTO g2bmsg (%1) VALUES (%2)").arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                            params)) {
                // Refused, perhaps by the unique indexes because another workstation stored it
                // first: the second attempt looks again.
                refusal = conn_.lastError();
                conn_.rollback();
                continue;
            }
        } else {
            error = refusal;
        }
        bool newRecordRefused = false;
        if (error.isEmpty()
            && !writeRecord(ctx, folder, name, size, hash, mtime, duplicate ? kDuplicate : kStored, QString(), rowId)) {
            error = conn_.lastError();
            newRecordRefused = !ctx.records.contains(folderName(folder) + QLatin1Char('/') + name);
        }
        if (error.isEmpty() && storeHook()) error = storeHook()(name);
        if (error.isEmpty() && conn_.commit()) {
            if (duplicate) ++ctx.counts.duplicates;
            else ++ctx.counts.stored;
            return true;
        }
        if (error.isEmpty()) error = conn_.lastError();
        if (conn_.transactionDepth() > 0) conn_.rollback();
        if (newRecordRefused && duplicate) {
            // Another workstation's pass took this file in first and recorded it: nothing failed.
            const auto other = conn_.query(QStringLiteral("SELECT uq_id FROM g2bfiles WHERE folder = ? AND filename = ?"),
                                           {Value::text(folderName(folder)), Value::text(name)});
            if (other && !other->rows.empty()) {
                ++ctx.counts.duplicates;
                return true;
            }
        }
        ++ctx.counts.failed;
        failed(ctx, QStringLiteral("%1/%2: %3").arg(folderName(folder), name, error));
        return false;
    }
    ++ctx.counts.failed;
    failed(ctx, QStringLiteral("%1/%2: %3").arg(folderName(folder), name, conn_.lastError()));
    return false;
}

bool G2bIntake::writeRecord(Context &ctx, G2bFolder folder, const QString &name, qint64 size, const QString &hash,
                            const QString &mtime, const QString &outcome, const QString &reason, qint64 rowId)
{
    const QString key = folderName(folder) + QLatin1Char('/') + name;
    const std::vector<Value> values{Value::number(double(size), 0), Value::text(hash), Value::text(mtime), Value::text(outcome),
                                    Value::text(reason), Value::integer(rowId),
                                    Value::number(double(outcome == kBad ? ctx.options.sizeLimit : 0), 0)};
    bool ok = false;
    qint64 id = 0;
    if (const auto it = ctx.records.constFind(key); it != ctx.records.constEnd()) {
        id = it->id;
        std::vector<Value> params = values;
        params.push_back(Value::integer(id));
        ok = conn_.exec(QStringLiteral("UPDATE g2bfiles SET filesize = ?, filehash = ?, filemtime = ?, outcome = ?, reason = ?, "
                                       "g2bmsg_id = ?, sizelimit = ? WHERE uq_id = ?"),
                        params);
    } else {
        const auto drawn = conn_.nextKey(QStringLiteral("g2bfiles"), QStringLiteral("uq_id"));
        if (!drawn) return false;
        id = *drawn;
        std::vector<Value> params{Value::integer(id), Value::text(folderName(folder)), Value::text(name)};
        params.insert(params.end(), values.begin(), values.end());
        ok = conn_.exec(QStringLiteral("INSERT INTO g2bfiles (uq_id, folder, filename, filesize, filehash, filemtime, outcome, reason, "
                                       "g2bmsg_id, sizelimit) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        params);
    }
    if (!ok) return false;
    FileRecord f{id, size, hash, mtime, outcome, reason, rowId, outcome == kBad ? ctx.options.sizeLimit : 0};
    // The record counts only once its transaction commits; a rollback forgets it again.
    conn_.afterOutermostCommit([&ctx, key, f] { ctx.records.insert(key, f); });
    return true;
}

void G2bIntake::link(G2bDocument &doc)
{
    // The newest row with `column` equal to `value` gives the listed columns, each only where it
    // holds something: a document keeps its own value against a blank one.
    const auto takeFrom = [&](const QString &column, const QString &value, const QStringList &given) {
        if (value.isEmpty()) return;
        const auto rs = conn_.query(QStringLiteral("SELECT %1 FROM g2bmsg WHERE %2 = ? ORDER BY uq_id DESC")
                                        .arg(given.join(QLatin1Char(',')), column),
                                    {Value::text(value)});
        if (!rs || rs->rows.empty()) return;
        for (qsizetype i = 0; i < given.size(); ++i) {
            const QString v = trimmed(rs->rows.front()[std::size_t(i)]);
            if (!v.isEmpty()) doc.values.insert(given[i], Value::text(v));
        }
    };
    const QStringList both{QStringLiteral("movrefnum"), QStringLiteral("locrefnum")};
    if (doc.docType.left(6).toUpper() == QLatin1String("CC917A") || doc.docType.isEmpty()) {
        takeFrom(QStringLiteral("tradermsgid"), doc.text(QStringLiteral("tradermsgid")), both);
        return;
    }
    const QString type = doc.messageType;
    if (type.isEmpty() || type == QLatin1String("CC028A")) return;
    if (type == QLatin1String("CC906A")) takeFrom(QStringLiteral("msgid"), doc.text(QStringLiteral("origmsgid")), both);
    else if (type == QLatin1String("CC055A") || type == QLatin1String("CC045A"))
        takeFrom(QStringLiteral("movrefnum"), doc.text(QStringLiteral("movrefnum")), {QStringLiteral("locrefnum")});
}

bool G2bIntake::writeMrn(Context &ctx, const QString &lrn, const QString &mrn)
{
    if (ctx.mrnsWritten.contains(lrn)) return true;
    const auto rs = conn_.query(QStringLiteral("SELECT uq_id, movrefnum FROM gdhead WHERE locrefnum = ? ORDER BY uq_id"), {Value::text(lrn)});
    if (!rs) {
        failed(ctx, conn_.lastError());
        return false;
    }
    if (rs->rows.empty()) return true;
    const Value id = rs->rows.front()[0]; // a branch key: text
    const QString old = trimmed(rs->rows.front()[1]);
    ctx.mrnsWritten.insert(lrn);
    if (old == mrn) return true;
    // Only the MRN changes, checked against the value read: an editor's save of other fields
    // keeps it, and a save that changed the MRN meanwhile is refused as a conflict.
    int affected = 0;
    QString why;
    if (!inSavepoint(conn_, [&] {
            const bool ok = conn_.exec(QStringLiteral("UPDATE gdhead SET movrefnum = ? WHERE uq_id = ? AND COALESCE(movrefnum, '') = ?"),
                                       {Value::text(mrn), id, Value::text(old)}, &affected);
            why = conn_.lastError();
            return ok;
        })) {
        failed(ctx, why);
        return false;
    }
    if (affected != 0) ++ctx.counts.mrnWrites;
    return true;
}

void G2bIntake::repairMrns(Context &ctx)
{
    // The CC028A answers taken in earlier whose files still lie in inbox/ and whose declaration
    // holds another MRN (set by hand, or a write that failed).
    const auto rs = conn_.query(QStringLiteral("SELECT f.filename, m.locrefnum, m.movrefnum FROM g2bfiles f "
                                               "JOIN g2bmsg m ON m.uq_id = f.g2bmsg_id "
                                               "JOIN gdhead g ON g.locrefnum = m.locrefnum "
                                               "WHERE f.folder = 'inbox' AND f.outcome IN ('STORED', 'DUPLICATE') "
                                               "AND m.msgtype = 'CC028A' AND COALESCE(m.movrefnum, '') <> '' "
                                               "AND COALESCE(g.movrefnum, '') <> m.movrefnum ORDER BY f.filename"));
    if (!rs) {
        failed(ctx, conn_.lastError());
        return;
    }
    const QString inbox = QDir(QDir::fromNativeSeparators(ctx.options.folder)).filePath(QStringLiteral("inbox"));
    for (const auto &r : rs->rows) {
        if (ctx.stop) return;
        if (!QFileInfo(QDir(inbox).filePath(trimmed(r[0]))).isFile()) continue;
        writeMrn(ctx, trimmed(r[1]), trimmed(r[2]));
    }
}

void G2bIntake::failed(Context &ctx, const QString &what)
{
    // A connection that no longer answers ends the pass, said once.
    const bool alive = conn_.isOpen() && conn_.query(QStringLiteral("SELECT 1 AS x")).has_value();
    if (!alive) {
        if (!ctx.counts.connectionLost) base::showMessage(QStringLiteral("G2B: veza s bazom podataka je prekinuta"));
        ctx.counts.connectionLost = true;
        ctx.stop = true;
        return;
    }
    base::showMessage(QStringLiteral("G2B: %1").arg(what));
}

void setG2bStoreHook(std::function<QString(const QString &fileName)> hook) { storeHook() = std::move(hook); }

void setG2bFileHook(std::function<bool(const QString &fileName)> hook) { fileHook() = std::move(hook); }

} // namespace customs
