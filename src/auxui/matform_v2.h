#pragma once

#include "matform.h"

class QTabWidget;

namespace auxui {

/// The master-file form that edits the current row in place on its second page ("Pregled")
/// instead of an entry form. A save that another user's change or a failure refuses is said with
/// the reason and the form stays in edit mode with what was typed.
class matform_v2 : public matform {
    Q_OBJECT
public:
    explicit matform_v2(QWidget *parent = nullptr);

    QTabWidget *Pageframe = nullptr;
    sgrid *Sgrid1 = nullptr;
    QWidget *pregled = nullptr;     ///< page 2, the subclass's controls
    QWidget *container = nullptr;   ///< the "Snimi" / "Odustajem" pair, shown while editing
    QPushButton *snimi = nullptr;
    QPushButton *odustajem = nullptr;

    void init(base::ubxtextbox *lookupobj = nullptr, const QString &lookuptable = {}, const QString &lookuporder = {},
              const QString &lookupfilter = {}, const std::optional<engine::Value> &lookuprefparam = std::nullopt) override;
    /// True: the pages after the list are read-only and the list enabled; false the other way.
    void readonly_page(bool ronlydn);
    Q_INVOKABLE int izmjena() override;
    Q_INVOKABLE int novizap() override;
    /// "Snimi": true when written.
    bool save();
    /// "Odustajem".
    void cancel();
    bool editing() const { return editing_; }

protected:
    bool mapKey(int key, Qt::KeyboardModifiers modifiers) override;

private:
    void browse();
    bool editing_ = false;
};

} // namespace auxui
