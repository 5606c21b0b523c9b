#pragma once

#include "engine/datasession.h"
#include "engine/value.h"

#include <QString>

namespace pricing {

/// The calculation-scheme provider: finds a scheme of `schobr_z` by its code and hands out all
/// its lines of `schobr_s` as a record XML packet. Non-visual, with a data session of its own for
/// the cursor `cstavke`; reads the tables at every call and never writes.
class schemeobracuna {
public:
    schemeobracuna() = default;
    schemeobracuna(const schemeobracuna &) = delete;
    schemeobracuna &operator=(const schemeobracuna &) = delete;

    QString schemeid;   ///< `uq_id` of the active scheme; empty = none
    QString scheme_ozn; ///< the active scheme's code `ozn_scheme`

    /// Makes the first scheme in stored order whose `ozn_scheme` equals the code (trailing
    /// blanks ignored) the active one; returns its `uq_id`, or an empty text when there is none.
    QString setactivescheme(const QString &code);
    /// Fills `text` with a record XML packet of every line of the active scheme, in stored order
    /// (the cursor `cstavke`), and returns the number of lines; 0 without an active scheme.
    int getallschsta(QString &text);

    /// The provider's own data session.
    engine::DataSession &session() { return session_; }

private:
    engine::Value schemeKey_;
    engine::DataSession session_;
};

} // namespace pricing
