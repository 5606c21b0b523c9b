#pragma once

#include "engine/lifetime.h"

#include <QAbstractTableModel>

namespace engine {
class Cursor;
class DataSession;
} // namespace engine

namespace printing {

/// The print manager's list as its grid shows it: over the cursor `printman_obr`, the columns
/// tick (" ", `recsel`, a check box the user sets), "Naziv" (`naziv`, read-only) and "Br. prim."
/// (`br_prim`, whole copies 0 to 99 the user types).
class PrintListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PrintListModel(QObject *parent = nullptr);

    /// Shows the list `alias` of `session` (null: nothing).
    void setList(engine::DataSession *session, const QString &alias);
    /// Reads the rows again.
    void reload();
    /// The record number of a row.
    int recnoAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    engine::Cursor *cursor() const;

    engine::Watch<engine::DataSession> session_;
    QString alias_;
    std::vector<int> rows_;
};

} // namespace printing
