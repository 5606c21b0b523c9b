#pragma once

#include "engine/value.h"

#include <QString>

#include <vector>

namespace engine {
class Array;
class Connection;
class DataSession;
class PropertyBag;
} // namespace engine

namespace shell {

// The field dictionary (table `datadictionary`): per table field, the settings a data-bound
// control or a grid column takes (caption, status-bar text, lookup, rules). A dictionary object
// is keyed by its path (upper-case database, "!", upper-case table), its name (upper-case field)
// and its type ("FIELD"); each of its rows holds one attribute as text with a type letter, and
// the readers give the value converted by that letter as Str2Exp converts it. Nothing is cached:
// every read runs one query.

/// One attribute of a dictionary object: its name as stored (trailing blanks removed) and its
/// value converted by its type letter.
struct FieldProperty {
    QString name;
    engine::Value value;
};

/// The attributes of a dictionary object in the order the dictionary holds them, each name once.
using FieldPropertyColl = std::vector<FieldProperty>;

/// Whether a name is one of the ten extra attributes (comment, statusbartext, lookup_id,
/// lookup_template, lookup_retfld, ninsertpoint, lcanbeempty, lmustbeinlookup, mustbeunique,
/// lautocomplete), letter case ignored.
bool isExtraFieldProperty(const QString &name);

/// The dictionary readers of the database session (`oapp.db`) over a connection. Query results
/// are cursors of `session` (the database session's own data session). A failed query shows the
/// failure report of the query cursors and ends the program; the answers below for a failure
/// come back only when that ending was replaced.
class DataDictionary {
public:
    DataDictionary(engine::Connection &conn, engine::DataSession &session);

    /// Fills `topropcoll` (emptied first) with the attributes of a dictionary object, only the
    /// extra ones when asked, in stored order; a second row of a name already collected ends the
    /// reading. Returns the collection's count (0 after a failure).
    int GetObjPropColl(FieldPropertyColl &topropcoll, bool tlonlyextraproperties, const QString &tcobjpath,
                       const QString &tcobjname, const QString &tcobjtype);
    /// The converted value of the first row of a dictionary object whose attribute name equals
    /// `tcpropertyname` exactly (letter case counts); null when there is none, logical false when
    /// the query failed. The result is left under the alias "ca__datadictionary" of the session.
    engine::Value GetObjProp(const QString &tcobjpath, const QString &tcobjname, const QString &tcobjtype,
                             const QString &tcpropertyname);

    /// GetObjPropColl for a field: the object path is the upper-cased database ("DATA" when
    /// empty), "!" and the upper-cased table; the name the upper-cased field; the type "FIELD".
    int GetFldPropColl(FieldPropertyColl &topropcoll, bool tlonlyextraproperties, const QString &tcfieldname,
                       const QString &tctablename, const QString &tcdbcname);
    /// GetObjProp for a field, keyed as GetFldPropColl keys it.
    engine::Value GetFldProp(const QString &tcfieldname, const QString &tctablename, const QString &tcdbcname,
                             const QString &tcpropertyname);

private:
    engine::Connection &conn_;
    engine::DataSession &session_;
};

/// Makes `dictionary` the one the global readers below use and returns the previous one
/// (nullptr: none set, the readers use the run's database session `oapp.db`).
DataDictionary *setDataDictionary(DataDictionary *dictionary);

/// The converted value of one attribute (such as "CAPTION", letter case counts) of the field a
/// control source names; null when the field has no such attribute, logical false when the read
/// failed or no database session is connected.
engine::Value DBGetFldProp(const QString &tccontrolsource, const QString &tcpropertyname);

/// Reads the attributes of the field a control source names, only the extra ones when asked,
/// and returns their number; above 0 the array becomes that many rows of (name, value),
/// otherwise it is left as it was.
int GetFldPropColl2Array(const QString &tccontrolsource, engine::Array &taarray, bool tlonlyextraproperties);
/// GetFldPropColl2Array with every attribute.
int DBGetFldPropColl2Array(const QString &tccontrolsource, engine::Array &taarray);
/// GetFldPropColl2Array with the extra attributes only.
int DBGetFldExPropColl2Array(const QString &tccontrolsource, engine::Array &taarray);

/// Reads the attributes of the field a control source names, only the extra ones when asked,
/// sets each as a member of the object (adding it or overwriting a member of that name) and
/// returns their number.
int GetFldPropColl2Object(const QString &tccontrolsource, engine::PropertyBag &toobject, bool tlonlyextraproperties);
/// GetFldPropColl2Object with every attribute.
int DBGetFldPropColl2Object(const QString &tccontrolsource, engine::PropertyBag &toobject);
/// GetFldPropColl2Object with the extra attributes only.
int DBGetFldExPropColl2Object(const QString &tccontrolsource, engine::PropertyBag &toobject);

} // namespace shell
