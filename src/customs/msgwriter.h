#pragma once

#include "xmltext.h"

#include "engine/value.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace engine {
class Cursor;
class DataSession;
} // namespace engine

namespace customs {

/// The document element a message is written under when it travels inside an envelope.
struct DocumentElement {
    QString name;
    Attributes attr;
};

/// The parameter object of one message request.
struct MessageParams {
    QString TraderMsgId;         ///< the envelope's trader id (36 characters of a GUID)
    QString Content_Description; ///< the stem of the draft file
    QString cancellreason;       ///< the cancellation reason of a CC014A
    bool noXMLDecl = false;      ///< no XML declaration before the document element
    std::optional<DocumentElement> documentElement;
    /// Whether the guarantee's access code is opened and written: only for a G2B draft; the
    /// XML file leaves it out.
    bool withAccessCode = true;
};

/// What the writer takes from the installation and the firm, and its clock and counter.
struct WriterEnvironment {
    QString oib;              ///< the firm's tax number
    QString traderAppId;      ///< setting "G2B/TraderAppId"
    QString namespaceBase;    ///< setting "G2B/namespaceBase": scheme and host of the messages
    QString b2gNamespaceBase; ///< setting "G2B/b2gNamespaceBase": scheme and host of the envelope
    QString icrPrefix;        ///< the firm's interchange prefix
    std::function<QDateTime()> clock;                                ///< now
    std::function<std::optional<qint64>(QString *why)> nextInterchange; ///< counter "G2BICR"

    /// The run's values: `oapp.company`, `oapp.config.g2b`, the clock and the counter on the
    /// run's database.
    static WriterEnvironment fromApp();
};

/// The setting names of the two namespace bases.
inline const QString kNamespaceBaseSetting = QStringLiteral("G2B/namespaceBase");
inline const QString kB2gNamespaceBaseSetting = QStringLiteral("G2B/b2gNamespaceBase");

/// The NCTS message writer: turns the transit document standing current in the cursors of a
/// data session (by alias: `ca__gdhead` with `ca__gditem`, `ca__gdarr`, `ca__gdunlhead` with
/// `ca__gdunlitem`) into one message, or a B2G envelope around one. Checks run before the
/// interchange number is taken: a refused message takes no number and writes nothing; error()
/// then says why in the user's words. Embedded lists are read from the memos as stored.
class ntamsggenerator {
public:
    explicit ntamsggenerator(WriterEnvironment env = WriterEnvironment::fromApp(), engine::DataSession *session = nullptr);

    /// The B2G envelope around the message `type`; for a type other than the five, the envelope
    /// without content (and no number taken). Sets noXMLDecl and documentElement in `para`.
    bool geng2bmsg(const QString &type, MessageParams &para, QString &data);
    bool gencc015b(MessageParams &para, QString &data);
    bool gencc013b(MessageParams &para, QString &data);
    bool gencc014a(MessageParams &para, QString &data);
    bool gencc007a(MessageParams &para, QString &data);
    bool gencc044a(MessageParams &para, QString &data);

    /// Why the last build was refused ("Poruka CC013B nije izrađena: …"); empty after success.
    QString error() const { return error_; }

    /// Whether `type` is one of the five messages.
    static bool knownType(const QString &type);
    /// The stem of a G2B draft for a message and its key ("c0015b_" + LRN, …).
    static QString draftStem(const QString &type, const QString &key);

    /// The text of one message while it is built (defined with the builders).
    class Builder;

private:
    bool build(const QString &type, MessageParams &para, QString &data);
    bool refuse(const QString &type, const QString &why);

    WriterEnvironment env_;
    engine::DataSession *session_;
    QString error_;
};

} // namespace customs
