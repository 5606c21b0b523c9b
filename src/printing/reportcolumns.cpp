#include "reportcolumns.h"

#include "papersizes.h"
#include "printerenv.h"

#include "engine/cursor.h"

#include <QPageSize>

#include <algorithm>
#include <cmath>

namespace printing {

namespace {

const QStringList kKeyFields{QStringLiteral("uq_id"), QStringLiteral("cguid"), QStringLiteral("puq_id"), QStringLiteral("pcguid")};
constexpr double kMmPerPoint = 25.4 / 72.0;
constexpr double kPadding = 2.0; // mm between two columns

/// The characters a field's values take on paper.
int valueChars(const engine::FieldDef &f)
{
    switch (f.type) {
    case engine::Type::Numeric: return std::max(f.width, 1);
    case engine::Type::Integer: return 10;
    case engine::Type::Currency: return 16;
    case engine::Type::Date: return 10;
    case engine::Type::DateTime: return 19;
    case engine::Type::Logical: return 2;
    default: return std::clamp(f.width, 1, 80);
    }
}

/// The width of an average character of the font, in mm.
double charWidth(const FontSpec &font)
{
    const double em = font.size * kMmPerPoint;
    if (font.family.contains(QLatin1String("Condensed"))) return em * 0.57;
    if (font.family.contains(QLatin1String("Mono"))) return em * 0.61;
    return em * 0.64;
}

void setEnvironment(QStringList &environment, const QString &key, const QString &value)
{
    const QString prefix = key + QLatin1Char('=');
    for (QString &line : environment)
        if (line.startsWith(prefix, Qt::CaseInsensitive)) {
            line = prefix + value;
            return;
        }
    environment.append(prefix + value);
}

/// Items that reach the portrait page's right margin reach the landscape one: those that span
/// from the left margin widen, the others move right.
void stretchToMargin(ReportLayout &layout, double portrait, double landscape)
{
    auto reaches = [portrait](double x) { return std::abs(x - portrait) < 0.5; };
    std::vector<Band *> bands{&layout.title, &layout.pageHeader, &layout.pageFooter, &layout.summary};
    for (ChildWalk &walk : layout.summaryRows) bands.insert(bands.end(), {&walk.header, &walk.detail});
    for (Band *band : bands) {
        for (ReportItem &item : band->items) {
            if (item.kind == ReportItem::Kind::Line) {
                if (reaches(item.line.x2())) item.line.setP2(QPointF(landscape, item.line.y2()));
                if (reaches(item.line.x1())) item.line.setP1(QPointF(landscape, item.line.y1()));
            } else if (reaches(item.rect.right())) {
                // One that spans from the left margin widens; one that stands at the right moves.
                if (item.rect.left() < 0.5) item.rect.setRight(landscape);
                else item.rect.translate(landscape - portrait, 0);
            }
        }
    }
}

} // namespace

bool isSecretValue(const QString &value)
{
    const QString v = value.trimmed();
    return v.startsWith(QLatin1String("$argon2")) || v.startsWith(QLatin1String("sealed:"));
}

void layOutColumns(ReportLayout &layout, const engine::Cursor &driving, const std::function<QString(const QString &)> &caption,
                   const std::vector<ShownColumn> *shown, const std::function<bool(const QString &)> &secret)
{
    if (!layout.columns.present) return;
    const ColumnList &list = layout.columns;
    struct Column {
        QString field;
        QString heading;
        bool number;
        bool logical;
        bool date;
        double width;
    };
    std::vector<Column> columns;
    const double perChar = charWidth(list.font);
    FontSpec bold = list.font;
    bold.bold = true;
    const double perHeadingChar = charWidth(bold) * 1.08;
    constexpr int kLeastChars = 12;
    // A field whose values are hashes or sealed texts is never printed, whatever shows it.
    const std::vector<int> rows = driving.visibleRows();
    const auto holdsSecrets = [&](int index) {
        const engine::FieldDef &f = driving.fields()[std::size_t(index)];
        if (!engine::isTextType(f.type) && f.type != engine::Type::Memo) return false;
        for (int r : rows)
            if (isSecretValue(driving.valueAt(r, index).toText())) return true;
        return false;
    };
    const auto add = [&](int index, QString heading, int pixels) {
        const engine::FieldDef &f = driving.fields()[std::size_t(index)];
        if ((secret && secret(f.name)) || holdsSecrets(index)) return;
        if (heading.isEmpty() && caption) heading = caption(f.name).trimmed();
        if (heading.isEmpty()) heading = f.name.toLower();
        // As wide as the window shows it (the window's columns are about 7 pixels a character
        // and 12 more) and as its values, so that every value stands whole; never narrower
        // than its heading.
        const int chars = valueChars(f);
        const double shownWidth = pixels > 0 ? std::max(pixels - 12, 7) / 7.0 * perChar : 0.0;
        const double width = std::max({shownWidth, chars * perChar, heading.size() * perHeadingChar,
                                       std::min(chars, kLeastChars) * perChar}) + kPadding;
        columns.push_back({f.name, heading, engine::isNumericType(f.type), f.type == engine::Type::Logical,
                           f.type == engine::Type::Date || f.type == engine::Type::DateTime, width});
    };
    if (shown) {
        for (const ShownColumn &c : *shown) {
            const QString field = c.field.section(QLatin1Char('.'), -1).trimmed();
            const int index = driving.fieldIndex(field);
            if (index >= 0) add(index, c.caption.trimmed(), c.width);
        }
    } else {
        for (std::size_t i = 0; i < driving.fields().size(); ++i) {
            const engine::FieldDef &f = driving.fields()[i];
            if (kKeyFields.contains(f.name.toLower()) || f.type == engine::Type::Memo) continue;
            add(int(i), QString(), 0);
        }
    }
    double total = 0;
    for (const Column &c : columns) total += c.width;
    // The paper the header names (A4 unless it says otherwise), portrait first.
    QPageSize paper(QPageSize::A4);
    if (const auto number = environmentValue(layout.environment, QStringLiteral("PAPERSIZE")))
        if (const auto id = pageSizeOfLegacyNumber(number->toInt())) paper = QPageSize(*id);
    const QSizeF size = paper.size(QPageSize::Millimeter);
    const double margins = layout.margins.left() + layout.margins.right();
    double available = std::min(size.width(), size.height()) - margins;
    if (total > available) {
        setEnvironment(layout.environment, QStringLiteral("ORIENTATION"), QStringLiteral("1"));
        const double portrait = available;
        available = std::max(size.width(), size.height()) - margins;
        stretchToMargin(layout, portrait, available);
    }
    // Pages of columns: as many columns as fit beside each other, each page after the first
    // beginning with the first column again; a column wider than the page is narrowed to it.
    for (Column &c : columns) c.width = std::min(c.width, available);
    std::vector<std::vector<std::size_t>> pages;
    if (!columns.empty()) {
        pages.push_back({0});
        double used = columns[0].width;
        for (std::size_t i = 1; i < columns.size(); ++i) {
            if (used + columns[i].width > available + 1e-6) {
                // A new page, with the first column again where there is room for both.
                pages.emplace_back();
                used = 0;
                if (columns[0].width + columns[i].width <= available + 1e-6) {
                    pages.back().push_back(0);
                    used = columns[0].width;
                }
            }
            pages.back().push_back(i);
            used += columns[i].width;
        }
    }
    layout.columnPages = std::max<int>(1, int(pages.size()));

    Band &header = layout.pageHeader;
    const double top = header.present ? header.height : 0.0;
    header.present = true;
    Band detail;
    detail.present = true;
    detail.height = list.rowHeight;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        const int tag = pages.size() > 1 ? int(page) : -1;
        double x = 0;
        for (std::size_t index : pages[page]) {
            const Column &c = columns[index];
            const double w = c.width;
            ReportItem h;
            h.kind = ReportItem::Kind::Text;
            h.rect = QRectF(x, top, std::max(w - kPadding / 2, 1.0), list.headerHeight);
            h.text = c.heading;
            h.font = bold;
            h.align = c.number ? ReportItem::Align::Right : ReportItem::Align::Left;
            h.columnPage = tag;
            h.sourceLine = list.sourceLine;
            h.label = QStringLiteral("naslov stupca %1").arg(c.field.toLower());
            header.items.push_back(h);

            ReportItem d;
            d.kind = ReportItem::Kind::Field;
            d.rect = QRectF(x, 0, std::max(w - kPadding / 2, 1.0), list.rowHeight);
            // Logicals read "Da" or "Ne"; an empty date stays empty.
            QString expr = c.field;
            if (c.logical) expr = QStringLiteral("IIF(%1, 'Da', 'Ne')").arg(c.field);
            else if (c.date) expr = QStringLiteral("IIF(EMPTY(%1), '', %1)").arg(c.field);
            d.expr = *engine::Expression::parse(expr);
            d.font = list.font;
            d.align = h.align;
            d.columnPage = tag;
            d.sourceLine = list.sourceLine;
            d.label = QStringLiteral("stupac %1").arg(c.field.toLower());
            detail.items.push_back(std::move(d));
            x += w;
        }
        ReportItem rule;
        rule.kind = ReportItem::Kind::Line;
        rule.line = QLineF(0, top + list.headerHeight, std::max(x - kPadding / 2, 1.0), top + list.headerHeight);
        rule.pen = 0.3;
        rule.columnPage = tag;
        rule.sourceLine = list.sourceLine;
        rule.label = QStringLiteral("crta ispod naslova stupaca");
        header.items.push_back(rule);
    }
    header.height = top + list.headerHeight + 1.0;
    layout.detail = std::move(detail);
}

} // namespace printing
