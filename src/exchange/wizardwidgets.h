#pragma once

#include "exchangekinds.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QPointer>
#include <QProgressDialog>
#include <QTableWidget>

#include <memory>

namespace exchange {

/// A date box of the wizards: dd.mm.yyyy, starting at today's date.
class WizardDateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit WizardDateBox(const QString &name, QWidget *parent = nullptr);
};

/// The grid of the document kinds: a tick column (the only editable one), the id and the name.
class KindsGrid : public QTableWidget {
    Q_OBJECT
public:
    /// `headers`: the captions of the three columns.
    KindsGrid(const QStringList &headers, QWidget *parent = nullptr);
    void setKinds(const std::vector<KindTick> &kinds);
    /// The kinds with the ticks as the user left them.
    std::vector<KindTick> kinds() const;
};

/// The grid of listed documents: a tick column (the only editable one), the kind, the number and
/// the date (dd.mm.yyyy); with five headers also the key.
class DocsGrid : public QTableWidget {
    Q_OBJECT
public:
    DocsGrid(const QStringList &headers, QWidget *parent = nullptr);
    void setDocs(const std::vector<ListedDoc> &docs);
    /// The documents with the ticks as the user left them.
    std::vector<ListedDoc> docs() const;

private:
    std::vector<ListedDoc> docs_;
};

/// A modal progress window with "Odustani" for a long action; its `progress` answers false once
/// the user cancelled. Call `finish` before any message about the action: a progress window still
/// open (or shown late by its timer) behind the message would take the keys away from it.
class WizardProgress {
public:
    WizardProgress(QWidget *parent, const QString &label);
    ~WizardProgress();
    Progress progress();
    /// Closes the progress window for good; later progress calls answer false.
    void finish();

private:
    QPointer<QProgressDialog> dialog_;
};

/// The wizards' page of the period and the document kinds: "Izdvoji dokumente napravljene u
/// periodu od" two dates "do", the kinds grid under its caption with every kind as it starts; the
/// page's own button goes in row 3 of `grid`.
struct PeriodKindsPage {
    QWidget *page = nullptr;
    QGridLayout *grid = nullptr;
    WizardDateBox *start = nullptr;
    WizardDateBox *end = nullptr;
    KindsGrid *kinds = nullptr;
};
PeriodKindsPage periodKindsPage(QWidget *parent);

} // namespace exchange
