#pragma once

#include "exchangekinds.h"

#include "forms/stddataform.h"

#include <memory>

namespace forms {
class StdPageFrame;
}

namespace exchange {

class DocsGrid;
class KindsGrid;
class PacketImporter;
class WizardDateBox;

/// The packet import wizard (`forms/receiver`, caption "Prijem dokumenata"): loads a packet
/// file, lists its documents of the ticked kinds in the period, and writes the ticked
/// documents, each whole or not at all; a closing message says what was written and refused.
class ReceiverWindow : public forms::StdDataForm {
    Q_OBJECT
public:
    explicit ReceiverWindow(QWidget *parent = nullptr);
    ~ReceiverWindow() override;

    /// "Učitaj datoteku": the open dialog, then the packet read; the period spans its dates.
    bool chooseAndLoad();
    /// Reads the packet at `path` (a file that is no packet: a message naming it).
    bool loadPacket(const QString &path);
    /// "Izdvoji dokumente".
    bool listDocuments();
    /// "Učitaj odabrane dokumente".
    bool importSelected();

    forms::StdPageFrame *pages() const { return pages_; }

protected:
    /// The wizard is closable: its close box closes it.
    void closeEvent(QCloseEvent *event) override;

private:
    void say(const QString &text, bool error = false);
    void showPeriod();

    std::unique_ptr<PacketImporter> importer_;
    forms::StdPageFrame *pages_ = nullptr;
    WizardDateBox *start_ = nullptr;
    WizardDateBox *end_ = nullptr;
    KindsGrid *kinds_ = nullptr;
    DocsGrid *docs_ = nullptr;
};

} // namespace exchange
