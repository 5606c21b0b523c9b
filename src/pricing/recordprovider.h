#pragma once

#include "engine/datasession.h"
#include "engine/propertybag.h"
#include "engine/value.h"

#include <QString>

namespace pricing {

/// A record provider: finds one record of a master table by its code (`PostaviAktivniZapis`) and
/// hands it over as a record XML packet (`UzmiZapis`). Non-visual, with a data session of its
/// own for the cursor it writes; reads the table at every call and never writes. The record is
/// held by its key and read again at each call.
class RecordProvider {
public:
    virtual ~RecordProvider() = default;
    RecordProvider(const RecordProvider &) = delete;
    RecordProvider &operator=(const RecordProvider &) = delete;

    QString zapisid;  ///< `uq_id` of the active record; empty = none
    QString zapisozn; ///< the active record's code

    /// Makes the first record in stored order whose key field equals the code (trailing blanks
    /// ignored, letter case counts) the active one; returns its `uq_id`, or an empty text.
    QString PostaviAktivniZapis(const QString &code);
    /// Makes the record whose `uq_id` is `key` the active one (a row a list picked among several
    /// of one code); returns its `uq_id`, or an empty text when no record has that key.
    QString PostaviAktivniKljuc(const engine::Value &key);
    /// Fills `text` with a record XML packet of the active record (the cursor `czapis`) and
    /// returns the number of records written: 1, or 0 without an active record.
    int UzmiZapis(QString &text);

    /// The provider's class name, as reports of a failed read name it.
    const QString &name() const { return name_; }
    /// The table the provider hands records of, and its key field.
    const QString &table() const { return table_; }
    const QString &keyField() const { return keyField_; }
    /// The provider's own data session.
    engine::DataSession &session() { return session_; }

protected:
    RecordProvider(QString name, QString table, QString keyField);

    /// The active record's fields as members named after the fields (memo fields included);
    /// no members when there is no active record or it is gone.
    engine::PropertyBag activeRecordObject();
    /// Reads the row of `table` whose `uq_id` equals `key` into the cursor `alias` of the
    /// provider's session (no row when the key is null or names none); the cursor, or null when
    /// the table cannot be read.
    engine::Cursor *readByKey(const QString &table, const engine::Value &key, const QString &alias);
    /// The active record's key as stored; null without an active record.
    const engine::Value &activeKey() const { return activeKey_; }

private:
    QString name_;
    QString table_;
    QString keyField_;
    engine::Value activeKey_;
    engine::DataSession session_;
};

/// Services `usluge` by `sifra`.
class DPUsluge : public RecordProvider {
public:
    DPUsluge();
};

/// Tax tariffs `por_tarifa` by `sifra`.
class DPPoreznaTarifa : public RecordProvider {
public:
    DPPoreznaTarifa();
};

/// Tax exemptions `osl_dav` by `sifra`.
class DPOslDav : public RecordProvider {
public:
    DPOslDav();
};

/// Tax kinds `porezi` by `sifra`.
class DPPorezi : public RecordProvider {
public:
    DPPorezi();
};

/// Posting schemes `sch_knj` by `id_scheme`.
class DPSchemeKnjizenja : public RecordProvider {
public:
    DPSchemeKnjizenja();
};

/// Partners `rivora` by `skr_naziv`, also as an object.
class DPRivora : public RecordProvider {
public:
    DPRivora();
    /// The active partner with one member per field; no members without an active record.
    engine::PropertyBag UzmiObjekt();
};

/// Consignments `pojpos_z` by `id_pojpos`, also as an object merged with the consignment's
/// transport header in `zbpos_z`.
class DPPosiljka : public RecordProvider {
public:
    DPPosiljka();
    /// Every field of the consignment's transport header (the incoming one `uq_iduzbpos`, else
    /// the outgoing one `uq_idizbpos`), then each consignment field the header lacks, and
    /// `pozicija_kupca` holding the consignment's `inosped_pozicija`; where both have a field of
    /// one name the header's value stands. No members without an active record or a header.
    engine::PropertyBag UzmiObjekt();
};

} // namespace pricing
