#pragma once

#include <QString>

#include <map>

namespace engine {
class Cursor;
class DataSession;
} // namespace engine

namespace tariff {

/// The field list of the report lines of the guarantee print-out (`c_gdavobr2`).
const QString &guaranteeLineFields();
/// The field list of the grouped copy of the lines (`c_gdavobr`).
const QString &guaranteeGroupFields();
/// The field list of the detail amounts of one calculation row (`c_gdavobr1`).
const QString &guaranteeDetailFields();

/// Prepares the guarantee print-out: every row of `input` (the guarantee-row layout with
/// `rbr_im`) is computed again from its stored value, euro rate, bases and rates and written as
/// one to four report lines into `lines`; then the grouped copy `c_gdavobr` is built anew in the
/// session of `lines`. `groupcodes` gives the commodity code of each item ordinal. Without
/// `grouped` the copy merges the lines of one row sharing levy code and rate; with it, the lines
/// of one item sharing group code, levy code and rate. The session's selected cursor stays.
/// False, with `error` set and `lines` as they were, when a line cannot be stored.
bool f_prepdata(engine::Cursor &input, engine::Cursor &lines, const std::map<int, QString> &groupcodes, bool grouped = false,
                QString *error = nullptr);

} // namespace tariff
