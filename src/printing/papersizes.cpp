/*
 * Translates between legacy paper numbers and Qt page sizes through a single table, which both
 * lookups scan from the top. A number or size without an entry gives nullopt, so the fallback is
 * left to the caller.
 */
#include "papersizes.h"

#include <array>
#include <utility>

namespace printing {

namespace {

using P = QPageSize;

// The legacy paper numbers that have a page size of their own.
constexpr std::array<std::pair<int, P::PageSizeId>, 41> kSizes{{
    {1, P::Letter},           {3, P::Tabloid},          {4, P::Ledger},         {5, P::Legal},
    {6, P::Statement},        {7, P::Executive},        {8, P::A3},             {9, P::A4},
    {11, P::A5},              {12, P::JisB4},           {13, P::JisB5},         {14, P::Folio},
    {15, P::Quarto},          {16, P::Imperial10x14},   {18, P::Note},          {19, P::Envelope9},
    {20, P::Envelope10},      {21, P::Envelope11},      {22, P::Envelope12},    {23, P::Envelope14},
    {24, P::AnsiC},           {25, P::AnsiD},           {26, P::AnsiE},         {27, P::EnvelopeDL},
    {28, P::EnvelopeC5},      {29, P::EnvelopeC3},      {30, P::EnvelopeC4},    {31, P::EnvelopeC6},
    {32, P::EnvelopeC65},     {33, P::EnvelopeB4},      {34, P::EnvelopeB5},    {35, P::EnvelopeB6},
    {36, P::EnvelopeItalian}, {37, P::EnvelopeMonarch}, {38, P::EnvelopePersonal}, {39, P::FanFoldUS},
    {40, P::FanFoldGerman},   {41, P::FanFoldGermanLegal}, {66, P::A2},         {70, P::A6},
    {42, P::B4},
}};

} // namespace

// Matches on the second half of each pair: A4 gives 9. No size appears twice in kSizes, so the
// order of entries does not matter; a second number for one size would be hidden by the first
// here.
std::optional<int> legacyPaperNumber(QPageSize::PageSizeId id)
{
    for (const auto &[number, size] : kSizes)
        if (size == id) return number;
    return std::nullopt;
}

// The numbers have gaps: 9 gives A4, but 2, 10 and 0 have no entry and give nullopt.
std::optional<QPageSize::PageSizeId> pageSizeOfLegacyNumber(int number)
{
    for (const auto &[n, size] : kSizes)
        if (n == number) return size;
    return std::nullopt;
}

} // namespace printing
