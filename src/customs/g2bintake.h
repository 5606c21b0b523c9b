#pragma once

#include "g2bdocument.h"

#include "engine/connection.h"

#include <QFileInfo>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace customs {

/// The size limit of a document by default (setting "G2B/maxDocumentSize"): 32 MB.
inline constexpr qint64 kDefaultG2bSizeLimit = 32LL * 1024 * 1024;

/// How the window takes a pass between its events: slices of about this many milliseconds, each
/// of at most this many documents. The time decides: each slice ends with a commit, which waits
/// for the disk, so a slice takes in what its time allows rather than a few dozen documents.
/// 50 ms keeps a key typed during a long pass below what a typist notices, and halves the
/// commits of 25 ms slices (a commit was an eighth of a sliced pass).
inline constexpr int kG2bSliceMs = 50;
inline constexpr int kG2bSliceDocuments = 1000;

/// What one intake pass is given.
struct G2bPassOptions {
    QString folder;                        ///< the G2B documents folder (sent/ and inbox/ below it)
    qint64 sizeLimit = kDefaultG2bSizeLimit; ///< larger documents are marked bad, not parsed
    bool startup = false;                  ///< the start-up pass reads the files marked bad again
};

/// What a pass did, counted.
struct G2bPassCounts {
    int listed = 0;     ///< files of sent/ and inbox/ with their extensions
    int read = 0;       ///< files whose content was read
    int parsed = 0;     ///< documents parsed
    int stored = 0;     ///< rows added to `g2bmsg`
    int duplicates = 0; ///< documents found stored already
    int bad = 0;        ///< files marked bad in this pass
    int failed = 0;     ///< documents whose store failed (taken in by a later pass)
    int mrnWrites = 0;  ///< declarations that got their MRN
    bool connectionLost = false;
    bool skipped = false; ///< another pass was running: this one did nothing
};

/// The intake of the G2B documents folder into `g2bmsg`. A pass lists sent/*.g2b and then
/// inbox/*.b2g (any letter case), each in file-name order, and takes in what `g2bfiles` does
/// not record as taken in with the same name, size and content; each document's row and its
/// file record commit together, so a pass cut off goes on at the next and nothing is stored
/// twice. Answers are linked to the LRN and MRN of the document they answer, and a `CC028A`
/// writes its MRN into the declaration of its LRN. No file is ever moved, renamed or deleted.
///
/// A pass is taken whole (`run`) or in slices (`begin`, then `slice` until it answers false):
/// each slice commits what it wrote before it returns, so the caller may let the window handle
/// its events between two slices on the same connection. The files are read, hashed and parsed
/// ahead on a worker thread of the pass, which touches no connection; every database statement
/// runs on the caller's thread.
class G2bIntake {
public:
    explicit G2bIntake(engine::Connection &conn);
    /// Ends the pass where it stands (what was committed stays; nothing is written here).
    ~G2bIntake();
    G2bIntake(const G2bIntake &) = delete;
    G2bIntake &operator=(const G2bIntake &) = delete;

    /// One pass. A failure of one document is rolled back alone, reported, and left for the
    /// next pass; a lost connection ends the pass, reported once.
    G2bPassCounts run(const G2bPassOptions &options);

    /// Starts a pass to be taken in slices: lists the folder and reads what is known of it.
    /// False when there is nothing to do (the counts are final then) or another pass is
    /// running (counted as skipped).
    bool begin(const G2bPassOptions &options);
    /// Takes in documents for about `budgetMs` milliseconds (a negative budget: no time limit),
    /// at most `maxDocuments` of them, and commits them; true while the pass has more to do.
    /// While a transaction of someone else is open on the connection it writes nothing.
    bool slice(int budgetMs, int maxDocuments);
    /// What the pass has done so far (all of it once it has ended).
    G2bPassCounts counts() const;

    /// Whether a pass is running now (a pass that would start then does nothing).
    static bool running();

private:
    struct FileRecord;
    struct Job;
    struct Reader;
    struct Context;
    struct Extras;
    enum class Step { Done, NotReady };
    Step takeNext(Context &ctx, int waitMs);
    void end();
    std::optional<qint64> drawKey(Context &ctx, bool row);
    bool store(Context &ctx, const G2bDocument &doc, const Extras &extras, G2bFolder folder, const QString &name, qint64 size,
               const QString &hash, const QString &mtime);
    bool writeRecord(Context &ctx, G2bFolder folder, const QString &name, qint64 size, const QString &hash,
                     const QString &mtime, const QString &outcome, const QString &reason, qint64 rowId);
    bool write(Context &ctx, const std::function<bool()> &work);
    void notify(Context &ctx, const QString &text);
    void link(const G2bDocument &doc, Extras &extras);
    bool writeMrn(Context &ctx, const QString &lrn, const QString &mrn);
    void repairMrns(Context &ctx);
    void failed(Context &ctx, const QString &what);

    engine::Connection &conn_;
    std::unique_ptr<Context> ctx_;
    G2bPassCounts final_;
};

/// For tests: runs when a document's row and file record are written and before they commit;
/// a non-empty answer fails that document's store with that reason. An empty function removes
/// the hook.
void setG2bStoreHook(std::function<QString(const QString &fileName)> hook);

/// For tests: runs before each file of a pass is read (with the file name); a false answer ends
/// the pass there, as a program that stops in the middle of one. An empty function removes it.
void setG2bFileHook(std::function<bool(const QString &fileName)> hook);

} // namespace customs
