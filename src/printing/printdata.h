#pragma once

#include "component/paramobject.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace printing {

// What passes between an opener, the print chooser and a printer component: `printdata`, the
// print forms an opener offers for its current record (a collection keyed by print-form id, in
// the order the opener added them), and `printjob`, one form to print (see printcontroler).

/// One print form of a `printdata`: the record to print and how to make its printer component.
struct PrintDataItem {
    QString formId;             ///< the print-form id, without trailing blanks
    component::ParamRef objId;  ///< the record to print
    component::ParamRef factory; ///< a factoryref: class, module, component ("printer"), parameters
};

/// Adds a print form to `printdata` (an object member under the form's id); a form added again
/// replaces its item where it stands.
void addprintform(component::ParamObject &printdata, const QString &formId, component::ParamRef objId,
                  component::ParamRef factory);
/// The items of a `printdata` in the order they were added.
std::vector<PrintDataItem> printdataitems(const component::ParamObject &printdata);
/// The factory reference of the printer component of a table library: class "factory", that
/// module, component "printer", an empty parameter object.
component::ParamRef printerfactoryref(const QString &module);

/// Puts the bytes of a PDF document into a job's `pdfdata` (a text of one character per byte).
void setpdfdata(component::ParamObject &job, const QByteArray &bytes);
/// The bytes of a job's `pdfdata`; nullopt when the job has none.
std::optional<QByteArray> pdfdata(const component::ParamObject &job);

} // namespace printing
