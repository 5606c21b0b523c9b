#pragma once

#include <QString>

namespace codelists {

// The partner code a saved partner gets when its code is left blank: the name without
// surrounding blanks and with every other blank an underscore (the base), or the base followed
// by "_" and a number, cut to the code's width, whichever is the first not taken.

/// The width of a partner code (`skr_naziv`).
inline constexpr int kPartnerCodeWidth = 40;
/// How many candidates the generation tries: the base and the numbers 1 to 1000.
inline constexpr int kPartnerCodeCandidates = 1001;

/// The base of a generated code: `name` trimmed, each remaining blank one "_".
QString partnerCodeBase(const QString &name);

/// Candidate `n` (0 the base itself, then base + "_" + n), cut to the code's width.
QString partnerCodeCandidate(const QString &base, int n);

/// The message of a code another partner holds already.
inline const QString kPartnerCodeTaken = QStringLiteral("Šifra partnera već postoji.");
/// The message of a partner saved without a name.
inline const QString kPartnerNameMissing = QStringLiteral("Upišite naziv partnera.");
/// The message of a code made from the name that no number can make unique.
inline QString partnerCodeTaken(const QString &code)
{
    return QStringLiteral("Šifra partnera %1 već postoji: promijenite naziv ili upišite šifru.").arg(code);
}

} // namespace codelists
