/*
 * Stores an opener's print forms as object members of one collection and reads them back as a
 * list. addprintform gives each item an `order` number and printdataitems sorts by it, so the
 * sequence does not depend on how the collection keeps its members. setpdfdata and pdfdata carry a
 * document's bytes through a job as text.
 */
#include "printdata.h"

#include "component/controllerbase.h"
#include "component/model.h"

#include <algorithm>

namespace printing {

using component::ParamObject;
using component::ParamRef;
using engine::Value;

namespace {
const QString kOrder = QStringLiteral("order");
} // namespace

void addprintform(ParamObject &printdata, const QString &formId, ParamRef objId, ParamRef factory)
{
    const QString key = formId.trimmed();
    int order = 0;
    // A form already present keeps its number, a new one gets the highest plus one: after orders 0
    // and 1 a third form gets 2, while adding the first again leaves it at 0.
    if (const ParamRef existing = printdata.object(key))
        order = int(existing->value(kOrder).toNumber());
    else
        for (const ParamObject::Member &m : printdata.members())
            if (m.object) order = std::max(order, int(m.object->value(kOrder).toNumber()) + 1);
    ParamRef item = ParamObject::create();
    item->set(kOrder, Value::integer(order));
    item->set(QStringLiteral("key"), Value::text(key));
    item->setObject(QStringLiteral("objId"), objId ? std::move(objId) : ParamObject::create());
    item->setObject(QStringLiteral("factory"), std::move(factory));
    printdata.setObject(key, item);
}

std::vector<PrintDataItem> printdataitems(const ParamObject &printdata)
{
    std::vector<std::pair<int, PrintDataItem>> found;
    for (const ParamObject::Member &m : printdata.members()) {
        if (!m.object) continue;
        // An item without a `key` goes by its member's name.
        const QString key = m.object->value(QStringLiteral("key"), Value::text(m.name)).toText().trimmed();
        found.push_back({int(m.object->value(kOrder).toNumber()),
                         PrintDataItem{key, m.object->object(QStringLiteral("objId")), m.object->object(QStringLiteral("factory"))}});
    }
    // The sort is stable, so items with equal numbers stay in member order.
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<PrintDataItem> items;
    for (auto &f : found) items.push_back(std::move(f.second));
    return items;
}

ParamRef printerfactoryref(const QString &module)
{
    return component::factoryref(QStringLiteral("factory"), module, QStringLiteral("printer"), ParamObject::create());
}

// Latin-1 maps each byte to the character of the same number, so toLatin1 in pdfdata restores it:
// byte 0xE2 becomes U+00E2 and 0xE2 again. An encoding such as UTF-8 on one side would change
// bytes above 127.
void setpdfdata(ParamObject &job, const QByteArray &bytes) { job.set(QStringLiteral("pdfdata"), Value::memo(QString::fromLatin1(bytes))); }

std::optional<QByteArray> pdfdata(const ParamObject &job)
{
    const auto v = job.get(QStringLiteral("pdfdata"));
    // An empty text passes this test and gives an empty array, not nullopt.
    if (!v || !v->isText()) return std::nullopt;
    return v->toText().toLatin1();
}

} // namespace printing
