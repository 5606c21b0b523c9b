#pragma once

#include "value.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace engine {

/// One column of a cursor or table in legacy terms: name, type letter, width and decimals.
struct FieldDef {
    QString name;        ///< as written; lookups ignore letter case
    Type type = Type::Character;
    int width = 0;       ///< C(n): n; N(w,d): w; fixed widths for the other types
    int decimals = 0;    ///< N(w,d): d; Y: 4
    bool nullable = true;
    bool noCpTrans = false; ///< text exempt from code-page translation (set by f_NoCPTranAll)

    /// The blank value of this field (a C(n) is n blanks).
    Value blank() const { return Value::blank(type, width, decimals); }
    /// Legacy declaration text: "sifra C(40)", "iznbp N(16,2)", "iznfix L".
    QString declaration() const;
    /// The default width of a type whose declaration gives none (D 8, T 8, L 1, I 4, Y 8, M 4).
    static int defaultWidth(Type t);
};

/// Parses a field list such as "sifra C(40), iznbp N(16,2), iznfix L, datum D, napomena M".
/// Returns nullopt and sets `error` for a malformed list or an unknown type letter.
std::optional<std::vector<FieldDef>> parseFieldList(const QString &text, QString *error = nullptr);

/// Index of a field by name, ignoring case; -1 when missing.
int fieldIndex(const std::vector<FieldDef> &fields, const QString &name);
/// As fieldIndex, looking at position `hint` first: where names come in the fields' own order
/// (a SELECT * of a table, a cursor over it) each is found at once instead of by a walk.
int fieldIndex(const std::vector<FieldDef> &fields, const QString &name, int hint);

/// Fits a value to a field for storing: texts cut to the width (C, in characters) and padded with blanks,
/// numbers rounded half away from zero to the field's decimals (decision: one rounding
/// point, the store). Returns nullopt and sets `error` when a number does not fit N(w,d)
/// or the value's kind does not match the field.
std::optional<Value> fitToField(const FieldDef &field, const Value &v, QString *error = nullptr);

} // namespace engine
