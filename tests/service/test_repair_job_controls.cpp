// The controls of the repair job window as a function of its state: one
// row per state, every control compared.

#include "service/repair_job_controls.h"
#include "support/test_main.h"

#include <QTest>

using namespace orbel;

// Tests repairJobControls, which turns a RepairJobState into the RepairJobControls the repair job
// window enables, as a data-driven Qt test. controls_data builds one named row per state, each
// pairing a state with the controls expected for it. controls runs once per row and compares the
// whole struct. Most states copy a base state that holds every right and change one or two fields,
// so each row shows what that change alone does. The two metatype declarations let both structs
// serve as test-data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(orbel::RepairJobState)
Q_DECLARE_METATYPE(orbel::RepairJobControls)

class TestRepairJobControls : public QObject {
    Q_OBJECT
private slots:
    void controls_data()
    {
        QTest::addColumn<RepairJobState>("state");
        QTest::addColumn<RepairJobControls>("expected");
        // Base state: all five rights granted and the invoice mode "列印". Its other fields keep the
        // struct's defaults, and most later rows start from a copy of it.
        RepairJobState all;
        all.canAdd = all.canSave = all.canDelete = all.canPrint = all.canLock = true;
        all.invoiceMode = "列印";

        // Only the named fields are set true. Any control left out must come back with its
        // default, because QCOMPARE checks the whole struct.
        RepairJobControls browsing;
        browsing.insert = browsing.remove = browsing.print = browsing.approve = browsing.browse = true;
        browsing.lineRemove = browsing.invoiceMode = browsing.issueInvoice = browsing.voidInvoice = true;
        QTest::newRow("shown, every right") << all << browsing;

        RepairJobState adding = all;
        adding.adding = adding.headerEditing = true;
        RepairJobControls added;
        added.save = added.cancel = added.newOnly = added.lineRemove = added.invoiceMode = true;
        QTest::newRow("adding") << adding << added;

        RepairJobState parts = all;
        parts.partsEditing = true;
        RepairJobControls partsEdit;
        partsEdit.save = partsEdit.cancel = partsEdit.browse = partsEdit.lineRemove = true;
        partsEdit.invoiceMode = partsEdit.issueInvoice = partsEdit.voidInvoice = true;
        QTest::newRow("part lines edited") << parts << partsEdit;

        // Same part-line edit as the row above, minus the save right. save and lineRemove drop
        // out, while insert, remove and approve come back.
        RepairJobState noSave = parts;
        noSave.canSave = false;
        RepairJobControls noSaveEdit = partsEdit;
        noSaveEdit.save = false;
        noSaveEdit.lineRemove = false;
        noSaveEdit.insert = noSaveEdit.remove = noSaveEdit.approve = true;
        QTest::newRow("edited without the save right") << noSave << noSaveEdit;

        // Approved and invoiced: unapprove takes the place of approve, print stays, and none of
        // the three invoice controls remain.
        RepairJobState approved = all;
        approved.approved = true;
        approved.hasInvoice = true;
        RepairJobControls locked;
        locked.insert = locked.print = locked.unapprove = locked.browse = locked.lineRemove = true;
        QTest::newRow("approved and invoiced") << approved << locked;

        RepairJobState approvedEdit = approved;
        approvedEdit.receiptsEditing = true;
        RepairJobControls lockedEdit;
        lockedEdit.cancel = lockedEdit.insert = lockedEdit.unapprove = lockedEdit.browse = lockedEdit.lineRemove = true;
        QTest::newRow("approved, receipts edited") << approvedEdit << lockedEdit;

        // A default state with no rights and the "手開" mode. Only browse and the invoice-mode
        // control remain, and invoiceFields is expected true here, which no "列印" row expects.
        RepairJobState none;
        none.invoiceMode = "手開";
        RepairJobControls bare;
        bare.browse = bare.invoiceMode = bare.invoiceFields = true;
        QTest::newRow("no rights, written by hand") << none << bare;

        // Header edit on an invoiced job: voidInvoice stays enabled while issueInvoice does not.
        RepairJobState header = all;
        header.headerEditing = true;
        header.hasInvoice = true;
        RepairJobControls headerEdit;
        headerEdit.save = headerEdit.cancel = headerEdit.lineRemove = headerEdit.voidInvoice = true;
        QTest::newRow("header edited, invoiced") << header << headerEdit;
    }
    void controls()
    {
        QFETCH(RepairJobState, state);
        QFETCH(RepairJobControls, expected);
        // repairJobControls is called with the state alone; no database or window is set up for
        // it.
        QCOMPARE(repairJobControls(state), expected);
    }
};

ORBEL_TEST_GUILESS_MAIN(TestRepairJobControls)
#include "test_repair_job_controls.moc"
