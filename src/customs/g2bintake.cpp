#include "g2bintake.h"

#include "base/notices.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUuid>

#include <QElapsedTimer>

#include <libxml/parser.h>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#endif

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <iterator>
#include <limits>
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

/// A slice ends once the documents it holds for taking it again reach this size.
constexpr qint64 kHeldBytes = 64LL * 1024 * 1024;

const QString kStored = QStringLiteral("STORED");
const QString kDuplicate = QStringLiteral("DUPLICATE");
const QString kBad = QStringLiteral("BAD");

QString folderName(G2bFolder f) { return f == G2bFolder::Sent ? QStringLiteral("sent") : QStringLiteral("inbox"); }

QString trimmed(const Value &v) { return engine::rtrim(v.toText()); }

/// The whole number a text of decimal digits (with an optional minus sign) holds; nothing for
/// any other text.
std::optional<qint64> integerOf(QByteArrayView text)
{
    qint64 v = 0;
    const char *end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || at != end || text.isEmpty()) return std::nullopt;
    return v;
}

/// A file of a listing: its name, size and modification time (milliseconds since 1970, UTC).
struct Listed {
    QString name;
    qint64 size = 0;
    qint64 mtime = 0;
};

/// The ordinary files of `dirs[i]` whose extension is `exts[i]` in any letter case, per folder
/// in file-name order, each with its size and time as the listing read them (they are not asked
/// for again). A known pass does little more than this, so on POSIX systems each directory is
/// read directly (both at once), without the file-information objects of a QDir listing, and
/// the files are asked about on several threads at once, each sorting what it found: the file
/// system answers each question on its own.
std::array<std::vector<Listed>, 2> listFiles(const std::array<QString, 2> &dirs, const std::array<QLatin1StringView, 2> &exts)
{
    std::array<std::vector<Listed>, 2> out;
    const auto byName = [](const Listed &a, const Listed &b) { return a.name < b.name; };
#ifdef Q_OS_UNIX
    struct Entry {
        int folder = 0;
        std::string raw;
    };
    // Each folder's matching names, read on a thread of its own.
    std::array<DIR *, 2> opened{nullptr, nullptr};
    std::array<std::vector<Entry>, 2> found;
    const auto read = [&](int f) {
        DIR *d = ::opendir(QFile::encodeName(dirs[std::size_t(f)]).constData());
        if (!d) return;
        opened[std::size_t(f)] = d;
        const QLatin1StringView ext = exts[std::size_t(f)];
        while (const dirent *e = ::readdir(d)) {
            const char *raw = e->d_name;
            if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0))) continue;
            // The extension is ASCII: its letter case is compared on the bytes of the name.
            const std::size_t n = std::strlen(raw);
            const std::size_t m = std::size_t(ext.size());
            if (n <= m || raw[n - m - 1] != '.') continue;
            bool same = true;
            for (std::size_t i = 0; i < m && same; ++i)
                same = QChar::toLower(char16_t(uchar(raw[n - m + i]))) == char16_t(ext[qsizetype(i)].unicode());
            if (!same) continue;
            found[std::size_t(f)].push_back({f, std::string(raw, n)});
        }
    };
    {
        std::thread other([&] { read(0); });
        read(1);
        other.join();
    }
    std::vector<Entry> entries = std::move(found[0]);
    entries.reserve(entries.size() + found[1].size());
    std::move(found[1].begin(), found[1].end(), std::back_inserter(entries));
    found = {};

    // Each file asked about (a link counts as what it points at) and its name decoded; each
    // thread's part comes back sorted by name, per folder.
    constexpr std::size_t kPerThread = 1000;
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads = std::clamp<std::size_t>(entries.size() / kPerThread, 1, std::min<std::size_t>(cores, 8));
    std::vector<std::array<std::vector<Listed>, 2>> parts(threads);
    const auto ask = [&](std::size_t part, std::size_t from, std::size_t to) {
        std::array<std::vector<Listed>, 2> &mine = parts[part];
        for (std::size_t i = from; i < to; ++i) {
            const Entry &e = entries[i];
            struct stat st {};
            if (::fstatat(::dirfd(opened[std::size_t(e.folder)]), e.raw.c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
            mine[std::size_t(e.folder)].push_back({QFile::decodeName(QByteArray::fromRawData(e.raw.data(), qsizetype(e.raw.size()))),
                                                   qint64(st.st_size),
                                                   qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000});
        }
        for (std::vector<Listed> &v : mine) std::sort(v.begin(), v.end(), byName);
    };
    {
        std::vector<std::thread> helpers;
        const std::size_t chunk = (entries.size() + threads - 1) / threads;
        for (std::size_t t = 1; t < threads; ++t)
            helpers.emplace_back(ask, t, std::min(entries.size(), t * chunk), std::min(entries.size(), (t + 1) * chunk));
        ask(0, 0, std::min(entries.size(), chunk));
        for (std::thread &t : helpers) t.join();
    }
    for (DIR *d : opened)
        if (d) ::closedir(d);
    // The sorted parts of each folder merged, the two folders at once.
    const auto merge = [&](std::size_t f) {
        std::vector<Listed> &v = out[f];
        std::vector<std::size_t> bounds{0};
        for (auto &part : parts) {
            std::move(part[f].begin(), part[f].end(), std::back_inserter(v));
            bounds.push_back(v.size());
        }
        for (std::size_t width = 1; width + 1 < bounds.size(); width *= 2) {
            for (std::size_t i = 0; i + width < bounds.size() - 1; i += 2 * width) {
                const std::size_t last = std::min(i + 2 * width, bounds.size() - 1);
                std::inplace_merge(v.begin() + qsizetype(bounds[i]), v.begin() + qsizetype(bounds[i + width]),
                                   v.begin() + qsizetype(bounds[last]), byName);
            }
        }
    };
    std::thread merger([&] { merge(0); });
    merge(1);
    merger.join();
#else
    for (std::size_t f = 0; f < 2; ++f) {
        const QDir d(dirs[f]);
        if (!d.exists()) continue;
        const QString dotted = QLatin1Char('.') + exts[f];
        for (const QFileInfo &fi : d.entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort)) {
            QString name = fi.fileName();
            if (name.endsWith(dotted, Qt::CaseInsensitive) && fi.isFile())
                out[f].push_back({std::move(name), fi.size(), fi.lastModified().toMSecsSinceEpoch()});
        }
    }
    std::thread sorter([&] { std::sort(out[0].begin(), out[0].end(), byName); });
    std::sort(out[1].begin(), out[1].end(), byName);
    sorter.join();
#endif
    return out;
}

} // namespace

/// The values a pass adds to a document's own before it is stored (its path, its message's
/// name, what a link found, blank ids): kept beside the document, so that the document read
/// stays as it was for a slice taken again, and is not copied for them.
struct G2bIntake::Extras {
    std::vector<std::pair<QString, Value>> values;

    void set(const QString &column, Value v)
    {
        for (auto &[c, value] : values)
            if (c == column) {
                value = std::move(v);
                return;
            }
        values.emplace_back(column, std::move(v));
    }
    const Value *find(const QString &column) const
    {
        for (const auto &[c, value] : values)
            if (c == column) return &value;
        return nullptr;
    }
};

namespace {

/// Keys to draw at once for a pass with `left` documents still to take in.
int keysAhead(std::size_t left) { return int(std::clamp<std::size_t>(left, 1, 500)); }

/// Runs one write in a savepoint of its own: a failure rolls back that write alone and leaves the
/// pass's batch usable (PostgreSQL refuses every statement of a transaction after a failed one).
bool inSavepoint(engine::Connection &conn, const std::function<bool()> &work)
{
    if (!conn.begin()) return false;
    if (work() && conn.commit()) return true;
    conn.rollback();
    return false;
}


} // namespace

/// What `g2bfiles` says of a file, as far as a pass compares it with the listing: the record of
/// every file of the folder is held, so it holds no text but the file's name (its key). The
/// content hash and the reason of a bad mark are read for the files that are looked at.
struct G2bIntake::FileRecord {
    enum class Outcome : unsigned char { Other, Stored, Duplicate, Bad };
    qint64 id = 0;
    qint64 size = -1;
    qint64 mtime = std::numeric_limits<qint64>::min(); ///< milliseconds since 1970 (UTC); min: unknown
    qint64 rowId = 0;
    qint64 sizeLimit = 0;
    Outcome outcome = Outcome::Other;

    /// The outcome a record's text names (kStored, kDuplicate, kBad, as the table holds them).
    static Outcome outcomeOf(QByteArrayView text)
    {
        if (text == "STORED") return Outcome::Stored;
        if (text == "DUPLICATE") return Outcome::Duplicate;
        if (text == "BAD") return Outcome::Bad;
        return Outcome::Other;
    }
    bool taken() const { return outcome == Outcome::Stored || outcome == Outcome::Duplicate; }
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
    QString knownHash;   ///< the record's content hash
    QString knownReason; ///< the record's reason of a bad mark
    bool taken = false;  ///< the record says stored or duplicate
};

/// The workers of a pass: read, hash and parse the jobs' files, each taking the next one not
/// yet taken, a bounded number ahead of the documents taken in (which are taken in order).
/// They touch no connection and no cursor.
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
        // Parsing a document takes about as long as storing it: more than one worker keeps the
        // writes on the caller's thread from waiting for them.
        const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
        const std::size_t count = std::clamp<std::size_t>(jobs.size() / 16, 1, std::clamp<std::size_t>(cores - 1, 1, kWorkers));
        for (std::size_t i = 0; i < count; ++i) threads_.emplace_back([this] { work(); });
    }
    ~Reader()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            cancel_ = true;
        }
        room_.notify_all();
        for (std::thread &t : threads_) t.join();
    }

    /// The result of job `i`, waiting for it up to `waitMs` (negative: as long as it takes);
    /// nothing when it is not ready by then. Each result is taken once, in order.
    std::optional<Result> take(std::size_t i, int waitMs)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        const auto ready = [&] { return results_[i].has_value(); };
        if (!ready()) {
            wanted_ = i;
            if (waitMs < 0) ready_.wait(lock, ready);
            else if (!ready_.wait_for(lock, std::chrono::milliseconds(waitMs), ready)) return std::nullopt;
        }
        std::optional<Result> out = std::move(results_[i]);
        results_[i].reset();
        taken_ = i + 1;
        // Workers wait once they are the whole lead ahead; they are woken when half of it has
        // been taken, together, rather than one wake-up per document.
        const bool wake = waitingForRoom_ > 0 && nextToRead_ <= taken_ + kAhead / 2;
        lock.unlock();
        if (wake) room_.notify_all();
        return out;
    }

private:
    static constexpr std::size_t kAhead = 64;
    static constexpr std::size_t kWorkers = 3;

    void work()
    {
        for (;;) {
            std::size_t i = 0;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                const auto go = [&] { return cancel_ || nextToRead_ >= jobs_.size() || nextToRead_ < taken_ + kAhead; };
                if (!go()) {
                    ++waitingForRoom_;
                    room_.wait(lock, go);
                    --waitingForRoom_;
                }
                if (cancel_ || nextToRead_ >= jobs_.size()) return;
                i = nextToRead_++;
            }
            Result r = read(jobs_[i]);
            bool wake = false;
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                results_[i] = std::move(r);
                // Only the result the taker waits for wakes it; the others it finds ready.
                wake = wanted_ == i;
            }
            if (wake) ready_.notify_one();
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
        if (job.taken && job.known.size == r.size && job.knownHash == r.hash) {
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
    std::condition_variable ready_; ///< the taker waits here for the result it wants
    std::condition_variable room_;  ///< workers wait here while they are kAhead in front
    std::size_t wanted_ = std::size_t(-1); ///< the result the taker waits for (or waited for last)
    int waitingForRoom_ = 0;
    std::vector<std::optional<Result>> results_;
    std::size_t taken_ = 0;
    std::size_t nextToRead_ = 0;
    bool cancel_ = false;
    std::vector<std::thread> threads_;
};

struct G2bIntake::Context {
    G2bPassOptions options;
    G2bPassCounts counts;
    QHash<QString, FileRecord> records[2]; ///< of sent/ and of inbox/, by file name
    QHash<QString, QString> codeNames;  ///< `naziv` by `sifra`, first row of each code
    QSet<QString> mrnsWritten;          ///< LRNs whose MRN this pass has set already
    std::vector<Job> jobs;
    std::size_t next = 0;               ///< the next job to take in
    std::unique_ptr<Reader> reader;     ///< made after `jobs` is complete; ends before it
    int toRead = 0;
    int done = 0;
    bool stop = false;
    /// Each document's writes in a savepoint of their own. A slice is first taken without them
    /// (a savepoint costs a statement each way and, on SQLite, a copy of every page the document
    /// touches); a write that fails there gives the slice up, and it is taken again this way.
    bool safe = false;
    bool sliceFailed = false;       ///< a write of the slice taken without savepoints failed
    std::vector<Reader::Result> held; ///< the open slice's results as read, for taking it again
    std::size_t heldFrom = 0;       ///< the job of held.front()
    qint64 heldBytes = 0;           ///< the size of the files held
    QStringList notices;            ///< what the open slice reports once it has committed
    /// Keys drawn ahead for the rows and the file records, a block at a time: one reservation
    /// (on PostgreSQL one statement) serves many documents.
    struct KeyPool {
        std::vector<qint64> keys;
        std::size_t at = 0;
    };
    KeyPool rowKeys;
    KeyPool fileKeys;
    /// The INSERT texts of `g2bmsg` made so far, by their columns: documents of one kind have the
    /// same columns, so a pass makes each text once (and the connection finds its statement).
    std::vector<std::pair<QStringList, QString>> insertTexts;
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
    // The folder is listed on a thread of its own while the records are read: the one asks the
    // file system about every file, the other the database about every record.
    std::array<std::vector<Listed>, 2> listing;
    std::thread lister([&] { listing = listFiles({sentDir, inboxDir}, {QLatin1StringView("g2b"), QLatin1StringView("b2g")}); });
    // Only what is compared, in one read of the table, each row taken from the database's own
    // cells: the names become the records' keys, the rest numbers, and no other text is made.
    static const QString recordsSql =
        QStringLiteral("SELECT uq_id, folder, filename, filesize, filemtime, outcome, g2bmsg_id, sizelimit FROM g2bfiles");
    QString error;
    const QByteArray sentName = folderName(G2bFolder::Sent).toLatin1();
    const QByteArray inboxName = folderName(G2bFolder::Inbox).toLatin1();
    const bool read = conn_.scanRows(recordsSql, {}, [&](const engine::ScannedRow &r) {
        const QByteArrayView folder = engine::rtrimmedBytes(r.utf8(1));
        QHash<QString, FileRecord> *records = folder == sentName    ? &ctx.records[int(G2bFolder::Sent)]
                                              : folder == inboxName ? &ctx.records[int(G2bFolder::Inbox)]
                                                                    : nullptr;
        if (!records) return;
        FileRecord f;
        f.id = r.integer(0);
        f.size = r.integer(3);
        if (const auto mtime = integerOf(engine::rtrimmedBytes(r.utf8(4)))) f.mtime = *mtime;
        f.outcome = FileRecord::outcomeOf(engine::rtrimmedBytes(r.utf8(5)));
        f.rowId = r.integer(6);
        f.sizeLimit = r.integer(7);
        records->insert(QString::fromUtf8(engine::rtrimmedBytes(r.utf8(2))), f);
    });
    if (!read) error = conn_.lastError();
    lister.join();
    ctx.counts.listed = int(listing[0].size() + listing[1].size());
    if (ctx.counts.listed == 0) {
        end();
        return false;
    }
    if (!error.isEmpty()) {
        failed(ctx, error);
        end();
        return false;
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
    for (const auto &[folder, dir, names] :
         {std::tuple{G2bFolder::Sent, &sentDir, &listing[int(G2bFolder::Sent)]},
          std::tuple{G2bFolder::Inbox, &inboxDir, &listing[int(G2bFolder::Inbox)]}}) {
        const QHash<QString, FileRecord> &records = ctx.records[int(folder)];
        for (const Listed &listed : *names) {
            const auto known = records.constFind(listed.name);
            const bool hasRecord = known != records.constEnd();
            if (hasRecord) {
                const bool same = known->size == listed.size && known->mtime == listed.mtime;
                if (known->taken() && same) continue;
                if (known->outcome == FileRecord::Outcome::Bad && same && known->sizeLimit == options.sizeLimit && !options.startup)
                    continue;
            }
            Job job;
            job.folder = folder;
            job.name = listed.name;
            job.size = listed.size;
            // The record keeps the time as milliseconds since 1970 (UTC).
            job.mtime = QString::number(listed.mtime);
            job.hasRecord = hasRecord;
            if (hasRecord) {
                job.taken = known->taken();
                job.known = *known;
            } else {
                ++ctx.toRead;
            }
            job.dir = *dir;
            job.path = QDir(*dir).filePath(job.name);
            ctx.jobs.push_back(std::move(job));
        }
    }
    // The hash and reason of the records of the files looked at again.
    for (Job &job : ctx.jobs) {
        if (!job.hasRecord) continue;
        const auto rs = conn_.query(QStringLiteral("SELECT filehash, reason FROM g2bfiles WHERE uq_id = ?"), {Value::integer(job.known.id)});
        if (!rs) {
            failed(ctx, conn_.lastError());
            end();
            return false;
        }
        if (rs->rows.empty()) continue;
        job.knownHash = trimmed(rs->rows.front()[0]);
        job.knownReason = trimmed(rs->rows.front()[1]);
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
    // The documents of a slice are written together and the slice committed as a whole, so
    // that a pass does not wait for the disk once per document. A pass cut off loses at most its
    // open slice, whose rows and file records go together, and the next pass takes that in
    // again. The slice is written first without a savepoint per document; should a write fail,
    // the slice is rolled back and taken again from the same results with each document in a
    // savepoint of its own, so that only the failing one is rolled back and reported.
    if (ctx.next < ctx.jobs.size() && !ctx.stop) {
        const std::size_t first = ctx.next;
        const G2bPassCounts counts = ctx.counts;
        const QSet<QString> mrnsWritten = ctx.mrnsWritten;
        const int done = ctx.done;
        ctx.held.clear();
        ctx.heldBytes = 0;
        ctx.heldFrom = first;
        ctx.notices.clear();
        for (int attempt = 0; attempt < 2; ++attempt) {
            ctx.safe = attempt == 1;
            ctx.sliceFailed = false;
            if (!conn_.begin()) {
                failed(ctx, conn_.lastError());
                end();
                return false;
            }
            int taken = 0;
            const std::size_t replayTo = first + ctx.held.size();
            while (ctx.next < ctx.jobs.size() && !ctx.stop && !ctx.sliceFailed) {
                if (ctx.next < replayTo) {
                    takeNext(ctx, 0);
                    continue;
                }
                if (taken >= maxDocuments || ctx.safe || (taken > 0 && ctx.heldBytes >= kHeldBytes)) break;
                const qint64 left = budgetMs < 0 ? -1 : budgetMs - clock.elapsed();
                if (budgetMs >= 0 && left <= 0 && taken > 0) break;
                if (takeNext(ctx, budgetMs < 0 ? -1 : int(std::max<qint64>(left, 1))) == Step::NotReady) break;
                ++taken;
            }
            if (!ctx.sliceFailed) break;
            // Given up: what the slice did is undone, and it is taken again document by document.
            if (conn_.transactionDepth() > 0) conn_.rollback();
            ctx.counts = counts;
            ctx.mrnsWritten = mrnsWritten;
            ctx.done = done;
            ctx.next = first;
            ctx.stop = false;
            ctx.notices.clear();
        }
        ctx.safe = false;
        ctx.held.clear();
        if (conn_.transactionDepth() > 0 && !conn_.commit()) {
            ctx.notices.clear();
            failed(ctx, conn_.lastError());
            end();
            return false;
        }
        for (const QString &text : std::exchange(ctx.notices, {})) base::showMessage(text);
        if (ctx.next < ctx.jobs.size() && !ctx.stop) return true;
    }
    ctx.safe = true; // the repairs after the last slice run outside one, each in its own transaction
    if (!ctx.stop) repairMrns(ctx);
    end();
    return false;
}

G2bIntake::Step G2bIntake::takeNext(Context &ctx, int waitMs)
{
    const Job &job = ctx.jobs[ctx.next];
    const QString &name = job.name;
    const G2bFolder folder = job.folder;
    const Reader::Result *result = nullptr;
    if (const std::size_t at = ctx.next - ctx.heldFrom; at < ctx.held.size()) {
        result = &ctx.held[at]; // the slice taken again: the file was read and asked about once
        ++ctx.next;
    } else {
        std::optional<Reader::Result> taken = ctx.reader->take(ctx.next, waitMs);
        if (!taken) return Step::NotReady;
        ++ctx.next;
        if (fileHook() && !fileHook()(name)) {
            ctx.stop = true;
            return Step::Done;
        }
        ctx.heldBytes += taken->size;
        ctx.held.push_back(std::move(*taken));
        result = &ctx.held.back();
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
        write(ctx, [&] {
            return conn_.exec(QStringLiteral("UPDATE g2bfiles SET filemtime = ? WHERE uq_id = ?"), {Value::text(mtime), Value::integer(id)});
        });
        return Step::Done;
    }

    const G2bDocument &doc = result->doc;
    if (result->parsed) ++ctx.counts.parsed;
    ++ctx.done;
    if (ctx.toRead > 50 && ctx.done % 50 == 0)
        base::showMessage(QStringLiteral("G2B: %1 od %2 dokumenata").arg(ctx.done).arg(ctx.toRead));

    if (doc.isBad()) {
        const bool told = known && known->outcome == FileRecord::Outcome::Bad && job.knownReason == doc.badReason;
        if (!write(ctx, [&] { return writeRecord(ctx, folder, name, size, hash, mtime, kBad, doc.badReason, 0); })) return Step::Done;
        ++ctx.counts.bad;
        if (!told) notify(ctx, QStringLiteral("G2B: %1/%2 nije preuzet: %3").arg(folderName(folder), name, doc.badReason));
        return Step::Done;
    }
    Extras extras;
    if (folder == G2bFolder::Inbox) {
        extras.set(QStringLiteral("g2bclientpath"), Value::text(job.path));
        link(doc, extras);
    }
    if (!doc.docType.isEmpty()) {
        const QString code = QStringLiteral("IE") + doc.docType.mid(2, 3);
        if (const auto it = ctx.codeNames.constFind(code); it != ctx.codeNames.constEnd())
            extras.set(QStringLiteral("msgname"), Value::text(*it));
    }
    if (doc.messageType == QLatin1String("CC028A")) {
        const QString lrn = doc.text(QStringLiteral("locrefnum"));
        const QString mrn = doc.text(QStringLiteral("movrefnum"));
        if (!lrn.isEmpty() && !mrn.isEmpty()) writeMrn(ctx, lrn, mrn);
        if (ctx.stop || ctx.sliceFailed) return Step::Done;
    }
    // A document without either id is not stored (and so read again at every pass: a CC028A
    // among them keeps its MRN in the declaration).
    if (doc.text(QStringLiteral("tradermsgid")).isEmpty() && doc.text(QStringLiteral("docuuid")).isEmpty()) return Step::Done;
    // The ids and the type that key a row are written as texts, blank ones too, so that the
    // database's unique indexes see every stored document (a NULL would escape them).
    for (const char *column : {"tradermsgid", "docuuid", "doctype"})
        if (!doc.values.contains(QLatin1String(column))) extras.set(QLatin1String(column), Value::text(QStringLiteral("")));
    store(ctx, doc, extras, folder, name, size, hash, mtime);
    return Step::Done;
}

bool G2bIntake::write(Context &ctx, const std::function<bool()> &work)
{
    if (!ctx.safe) {
        if (work()) return true;
        ctx.sliceFailed = true;
        return false;
    }
    QString why;
    if (inSavepoint(conn_, [&] {
            const bool ok = work();
            if (!ok) why = conn_.lastError();
            return ok;
        }))
        return true;
    failed(ctx, why.isEmpty() ? conn_.lastError() : why);
    return false;
}

void G2bIntake::notify(Context &ctx, const QString &text)
{
    if (ctx.safe) base::showMessage(text);
    else ctx.notices << text;
}

std::optional<qint64> G2bIntake::drawKey(Context &ctx, bool row)
{
    Context::KeyPool &pool = row ? ctx.rowKeys : ctx.fileKeys;
    if (pool.at >= pool.keys.size()) {
        auto drawn = conn_.nextKeys(row ? QStringLiteral("g2bmsg") : QStringLiteral("g2bfiles"), QStringLiteral("uq_id"),
                                    keysAhead(ctx.jobs.size() - ctx.next + 1));
        if (!drawn) return std::nullopt;
        pool.keys = std::move(*drawn);
        pool.at = 0;
    }
    return pool.keys[pool.at++];
}

bool G2bIntake::store(Context &ctx, const G2bDocument &doc, const Extras &extras, G2bFolder folder, const QString &name,
                      qint64 size, const QString &hash, const QString &mtime)
{
    const QString traderMsgId = doc.text(QStringLiteral("tradermsgid"));
    const Value keyValue = Value::text(traderMsgId.isEmpty() ? doc.text(QStringLiteral("docuuid")) : traderMsgId);
    const Value docType = Value::text(doc.text(QStringLiteral("doctype")));
    // The look-up asks what the unique index of its key guards, in the index's own terms, so
    // that the database reads that index.
    static const QString findByTraderMsgId = QStringLiteral(
        "SELECT uq_id FROM g2bmsg WHERE tradermsgid = ? AND COALESCE(doctype, '') = ? AND COALESCE(tradermsgid, '') <> '' ORDER BY uq_id");
    static const QString findByDocUuid = QStringLiteral("SELECT uq_id FROM g2bmsg WHERE docuuid = ? AND COALESCE(doctype, '') = ? "
                                                        "AND COALESCE(docuuid, '') <> '' AND COALESCE(tradermsgid, '') = '' ORDER BY uq_id");
    const QString &findSql = traderMsgId.isEmpty() ? findByDocUuid : findByTraderMsgId;
    const auto newKey = drawKey(ctx, true);
    if (!newKey) {
        if (ctx.safe) failed(ctx, conn_.lastError());
        else ctx.sliceFailed = true;
        return false;
    }
    // The row: the document's own values, each replaced by the pass's where it has one, then the
    // pass's others.
    const auto insertRow = [&](qint64 rowId) {
        std::vector<Value> params;
        params.reserve(std::size_t(doc.values.size()) + extras.values.size() + 2);
        QStringList columns;
        columns.reserve(qsizetype(params.capacity()));
        params.push_back(Value::integer(rowId));
        params.push_back(Value::text(QUuid::createUuid().toString(QUuid::Id128).toUpper()));
        for (auto it = doc.values.constBegin(); it != doc.values.constEnd(); ++it) {
            if (extras.find(it.key())) continue;
            columns.append(it.key());
            params.push_back(*it);
        }
        for (const auto &[column, value] : extras.values) {
            columns.append(column);
            params.push_back(value);
        }
        const QString *text = nullptr;
        for (const auto &[known, knownSql] : ctx.insertTexts)
            if (known == columns) {
                text = &knownSql;
                break;
            }
        QString made;
        if (!text) {
            QString sql;
            sql.reserve(400);
            sql += QLatin1String("INSERT INTO g2bmsg (uq_id,cguid");
            for (const QString &column : std::as_const(columns)) sql += QLatin1Char(',') + column;
            sql += QLatin1String(") VALUES (?");
            for (std::size_t i = 1; i < params.size(); ++i) sql += QLatin1String(",?");
            sql += QLatin1Char(')');
            // Documents whose optional elements vary make many column sets: only the first few
            // texts are kept, so that the search stays short.
            if (ctx.insertTexts.size() < 64) {
                ctx.insertTexts.emplace_back(std::move(columns), std::move(sql));
                text = &ctx.insertTexts.back().second;
            } else {
                made = std::move(sql);
                text = &made;
            }
        }
        const QString &sql = *text;
        return conn_.exec(sql, params);
    };

    if (!ctx.safe) {
        // Straight into the slice's transaction: any refusal (another workstation's row, the
        // test's injected failure, a lost connection) gives the slice up to be taken safely.
        const auto found = conn_.query(findSql, {keyValue, docType});
        const bool duplicate = found && !found->rows.empty();
        const qint64 rowId = duplicate ? found->rows.front().front().toInteger() : *newKey;
        bool ok = found && (duplicate || insertRow(rowId));
        ok = ok && writeRecord(ctx, folder, name, size, hash, mtime, duplicate ? kDuplicate : kStored, QString(), rowId)
             && !(storeHook() && !storeHook()(name).isEmpty());
        if (!ok) {
            ctx.sliceFailed = true;
            return false;
        }
        if (duplicate) ++ctx.counts.duplicates;
        else ++ctx.counts.stored;
        return true;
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
            if (!insertRow(rowId)) {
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
            newRecordRefused = !ctx.records[int(folder)].contains(name);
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
    QHash<QString, FileRecord> &records = ctx.records[int(folder)];
    const std::vector<Value> values{Value::number(double(size), 0), Value::text(hash), Value::text(mtime), Value::text(outcome),
                                    Value::text(reason), Value::integer(rowId),
                                    Value::number(double(outcome == kBad ? ctx.options.sizeLimit : 0), 0)};
    bool ok = false;
    qint64 id = 0;
    if (const auto it = records.constFind(name); it != records.constEnd()) {
        id = it->id;
        std::vector<Value> params = values;
        params.push_back(Value::integer(id));
        ok = conn_.exec(QStringLiteral("UPDATE g2bfiles SET filesize = ?, filehash = ?, filemtime = ?, outcome = ?, reason = ?, "
                                       "g2bmsg_id = ?, sizelimit = ? WHERE uq_id = ?"),
                        params);
    } else {
        const auto drawn = drawKey(ctx, false);
        if (!drawn) return false;
        id = *drawn;
        std::vector<Value> params{Value::integer(id), Value::text(folderName(folder)), Value::text(name)};
        params.insert(params.end(), values.begin(), values.end());
        ok = conn_.exec(QStringLiteral("INSERT INTO g2bfiles (uq_id, folder, filename, filesize, filehash, filemtime, outcome, reason, "
                                       "g2bmsg_id, sizelimit) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        params);
    }
    if (!ok) return false;
    FileRecord f;
    f.id = id;
    f.size = size;
    bool timed = false;
    if (const qint64 t = mtime.toLongLong(&timed); timed) f.mtime = t;
    f.outcome = FileRecord::outcomeOf(outcome.toLatin1());
    f.rowId = rowId;
    f.sizeLimit = outcome == kBad ? ctx.options.sizeLimit : 0;
    // The record counts only once its transaction commits; a rollback forgets it again.
    conn_.afterOutermostCommit([&records, name, f] { records.insert(name, f); });
    return true;
}

void G2bIntake::link(const G2bDocument &doc, Extras &extras)
{
    // The newest row with a column equal to `value` gives the LRN and MRN (or the LRN alone),
    // each only where it holds something: a document keeps its own value against a blank one.
    // A filled trader's message id is found through the unique index that covers it.
    static const QString byTraderMsgId = QStringLiteral(
        "SELECT movrefnum, locrefnum FROM g2bmsg WHERE tradermsgid = ? AND COALESCE(tradermsgid, '') <> '' ORDER BY uq_id DESC");
    static const QString byMsgId = QStringLiteral("SELECT movrefnum, locrefnum FROM g2bmsg WHERE msgid = ? ORDER BY uq_id DESC");
    static const QString byMrn = QStringLiteral("SELECT locrefnum FROM g2bmsg WHERE movrefnum = ? ORDER BY uq_id DESC");
    static const QStringList both{QStringLiteral("movrefnum"), QStringLiteral("locrefnum")};
    static const QStringList lrnOnly{QStringLiteral("locrefnum")};
    const auto takeFrom = [&](const QString &sql, const QString &value, const QStringList &given) {
        if (value.isEmpty()) return;
        const auto rs = conn_.query(sql, {Value::text(value)});
        if (!rs || rs->rows.empty()) return;
        for (qsizetype i = 0; i < given.size(); ++i) {
            const QString v = trimmed(rs->rows.front()[std::size_t(i)]);
            if (!v.isEmpty()) extras.set(given[i], Value::text(v));
        }
    };
    if (doc.docType.left(6).toUpper() == QLatin1String("CC917A") || doc.docType.isEmpty()) {
        takeFrom(byTraderMsgId, doc.text(QStringLiteral("tradermsgid")), both);
        return;
    }
    const QString &type = doc.messageType;
    if (type.isEmpty() || type == QLatin1String("CC028A")) return;
    if (type == QLatin1String("CC906A")) takeFrom(byMsgId, doc.text(QStringLiteral("origmsgid")), both);
    else if (type == QLatin1String("CC055A") || type == QLatin1String("CC045A"))
        takeFrom(byMrn, doc.text(QStringLiteral("movrefnum")), lrnOnly);
}

bool G2bIntake::writeMrn(Context &ctx, const QString &lrn, const QString &mrn)
{
    if (ctx.mrnsWritten.contains(lrn)) return true;
    const auto rs = conn_.query(QStringLiteral("SELECT uq_id, movrefnum FROM gdhead WHERE locrefnum = ? ORDER BY uq_id"), {Value::text(lrn)});
    if (!rs) {
        if (ctx.safe) failed(ctx, conn_.lastError());
        else ctx.sliceFailed = true;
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
    if (!write(ctx, [&] {
            return conn_.exec(QStringLiteral("UPDATE gdhead SET movrefnum = ? WHERE uq_id = ? AND COALESCE(movrefnum, '') = ?"),
                              {Value::text(mrn), id, Value::text(old)}, &affected);
        }))
        return false;
    if (affected != 0) ++ctx.counts.mrnWrites;
    return true;
}

void G2bIntake::repairMrns(Context &ctx)
{
    // The CC028A answers taken in earlier whose files still lie in inbox/ and whose declaration
    // holds another MRN (set by hand, or a write that failed). They are read from the
    // declarations, each with its answers through the index over the LRN (CROSS JOIN keeps
    // SQLite to that order: there are fewer declarations than answers and files), and each
    // answer's file is found among the records the pass holds.
    const auto rs = conn_.query(QStringLiteral("SELECT m.uq_id, m.locrefnum, m.movrefnum FROM gdhead g CROSS JOIN g2bmsg m "
                                               "WHERE m.locrefnum = g.locrefnum AND m.msgtype = 'CC028A' "
                                               "AND COALESCE(m.movrefnum, '') <> '' AND COALESCE(g.movrefnum, '') <> m.movrefnum"));
    if (!rs) {
        failed(ctx, conn_.lastError());
        return;
    }
    if (rs->rows.empty()) return;
    QHash<qint64, std::pair<QString, QString>> answers; // LRN and MRN by row
    for (const auto &r : rs->rows) answers.insert(r[0].toInteger(), {trimmed(r[1]), trimmed(r[2])});
    struct Repair {
        QString file, lrn, mrn;
    };
    std::vector<Repair> repairs;
    const QHash<QString, FileRecord> &inboxRecords = ctx.records[int(G2bFolder::Inbox)];
    for (auto it = inboxRecords.constBegin(); it != inboxRecords.constEnd(); ++it) {
        if (!it->taken()) continue;
        if (const auto a = answers.constFind(it->rowId); a != answers.constEnd()) repairs.push_back({it.key(), a->first, a->second});
    }
    std::sort(repairs.begin(), repairs.end(), [](const Repair &a, const Repair &b) { return a.file < b.file; });
    const QDir inbox(QDir(QDir::fromNativeSeparators(ctx.options.folder)).filePath(QStringLiteral("inbox")));
    for (const Repair &r : repairs) {
        if (ctx.stop) return;
        if (!QFileInfo(inbox.filePath(r.file)).isFile()) continue;
        writeMrn(ctx, r.lrn, r.mrn);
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
